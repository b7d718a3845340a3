/*
 * Sends synthetic touches through the shared Director's event dispatcher and compares what the
 * listeners wrote with an exact expected list, so a wrong order fails as surely as a missing or
 * extra call. A test builds nodes under the running scene, attaches listeners to them, dispatches
 * touch phases by finger id and then reads the journal. The Director outlives the tests, which is
 * why it is reset both before and after them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;
using Phase = EventDispatcher::TouchPhase;

// A running scene; listeners write what they see into one journal ("name:began", ...).
class TouchTest : public ::testing::Test {
protected:
    // The reset comes first, so nothing left in the shared Director leaks in. The scene must be
    // running before a touch is sent, because nodes outside the running scene get no touches.
    void SetUp() override {
        Director::shared().reset();
        Director::shared().setAnimationInterval(1.0 / 30);
        scene = Scene::create();
        Director::shared().runWithScene(scene);
    }
    void TearDown() override { Director::shared().reset(); }

    // The return value of onTouchBegan is the claim: with claims false the listener sees the began
    // phase and nothing after it. The lambdas copy name and claims but hold the fixture through
    // this, so they must not be called once the fixture is gone. The listener is returned so that
    // a test can swap its callbacks later.
    RefPtr<TouchListener> listen(Node* node, const std::string& name, bool claims, bool swallows) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallows);
        l->onTouchBegan = [this, name, claims](Touch*) {
            journal.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*) { journal.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*) { journal.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*) { journal.push_back(name + ":cancelled"); };
        Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(l, node);
        return l;
    }
    RefPtr<LayerColor> layer(int z) {
        auto l = LayerColor::create(Color4B(0, 0, 0, 196));
        scene->addChild(l, z);
        return l;
    }
    // The listeners made by listen never look at the position, so the default point serves for any
    // node, whatever its size or place.
    static void touch(Phase phase, int id = 1, Vec2 at = {640, 360}) {
        Director::shared().getEventDispatcher().dispatchTouch(phase, id, at);
    }
    // The three phases carry the same id, since the dispatcher uses it to tie moves and ends to
    // the listener that claimed the began.
    static void tap(int id = 1) {
        touch(Phase::Began, id);
        touch(Phase::Moved, id, {650, 360});
        touch(Phase::Ended, id, {650, 360});
    }

    RefPtr<Scene> scene;
    std::vector<std::string> journal;
};

// The layer at z 3 would claim too, yet it appears in no expected list: in every case a layer
// above it claims and swallows first.
TEST_F(TouchTest, FrontMostIsAskedFirstAndASwallowingClaimStopsTheTouch) {
    struct Case {
        const char* name;
        bool topClaims, topSwallows;
        std::vector<std::string> seen;
    };
    // Swallowing counts only together with a claim. In the third case z6 has swallowing on but
    // returns false, so z5 is still asked, and z6 hears nothing of the move and the end.
    const Case cases[] = {
        {"top claims and swallows", true, true, {"z6:began", "z6:moved", "z6:ended"}},
        {"top claims without swallowing: the next claims too",
         true,
         false,
         {"z6:began", "z5:began", "z6:moved", "z5:moved", "z6:ended", "z5:ended"}},
        {"top declines: the next one gets it", false, true, {"z6:began", "z5:began", "z5:moved", "z5:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is shared by the cases, so listeners, layers and journal of the previous case
        // must go before the next one is built.
        Director::shared().getEventDispatcher().removeListenersForTarget(scene, true);
        scene->removeAllChildren();
        journal.clear();
        // Added out of z order: drawing order decides, not the order of adding.
        auto low = layer(3);
        auto top = layer(6);
        auto middle = layer(5);
        listen(low, "z3", true, true);
        listen(top, "z6", c.topClaims, c.topSwallows);
        listen(middle, "z5", true, true);
        tap();
        EXPECT_EQ(journal, c.seen);
    }
}

// The expected order is the drawing order reversed: behind (z -1) is drawn before its parent
// panel, then button, then badge. All four decline, so the touch travels through the whole list
// and shows the full order.
TEST_F(TouchTest, ChildrenAboveTheirParentAreAskedFirstAndEqualZGoesByArrival) {
    auto panel = layer(0);
    auto button = Node::create();
    auto badge = Node::create();
    auto behind = Node::create();
    panel->addChild(button);
    panel->addChild(badge);  // same z, added later: in front
    panel->addChild(behind, -1);
    listen(panel, "panel", false, false);
    listen(button, "button", false, false);
    listen(badge, "badge", false, false);
    listen(behind, "behind", false, false);
    touch(Phase::Began);
    EXPECT_EQ(journal, (std::vector<std::string>{"badge:began", "button:began", "panel:began", "behind:began"}));
}

// The dispatcher asks listeners of transparent and invisible nodes like any others, so a widget
// that should ignore touches while hidden has to check that in its own began callback. The upper
// layer declines here, or the hidden one below would never be asked.
TEST_F(TouchTest, VisibilityAndOpacityDoNotGateListeners) {
    auto clear = layer(2);
    clear->setOpacity(0);
    auto hidden = layer(1);
    hidden->setVisible(false);
    listen(clear, "clear", false, false);
    listen(hidden, "hidden", true, true);
    touch(Phase::Began);
    EXPECT_EQ(journal, (std::vector<std::string>{"clear:began", "hidden:began"}));
}

// The listeners expected to stay silent on paused, loose and inOther all claim and swallow, so one
// that was wrongly awake would show up in the journal.
TEST_F(TouchTest, PausedListenersAndNodesOutsideTheRunningSceneGetNothing) {
    auto paused = layer(3);
    auto parent = layer(2);
    auto child = Node::create();
    parent->addChild(child);
    auto loose = Node::create();  // never added
    auto other = Scene::create();  // a scene that is not running
    auto inOther = Node::create();
    other->addChild(inOther);
    listen(paused, "paused", true, true);
    listen(parent, "parent", false, false);
    listen(child, "child", false, false);
    listen(loose, "loose", true, true);
    listen(inOther, "inOther", true, true);
    auto& events = Director::shared().getEventDispatcher();
    events.pauseListenersForTarget(paused);
    // Pausing a node leaves its children's listeners alone.
    events.pauseListenersForTarget(parent);
    touch(Phase::Began);
    EXPECT_EQ(journal, (std::vector<std::string>{"child:began"}));

    journal.clear();
    events.resumeListenersForTarget(paused);
    events.resumeListenersForTarget(parent);
    // A fresh id starts a new touch, as touch 1 was never ended. Only "paused" is journaled: it is
    // in front at z 3 and swallows, so parent and child are not reached although parent is awake
    // again.
    touch(Phase::Began, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"paused:began"}));

    // Recursive pausing reaches the children.
    journal.clear();
    events.pauseListenersForTarget(paused);
    events.pauseListenersForTarget(parent, true);
    touch(Phase::Began, 3);
    EXPECT_TRUE(journal.empty());
}

// A listener may be attached before its node is in the scene. It sleeps until the node enters, and
// no second registration is needed.
TEST_F(TouchTest, ListenerOfANodeAddedLaterWakesWhenItEnters) {
    auto late = Node::create();
    listen(late, "late", true, true);
    touch(Phase::Began);
    EXPECT_TRUE(journal.empty());
    scene->addChild(late);
    touch(Phase::Began, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"late:began"}));
    journal.clear();
    late->removeFromParent();  // with cleanup: the listener is gone for good
    scene->addChild(late);
    touch(Phase::Began, 3);
    EXPECT_TRUE(journal.empty());
}

// Touch 1 is declined by a and claimed by b; touch 2 is claimed and swallowed by a, so b is not
// asked about it. From then on the id alone picks the receiver, even with both fingers down and
// their events interleaved.
TEST_F(TouchTest, MovesAndEndsGoOnlyToTheClaimerOfThatTouch) {
    auto a = layer(2);
    auto b = layer(1);
    auto la = listen(a, "a", false, false);
    listen(b, "b", true, true);
    touch(Phase::Began, 1);
    // A second finger that a claims this time.
    la->onTouchBegan = [this](Touch*) {
        journal.push_back("a:began");
        return true;
    };
    la->setSwallowTouches(true);
    touch(Phase::Began, 2);
    touch(Phase::Moved, 1);
    touch(Phase::Ended, 2);
    touch(Phase::Ended, 1);
    touch(Phase::Moved, 1);  // already ended: nobody
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:began", "b:began", "a:began", "b:moved", "a:ended", "b:ended"}));
}

TEST_F(TouchTest, TouchKeepsItsStartAndPreviousLocation) {
    auto a = layer(1);
    auto l = listen(a, "a", true, true);
    std::vector<Vec2> seen;
    // Three points are stored per move: start, previous, current. The second move gives (10,10),
    // (20,15), (25,30): the start stays put while the previous point follows the last event.
    l->onTouchMoved = [&](Touch* t) {
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
    };
    touch(Phase::Began, 1, {10, 10});
    touch(Phase::Moved, 1, {20, 15});
    touch(Phase::Moved, 1, {25, 30});
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 10}, {10, 10}, {20, 15}, {10, 10}, {20, 15}, {25, 30}}));
}

TEST_F(TouchTest, FixedPriorityListenersComeBeforeOrAfterTheScene) {
    auto a = layer(1);
    listen(a, "scene", false, false);
    auto& events = Director::shared().getEventDispatcher();
    auto early = TouchListener::create();
    early->onTouchBegan = [this](Touch*) {
        journal.push_back("early:began");
        return false;
    };
    auto late = TouchListener::create();
    late->onTouchBegan = [this](Touch*) {
        journal.push_back("late:began");
        return false;
    };
    // A negative priority runs before the scene's listeners and a positive one after them. The
    // late listener is added first, so the order of adding cannot produce the expected result by
    // accident.
    events.addListenerWithFixedPriority(late, 1);
    events.addListenerWithFixedPriority(early, -1);
    touch(Phase::Began);
    EXPECT_EQ(journal, (std::vector<std::string>{"early:began", "scene:began", "late:began"}));
}

TEST_F(TouchTest, SceneChangeCancelsTouchesInProgress) {
    auto a = layer(1);
    listen(a, "a", true, true);
    touch(Phase::Began);
    // The claimer is told with a cancel when its scene goes away. The end sent after the tick
    // reaches nobody, because the cancel has already closed the touch.
    Director::shared().replaceScene(Scene::create());
    Director::shared().tick(1.0 / 30);
    touch(Phase::Ended);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:began", "a:cancelled"}));
}

// Neither listener swallows, so both claim the touch. When a leaves during the first move, b must
// still get that same move and everything after it, which means the dispatcher has to cope with
// its listeners changing while it walks them.
TEST_F(TouchTest, ListenerRemovingItselfOrItsNodeDuringATouch) {
    auto a = layer(2);
    auto b = layer(1);
    auto& events = Director::shared().getEventDispatcher();
    auto la = listen(a, "a", true, false);
    listen(b, "b", true, false);
    la->onTouchMoved = [&](Touch*) {
        journal.push_back("a:moved");
        a->removeFromParent();  // takes its listener with it
    };
    touch(Phase::Began);
    touch(Phase::Moved);
    touch(Phase::Moved);
    touch(Phase::Ended);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:began", "b:began", "a:moved", "b:moved", "b:moved", "b:ended"}));
    // The local pointer a keeps the node alive after its removal, so it can still be used to ask
    // about its listeners.
    EXPECT_FALSE(events.hasListenersForTarget(a));
}

}  // namespace
