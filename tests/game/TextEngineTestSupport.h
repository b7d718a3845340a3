#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "StateTestSupport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "game/screenplay/PlaySceneAccess.h"
#include "game/screenplay/PlayStage.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/DataManager.h"

// The HUD as the typewriter sees it: records every btnEnable.
class RecordingHud : public TextEngineDelegate {
  public:
    void callFromTextEngine() override {}
    void btnEnable(bool enabled) override { enables.push_back(enabled); }
    void visibleBtnPrev(bool) override {}
    // The state the buttons were left in; false before any call.
    bool buttonsOn() const { return !enables.empty() && enables.back(); }
    std::vector<bool> enables;
};

// A play scene as the typewriter sees it: records the mouth and blink calls, reports who stands
// where.
class RecordingStage : public PlayStage {
  public:
    void startMouthAnimation() override { calls.emplace_back("mouth"); }
    void startBlinkAnimation() override { calls.emplace_back("blink"); }
    int getCharaType() const override { return charaType; }
    void mouthLeft() override { calls.emplace_back("mouthLeft"); }
    void mouthCenter() override { calls.emplace_back("mouthCenter"); }
    void mouthRight() override { calls.emplace_back("mouthRight"); }
    void blinkLeft() override { calls.emplace_back("blinkLeft"); }
    void blinkCenter() override { calls.emplace_back("blinkCenter"); }
    void blinkRight() override { calls.emplace_back("blinkRight"); }
    int getLeftCharaInt() const override { return left; }
    int getRightCharaInt() const override { return right; }
    int getCenterCharaType() const override { return center; }
    void dareStartMouth() override { calls.emplace_back("dareMouth"); }
    void dareStartBlink() override { calls.emplace_back("dareBlink"); }
    void removeInvestigationLayer() override { calls.emplace_back("removeInvestigationLayer"); }

    std::vector<std::string> calls;
    int charaType = PlayStage::kNobody;
    int left = PlayStage::kNoCharacter;
    int right = PlayStage::kNoCharacter;
    int center = PlayStage::kNoCharacter;
};

// A fresh typewriter and interpreter over the fixture folder "screenplay" (then the shared game
// data), a message label and a recording HUD registered, no play scene, the clock stepped by
// 0.01 s.
class ScreenplayTest : public StateTest {
  protected:
    static constexpr double kStep = 0.01;

    void SetUp() override {
        StateTest::SetUp();
        eng::FileUtils::shared().setSearchPaths(
            {std::string(ZEFINA_TEST_DATA) + "/screenplay", ZEFINA_TEST_DATA});
        makeSaveFolders();
        eng::Director::shared().setAnimationInterval(kStep);
        eng::Audio::shared().reset();
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        TextEngine::destroyInstance();
        SymbolProcessor::getInstance()->clearHandlerOverrides();
        te = TextEngine::getInstance();
        label = eng::Label::create();
        te->registerLabelMessage(label.get());
        te->setDelegate(&hud);
    }

    void TearDown() override {
        eng::setLogHook(nullptr);
        PlaySceneAccess::setFinder(nullptr);
        SymbolProcessor::getInstance()->clearHandlerOverrides();
        te->clearDelegate(&hud);
        TextEngine::destroyInstance();
        StateTest::TearDown();
    }

    // The stage the typewriter and the commands find as the running play scene.
    void installStage() {
        PlaySceneAccess::setFinder([this]() -> PlayStage* { return &stage; });
    }

    void play(const std::vector<std::string>& lines) {
        ScreenplayLines values;
        for (const std::string& line : lines) values.emplace_back(line);
        te->initiateScreenplayWithVector(values);
    }

    static void step(double seconds) { eng::Director::shared().advance(seconds); }

    std::string shown() const { return label->getString(); }
    std::vector<std::string> backlog() const { return DataManager::getInstance()->getBacklogVec(); }

    // The effect files played so far, in order.
    std::vector<std::string> playedEffects() const {
        std::vector<std::string> files;
        for (const eng::AudioRecord& r : eng::Audio::shared().getHeadlessBackend()->getRecords("playEffect"))
            files.push_back(r.file);
        return files;
    }

    bool logged(std::string_view line) const {
        for (const std::string& l : logLines)
            if (l == line) return true;
        return false;
    }
    bool loggedContaining(std::string_view part) const {
        for (const std::string& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Makes `word` record its orders and leave the answer to the test.
    void recordWord(const std::string& word) {
        SymbolProcessor::getInstance()->setHandlerOverride(
            word, [this, word](const std::string& order) { dispatched.push_back(word + "|" + order); });
    }
    static void answer(int code) { SymbolProcessor::getInstance()->callToDelegate(code); }

    TextEngine* te = nullptr;
    eng::RefPtr<eng::Label> label;
    RecordingHud hud;
    RecordingStage stage;
    std::vector<std::string> logLines;
    std::vector<std::string> dispatched;
};
