/*
 * Feeds made-up touches to the shared Director's event dispatcher and checks where a scroll view
 * leaves its content. A touch moves the offset at once, while gliding, bouncing back and animated
 * scrolling need frames from tick. Whether frames pass between the moves of a drag therefore
 * decides whether its release can fling. Some tests add menu buttons to the content, to settle
 * whether the button or the view gets a touch. Each test starts from a fresh scene with the view
 * at the top of its content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/ScrollView.h"

namespace {

using namespace eng;
using Phase = EventDispatcher::TouchPhase;

constexpr double kFrame = 1.0 / 30;

// The id ties a Moved or Ended to its Began, so one gesture must keep the same id throughout.
// Points are world coordinates, as convertToWorldSpace returns them.
void touch(Phase phase, Vec2 p, int id = 0) {
    Director::shared().getEventDispatcher().dispatchTouch(phase, id, p);
}
void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) Director::shared().tick(kFrame);
}

// Records the clip rectangles a visit asks for.
class ClipRecorder : public Renderer {
  public:
    void drawNode(Node&, const Affine&) override {}
    void pushClip(const Rect& r) override { clips.push_back(r); }
    void popClip() override { ++pops; }
    std::vector<Rect> clips;
    // Compared with the number of clips, to show that a pushed rectangle is also taken off again.
    int pops = 0;
};

class CountingDelegate : public ScrollViewDelegate {
  public:
    void scrollViewDidScroll(ScrollView*) override { ++calls; }
    int calls = 0;
};

// The backlog's layout: a 698 x 544 view anchored at its centre at (640, 432), so it spans x
// 291-989 and y 160-704, over content 698 x 3184. Offsets: -2640 shows the top, 0 the bottom.
class ScrollViewTest : public ::testing::Test {
  protected:
    // The lowest offset in range, view height less content height: 544 - 3184 = -2640. Scrolling
    // down the list raises the offset towards 0.
    static constexpr float kTopOffset = 544.f - 3184.f;

    void SetUp() override {
        auto& d = Director::shared();
        d.reset();
        d.setAnimationInterval(kFrame);
        d.setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        scene = Scene::create();
        d.runWithScene(scene);
        view = ScrollView::create();
        view->setAnchorPoint({0.5f, 0.5f});
        view->setViewSize({698, 544});
        view->setPosition(640, 432);
        view->setInnerContainerSize({698, 3184});
        scene->addChild(view);
    }
    void TearDown() override { Director::shared().reset(); }

    // A button of 100 x 50 at `at` in content coordinates, in a menu at the content's origin.
    RefPtr<MenuItemSprite> addButton(Vec2 at) {
        auto item =
            MenuItemSprite::create(LayerColor::create(Color4B::WHITE, 100, 50),
                                   LayerColor::create(Color4B::GRAY, 100, 50), [this](Ref*) { ++fired; });
        item->setPosition(at);
        RefPtr<Menu> menu = Menu::create({item.get()});
        menu->setPosition(0, 0);
        // The menu hangs on the container, not on the view, so its button travels with the content
        // offset.
        view->getContainer()->addChild(menu, 1);
        return item;
    }
    float offsetY() const { return view->getContentOffset().y; }
    // With tickBetween a frame passes before each move and once more before the release, so the
    // view can measure a speed. Without it the whole drag takes no time and no speed is measured.
    void drag(Vec2 from, Vec2 to, int steps, bool tickBetween) {
        touch(Phase::Began, from);
        // Counts from 1, so the first move already leaves the start and the last lands exactly on
        // the end point: 300 to 400 in 5 steps gives 320, 340, 360, 380, 400.
        for (int i = 1; i <= steps; ++i) {
            if (tickBetween) tick();
            touch(Phase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        if (tickBetween) tick();
        touch(Phase::Ended, to);
    }

    RefPtr<Scene> scene;
    RefPtr<ScrollView> view;
    int fired = 0;
};

TEST_F(ScrollViewTest, SettingTheContentSizeKeepsTheContentTopAtTheViewTop) {
    EXPECT_FLOAT_EQ(offsetY(), kTopOffset);
    EXPECT_EQ(view->getMinContainerOffset(), Vec2(0, kTopOffset));
    EXPECT_EQ(view->getMaxContainerOffset(), Vec2(0, 0));
    // The first backlog box (content y 3112, 144 high) shows right under the view's top edge.
    Vec2 top = view->getContainer()->convertToWorldSpace({349, 3112 + 72});
    // 3112 + 72 is 3184, the content's top edge, and 160 - 2640 + 3184 = 704 in world coordinates.
    EXPECT_FLOAT_EQ(top.y, 704.f);

    struct Case {
        const char* name;
        Size content;
        float expectedOffsetY;
    };
    // The offset is view height less content height even when that is positive: 544 - 200 = 344
    // lifts short content until its top meets the view's top.
    const Case cases[] = {
        {"taller", {698, 4000}, 544.f - 4000.f},
        {"shorter than the view sits at the top", {698, 200}, 344.f},
        {"through the container itself", {698, 1000}, 544.f - 1000.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The resize bypasses the view's own setter, so the view has to follow changes made
        // directly on its container. The rows share one view, each starting from the size the row
        // before left.
        view->getContainer()->setContentSize(c.content);
        EXPECT_FLOAT_EQ(offsetY(), c.expectedOffsetY);
        EXPECT_FLOAT_EQ(view->getContainer()->convertToWorldSpace({0, c.content.height}).y, 704.f);
    }
}

TEST_F(ScrollViewTest, ScrolledContentKeepsItsTopDistanceWhenResized) {
    view->setContentOffset({0, kTopOffset + 300});  // scrolled 300 down into the list
    view->setInnerContainerSize({698, 3284});
    // The distance from the top is what stays, not the offset: -2640 + 300 = -2340 before, -2740 +
    // 300 = -2440 after the content grows by 100.
    EXPECT_FLOAT_EQ(offsetY(), 544.f - 3284.f + 300.f);
}

TEST_F(ScrollViewTest, DragMovesTheContentAlongItsDirectionOnly) {
    CountingDelegate delegate;
    view->setDelegate(&delegate);
    touch(Phase::Began, {640, 300});
    // The finger goes 60 sideways and 100 up, and only the 100 may reach the offset.
    touch(Phase::Moved, {700, 400});
    EXPECT_FLOAT_EQ(offsetY(), kTopOffset + 100);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0);
    EXPECT_TRUE(view->isTouchMoved());
    touch(Phase::Ended, {700, 400});
    EXPECT_GE(delegate.calls, 1);
    EXPECT_FLOAT_EQ(offsetY(), kTopOffset + 100);  // no frame passed: no fling measured
    // The delegate is a local that dies before TearDown runs, so the view must let go of its
    // pointer here.
    view->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, DragPastAnEndResistsAndBouncesBack) {
    struct Case {
        const char* name;
        bool bounce;
        float dragY;          // finger travel from (640, 400)
        float duringDrag;     // offset with the finger still down
        float afterSettling;  // a second after release
    };
    // With bounce only the part beyond the end is halved. Dragging 2740 up from -2640 would reach
    // 100, and the content shows 50; dragging 100 down from the top end moves it 50. Without
    // bounce it stops at the end.
    const Case cases[] = {
        {"past the top with bounce", true, -100, kTopOffset - 50, kTopOffset},
        {"past the top without bounce", false, -100, kTopOffset, kTopOffset},
        {"past the bottom with bounce", true, 2740, 50, 0},
        {"past the bottom without bounce", false, 2740, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With inertia off, only the bounce can move the content after release.
        view->setInertiaEnabled(false);
        view->setBounceable(c.bounce);
        view->setContentOffset({0, kTopOffset});
        touch(Phase::Began, {640, 400});
        // The bottom rows take the finger to y 3140, far beyond the view's upper edge at 704; a
        // drag that began inside goes on outside.
        touch(Phase::Moved, {640, 400 + c.dragY});
        EXPECT_FLOAT_EQ(offsetY(), c.duringDrag);
        tick(3);  // the finger rests: nothing springs back while it is down
        EXPECT_FLOAT_EQ(offsetY(), c.duringDrag);
        touch(Phase::Ended, {640, 400 + c.dragY});
        if (c.bounce) {
            tick();
            EXPECT_TRUE(view->isMoving());
            float first = offsetY();
            // One frame after release the content is on its way but not there, which tells an
            // animated return from a jump.
            EXPECT_LT(std::abs(first - c.afterSettling), 50.f);
            EXPECT_GT(std::abs(first - c.afterSettling), 0.f);
        }
        tick(30);
        EXPECT_FLOAT_EQ(offsetY(), c.afterSettling);
        EXPECT_FALSE(view->isMoving());
    }
}

TEST_F(ScrollViewTest, ReleasedWhileMovingTheContentGlidesOnAndSlowsDown) {
    // Starts far from both ends: the drag brings the offset to -1540, leaving room for the glide
    // before the end at 0.
    view->setContentOffset({0, kTopOffset + 1000});
    // 20 points per frame upwards: 600 points per second.
    drag({640, 300}, {640, 400}, 5, true);
    float atRelease = offsetY();
    EXPECT_FLOAT_EQ(atRelease, kTopOffset + 1100);
    EXPECT_NEAR(view->getVelocity().y, 600.f, 1.f);
    tick();
    float firstStep = offsetY() - atRelease;
    // A full frame at 600 points per second would be 20 points; the lower bound leaves room for
    // slowing within the first frame.
    EXPECT_GT(firstStep, 10.f);
    tick();
    float secondStep = offsetY() - atRelease - firstStep;
    EXPECT_GT(secondStep, 0.f);
    EXPECT_LT(secondStep, firstStep);
    tick(150);
    EXPECT_FALSE(view->isMoving());
    float settled = offsetY();
    EXPECT_GT(settled, atRelease + 100);
    EXPECT_LE(settled, 0.f);

    // Without inertia the content stops with the finger.
    view->setInertiaEnabled(false);
    // Moves back, away from the bottom end at 0, so no bounce can shift the content once the
    // finger is gone.
    drag({640, 300}, {640, 250}, 5, true);
    float stopped = offsetY();
    tick(10);
    EXPECT_FLOAT_EQ(offsetY(), stopped);
}

TEST_F(ScrollViewTest, FlingPastAnEndComesBackIntoRange) {
    // Only 100 is left before the end and the finger travels 200, so the release happens with the
    // content pushed against or past it.
    view->setContentOffset({0, -100});
    drag({640, 300}, {640, 500}, 4, true);  // 50 per frame towards the bottom end
    tick(120);
    EXPECT_FLOAT_EQ(offsetY(), 0.f);
    EXPECT_FALSE(view->isMoving());
}

TEST_F(ScrollViewTest, FingerThatRestedBeforeReleaseDoesNotFling) {
    touch(Phase::Began, {640, 300});
    tick();
    touch(Phase::Moved, {640, 400});
    tick();
    tick();  // no move during this frame
    // The move covered 100 points in one frame, 3000 per second. Releasing with that old speed
    // would show clearly in the frames below.
    touch(Phase::Ended, {640, 400});
    float atRelease = offsetY();
    tick(10);
    EXPECT_FLOAT_EQ(offsetY(), atRelease);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewReachNothingInside) {
    struct Case {
        const char* name;
        bool clipping;
        bool takesTouches;  // the button fires on a tap, and a drag from it scrolls the view
    };
    const Case cases[] = {
        {"clipped: the hidden part takes no touches", true, false},
        {"not clipped: what shows takes touches", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds scene and view so a row doesn't inherit the last one's button or offset. SetUp
        // leaves fired alone, hence the reset by hand.
        TearDown();
        SetUp();
        fired = 0;
        view->setClippingToBounds(c.clipping);
        // Content y 2580 lies 60 below the view's bottom edge (content 2640 sits at world 160).
        auto item = addButton({640 - 291, 2580});
        // World y is 160 + 2580 - 2640 = 100, below the view's edge at 160. Asserting it keeps the
        // touches from missing the button unnoticed.
        Vec2 where = item->getParent()->convertToWorldSpace(item->getPosition());
        ASSERT_FLOAT_EQ(where.y, 100.f);
        touch(Phase::Began, where);
        touch(Phase::Ended, where);
        EXPECT_EQ(fired, c.takesTouches ? 1 : 0);
        // The second gesture starts on the same spot but moves 200, so it scrolls where the first
        // one tapped. No frame passes, so no glide blurs the exact offset.
        touch(Phase::Began, where);
        touch(Phase::Moved, where + Vec2(0, 200));
        touch(Phase::Ended, where + Vec2(0, 200));
        EXPECT_FLOAT_EQ(offsetY(), c.takesTouches ? kTopOffset + 200 : kTopOffset);
    }
}

TEST_F(ScrollViewTest, TapOnAButtonInTheContentFiresItAndDoesNotScroll) {
    auto item = addButton({349, 3000});  // world y 160 + 3000 - 2640 = 520
    touch(Phase::Began, {640, 520});
    touch(Phase::Moved, {640, 523});  // within the drag threshold
    touch(Phase::Ended, {640, 523});
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(offsetY(), kTopOffset);
    EXPECT_FALSE(view->isTrackingTouch());
}

TEST_F(ScrollViewTest, DragThatStartsOnAButtonScrollsTheViewAndFiresNothing) {
    auto item = addButton({349, 3000});
    touch(Phase::Began, {640, 520});
    EXPECT_TRUE(item->isSelected());
    // Four points are still within the threshold: the button stays pressed and the content stays
    // put.
    touch(Phase::Moved, {640, 524});
    EXPECT_TRUE(item->isSelected());
    EXPECT_FLOAT_EQ(offsetY(), kTopOffset);
    touch(Phase::Moved, {640, 560});  // past the threshold: the view takes over from the start point
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(view->isTrackingTouch());
    // The whole 40 from the start point counts, including the part spent reaching the threshold.
    EXPECT_FLOAT_EQ(offsetY(), kTopOffset + 40);
    touch(Phase::Moved, {640, 580});
    EXPECT_FLOAT_EQ(offsetY(), kTopOffset + 60);
    // The button has moved up with the content; releasing over its new place fires nothing.
    touch(Phase::Ended, {640, 580});
    // The button's centre is now at 520 + 60 = 580, right under the finger, so it would fire had
    // the view not taken the touch from it.
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(view->isTrackingTouch());
}

TEST_F(ScrollViewTest, SwitchedOffOrHiddenViewDoesNotScroll) {
    struct Case {
        const char* name;
        bool touchEnabled;
        bool parentVisible;
    };
    const Case cases[] = {{"touch off", false, true}, {"parent hidden", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RefPtr<Node> parent = Node::create();
        // Leaves without cleanup because the view is only moving to a new parent.
        view->removeFromParent(false);
        parent->addChild(view);
        scene->addChild(parent);
        view->setTouchEnabled(c.touchEnabled);
        // The view itself stays visible in this row; a hidden ancestor alone has to stop the
        // touches.
        parent->setVisible(c.parentVisible);
        drag({640, 300}, {640, 400}, 2, false);
        EXPECT_FLOAT_EQ(offsetY(), kTopOffset);
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterItsDurationAndIsClamped) {
    view->setContentOffset({0, -1000}, true);
    // Asking for an animated scroll moves nothing until a frame passes.
    EXPECT_FLOAT_EQ(offsetY(), kTopOffset);
    // Three frames are 0.1 s and the offset is strictly between start and goal; three more make
    // 0.2 s and it has arrived.
    tick(3);
    EXPECT_GT(offsetY(), kTopOffset);
    EXPECT_LT(offsetY(), -1000.f);
    tick(3);
    EXPECT_FLOAT_EQ(offsetY(), -1000.f);
    EXPECT_FALSE(view->isMoving());

    // Without animation the offset applies at once, and 500 is cut to the upper limit 0.
    view->setContentOffset({0, 500});
    EXPECT_FLOAT_EQ(offsetY(), 0.f);
}

TEST_F(ScrollViewTest, DrawingClipsChildrenToTheViewRectangle) {
    ClipRecorder r;
    Director::shared().drawScene(r);
    // Asserted because the next check reads the first element.
    ASSERT_EQ(r.clips.size(), 1u);
    EXPECT_EQ(r.clips[0], Rect(291, 160, 698, 544));
    // One pop for the one push, or the rectangle would go on clipping what is drawn after the
    // view.
    EXPECT_EQ(r.pops, 1);

    view->setClippingToBounds(false);
    ClipRecorder unclipped;
    Director::shared().drawScene(unclipped);
    EXPECT_TRUE(unclipped.clips.empty());
}

}  // namespace
