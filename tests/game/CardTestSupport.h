#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "StageTestSupport.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/GameManager.h"

// The progression screens on the stepped clock: the card fixtures (a next screenplay, the card's
// sounds, the assistant's sheet, the staff-roll lists) before the HUD's and the title's, save
// folders made, every log line kept, and the time counted from the moment a screen has entered.
class CardTest : public StageTest {
  protected:
    static inline const std::string kCards = std::string(ZEFINA_TEST_DATA) + "/cards";

    void SetUp() override {
        StageTest::SetUp();
        setSearchPaths(true);
        makeSaveFolders();
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        GameManager::getInstance()->setSCPFileName("");
    }
    void TearDown() override {
        eng::setLogHook(nullptr);
        GameManager::getInstance()->setSCPFileName("");
        StageTest::TearDown();
    }

    // With or without the card fixtures (the staff-roll lists and the logo among them).
    void setSearchPaths(bool withCards) {
        const std::string data = ZEFINA_TEST_DATA;
        std::vector<std::string> paths;
        if (withCards) paths = {kCards, kCards + "/logo"};
        for (const char* folder : {"/hud", "/screens", ""}) paths.push_back(data + folder);
        eng::FileUtils::shared().setSearchPaths(paths);
    }

    // Shows `scene` from a plain running scene as the commands do, with a cross-fade of `fade`
    // seconds (0 for none); the clock starts when the scene has entered.
    void enter(eng::RefPtr<eng::Scene> scene, float fade) {
        eng::Director& director = eng::Director::shared();
        director.runWithScene(eng::Scene::create());
        director.tick(0);
        director.replaceScene(scene.get(), fade);
        director.tick(kFrame);
        ASSERT_EQ(director.getRunningScene(), scene.get());
        entered = director.getTotalTime();
    }
    // Steps the clock until `seconds` have passed since the entry.
    void until(double seconds) {
        while (eng::Director::shared().getTotalTime() - entered < seconds - 1e-6)
            eng::Director::shared().tick(kFrame);
    }
    double sinceEntry() const { return eng::Director::shared().getTotalTime() - entered; }

    void tap(eng::Vec2 at) {
        auto& events = eng::Director::shared().getEventDispatcher();
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Began, 1, at);
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Ended, 1, at);
    }

    // Screenplays the typewriter has started so far (it logs the same line at every start).
    size_t screenplayStarts() const { return logsMentioning("_label is"); }
    size_t logsMentioning(std::string_view text) const {
        size_t n = 0;
        for (const std::string& l : logLines) n += l.find(text) != std::string::npos;
        return n;
    }

    // The running play scene's HUD, or null.
    static InterfaceLayer* runningHud() {
        auto* scene = eng::Director::shared().getRunningSceneAs<MultiLayerScene>();
        return scene ? scene->getInterfaceLayer() : nullptr;
    }

    template <class T>
    static T* firstChildOfRunningScene() {
        eng::Scene* scene = eng::Director::shared().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren()[0].get());
    }

    std::vector<std::string> logLines;
    double entered = 0;
};
