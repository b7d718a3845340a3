#pragma once

#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/widgets/Menu.h"
#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/state/DataManager.h"
#include "tests/game/HudTestSupport.h"

// A HUD in a running scene over the fixture folder "selection" (conversations, reaction files,
// people maps, a people list whose portraits are "black.png", the decide sound), the save folders
// made, and the interpreter answering into a recorder that also notes the HUD's mode at each answer.
class SelectionTest : public HudTest, public SymbolProcessorDelegate {
  protected:
    static constexpr const char* kDecideSound = "SE_BTN_Decide.mp3";
    static constexpr const char* kCancelSound = "SE_BTN_Cancel.mp3";
    static constexpr const char* kMenuSound = "SE_BTN_Menu_Open.mp3";
    // The window's slide in, and a little more than the half second between a pick and its act.
    static constexpr double kSlide = 0.25;
    static constexpr double kAct = 0.55;

    void SetUp() override {
        HudTest::SetUp();
        const std::string data = ZEFINA_TEST_DATA;
        eng::FileUtils::shared().setSearchPaths({data + "/selection", data + "/hud", data});
        makeSaveFolders();
        SymbolProcessor::getInstance()->setDelegate(this);
    }
    void TearDown() override {
        SymbolProcessor::getInstance()->setDelegate(nullptr);
        TextEngine::getInstance()->resetTextEngine();
        HudTest::TearDown();
    }

    void callFromSymbolProcessor(int code) override {
        answers.push_back(code);
        modesAtAnswer.push_back(hud ? hud->getInterfaceMode() : -1);
    }
    // Runs one command and returns its answers.
    std::vector<int> run(const std::string& word, const std::string& order) {
        answers.clear();
        modesAtAnswer.clear();
        // The typewriter takes the interpreter over whenever it meets a command of its own.
        SymbolProcessor::getInstance()->setDelegate(this);
        SymbolProcessor::getInstance()->symbolCall(word, order);
        return answers;
    }

    // A HUD in ChooseAction offering only the action at `index` (so its button stands at x 472).
    InterfaceLayer* makeActionHud(int index) {
        std::vector<bool> flags(ACTION_BUTTON_COUNT, false);
        flags[static_cast<size_t>(index)] = true;
        InterfaceLayer* layer = makeHud(ChooseAction);
        layer->prepareActionButtonVec(flags);
        layer->changeMode(ChooseAction);
        eng::Director::shared().advance(1.0 / 30);
        return layer;
    }

    template <class Window>
    Window* openWindow() const {
        return hud ? dynamic_cast<Window*>(hud->getModalLayer()) : nullptr;
    }

    // The menus a window holds other than `except`: its close button, when it has one.
    static std::vector<eng::Menu*> otherMenus(const eng::Node* window, const eng::Menu* except) {
        std::vector<eng::Menu*> menus;
        for (const auto& child : window->getChildren())
            if (auto* menu = dynamic_cast<eng::Menu*>(child.get()); menu && menu != except)
                menus.push_back(menu);
        return menus;
    }

    static void step(double seconds) { eng::Director::shared().advance(seconds); }

    eng::ValueMap workingCopy(const std::string& conv) const {
        return eng::FileUtils::shared().getValueMapFromFile(autoPath("conv_" + conv));
    }
    static bool topicFlag(const eng::ValueMap& conv, const std::string& topic, const std::string& key) {
        return conv.at(topic).asValueMap().at(key).asBool();
    }
    static std::string currentLine() { return TextEngine::getInstance()->getCurrentLine(); }

    std::vector<int> answers;
    std::vector<int> modesAtAnswer;
};
