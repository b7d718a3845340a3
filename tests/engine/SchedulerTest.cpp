/*
 * Runs timers held by scene nodes through simulated frames and checks on which frame each callback
 * fires. Time moves only through tick, which hands the shared Director a frame length, so no test
 * waits on a real clock. The fixture keeps one node in a running scene; the tests schedule lambdas
 * on it under string keys, tick, and compare counters. The lambdas mostly capture test locals by
 * reference, so they may run only while those locals live.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;

// Three frames make 0.1 s, and several tests expect a call on exactly that third frame, so
// rounding in the summed time must not push it to the fourth.
constexpr double kFrame = 1.0 / 30;

class SchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The Director is one object for the whole test program, so timers and scenes of an
        // earlier test must go before this one builds its own.
        Director::shared().reset();
        Director::shared().setAnimationInterval(kFrame);
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { Director::shared().reset(); }
    static void tick(int frames = 1, double dt = kFrame) {
        for (int i = 0; i < frames; ++i) Director::shared().tick(dt);
    }

    RefPtr<Scene> scene;
    RefPtr<Node> node;
};

TEST_F(SchedulerTest, RepeatingCallbackFollowsItsInterval) {
    struct Case {
        const char* name;
        float interval;
        // Running totals, not calls per frame; the length also sets how many frames the row runs.
        std::vector<int> callsAfterFrame;
        float dtSeen;  // what the callback is handed
    };
    // For 0.05 s the total after frame n is n/30 divided by 0.05, rounded down: frame 4 is at
    // 0.133 s and gives 2, frame 5 at 0.167 s gives 3. The time left over after a call has to
    // carry on to the next.
    const Case cases[] = {
        {"every frame", 0, {1, 2, 3, 4}, static_cast<float>(kFrame)},
        {"every 0.1 s", 0.1f, {0, 0, 1, 1, 1, 2, 2, 2, 3}, 0.1f},
        {"every 0.05 s keeps its rate on a 1/30 clock", 0.05f, {0, 1, 2, 2, 3, 4, 4, 5, 6}, 0.05f},
        {"staff roll: every 2.0 s", 2.0f, std::vector<int>(59, 0), 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        float dtSeen = -1;
        node->schedule(
            [&](float dt) {
                ++calls;
                dtSeen = dt;
            },
            c.interval, "timer");
        std::vector<int> seen;
        for (size_t i = 0; i < c.callsAfterFrame.size(); ++i) {
            tick();
            seen.push_back(calls);
        }
        EXPECT_EQ(seen, c.callsAfterFrame);
        // The staff roll row makes no call in its 59 frames, so it has no dt to check.
        if (calls > 0) {
            EXPECT_FLOAT_EQ(dtSeen, c.dtSeen);
        }
        // The lambda refers to this pass's calls and dtSeen, so it must be gone before they are.
        node->unschedule("timer");
    }
    // The staff roll's next frame is its first call.
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 2.0f, "roll");
    tick(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, LongFrameFiresAsOftenAsItsTimeAllows) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.1f, "timer");
    // 0.35 s holds three intervals and leaves 0.05 s, which the next frame fills up to the fourth.
    tick(1, 0.35);
    EXPECT_EQ(calls, 3);
    tick(1, 0.05);
    EXPECT_EQ(calls, 4);
}

TEST_F(SchedulerTest, CallbackWaitsUntilItsNodeEntersAndPausesWhenItLeaves) {
    auto loose = Node::create();
    int calls = 0;
    loose->schedule([&](float) { ++calls; }, 0.1f, "timer");
    tick(10);
    EXPECT_EQ(calls, 0);
    scene->addChild(loose);
    tick(2);
    EXPECT_EQ(calls, 0);  // time away did not count
    tick();
    EXPECT_EQ(calls, 1);
    // Without cleanup the timer survives outside the scene and only stops counting, so it goes on
    // when the node returns.
    loose->removeFromParent(false);
    tick(10);
    EXPECT_EQ(calls, 1);
    scene->addChild(loose);
    tick(3);
    EXPECT_EQ(calls, 2);
    loose->removeFromParent();  // with cleanup
    scene->addChild(loose);
    tick(10);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(loose->isScheduled("timer"));
}

TEST_F(SchedulerTest, UnscheduleFromInsideTheCallback) {
    int own = 0, later = 0, added = 0;
    node->schedule(
        [&](float) {
            if (++own == 2) node->unschedule("own");
        },
        0, "own");
    auto other = Node::create();
    scene->addChild(other);
    // Scheduled after "own": a callback that removes it in the same frame keeps it from running.
    node->schedule(
        [&](float) {
            ++later;
            // Acts on the first call only; scheduling the newcomer again on later frames would
            // replace it each time.
            if (later == 1) {
                other->unschedule("victim");
                other->schedule([&](float) { ++added; }, 0, "newcomer");
            }
        },
        0, "remover");
    int victim = 0;
    other->schedule([&](float) { ++victim; }, 0, "victim");
    tick(5);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(later, 5);
    EXPECT_EQ(victim, 0);
    EXPECT_EQ(added, 4);  // from the frame after it was scheduled
    EXPECT_FALSE(node->isScheduled("own"));
    EXPECT_TRUE(node->isScheduled("remover"));
}

// The running callback's closure must outlive its replacement: it reads its own captures after
// scheduling a new callback under its key, and again after unscheduling it.
TEST_F(SchedulerTest, CallbackReplacingOrRemovingItselfKeepsItsClosureUntilItReturns) {
    std::vector<std::string> seen;
    const std::string firstName(40, 'a');  // on the heap, so a freed closure shows
    node->schedule(
        [&seen, node = node.get(), name = firstName](float) {
            // Takes over the key of the callback now running, after which the timer no longer
            // needs this closure, though the line below still reads its name.
            node->schedule([&seen, name = std::string(40, 'b')](float) { seen.push_back(name); }, 0.1f,
                           "tick");
            seen.push_back(name);
        },
        0, "tick");
    tick();
    // Ends the test on a mismatch, because back() further down needs a filled vector.
    ASSERT_EQ(seen, (std::vector<std::string>{firstName}));
    tick(3);  // the replacement runs on its own interval
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back(), std::string(40, 'b'));

    node->schedule(
        [&seen, node = node.get(), name = std::string(40, 'c')](float) {
            node->unscheduleAllCallbacks();
            seen.push_back(name);
        },
        0, "tick");
    // The first of the three frames removes the callback, so they add one entry, not three.
    tick(3);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), std::string(40, 'c'));
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(SchedulerTest, OnceRunsOnceAfterItsDelay) {
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0.1f, "once");
    tick(2);
    EXPECT_EQ(calls, 0);
    tick();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    tick(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesItsCallbackAndTiming) {
    int first = 0, second = 0;
    node->schedule([&](float) { ++first; }, 0.1f, "timer");
    tick(2);
    // The new 0.2 s count starts from zero and needs six frames. Had the two frames already waited
    // been kept, the call would come on the fourth.
    node->schedule([&](float) { ++second; }, 0.2f, "timer");
    tick(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    tick();
    EXPECT_EQ(second, 1);
}

TEST_F(SchedulerTest, SameKeyOnTwoNodesIsTwoTimers) {
    auto other = Node::create();
    scene->addChild(other);
    int mine = 0, theirs = 0;
    node->schedule([&](float) { ++mine; }, 0, "timer");
    other->schedule([&](float) { ++theirs; }, 0, "timer");
    tick(2);
    // Removes the key from this node only: mine reaches 2 + 2 = 4 while theirs stays at 2.
    other->unschedule("timer");
    tick(2);
    EXPECT_EQ(mine, 4);
    EXPECT_EQ(theirs, 2);
}

}  // namespace
