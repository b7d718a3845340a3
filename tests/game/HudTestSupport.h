/*
 * Runs HUD tests on the engine's shared singletons. SetUp points file lookup at the test data,
 * clears the audio records, starts capturing log lines and runs an empty scene. A test then calls
 * makeHud, since hud is null until that call, and drives the layer with tap, which goes through
 * the director's own dispatcher. Results are read back from the recorded sound effects and the
 * captured lines.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/TextEngine.h"
#include "tests/game/StateTestSupport.h"

// A running scene holding one HUD, the button sounds findable, every log line kept.
class HudTest : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        eng::FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA, std::string(ZEFINA_TEST_DATA) + "/hud"});
        eng::Audio::shared().reset();
        TextEngine::destroyInstance();
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        scene = eng::Scene::create();
        eng::Director::shared().runWithScene(scene.get());
    }

    void TearDown() override {
        // The hook captures this fixture, so it is removed before anything else is torn down.
        eng::setLogHook(nullptr);
        hud = nullptr;
        scene = nullptr;
        StateTest::TearDown();
        eng::Audio::shared().reset();
    }

    // A fresh HUD in `mode`, shown, in the running scene at the play scenes' z.
    InterfaceLayer* makeHud(int mode) {
        // One HUD at a time: a second call takes the earlier layer out of the scene first.
        if (hud) hud->removeFromParent();
        auto layer = InterfaceLayer::createInterfaceLayer(mode);
        EXPECT_NE(layer, nullptr);
        layer->setVisible(true);
        scene->addChild(layer.get(), 3);
        hud = layer.get();
        eng::Director::shared().advance(1.0 / 30);
        return hud;
    }

    void tap(eng::Vec2 at) {
        auto& events = eng::Director::shared().getEventDispatcher();
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Began, 1, at);
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Ended, 1, at);
    }

    size_t timesPlayed(const std::string& file) const {
        size_t n = 0;
        for (const auto& r : eng::Audio::shared().getHeadlessBackend()->getRecords("playEffect"))
            n += r.file == file;
        return n;
    }

    size_t logsMentioning(const std::string& text) const {
        size_t n = 0;
        // Counts lines, not occurrences: a line holding the text twice adds one.
        for (const std::string& l : logLines) n += l.find(text) != std::string::npos;
        return n;
    }

    eng::RefPtr<eng::Scene> scene;
    // Not owning: once makeHud returns, the scene's reference keeps the layer alive.
    InterfaceLayer* hud = nullptr;
    std::vector<std::string> logLines;
};
