/*
 * Drives the director by hand at 30 frames a second and checks how it changes scenes, cleans up,
 * keeps time and runs posted work. Journaled nodes write their life-cycle calls into one shared
 * journal, so comparing a single list checks both the calls and their order across scenes. The
 * fixture starts scene A and then empties the journal. A scene change or posted call is only
 * queued when asked for, so a tick has to come between the request and the check of its effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;

// The fixture gives the director the same interval, so a tick is one frame and a 1 s fade spans 30
// of them.
constexpr double kFrame = 1.0 / 30;

using Journal = std::vector<std::string>;

// A node that writes its life-cycle calls into a journal ("name:enter", ...).
template <class Base>
class Journaled : public Base {
public:
    // The journal is not owned and must outlive the node. setName needs "this->" because the base
    // class depends on the template argument.
    Journaled(std::string name, Journal* journal) : _journal(journal) { this->setName(name); }
    // Enter hooks are noted after the base call and exit hooks before it. Since the base call
    // reaches the children, a child is noted before its parent on the way in and after it on the
    // way out, which is why "late:didFinish" stands before "B:didFinish" in the cross-fade test.
    void onEnter() override {
        Base::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        note("didFinish");
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Base::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Base::cleanup();
    }

private:
    void note(const char* what) { _journal->push_back(this->getName() + ":" + what); }
    Journal* _journal;
};

class TitleScene : public Scene {};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = Director::shared();
        d.reset();
        d.setAnimationInterval(kFrame);
        a = scene("A");
        d.runWithScene(a);
        // runWithScene enters A at once, without a tick. Those calls are dropped here so that
        // expected journals start with the change under test.
        journal.clear();
    }
    void TearDown() override { Director::shared().reset(); }

    RefPtr<Scene> scene(const std::string& name) {
        auto s = eng::create<Journaled<Scene>>(name, &journal);
        return RefPtr<Scene>(s.get());
    }
    static void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::shared().tick(kFrame);
    }
    // Counts frames through an action on a node of the given scene.
    static void countFrames(Scene* s, int* count) {
        auto n = Node::create();
        s->addChild(n);
        // An instant action repeated forever runs once in each tick, which makes the counter a
        // frame count. The int must stay valid for as long as the scene is ticked.
        n->runAction(RepeatForever::create(CallFunc::create([count] { ++*count; })));
    }

    // Declared before the scene, so it is destroyed after it and the scene's journal pointer stays
    // valid to the end.
    Journal journal;
    RefPtr<Scene> a;
};

// --- scene changes ---

TEST_F(DirectorTest, ReplacementAskedInsideAFrameTakesEffectAtItsEnd) {
    struct Case {
        const char* name;
        bool fromSchedule;
    };
    for (const Case& c : {Case{"from an action", false}, Case{"from a scheduled callback", true}}) {
        SCOPED_TRACE(c.name);
        auto& d = Director::shared();
        // Holds a reference, because the director gives the scene up on replacement and the test
        // still asks it whether it is running.
        auto current = RefPtr<Scene>(d.getRunningScene());
        auto next = scene("B");
        Scene* seenBefore = nullptr;
        Scene* seenAfter = nullptr;
        // Notes the running scene on both sides of the request. Both must be the old one, so code
        // that runs later in the same frame still sees the scene it belongs to.
        auto ask = [&] {
            seenBefore = d.getRunningScene();
            d.replaceScene(next);
            seenAfter = d.getRunningScene();
        };
        auto holder = Node::create();
        current->addChild(holder);
        if (c.fromSchedule)
            holder->scheduleOnce([&](float) { ask(); }, 0.1f, "ask");
        else
            holder->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create(ask)}));
        journal.clear();
        // The 0.1 s delay at 1/30 s a tick is due in the third tick, and the change must be
        // complete when that tick returns.
        tick(3);
        EXPECT_EQ(seenBefore, current.get());
        EXPECT_EQ(seenAfter, current.get());
        EXPECT_EQ(d.getRunningScene(), next.get());
        // Without a transition the new scene's hook comes right after it enters.
        EXPECT_EQ(journal, (Journal{"A:exitStart", "A:exit", "A:cleanup", "B:enter", "B:didFinish"}));
        EXPECT_FALSE(current->isRunning());
        // The second pass needs a fresh scene named "A" as the running one, because the expected
        // journal is the same for both cases.
        d.reset();
        a = scene("A");
        d.runWithScene(a);
    }
}

TEST_F(DirectorTest, CrossFadeRunsTheNewSceneAtOnceAndFinishesWhenTheFadeEnds) {
    auto& d = Director::shared();
    int outgoingFrames = 0;
    countFrames(a, &outgoingFrames);
    auto b = scene("B");
    d.replaceScene(b, 1.0f);
    tick();
    EXPECT_EQ(d.getRunningScene(), b.get());
    EXPECT_EQ(d.getOutgoingScene(), a.get());
    EXPECT_TRUE(d.isInTransition());
    // A has been told that it is leaving but has not exited: it stays alive as the outgoing scene,
    // while B has entered but does not yet know that the transition is over.
    EXPECT_EQ(journal, (Journal{"A:exitStart", "B:enter"}));

    // A layer that joins the incoming scene during the fade waits for the same hook.
    journal.clear();
    auto lateLayer = eng::create<Journaled<Layer>>("late", &journal);
    b->addChild(lateLayer);
    EXPECT_EQ(journal, (Journal{"late:enter"}));

    // The first tick only started the fade, so 15 more make 15/30, a progress of 0.5. The next 14
    // bring it to 29/30, with no further hook called.
    tick(15);
    EXPECT_NEAR(d.getTransitionProgress(), 0.5f, 1e-4f);
    tick(14);
    EXPECT_EQ(journal, (Journal{"late:enter"}));
    EXPECT_EQ(outgoingFrames, 30);  // the outgoing scene's actions kept running
    // The 30th tick after the start ends the fade. A still gets its action in this tick, which
    // makes 1 + 15 + 14 + 1 = 31 runs, and then exits and is cleaned up before B hears that the
    // transition has finished.
    tick();
    EXPECT_EQ(journal, (Journal{"late:enter", "A:exit", "A:cleanup", "late:didFinish", "B:didFinish"}));
    EXPECT_FALSE(d.isInTransition());
    EXPECT_EQ(d.getOutgoingScene(), nullptr);
    EXPECT_EQ(outgoingFrames, 31);
    tick(5);
    EXPECT_EQ(outgoingFrames, 31);
}

TEST_F(DirectorTest, ReplacementDuringAFadeEndsTheFadeFirst) {
    auto& d = Director::shared();
    auto b = scene("B");
    auto c = scene("C");
    d.replaceScene(b, 1.0f);
    tick(5);
    journal.clear();
    d.replaceScene(c);
    tick();
    // The running fade is closed properly before the new change begins: A goes, B gets its
    // didFinish, and only then is B told to leave. Without this B would receive exitStart with no
    // didFinish before it.
    EXPECT_EQ(journal, (Journal{"A:exit", "A:cleanup", "B:didFinish", "B:exitStart", "B:exit", "B:cleanup",
                                "C:enter", "C:didFinish"}));
    EXPECT_EQ(d.getRunningScene(), c.get());
    EXPECT_FALSE(d.isInTransition());
}

TEST_F(DirectorTest, LastReplacementAskedInAFrameWins) {
    auto& d = Director::shared();
    auto b = scene("B");
    auto c = scene("C");
    d.replaceScene(b);
    d.replaceScene(c);
    // Only one change is pending at a time, so the later request takes the place of the earlier
    // one and a single tick is enough.
    tick();
    EXPECT_EQ(d.getRunningScene(), c.get());
    EXPECT_FALSE(b->isRunning());
}

TEST_F(DirectorTest, RunningSceneAsAGameSceneClass) {
    auto& d = Director::shared();
    // A running scene of another class must give null and not a wrongly cast pointer.
    EXPECT_EQ(d.getRunningSceneAs<TitleScene>(), nullptr);
    auto title = eng::create<TitleScene>();
    d.replaceScene(title);
    tick();
    EXPECT_EQ(d.getRunningSceneAs<TitleScene>(), title.get());
}

// --- cleanup ---

TEST_F(DirectorTest, CleanupStopsActionsPutOnTheGlobalManagerForTheNode) {
    auto& d = Director::shared();
    auto removed = Node::create();
    auto inScene = Node::create();
    a->addChild(removed);
    a->addChild(inScene);
    int removedFrames = 0, sceneFrames = 0;
    // Added straight to the shared manager and not through the node's runAction, so the node's
    // cleanup has to find and stop it by its target.
    d.getActionManager().addAction(RepeatForever::create(CallFunc::create([&] { ++removedFrames; })), removed,
                                   false);
    d.getActionManager().addAction(RepeatForever::create(CallFunc::create([&] { ++sceneFrames; })), inScene,
                                   false);
    tick();
    removed->removeFromParent();
    tick();
    EXPECT_EQ(removedFrames, 1);
    EXPECT_EQ(sceneFrames, 2);
    d.replaceScene(scene("B"));
    tick(3);
    // The third run comes from the tick that performs the replacement, since actions run before
    // the change at the end of the frame. The two ticks after that add nothing.
    EXPECT_EQ(sceneFrames, 3);
    EXPECT_EQ(d.getActionManager().getNumberOfRunningActions(), 0u);
}

// Registers one callback of each kind the director can hold, all raising the same counter, so a
// single survivor of the reset makes it differ from 0.
TEST_F(DirectorTest, ResetLeavesNothingBehind) {
    auto& d = Director::shared();
    int calls = 0;
    auto fixed = TouchListener::create();
    fixed->onTouchBegan = [&](Touch*) { return ++calls, true; };
    d.getEventDispatcher().addListenerWithFixedPriority(fixed, -1);
    auto custom = CustomEventListener::create("ping", [&](CustomEvent&) { ++calls; });
    d.getEventDispatcher().addCustomListener(custom, 0);
    d.getScheduler().schedule([&](float) { ++calls; }, nullptr, 0, -1, 0, false, "global");
    auto manager = Node::create();  // a game-wide node outside every scene
    manager->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    // The node never enters a scene, so it is resumed by hand; a paused action would stay silent
    // even if the reset had missed it.
    d.getActionManager().resumeTarget(manager);
    d.postToMainThread([&] { ++calls; });

    d.reset();
    d.tick(kFrame);
    d.getEventDispatcher().dispatchTouch(EventDispatcher::TouchPhase::Began, 1, {1, 1});
    d.getEventDispatcher().dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(d.getRunningScene(), nullptr);
    // The frame count was reset too, and a tick without a running scene still counts as a frame.
    EXPECT_EQ(d.getTotalFrames(), 1u);
}

// --- the clock ---

TEST_F(DirectorTest, PostedWorkRunsAtTheStartOfTheNextFrameInOrder) {
    auto& d = Director::shared();
    std::vector<int> order;
    // Each frame takes only the work posted before it began. If work posted meanwhile joined the
    // same frame, a callback that posts itself again would keep that frame from ending.
    d.postToMainThread([&] {
        order.push_back(1);
        d.postToMainThread([&] { order.push_back(3); });  // waits for the frame after
    });
    d.postToMainThread([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    // Work posted before a frame runs before that frame's actions.
    a->runAction(CallFunc::create([&] { order.push_back(10); }));
    tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 10}));
    // The action was a single call and is over, so this frame adds only the 3 posted during the
    // previous one.
    tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 10, 3}));
}

TEST_F(DirectorTest, WorkPostedFromAnotherThreadKeepsItsOrder) {
    auto& d = Director::shared();
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) d.postToMainThread([&order, i] { order.push_back(i); });
    });
    // The worker only posts; the callbacks that fill the vector run in the tick on this thread, so
    // the vector needs no lock. Joining first makes sure all 100 are queued.
    worker.join();
    tick();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

// The result is reported through the callback, once, and not from within the request. The path
// passed is the full one in the writable folder, even on failure.
TEST_F(DirectorTest, CaptureWithoutARendererFailsOnTheNextFrame) {
    auto& d = Director::shared();
    setLogToStderr(false);
    int calls = 0;
    // Starts as true so that the final check can only pass if the callback set it to false.
    bool result = true;
    d.captureScreen("shot.png", [&](bool ok, const std::string& path) {
        ++calls;
        result = ok;
        EXPECT_EQ(path, FileUtils::shared().pathForWriting("shot.png"));
    });
    setLogToStderr(true);
    EXPECT_EQ(calls, 0);
    tick();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
}

TEST_F(DirectorTest, RestartAfterTheBackgroundChargesOneIntervalNotTheTimeAway) {
    auto& d = Director::shared();
    auto mover = Node::create();
    a->addChild(mover);
    mover->setPosition(0, 0);
    mover->runAction(MoveBy::create(10, {300, 0}));  // 30 px a second
    d.mainLoop(kFrame);
    EXPECT_NEAR(mover->getPositionX(), 1, 1e-3f);

    d.stopAnimation();
    d.mainLoop(5.0);  // frames while stopped are ignored
    EXPECT_EQ(d.getTotalFrames(), 1u);
    EXPECT_NEAR(mover->getPositionX(), 1, 1e-3f);

    d.startAnimation();
    // Only one interval is charged, so the node goes from 1 to 2 px. Charging all 120 s would have
    // run the 10 s move to its end at once.
    d.mainLoop(120.0);  // the host's first frame after coming back spans the time away
    EXPECT_NEAR(d.getTotalTime(), 2 * kFrame, 1e-9);
    EXPECT_NEAR(mover->getPositionX(), 2, 1e-3f);
    // 0.1 s at 30 px a second is 3 px in a single frame, from 2 to 5.
    d.mainLoop(0.1);  // later frames are charged what they took
    EXPECT_NEAR(mover->getPositionX(), 5, 1e-3f);
    // A start while already running must not shorten the next frame: 0.1 s still moves 3 px, from
    // 5 to 8, where a single interval would give only 6.
    d.startAnimation();  // already running: nothing skipped
    d.mainLoop(0.1);
    EXPECT_NEAR(mover->getPositionX(), 8, 1e-3f);
}

TEST_F(DirectorTest, AdvanceTicksOneIntervalAtATime) {
    auto& d = Director::shared();
    int frames = 0;
    countFrames(a, &frames);
    // One second has to become exactly 30 ticks. The sum of thirty times 1/30 is not exact in
    // floating point, and the rounding must not cost or add a frame.
    d.advance(1.0);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(d.getTotalFrames(), 30u);
    EXPECT_NEAR(d.getTotalTime(), 1.0, 1e-9);
}

}  // namespace
