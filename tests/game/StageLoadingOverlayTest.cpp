/*
 * Checks the loading overlay inside a running scene: how its bar follows the targets given, where
 * its parts stand, how its boxes fade, and that it keeps touches from what lies below. The clock
 * is stepped in frames of 1/30 s, so every expected value is tied to an exact number of frames.
 * The overlay is placed by its centre, at (640, 360) on a 1280 x 720 screen.
 */
#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "engine/input/EventDispatcher.h"
#include "engine/widgets/ProgressBar.h"
#include "game/stage/NowLoadingLayer.h"

namespace {

class NowLoadingLayerTest : public StageTest {
  protected:
    // The scene's reference keeps the overlay alive after the local RefPtr has gone.
    NowLoadingLayer* showOverlay() {
        eng::Scene* scene = runPlainScene();
        eng::RefPtr<NowLoadingLayer> overlay = NowLoadingLayer::create();
        overlay->setPosition(640, 360);
        scene->addChild(overlay, 5, "nl");
        return overlay;
    }
};

// The bar moves one percent a frame towards the target in either direction, and its last step is
// shortened to land exactly. From 50 down to 20, 29 frames give 21 and the 30th gives 20.
TEST_F(NowLoadingLayerTest, BarClimbsOnePercentAFrameAndStopsOnTheTarget) {
    // Each step: a target (percent), the frames to run after giving it, the bar then.
    struct Step {
        float target;
        int frames;
        float expected;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"whole target", {{30, 1, 1}, {30, 29, 30}, {30, 10, 30}}},
        {"new target mid-climb goes on", {{30, 10, 10}, {60, 49, 59}, {60, 1, 60}, {60, 5, 60}}},
        // Between whole percents: the bar lands on the target instead of running on to 100.
        {"fractional target", {{30.5f, 30, 30}, {30.5f, 1, 30.5f}, {30.5f, 80, 30.5f}}},
        // Below the bar: it goes back down to the target instead of climbing to 100.
        {"target below the bar", {{50, 50, 50}, {20, 29, 21}, {20, 1, 20}, {20, 60, 20}}},
        {"target outside 0-100 is held to it", {{250, 100, 100}, {250, 20, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has an overlay of its own starting at 0, while the steps within a case carry
        // the bar on from where the last one left it.
        NowLoadingLayer* overlay = showOverlay();
        eng::ProgressBar* bar = overlay->getProgressBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
        for (const Step& s : c.steps) {
            // Steps that repeat a target give it again on purpose: that must neither restart the
            // climb nor move a bar that has arrived.
            overlay->makeProgress(s.target);
            frames(s.frames);
            EXPECT_FLOAT_EQ(bar->getPercentage(), s.expected) << "target " << s.target;
        }
    }
}

TEST_F(NowLoadingLayerTest, LaidOutAlongTheScreenEdges) {
    NowLoadingLayer* overlay = showOverlay();
    const eng::Size size = overlay->getContentSize();
    EXPECT_FLOAT_EQ(size.width, 1280);
    EXPECT_FLOAT_EQ(size.height, 720);

    eng::ProgressBar* bar = overlay->getProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 640);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 716);

    // The boxes are 54.8 apart, from 1025.4 to 1244.6.
    const float boxX[] = {1025.4f, 1080.2f, 1135.0f, 1189.8f, 1244.6f};
    float rowY = -1;
    for (int i = 0; i < NowLoadingLayer::kBoxCount; ++i) {
        eng::Node* box = overlay->getChildByName("sp" + std::to_string(i));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_NEAR(box->getPositionX(), boxX[i], 0.01) << i;
        if (i == 0) rowY = box->getPositionY();
        EXPECT_FLOAT_EQ(box->getPositionY(), rowY) << "the boxes stand on one row";
    }
    EXPECT_NE(overlay->getChildByName(NowLoadingLayer::kCaptionName), nullptr);
}

// Box i waits i x 0.1 s before it fades from its resting opacity of 196, so a box further left is
// ahead of its right neighbour.
TEST_F(NowLoadingLayerTest, BoxesBlinkInAWaveFromLeftToRight) {
    NowLoadingLayer* overlay = showOverlay();
    auto opacity = [&](int i) { return overlay->getChildByName("sp" + std::to_string(i))->getOpacity(); };
    // 1/6 s in: boxes 0 and 1 have begun fading (box 1 for 1/15 s), boxes 2-4 are still waiting.
    frames(5);
    EXPECT_LT(opacity(0), opacity(1));
    EXPECT_LT(opacity(1), 196);
    for (int i = 2; i < NowLoadingLayer::kBoxCount; ++i) EXPECT_EQ(opacity(i), 196) << i;
    // 0.43 s in: boxes 0 and 1 have faded out, the others follow each 0.1 s behind its left
    // neighbour.
    frames(8);
    EXPECT_EQ(opacity(0), 0);
    EXPECT_EQ(opacity(1), 0);
    // Boxes 0 and 1 are both at 0 by now, so the comparison starts with boxes 2 and 3. Box 4 began
    // at 0.4 s and has faded for only about one frame.
    for (int i = 3; i < NowLoadingLayer::kBoxCount; ++i) EXPECT_LT(opacity(i - 1), opacity(i)) << i;
    EXPECT_LT(opacity(4), 196);
}

TEST_F(NowLoadingLayerTest, SwallowsEveryTouch) {
    eng::Scene* scene = runPlainScene();
    int reachedBelow = 0;
    eng::RefPtr<eng::Node> below = eng::Node::create();
    scene->addChild(below, 3);
    eng::RefPtr<eng::TouchListener> listener = eng::TouchListener::create();
    listener->onTouchBegan = [&](eng::Touch*) { return ++reachedBelow, true; };
    auto& events = eng::Director::shared().getEventDispatcher();
    // Scene graph priority asks the node drawn on top first, so the overlay at order 5 comes
    // before this node at order 3.
    events.addListenerWithSceneGraphPriority(listener, below);

    events.dispatchTouch(eng::EventDispatcher::TouchPhase::Began, 1, {100, 100});
    events.dispatchTouch(eng::EventDispatcher::TouchPhase::Ended, 1, {100, 100});
    ASSERT_EQ(reachedBelow, 1) << "the listener below answers without an overlay";

    eng::RefPtr<NowLoadingLayer> overlay = NowLoadingLayer::create();
    overlay->setPosition(640, 360);
    scene->addChild(overlay, 5, "nl");
    for (eng::Vec2 at : {eng::Vec2(100, 100), eng::Vec2(1270, 10), eng::Vec2(640, 715)}) {
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Began, 2, at);
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Ended, 2, at);
    }
    // Still the single touch from before the overlay: none of the three points, near the edges and
    // on the bar included, came through.
    EXPECT_EQ(reachedBelow, 1);
}

}  // namespace
