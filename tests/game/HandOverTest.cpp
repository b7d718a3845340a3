/*
 * Steps the director frame by frame to check how one scene hands over to the next: when the
 * intermediate scene gives way to the play scene, which scene types purge the caches, and what the
 * game manager does with a stored screenplay name. The fixture collects log lines and purge
 * counts, and the tests compare them with the running scene. Time moves only through ticks(), so a
 * delay can be checked to the exact frame.
 */
#include <string>
#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/state/GameManager.h"
#include "game/state/IntermediateScene.h"
#include "tests/game/StateTestSupport.h"

namespace {

// Thirty of these frames make one second, so a 1.0 s delay ends on its 30th tick.
constexpr double kFrame = 1.0 / 30;

// Kept outside the fixture, because the handler that raises it stays registered after the fixture
// of one test is gone.
int purgeCount = 0;

class HandOver : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // The fixture is built anew for each test but the director is shared. A second handler
        // would count each purge twice, giving 2 where the table below expects 1.
        static bool registered = false;
        if (!registered) {
            eng::Director::shared().addPurgeHandler(100, [] { ++purgeCount; });
            registered = true;
        }
        purgeCount = 0;
        eng::Director::shared().setAnimationInterval(kFrame);
        // The view is copied into a string, so the log does not depend on how long the caller's
        // buffer lives. The hook captures this, which is why TearDown removes it before the
        // fixture goes.
        eng::setLogHook([this](std::string_view line) { _log.emplace_back(line); });
        GameManager::getInstance()->setSCPFileName("");
        eng::Audio::shared().reset();
    }
    void TearDown() override {
        eng::setLogHook(nullptr);
        StateTest::TearDown();
    }
    // Matches whole lines; a line with extra text around the wanted words does not count.
    bool logged(const std::string& line) const {
        for (const std::string& l : _log)
            if (l == line) return true;
        return false;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) eng::Director::shared().tick(kFrame);
    }

    std::vector<std::string> _log;
};

TEST_F(HandOver, PlaySceneComesOneSecondAfterTheCrossFadeHasEnded) {
    eng::Director& director = eng::Director::shared();
    director.runWithScene(eng::Scene::create());
    eng::RefPtr<IntermediateScene> im = IntermediateScene::createIMScene({0, "scp_E1C1P1.plist"});
    director.replaceScene(im, 1.0f);

    ticks(1);   // the change is applied and the fade begins
    ticks(30);  // the 1.0 s fade ends; the delay starts
    ASSERT_FALSE(director.isInTransition());
    EXPECT_TRUE(logged("IntermediateScene::onEnterTransitionDidFinish"));
    // 29 of the 30 delay frames: the intermediate scene still runs and no name is stored. The
    // single tick after these checks completes the second and brings both changes.
    ticks(29);
    EXPECT_EQ(director.getRunningScene(), im.get());
    EXPECT_EQ(GameManager::getInstance()->getSCPFileName(), "");
    ticks(1);
    EXPECT_NE(director.getRunningScene(), im.get());
    EXPECT_FALSE(director.isInTransition());  // replaced without a transition
    EXPECT_EQ(GameManager::getInstance()->getSCPFileName(), "scp_E1C1P1.plist");
}

TEST_F(HandOver, OnlyAdventureAndCourtTypesPurgeTheCaches) {
    struct Case {
        int sceneType;
        int purges;
        const char* typeLine;  // the line that names the scene built, or null
    };
    // Types 2, -1 and 7 neither purge nor log a scene name, yet the loop expects them to leave the
    // intermediate scene and log the file name like the others.
    const Case cases[] = {
        {0, 1, "Intermediate multi"},
        {1, 1, "Intermediate court"},
        {2, 0, nullptr},
        {-1, 0, nullptr},
        {7, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneType);
        // The log and the counter are cleared after the reset, so whatever the reset logs or
        // purges is not charged to this case.
        eng::Director::shared().reset();
        _log.clear();
        purgeCount = 0;
        eng::RefPtr<IntermediateScene> im = IntermediateScene::createIMScene({c.sceneType, "scp_X.plist"});
        eng::Director::shared().runWithScene(im);
        ticks(30);
        EXPECT_NE(eng::Director::shared().getRunningScene(), im.get());
        EXPECT_EQ(purgeCount, c.purges);
        // The null check comes first because a std::string must not be built from a null pointer.
        // A row with null thus expects both lines to be absent.
        EXPECT_EQ(logged("Intermediate multi"),
                  c.typeLine && std::string(c.typeLine) == "Intermediate multi");
        EXPECT_EQ(logged("Intermediate court"),
                  c.typeLine && std::string(c.typeLine) == "Intermediate court");
        EXPECT_TRUE(logged("Intermediate scpFileName = scp_X.plist"));
    }
}

TEST_F(HandOver, ParamsAreCopiedIntoTheScene) {
    IntermediateParams params(1, "scp_E3C2Deduction.plist");
    eng::RefPtr<IntermediateScene> im = IntermediateScene::createIMScene(params);
    // Changed after the scene is made: a scene that kept a reference to the caller's params would
    // show the new name.
    params.scpFileName = "changed.plist";
    EXPECT_EQ(im->getParams().sceneType, 1);
    EXPECT_EQ(im->getParams().scpFileName, "scp_E3C2Deduction.plist");
}

TEST_F(HandOver, StoredScreenplayStartsWithTheMusicStoppedAndStaysStored) {
    eng::HeadlessAudioBackend* backend = eng::Audio::shared().getHeadlessBackend();
    ASSERT_NE(backend, nullptr);
    eng::Audio::shared().playBackgroundMusic("BGM_Fixture.mp3", true);

    GameManager* gm = GameManager::getInstance();
    gm->callTextEngineAfterTransition();  // nothing stored
    EXPECT_TRUE(logged("GameManager callTextEngineAfterTransition"));
    EXPECT_TRUE(backend->getRecords("stopMusic").empty());
    EXPECT_EQ(backend->getMusicState(), eng::HeadlessAudioBackend::MusicState::Playing);

    gm->setSCPFileName("scp_E0C0P0.plist");
    // Two calls, two stops: the first call does not use up the stored name, so the second finds it
    // again.
    for (int i = 0; i < 2; ++i) gm->callTextEngineAfterTransition();
    const std::vector<eng::AudioRecord> stops = backend->getRecords("stopMusic");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_FALSE(stops[0].releaseData);  // the track stays loaded
    EXPECT_TRUE(logged("GameManager initiateScreenplay scp_E0C0P0.plist"));
    EXPECT_EQ(gm->getSCPFileName(), "scp_E0C0P0.plist");
}

// Code that keeps the manager as a plain node (an action helper, a timeline builder) reaches the
// engine's runAction: the action must run there too, not sit paused for an entry that never comes.
TEST_F(HandOver, ActionsOnGameManagerRunThroughANodePointerAndOutliveSceneChanges) {
    eng::Director& director = eng::Director::shared();
    director.runWithScene(eng::Scene::create());
    GameManager* gm = GameManager::getInstance();
    eng::Node* asNode = gm;
    int fired = 0;
    asNode->runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.0f).get(), eng::CallFunc::create([&fired] { ++fired; }).get()}));

    // 10 + 10 + 9 ticks make 29 frames, one short of the 1.0 s delay, with two scene changes in
    // between. The next tick is the 30th and fires the call; 30 more show that it does not repeat.
    ticks(10);
    director.replaceScene(eng::Scene::create());
    ticks(10);
    director.replaceScene(eng::Scene::create(), 0.5f);
    ticks(9);
    EXPECT_EQ(fired, 0);
    ticks(1);
    EXPECT_EQ(fired, 1);
    ticks(30);
    EXPECT_EQ(fired, 1);
    // The finished action let go of its target; the manager is still there.
    EXPECT_GE(gm->referenceCount(), 1);
    EXPECT_EQ(GameManager::getInstance(), gm);
    EXPECT_EQ(director.getActionManager().getNumberOfRunningActionsInTarget(gm), 0u);
}

}  // namespace
