#pragma once

#include <string>
#include <vector>

#include "engine/cache/TextureCache.h"
#include "engine/render/Image.h"
#include "engine/scene/Label.h"
#include "engine/widgets/MenuItem.h"
#include "game/hud/NewInfoListLayer.h"
#include "game/hud/ScrollMenu.h"
#include "game/hud/ScrollMenuView.h"
#include "game/stage/CourtScene.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "tests/game/HudTestSupport.h"

// The HUD fixture with pictures of the fixture's own in the writable folder (searched too) and
// item lists set in the game state, and touches at the places of the info list's buttons.
class InfoListTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        // A fine clock, so that a step of 0.3 s can be told from its neighbours.
        _interval = eng::Director::shared().getAnimationInterval();
        eng::Director::shared().setAnimationInterval(0.01);
        eng::FileUtils::shared().setSearchPaths(
            {ZEFINA_TEST_DATA, std::string(ZEFINA_TEST_DATA) + "/hud", _writable});
        eng::TextureCache::shared().removeAll();
        writePicture("Face.png", 200, 200);
        writePicture("Wide.png", 200, 100);
        writePicture("Big_Knife.png", 640, 360);
    }
    void TearDown() override {
        eng::TextureCache::shared().removeAll();
        HudTest::TearDown();
        eng::Director::shared().setAnimationInterval(_interval);
    }

    void writePicture(const std::string& name, int w, int h) {
        eng::Image image(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 200));
        ASSERT_TRUE(image.saveToPng(_writable + name));
    }

    // An item entry with every key the lists read.
    static eng::Value item(const std::string& name, const std::string& image, bool details = false,
                           bool obtained = true) {
        return eng::ValueMap{{"Obtained", obtained}, {"Image", image},        {"Furigana", "よみ"},
                             {"Name", name},         {"Age", "二十歳"},       {"Job", "探偵"},
                             {"Status", "元気"},     {"Description", "説明"}, {"Details", details}};
    }

    static void setList(int type, eng::ValueMap list) {
        DataManager* data = DataManager::getInstance();
        switch (type) {
            case 0:
                data->setItemMapChara(std::move(list));
                break;
            case 1:
                data->setItemMapCuriousThing(std::move(list));
                break;
            case 2:
                data->setItemMapMurderRelated(std::move(list));
                break;
            default:
                data->setItemMapPicture(std::move(list));
                break;
        }
    }

    // A court scene (or an adventure scene) running with a shown HUD in `mode`; `hud` is its HUD.
    void runPlayScene(bool court, int mode) {
        eng::RefPtr<InterfaceLayer> layer = InterfaceLayer::createInterfaceLayer(mode);
        layer->setVisible(true);
        eng::RefPtr<eng::Scene> play;
        if (court)
            play = CourtScene::createCourtScene(nullptr, layer);
        else
            play = MultiLayerScene::createWithLayers(GraphicLayer::createGraphicLayer(), layer);
        eng::Director::shared().runWithScene(play);
        eng::Director::shared().advance(1.0 / 30);
        scene = play;
        hud = layer.get();
    }

    // Opens the window on the HUD and lets it slide in.
    NewInfoListLayer* open(eng::RefPtr<NewInfoListLayer> window) {
        EXPECT_NE(window, nullptr);
        hud->registerModal(window.get());
        eng::Director::shared().advance(0.3);
        return window.get();
    }

    static void run(double seconds) { eng::Director::shared().advance(seconds); }

    double _interval = 1.0 / 30;

    void tapTab(int type) { tap({232.5f, 652.5f - 103.f * float(type)}); }
    // The strip's view stands from x 291 to 989; thumbnail n of a list scrolled to its start.
    void tapThumbnail(int n) { tap({291.f + 64.f + 112.f * float(n), 226}); }
    void tapDetail() { tap({1053, 600}); }
    void tapUse() { tap({1053, 392}); }
    void tapClose() { tap({80, 80}); }

    static ScrollMenuView* strip(NewInfoListLayer* window, int type) {
        return window->getTargetLayer(type)->getChildByName<ScrollMenuView>(NewInfoListLayer::kStripName);
    }
    static eng::Node* selection(NewInfoListLayer* window, int type) {
        return strip(window, type)->getContainer()->getChildByName(NewInfoListLayer::kSelectionName);
    }
    // The thumbnails' names (item keys) in the strip's order.
    static std::vector<std::string> thumbnails(NewInfoListLayer* window, int type) {
        std::vector<std::string> keys;
        eng::Node* menu = strip(window, type)->getContainer()->getChildByName(ScrollMenuView::kMenuName);
        for (const auto& child : menu->getChildren()) keys.push_back(child->getName());
        return keys;
    }
    static std::string text(NewInfoListLayer* window, int type, const char* label) {
        return window->getTargetLayer(type)->getChildByName<eng::Label>(label)->getString();
    }
    static eng::MenuItem* special(NewInfoListLayer* window, const char* name) {
        return window->getButtonLayer()
            ->getChildByName(NewInfoListLayer::kSpecialMenuName)
            ->getChildByName<eng::MenuItem>(name);
    }
    static bool shows(NewInfoListLayer* window, const char* button, const char* caption) {
        eng::MenuItem* item = special(window, button);
        return item->isVisible() && item->isEnabled() &&
               window->getButtonLayer()->getChildByName(caption)->isVisible();
    }
    static bool showsDetail(NewInfoListLayer* w) {
        return shows(w, NewInfoListLayer::kDetailButtonName, NewInfoListLayer::kDetailCaptionName);
    }
    static bool showsUse(NewInfoListLayer* w) {
        return shows(w, NewInfoListLayer::kUseButtonName, NewInfoListLayer::kUseCaptionName);
    }
};
