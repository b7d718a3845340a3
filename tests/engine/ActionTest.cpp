/*
 * Runs moves, fades, eases, callbacks and their composites on a node and compares what the node
 * shows after a known number of frames with values worked out by hand. Most tests share a fixture
 * that resets the shared Director, sets a running scene and puts one node in it; actions are
 * started on the node, handed to the Director's action manager and advanced when the test calls
 * tick. Because that Director and its manager are shared between tests, the fixture clears them
 * before and after each one. The curve test stands apart: it asks the eases for their values
 * directly and uses no clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionHelpers.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;

// Frame counts in the tests come from this step: 3 frames are 0.1 s, 6 are 0.2 s, 15 are 0.5 s and
// 30 are 1 s. A change here invalidates nearly all the expected positions and tick counts below.
constexpr double kFrame = 1.0 / 30;

// A running scene with one node in it, on a 1/30 s clock stepped by hand.
class ActionTest : public ::testing::Test {
  protected:
    // The reset comes first because the Director outlives a single test. The node goes into the
    // scene after the scene is running, since actions on a node outside the running scene do not
    // advance. It is the scene's only child, so child counts in the tests start from 1.
    void SetUp() override {
        auto& d = Director::shared();
        d.reset();
        d.setAnimationInterval(kFrame);
        scene = Scene::create();
        d.runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // Runs before the fixture's own references to the scene and node are released, so the Director
    // lets go of its state while both are still held here.
    void TearDown() override { Director::shared().reset(); }

    // Makes the given number of separate steps of dt, not one long step. The difference matters to
    // the tests: tick(3) gives callbacks three chances to run, whereas tick(1, 0.1) makes all of
    // them share one frame.
    static void tick(int frames = 1, double dt = kFrame) {
        for (int i = 0; i < frames; ++i) Director::shared().tick(dt);
    }
    // Counts over the targets of the whole manager, unlike the node's own
    // getNumberOfRunningActions, so it also shows actions left behind by nodes that were removed.
    static size_t running() { return Director::shared().getActionManager().getNumberOfRunningActions(); }

    RefPtr<Scene> scene;
    RefPtr<Node> node;
};

// Counts its destruction, to see that removed nodes really go.
class CountedNode : public Node {
  public:
    explicit CountedNode(int* destroyed) : _destroyed(destroyed) {}
    ~CountedNode() override { ++*_destroyed; }

  private:
    int* _destroyed;
};

// --- time split between steps ---

TEST_F(ActionTest, SwayFollowsItsTwoMovesCycleAfterCycle) {
    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.2f, {4, 0}), MoveBy::create(0.2f, {-4, 0})})));
    struct Case {
        int frame;  // total frames ticked so far
        float x;
    };
    // Rows must be in rising order of frame, because the loop ticks only the difference from the
    // row before. Frame 15 is 0.5 s: one 0.4 s cycle plus 0.1 s, half of the next first move, so x
    // is 2. Dropping the leftover time at a step's end would make the 600-frame row drift.
    const Case cases[] = {
        {3, 2},    // half-way through the first move
        {6, 4},    // first move done
        {9, 2},    // second move half-way
        {12, 0},   // one cycle
        {15, 2},   // next cycle, leftover carried
        {600, 0},  // 50 cycles later, no drift
    };
    int done = 0;
    for (const Case& c : cases) {
        tick(c.frame - done);
        done = c.frame;
        EXPECT_NEAR(node->getPositionX(), c.x, 1e-3f) << "after " << c.frame << " frames";
        EXPECT_FLOAT_EQ(node->getPositionY(), 0);
    }
}

TEST_F(ActionTest, ShakeReturnsExactlyToItsStart) {
    struct Case {
        Vec2 start;
        double frame;
    };
    // The starts include fractions that large and small offsets can round differently, because the
    // end is compared for exact equality. With 0.07 s frames the 0.05 s steps never line up with
    // the frame ends.
    const Case cases[] = {
        {{640, 360}, kFrame},   {{100.25f, 7.5f}, kFrame}, {{640, 360}, 1.0 / 60},
        {{-3.75f, 1200}, 0.07},  // frames longer than a step: several steps end in one frame
        {{640, 360}, 0.5},       // the whole shake in one frame
    };
    for (const Case& c : cases) {
        node->setPosition(c.start);
        // Six moves of 0.05 s summing to zero, and the vertical shake of a scene.
        node->runAction(Sequence::create({MoveBy::create(0.05f, {1, 0}), MoveBy::create(0.05f, {-2, 0}),
                                          MoveBy::create(0.05f, {2, 0}), MoveBy::create(0.05f, {-2, 0}),
                                          MoveBy::create(0.05f, {2, 0}), MoveBy::create(0.05f, {-1, 0})}));
        // Runs beside the horizontal shake on the same node: 8 - 16 + 8 is 0 in y, as 1 - 2 + 2 -
        // 2 + 2 - 1 is 0 in x. Neither may disturb the other's way back to the start.
        node->runAction(Sequence::create(
            {MoveBy::create(0.03f, {0, 8}), MoveBy::create(0.03f, {0, -16}), MoveBy::create(0.03f, {0, 8})}));
        // Ends when both shakes are done; the limit of 100 only stops a chain that never finishes
        // from hanging the test. The longest case, 0.3 s at 1/60 s a frame, needs about 18 frames.
        for (int i = 0; i < 100 && node->getNumberOfRunningActions() > 0; ++i) tick(1, c.frame);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPosition(), c.start) << "frame " << c.frame << " start " << c.start.x;
    }
}

// Calls counted after each frame, for chains with callbacks in them.
TEST_F(ActionTest, CallbacksRunWhenTheTimeReachesThem) {
    using Make = std::function<RefPtr<Action>(std::function<void()>)>;
    // Each row builds its chain from the callback it is given, so the loop can hand every chain a
    // fresh counter. The length of the expected list also sets how many frames are ticked.
    struct Case {
        const char* name;
        Make make;
        std::vector<int> callsAfterFrame;  // after frame 1, 2, ...
    };
    auto call = [](std::function<void()> f) { return CallFunc::create(std::move(f)); };
    const Case cases[] = {
        {"callback at the head runs on the first tick",
         [&](auto f) {
             return Sequence::create({call(f), DelayTime::create(0.1f)});
         },
         {1, 1, 1, 1}},
        {"callback after a 0.1 s delay runs on the third tick",
         [&](auto f) {
             return Sequence::create({DelayTime::create(0.1f), call(f)});
         },
         {0, 0, 1, 1, 1}},
        {"callbacks between delays run when time passes them",
         [&](auto f) {
             // The callbacks are due at 0.05 s and 0.1 s; frames end at 0.033, 0.067 and 0.1 s, so
             // the counts are 0, 1, 2.
             return Sequence::create({DelayTime::create(0.05f), call(f), DelayTime::create(0.05f), call(f)});
         },
         {0, 1, 2, 2}},
        {"several short steps finish in one frame",
         [&](auto f) {
             return Sequence::create({DelayTime::create(0.01f), call(f), DelayTime::create(0.01f), call(f),
                                      DelayTime::create(0.01f), call(f)});
         },
         {3, 3}},
        {"repeat forever of a callback runs once a frame",
         [&](auto f) { return RepeatForever::create(call(f)); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"repeat forever of a zero-length sequence runs one round a frame",
         [&](auto f) {
             // A round that takes no time would never use up the frame, so repeating until the
             // time is gone would not end. One round a frame gives 2 calls each time.
             return RepeatForever::create(Sequence::create({call(f), call(f)}));
         },
         {2, 4, 6}},
        {"typewriter: 0.05 s rounds on a 1/30 s clock keep their average rate",
         [&](auto f) {
             // Calls are due at 0.05, 0.1, 0.15 s and so on. Frame 4 ends at 0.133 s, with nothing
             // new due since 0.1 s, so the count stays at 2; frame 5 ends at 0.167 s and passes
             // 0.15 s. Restarting each round at a frame's end would slow this to one call every
             // two frames.
             return RepeatForever::create(Sequence::create({DelayTime::create(0.05f), call(f)}));
         },
         {0, 1, 2, 2, 3, 4, 4, 5, 6}},
        {"rounds shorter than a frame run as often as the time allows",
         [&](auto f) {
             // The frame ends at 0.033, 0.067 and 0.1 s hold 3, 6 and 10 whole rounds. The third
             // frame gets four because the remainders of the first two are carried on.
             return RepeatForever::create(Sequence::create({DelayTime::create(0.01f), call(f)}));
         },
         {3, 6, 10}},
        {"repeat of a callback runs all its rounds on the first tick",
         [&](auto f) { return Repeat::create(call(f), 5); },
         {5, 5}},
        {"repeat of a timed round counts its rounds and stops",
         [&](auto f) {
             // Rounds end at 0.1, 0.2 and 0.3 s, which are frames 3, 6 and 9; the extra frames at
             // the end show that no fourth round starts.
             return Repeat::create(Sequence::create({DelayTime::create(0.1f), call(f)}), 3);
         },
         {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3}},
        {"callback in a spawn runs on the first tick",
         [&](auto f) {
             return Spawn::create({DelayTime::create(0.1f), call(f)});
         },
         {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The endless chains of earlier rows are still on the node. Left there, they would go on
        // calling into a counter that belonged to an iteration already over.
        Director::shared().getActionManager().removeAllActions();
        int calls = 0;
        node->runAction(c.make([&calls] { ++calls; }));
        std::vector<int> seen;
        for (size_t i = 0; i < c.callsAfterFrame.size(); ++i) {
            tick();
            seen.push_back(calls);
        }
        EXPECT_EQ(seen, c.callsAfterFrame);
    }
}

// One second holds 20 rounds of 0.05 s, and ten more seconds hold 200. Exact counts over this span
// show that rounding of the carried time neither loses nor adds a character.
TEST_F(ActionTest, TypewriterRateHoldsOverASecond) {
    int chars = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] { ++chars; })})));
    tick(30);
    EXPECT_EQ(chars, 20);
    tick(300);
    EXPECT_EQ(chars, 220);
}

TEST_F(ActionTest, FinishedChainsLeaveTheManager) {
    // On frame 3 this chain's first Show and the other chain's Hide fall due together. The node
    // ends up hidden because the action added first is stepped first, so swapping these two lines
    // would change the result. The Show at frame 6 makes the node visible again, and the third, at
    // frame 9, ends the repeat.
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), Show::create()}), 3));
    node->runAction(Sequence::create({MoveBy::create(0.1f, {1, 1}), Hide::create()}));
    tick(3);
    EXPECT_EQ(running(), 1u);
    EXPECT_FALSE(node->isVisible());
    tick(6);
    EXPECT_EQ(running(), 0u);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, DurationsOfComposites) {
    struct Case {
        const char* name;
        RefPtr<FiniteTimeAction> action;
        float duration;
    };
    // Instants count as zero, so the first row is 0.2 + 0 + 0.3. These actions are only asked for
    // their length and are never run.
    const Case cases[] = {
        {"sequence sums",
         Sequence::create({DelayTime::create(0.2f), CallFunc::create({}), MoveBy::create(0.3f, {})}), 0.5f},
        {"sequence of instants", Sequence::create({Show::create(), Hide::create()}), 0},
        {"empty sequence", Sequence::create(std::vector<FiniteTimeAction*>{}), 0},
        {"spawn takes the longest",
         Spawn::create({DelayTime::create(0.2f), FadeOut::create(0.7f), Show::create()}), 0.7f},
        {"repeat multiplies", Repeat::create(DelayTime::create(0.25f), 4), 1.0f},
        {"ease keeps the inner duration", EaseBackInOut::create(MoveBy::create(0.2f, {})), 0.2f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.action->getDuration(), c.duration) << c.name;
}

// --- moves ---

TEST_F(ActionTest, ConcurrentMovesAddUp) {
    node->setPosition(10, 20);
    node->runAction(MoveBy::create(1.0f, {100, 0}));
    node->runAction(MoveBy::create(0.5f, {0, 50}));
    node->runAction(MoveBy::create(0.5f, {-30, 0}));
    // At 0.5 s the long move has given half of its 100 while both short ones are complete: x is 10
    // + 50 - 30 = 30 and y is 70. If each move wrote an absolute position worked out from its own
    // start, the last one stepped would wipe out the others.
    tick(15);
    EXPECT_NEAR(node->getPositionX(), 10 + 50 - 30, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 20 + 50, 1e-3f);
    tick(15);
    EXPECT_NEAR(node->getPositionX(), 10 + 100 - 30, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 20 + 50, 1e-3f);
}

TEST_F(ActionTest, MoveByKeepsAPositionSetByTheGameMidway) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1.0f, {100, 0}));
    tick(15);
    // MoveBy adds its share to wherever the node is now. The half still to come is 50, so 200
    // becomes 250; a move that remembered its start would pull the node back to 100.
    node->setPositionX(200);
    tick(15);
    EXPECT_NEAR(node->getPositionX(), 250, 1e-3f);
}

TEST_F(ActionTest, FirstTickChargesTheFrame) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1.0f, {30, 0}));
    // The first tick already counts as 1/30 s of the move, which is 1 of its 30 units, rather than
    // only starting the action at time zero.
    tick();
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4f);
}

TEST_F(ActionTest, ToActionsEndExactlyOnTheirValues) {
    node->setPosition(3.3f, 4.4f);
    node->setScale(0.7f);
    node->setRotation(350);
    node->setOpacity(17);
    node->runAction(MoveTo::create(0.3f, {123.4f, -56.7f}));
    node->runAction(ScaleTo::create(0.3f, 1.3f, 0.1f));
    node->runAction(RotateTo::create(0.3f, 10));
    node->runAction(FadeTo::create(0.3f, 196));
    node->runAction(TintTo::create(0.3f, Color3B{10, 20, 30}));
    // Five of the nine frames take the rotation about 11 degrees of its 20, to roughly 361.
    tick(5);
    // The rotation goes the short way: 350 -> 360, not back through 180.
    EXPECT_GT(node->getRotation(), 350);
    // Ten frames in total pass the 0.3 s end. From here the comparisons are exact: final values
    // must be the ones asked for, not sums of fractions, and the rotation must read 10 rather than
    // the equal angle 370.
    tick(5);
    EXPECT_EQ(node->getPosition(), Vec2(123.4f, -56.7f));
    EXPECT_EQ(node->getScaleX(), 1.3f);
    EXPECT_EQ(node->getScaleY(), 0.1f);
    EXPECT_EQ(node->getRotation(), 10);
    EXPECT_EQ(node->getOpacity(), 196);
    EXPECT_EQ(node->getColor(), (Color3B{10, 20, 30}));
}

TEST_F(ActionTest, JumpByLandsOnTheDistance) {
    node->setPosition(0, 0);
    // Two hops in 0.4 s take 0.2 s each, so the first peaks at 0.1 s, which is frame 3. Twelve
    // frames complete the jump, back at height 0.
    node->runAction(JumpBy::create(0.4f, {40, 0}, 10, 2));
    tick(3);  // a quarter: top of the first hop
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3f);
    tick(9);
    EXPECT_EQ(node->getPosition(), Vec2(40, 0));
}

// --- eases ---

TEST_F(ActionTest, EasesReachExactlyTheEndValue) {
    using Wrap = std::function<RefPtr<ActionInterval>(ActionInterval*)>;
    struct Case {
        const char* name;
        Wrap wrap;
        bool overshootsEnd;   // goes past the end value before settling
        bool dipsBelowStart;  // goes back before setting off
    };
    const Case cases[] = {
        {"back in-out", [](ActionInterval* a) { return EaseBackInOut::create(a); }, true, true},
        {"back out", [](ActionInterval* a) { return EaseBackOut::create(a); }, true, false},
        {"back in", [](ActionInterval* a) { return EaseBackIn::create(a); }, false, true},
        {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }, false, false},
        {"sine in", [](ActionInterval* a) { return EaseSineIn::create(a); }, false, false},
        {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }, false, false},
        {"elastic in-out", [](ActionInterval* a) { return EaseElasticInOut::create(a); }, true, true},
        {"elastic out", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.4f); }, true, false},
        {"elastic in", [](ActionInterval* a) { return EaseElasticIn::create(a); }, false, true},
        {"in, rate 3", [](ActionInterval* a) { return EaseIn::create(a, 3); }, false, false},
        {"out, rate 3", [](ActionInterval* a) { return EaseOut::create(a, 3); }, false, false},
        {"in-out, rate 2", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0.1f, 0);
        node->setScale(1);
        // The fractional start and end are values a float cannot hold exactly, so an ease that
        // merely came close to 1 at the end would miss the exact comparison.
        auto move = MoveTo::create(1.0f, {100.7f, 0});
        node->runAction(c.wrap(move));
        // The same curve also drives a relative action, since reaching a stored target exactly
        // does not prove that a factor is applied exactly.
        node->runAction(c.wrap(ScaleBy::create(1.0f, 0.3f)));
        float lowest = 0.1f, highest = 0.1f;
        for (int i = 0; i < 30; ++i) {
            tick();
            lowest = std::min(lowest, node->getPositionX());
            highest = std::max(highest, node->getPositionX());
        }
        EXPECT_EQ(node->getPosition(), Vec2(100.7f, 0));
        EXPECT_EQ(node->getScaleX(), 1.0f * 0.3f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // The half unit of margin keeps rounding from counting as a swing. It is small beside a
        // real one: a back curve goes past by about a tenth of the 100.6 travelled, some 10 units.
        EXPECT_EQ(highest > 100.7f + 0.5f, c.overshootsEnd);
        EXPECT_EQ(lowest < 0.1f - 0.5f, c.dipsBelowStart);
    }
}

TEST(EaseCurve, BackCurvesSwingByATenthOfTheDistance) {
    // The delay is only something to wrap, because creating an ease around nothing yields null.
    // ease(t) maps linear progress to eased progress, so no node or frame is needed.
    auto back = EaseBackOut::create(DelayTime::create(1));
    auto backInOut = EaseBackInOut::create(DelayTime::create(1));
    float outHigh = 0, inOutLow = 0, inOutHigh = 0;
    for (int i = 1; i < 10000; ++i) {
        float t = static_cast<float>(i) / 10000;
        outHigh = std::max(outHigh, back->ease(t));
        inOutLow = std::min(inOutLow, backInOut->ease(t));
        inOutHigh = std::max(inOutHigh, backInOut->ease(t));
    }
    EXPECT_NEAR(outHigh, 1.1f, 2e-3f);
    EXPECT_NEAR(inOutLow, -0.1f, 2e-3f);
    EXPECT_NEAR(inOutHigh, 1.1f, 2e-3f);
    EXPECT_NEAR(backInOut->ease(0.5f), 0.5f, 1e-6f);
    // A sine in-out at a quarter of the time is (1 - cos(45°)) / 2 = (1 - 0.7071068) / 2 =
    // 0.1464466.
    EXPECT_NEAR(EaseSineInOut::create(DelayTime::create(1))->ease(0.25f), 0.1464466f, 1e-6f);
    EXPECT_NEAR(EaseElasticInOut::create(DelayTime::create(1))->ease(0.5f), 0.5f, 1e-6f);
}

TEST_F(ActionTest, SwingingEaseOverASequenceRunsEveryStepOnce) {
    int calls = 0;
    node->setPosition(0, 0);
    auto chain = Sequence::create({CallFunc::create([&] { ++calls; }), MoveBy::create(0.2f, {10, 0}),
                                   CallFunc::create([&] { ++calls; }), MoveBy::create(0.2f, {10, 0}),
                                   CallFunc::create([&] { ++calls; })});
    // The elastic curve goes below 0 and above 1 and turns back on itself, so the chain's progress
    // can pass the moment of a callback more than once. Each of the three callbacks must still run
    // a single time, and the moves must add up to exactly 20.
    node->runAction(EaseElasticInOut::create(chain));
    tick();
    EXPECT_EQ(calls, 1);
    tick(20);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getPosition(), Vec2(20, 0));
}

TEST_F(ActionTest, OvershootingEaseCarriesTheLastStepPastItsEnd) {
    node->setPosition(0, 0);
    // At the peak the eased progress is about 1.1. The second move then stands at (1.1 - 0.1) /
    // 0.9 = 1.11 of its way, giving 10 + 100 = 110. If the sequence held its last step at 1, x
    // would never exceed 100.
    node->runAction(EaseBackOut::create(
        Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.9f, {90, 0})})));
    float highest = 0;
    for (int i = 0; i < 30; ++i) {
        tick();
        highest = std::max(highest, node->getPositionX());
    }
    EXPECT_GT(highest, 105);
    EXPECT_EQ(node->getPositionX(), 100);
}

// --- visibility ---

TEST_F(ActionTest, BlinkTogglesAndRestoresTheVisibilityItStartedWith) {
    for (bool startVisible : {true, false}) {
        SCOPED_TRACE(startVisible ? "visible" : "hidden");
        node->setVisible(startVisible);
        node->runAction(Blink::create(0.3f, 3));
        int changes = 0;
        bool last = startVisible;
        // Stops one frame short of the 0.3 s end, so the frame that restores the visibility is
        // checked on its own below.
        for (int i = 0; i < 8; ++i) {
            tick();
            if (node->isVisible() != last) ++changes;
            last = node->isVisible();
        }
        // A lower bound, since frames 3 and 6 end at 0.1 and 0.2 s, right on the border between
        // two blinks.
        EXPECT_GE(changes, 4);
        tick();
        EXPECT_EQ(node->isVisible(), startVisible);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, StoppingAWrapperStopsTheBlinkInsideIt) {
    using Wrap = std::function<RefPtr<Action>(FiniteTimeAction*)>;
    struct Case {
        const char* name;
        Wrap wrap;
    };
    const Case cases[] = {
        {"blink alone", [](FiniteTimeAction* b) { return RefPtr<Action>(b); }},
        {"sequence",
         [](FiniteTimeAction* b) {
             // The delay uses 0.01 s, which leaves the blink at about 0.057 s after two frames,
             // still in the hidden half of its 0.2 s period.
             return Sequence::create({DelayTime::create(0.01f), b});
         }},
        {"spawn",
         [](FiniteTimeAction* b) {
             return Spawn::create({MoveBy::create(2, {}), b});
         }},
        {"repeat", [](FiniteTimeAction* b) { return Repeat::create(b, 3); }},
        {"repeat forever", [](FiniteTimeAction* b) { return RepeatForever::create(b); }},
        {"ease", [](FiniteTimeAction* b) { return EaseSineInOut::create(static_cast<ActionInterval*>(b)); }},
        {"speed", [](FiniteTimeAction* b) { return Speed::create(b, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setVisible(true);
        RefPtr<Action> a = c.wrap(Blink::create(1.0f, 5));
        node->runAction(a);
        tick(2);  // 0.067 s: in the hidden half of the first blink
        ASSERT_FALSE(node->isVisible());
        // Called on the outermost action, so the stop has to be passed down through the wrapper to
        // the blink, which puts the visibility back. A wrapper that kept the call to itself would
        // leave the node hidden for good.
        a->stop();
        EXPECT_TRUE(node->isVisible());
        // Takes the action out of the manager, so the following tick has nothing left that could
        // hide the node again.
        node->stopAction(a);
        tick();
        EXPECT_TRUE(node->isVisible());
    }
}

TEST_F(ActionTest, InstantVisibilityAndPlacement) {
    node->setPosition(0, 0);
    // The delays put the changes at 0, 0.1, 0.2 and 0.3 s, which are frames 1, 3, 6 and 9: hidden,
    // visible and placed, hidden, shown.
    node->runAction(Sequence::create({Hide::create(), DelayTime::create(0.1f), ToggleVisibility::create(),
                                      Place::create({7, 8}), DelayTime::create(0.1f),
                                      ToggleVisibility::create(), DelayTime::create(0.1f), Show::create()}));
    tick();
    EXPECT_FALSE(node->isVisible());
    tick(2);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    tick(3);
    EXPECT_FALSE(node->isVisible());
    tick(3);
    EXPECT_TRUE(node->isVisible());
}

// --- removing things from inside actions ---

TEST_F(ActionTest, RemoveSelfAtTheEndOfAFade) {
    int destroyed = 0;
    RefPtr<Node> heart(new CountedNode(&destroyed));
    scene->addChild(heart);
    // Used for reading the opacity while the fade runs. It may not be touched after the fifteenth
    // frame, when the removal destroys the node.
    Node* raw = heart.get();
    heart->runAction(Sequence::create({FadeOut::create(0.5f), RemoveSelf::create()}));
    heart = nullptr;  // the scene owns it now
    // The fade takes 15 frames. After 14 the node is still there, partly faded, and the count of 2
    // includes the fixture's own node.
    tick(14);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    EXPECT_LT(raw->getOpacity(), 255);
    tick();
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, CallbackRemovingItsTargetOrItsParent) {
    struct Case {
        const char* name;
        bool removeParent;
        bool cleanup;
        int destroyedAfter;   // nodes gone after the frame of the removal
        size_t actionsAfter;  // actions still held by the manager
    };
    const Case cases[] = {
        {"target, with cleanup", false, true, 1, 0},
        // Without cleanup the actions stay, paused, and keep the node alive for a new parent.
        {"target, without cleanup", false, false, 0, 2},
        {"target's parent, with cleanup", true, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0, after = 0;
        RefPtr<Node> parent(new CountedNode(&destroyed));
        RefPtr<Node> child(new CountedNode(&destroyed));
        scene->addChild(parent);
        parent->addChild(child);
        // The callback captures by reference, and the owning pointers are cleared before the first
        // tick, so it needs these plain ones. Holding an owning pointer in the callback would also
        // let the child's own action keep the child alive.
        Node* target = child.get();
        Node* parentRaw = parent.get();
        // The removal runs inside a sequence on a repeat, with more steps after it in the frame.
        child->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] {
                                  if (c.removeParent)
                                      parentRaw->removeFromParent(c.cleanup);
                                  else
                                      target->removeFromParent(c.cleanup);
                              }),
                              CallFunc::create([&] { ++after; }), MoveBy::create(0.01f, {1, 0})})));
        child->runAction(RotateBy::create(1, 90));
        parent = nullptr;
        child = nullptr;
        // The delay ends within frame 2, at 0.067 s, and the removal happens there. The third
        // frame would show whether the repeat goes on for a detached node.
        tick(3);
        // The rest of the frame's steps ran on the detached node.
        EXPECT_EQ(after, 1);
        EXPECT_EQ(destroyed, c.destroyedAfter);
        EXPECT_EQ(running(), c.actionsAfter);
        tick(3);
        EXPECT_EQ(after, 1);
        if (!c.cleanup) {
            // The two paused actions hold the last references to the child, so dropping them
            // destroys it. The target pointer is dead after this call.
            target->stopAllActions();
            EXPECT_EQ(destroyed, 1);
            parentRaw->removeFromParent();
        }
    }
}

// A finished or stopped action may hold the last reference to a node; dropping the action destroys
// that node, whose destructor comes back to the manager to drop its own actions.
TEST_F(ActionTest, DroppedActionHoldingTheLastReferenceToANode) {
    for (const bool viaStop : {false, true}) {
        SCOPED_TRACE(viaStop ? "stopped" : "finished");
        int destroyed = 0;
        RefPtr<Node> held(new CountedNode(&destroyed));
        // Other nodes' actions on both sides of it in the manager's list.
        RefPtr<Node> other = Node::create();
        scene->addChild(other);
        other->runAction(MoveBy::create(5, {1, 0}));
        node->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([keep = held] {})}));
        // Added after the node's sequence, so that the sequence sits between two entries that must
        // survive its removal.
        other->runAction(RotateBy::create(5, 90));
        // From here only the callback's capture keeps the counted node alive, and it goes when the
        // action goes.
        held = nullptr;
        if (viaStop)
            node->stopAllActions();
        else
            tick(3);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(running(), 2u);
        tick(2);
        EXPECT_EQ(running(), 2u);
        // Takes this round's two actions out of the manager; otherwise the second round would find
        // four instead of two.
        other->removeFromParent();
    }
}

TEST_F(ActionTest, CallbackStoppingAllActionsOfItsTarget) {
    int calls = 0;
    // The callback removes the very action that is running it, along with the move added after it.
    // The repeat must notice this and not start another round, so calls stays at 1 over three
    // frames.
    node->runAction(RepeatForever::create(CallFunc::create([&] {
        ++calls;
        node->stopAllActions();
    })));
    node->runAction(MoveBy::create(1, {10, 0}));
    tick(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, ActionOnANodeOutsideTheSceneWaitsUntilItEnters) {
    auto loose = Node::create();
    int calls = 0;
    // The action is accepted at once but does not advance while the node is in no scene. It is
    // kept rather than lost, and runs on the first tick after the node is added.
    loose->runAction(CallFunc::create([&] { ++calls; }));
    tick(2);
    EXPECT_EQ(calls, 0);
    scene->addChild(loose);
    tick();
    EXPECT_EQ(calls, 1);
}

// --- copies and reverses ---

TEST_F(ActionTest, ReversesUndoTheirAction) {
    node->setPosition(5, 5);
    node->setScale(1);
    auto move = MoveBy::create(0.1f, {10, -3});
    auto grow = ScaleBy::create(0.1f, 2, 4);
    // The reverses are made before anything has run, so they depend on the stored offsets and
    // factors alone and not on a start recorded from the node.
    auto moveBack = action_helpers::reverseAs<FiniteTimeAction>(move);
    auto growBack = action_helpers::reverseAs<FiniteTimeAction>(grow);
    ASSERT_TRUE(moveBack && growBack);
    node->runAction(Sequence::create({move, moveBack}));
    node->runAction(Sequence::create({grow, growBack}));
    // Both forward halves are complete: x is 5 + 10 and y is 5 - 3. The next three frames play the
    // reverses.
    tick(3);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 2, 1e-4f);
    tick(3);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);

    // A reversed sequence plays the reversed steps in reverse order.
    auto path = Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.1f, {0, 20})});
    RefPtr<Action> back = path->reverse();
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(static_cast<FiniteTimeAction*>(back.get())->getDuration(), 0.2f);
    // The last step comes first, undone: y goes from 5 to -15 while x stays at 5. Then x goes from
    // 5 to -5.
    node->runAction(back);
    tick(3);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), -15, 1e-4f);
    tick(3);
    EXPECT_EQ(node->getPosition(), Vec2(-5, -15));

    // One step without a reverse, here Place, makes the whole result null instead of a sequence
    // with that step left out.
    EXPECT_FALSE(Sequence::create({MoveBy::create(1, {}), Place::create({})})->reverse());
}

TEST_F(ActionTest, ReversedSpawnEndsAllItsPartsTogether) {
    node->setPosition(0, 0);
    int calls = 0;
    auto spawn =
        Spawn::create({MoveBy::create(0.3f, {30, 0}),
                       Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })})});
    // Played forward, the callback comes at 0.1 s and its branch is then idle for 0.2 s. The
    // reverse must put that idle time first, so the callback comes at 0.2 s. Without it the
    // callback would run on the first tick, which the check after two frames would catch.
    RefPtr<Action> back = spawn->reverse();
    ASSERT_TRUE(back);
    node->runAction(back);
    tick(2);
    EXPECT_EQ(calls, 0);  // the callback now comes 0.1 s before the end
    tick(5);
    EXPECT_EQ(calls, 1);
    tick(2);
    EXPECT_EQ(node->getPosition(), Vec2(-30, 0));
}

TEST_F(ActionTest, CloneRunsIndependentlyOnAnotherNode) {
    auto other = Node::create();
    scene->addChild(other);
    node->setPosition(0, 0);
    other->setPosition(100, 0);
    int calls = 0;
    auto sway = RepeatForever::create(Sequence::create(
        {MoveBy::create(0.2f, {4, 0}), MoveBy::create(0.2f, {-4, 0}), CallFunc::create([&] { ++calls; })}));
    node->runAction(sway);
    tick(3);
    // The clone is taken while the original is a quarter of the way through its cycle, yet starts
    // from the beginning: three frames later it has moved 2 units, while the original has moved 4.
    other->runAction(sway->clone());
    tick(3);
    EXPECT_NEAR(node->getPositionX(), 4, 1e-3f);
    EXPECT_NEAR(other->getPositionX(), 102, 1e-3f);
    // The original is now at 0.6 s and the clone at 0.5 s, so each has completed one 0.4 s cycle.
    // Both callbacks add to the same counter, because the copied function still refers to it.
    tick(12);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionTest, SpeedScalesTheClock) {
    node->setPosition(0, 0);
    auto fast = Speed::create(MoveBy::create(1.0f, {30, 0}), 2);
    node->runAction(fast);
    // Six frames are 0.2 s, counted as 0.4 s at double speed, so x is 12. At half speed the next
    // six count as 0.1 s and add 3: the new speed applies to later time only and does not rescale
    // what has been played.
    tick(6);
    EXPECT_NEAR(node->getPositionX(), 12, 1e-3f);
    fast->setSpeed(0.5f);
    tick(6);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3f);
    tick(60);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, SpawnFinishesShorterPartsAtTheirOwnEnd) {
    node->setPosition(0, 0);
    // The fade ends at frame 3, half-way through the spawn, and must be complete there instead of
    // being stretched to the longer part's 0.2 s.
    node->runAction(Spawn::create({MoveBy::create(0.2f, {10, 0}), FadeTo::create(0.1f, 0)}));
    tick(3);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-3f);
    tick(3);
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(running(), 0u);
}

// --- bad arguments ---

TEST_F(ActionTest, BadArgumentsAreLoggedAndMadeHarmless) {
    std::vector<std::string> lines;
    // The messages are expected here, so they are kept off the terminal and collected through the
    // hook.
    setLogToStderr(false);
    setLogHook([&](std::string_view l) { lines.emplace_back(l); });
    auto negative = MoveBy::create(-1, {5, 0});
    auto gap = Sequence::create({DelayTime::create(0.1f), nullptr, Show::create()});
    auto nothing = RepeatForever::create(nullptr);
    auto noEase = EaseBackInOut::create(nullptr);
    // Undone before the first check: the hook refers to the local list, and a failing ASSERT
    // leaves the test at once.
    setLogHook(nullptr);
    setLogToStderr(true);

    // The negative duration becomes 0, the null step is skipped and the other two kept, and
    // wrappers around nothing give null. Each of the four mistakes logs one line.
    EXPECT_EQ(negative->getDuration(), 0);
    EXPECT_EQ(gap->getActionCount(), 2u);
    EXPECT_FALSE(nothing);
    EXPECT_FALSE(noEase);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("MoveBy"), std::string::npos);
    EXPECT_NE(lines[1].find("Sequence"), std::string::npos);

    node->setPosition(0, 0);
    // A move of no length still applies its whole offset, on the first tick.
    node->runAction(negative);
    tick();
    EXPECT_EQ(node->getPositionX(), 5);
}

// --- tags and pausing ---

// The typewriter and the interpreter each keep one tagged action on the global manager and find,
// replace or stop it by tag; another target's action with the same tag must stay untouched.
TEST_F(ActionTest, TagsBelongToTheirTarget) {
    auto& manager = Director::shared().getActionManager();
    auto other = Node::create();  // in no scene: a game-wide object
    auto tagged = [](int tag) {
        auto a = RepeatForever::create(DelayTime::create(0.1f));
        a->setTag(tag);
        return a;
    };
    auto mine = tagged(99), mineToo = tagged(99), theirs = tagged(99), untagged = tagged(7);
    node->runAction(mine);
    node->runAction(mineToo);
    node->runAction(untagged);
    // Added through the manager, with the target named separately, because this target is in no
    // scene.
    manager.addAction(theirs, other, false);

    EXPECT_EQ(node->getActionByTag(99), mine.get());  // the earliest of equal tags
    EXPECT_EQ(manager.getActionByTag(99, other), theirs.get());
    EXPECT_EQ(manager.getActionByTag(5, other), nullptr);

    node->stopActionByTag(99);  // one, the earliest
    EXPECT_EQ(node->getActionByTag(99), mineToo.get());
    // The second action with tag 99 and the one with tag 7 remain.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(manager.getActionByTag(99, other), theirs.get());

    // The test keeps no reference to this one. With it there are again two actions of tag 99, so
    // stopping by tag must go past the first match.
    node->runAction(tagged(99));
    node->stopAllActionsByTag(99);
    EXPECT_EQ(node->getActionByTag(99), nullptr);
    EXPECT_EQ(node->getActionByTag(7), untagged.get());
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(other), 1u);

    manager.removeActionByTag(99, other);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(other), 0u);
    tick();
    // Only the node's action with tag 7 is left.
    EXPECT_EQ(running(), 1u);
}

// A paused target's actions hold still and lose no time; actions added while it is paused wait too;
// resuming carries on from where each one stood.
TEST_F(ActionTest, PausedTargetHoldsItsActionsUntilResumed) {
    auto& manager = Director::shared().getActionManager();
    auto other = Node::create();
    scene->addChild(other);
    node->setPosition(0, 0);
    other->setPosition(0, 0);
    // Six units in six frames, so x equals the number of frames the action has really been given.
    node->runAction(MoveBy::create(0.2f, {6, 0}));
    other->runAction(MoveBy::create(0.2f, {6, 0}));
    tick(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 2);

    manager.pauseTarget(node);
    EXPECT_TRUE(manager.isTargetPaused(node));
    int calls = 0;
    // Added after the pause, to a target that is still in the running scene; only the pause can
    // hold it back.
    node->runAction(CallFunc::create([&] { ++calls; }));
    tick(4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 2);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(other->getPositionX(), 6);  // the other target ran on

    manager.resumeTarget(node);
    // One frame moves x from 2 to 3. Had the four paused frames been charged on resuming, the move
    // would jump straight to its end at 6.
    tick();
    EXPECT_FLOAT_EQ(node->getPositionX(), 3);
    EXPECT_EQ(calls, 1);
    tick(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 6);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
