#pragma once

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "game/hud/MapLayer.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "tests/game/HudTestSupport.h"

// The HUD fixture with the floor-map and menu fixtures findable (a four-room sheet, its names, the
// sounds the map and the menu play) and, when a test asks, a real play scene around the HUD.
class MapTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        setSearchPaths({});
    }
    void TearDown() override {
        TextEngine::getInstance()->resetTextEngine();
        playScene = nullptr;
        HudTest::TearDown();
    }

    // The fixture folders, after the given ones (searched first).
    void setSearchPaths(const std::vector<std::string>& first) {
        const std::string data = ZEFINA_TEST_DATA;
        std::vector<std::string> paths;
        for (const std::string& f : first) paths.push_back(data + "/" + f);
        for (const char* f : {"/map", "/hud", "/screens", ""}) paths.push_back(data + f);
        eng::FileUtils::shared().setSearchPaths(paths);
    }

    // An adventure scene whose HUD is in `mode` and shown, running; `hud` points at its HUD.
    InterfaceLayer* makePlayScene(int mode) {
        auto stage = GraphicLayer::createGraphicLayer();
        auto layer = InterfaceLayer::createInterfaceLayer(mode);
        playScene = MultiLayerScene::createWithLayers(stage.get(), layer.get());
        playScene->setStartsStoredScreenplay(false);
        eng::Director::shared().replaceScene(playScene.get());
        eng::Director::shared().tick(0);
        layer->setVisible(true);
        hud = layer.get();
        eng::Director::shared().advance(kFrame);
        return hud;
    }

    // The lines of the map screenplay table that the tests move by: Lobby, Kitchen and Cellar.
    void prepareFirstFloor(const std::string& place) {
        DataManager::getInstance()->prepareMapSCP("MapSCP_FirstFloor.plist");
        DataManager::getInstance()->setPlace(place);
    }

    // Opens a window on the HUD as the given opener does and lets the slide finish.
    void settle(double seconds = 0.3) { eng::Director::shared().advance(seconds); }

    static std::vector<eng::Label*> labelsOf(const eng::Node* parent, const std::string& text) {
        std::vector<eng::Label*> out;
        for (const auto& child : parent->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(child.get()); l && l->getString() == text)
                out.push_back(l);
        return out;
    }
    static eng::Label* labelOf(const eng::Node* parent, const std::string& text) {
        auto all = labelsOf(parent, text);
        return all.empty() ? nullptr : all.front();
    }

    // The order of the sound effects played, by file.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (const auto& r : eng::Audio::shared().getHeadlessBackend()->getRecords("playEffect"))
            out.push_back(r.file);
        return out;
    }

    static constexpr double kFrame = 1.0 / 30;
    eng::RefPtr<MultiLayerScene> playScene;
};
