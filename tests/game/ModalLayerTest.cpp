#include <algorithm>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "game/hud/ModalLayer.h"
#include "game/state/ColorManager.h"
#include "tests/game/HudTestSupport.h"

namespace {

constexpr const char* kCancelSound = "SE_BTN_Cancel.mp3";
constexpr const char* kNextSound = "SE_BTN_Message2.mp3";
constexpr double kFrame = 1.0 / 30;

// A window that counts what reaches it through its delegate.
class CountingDelegate : public ModalLayerDelegate {
  public:
    void callFromModalLayer() override { ++calls; }
    int calls = 0;
};

}  // namespace

class ModalLayerTest : public HudTest {
  protected:
    eng::RefPtr<ModalLayer> openWindow() {
        auto window = ModalLayer::create();
        hud->registerModal(window.get());
        return window;
    }
};

TEST_F(ModalLayerTest, FrameIsAFullScreenLayerPlacedByItsCentre) {
    auto window = ModalLayer::create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getContentSize(), eng::Size(1280, 720));
    EXPECT_FALSE(window->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(window->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(window->getDelegate(), nullptr);
}

// The close button: a 128-pixel square in the window's bottom-left corner, alone in a menu at the
// origin, with its glowing caption, both above everything else the window holds.
TEST_F(ModalLayerTest, CloseButtonStandsInTheBottomLeftCornerAboveTheWindowsContent) {
    auto window = ModalLayer::create();
    window->addChild(eng::Node::create().get(), 50);
    window->setupCloseBtn();
    eng::Menu* menu = nullptr;
    eng::Label* caption = nullptr;
    for (const auto& child : window->getChildren()) {
        if (auto* m = dynamic_cast<eng::Menu*>(child.get())) menu = m;
        if (auto* l = dynamic_cast<eng::Label*>(child.get())) caption = l;
    }
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(menu->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(menu->getLocalZOrder(), 99);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_EQ(menu->getChildren()[0]->getPosition(), eng::Vec2(80, 80));
    EXPECT_EQ(menu->getChildren()[0]->getContentSize(), eng::Size(128, 128));
    EXPECT_EQ(caption->getString(), "閉じる");
    EXPECT_EQ(caption->getFontFile(), "FONTS/GenShinGothic-P-Medium.ttf");
    EXPECT_FLOAT_EQ(caption->getFontSize(), 32);
    EXPECT_EQ(caption->getTextColor(), eng::Color4B::WHITE);
    EXPECT_TRUE(caption->getEffects().glow);
    EXPECT_EQ(caption->getEffects().glowColor, ColorManager::getInstance()->getColor(lgp_lightgreen_4));
    EXPECT_EQ(caption->getPosition(), eng::Vec2(80, 80));
    EXPECT_EQ(caption->getLocalZOrder(), 99);
}

TEST_F(ModalLayerTest, OpeningSlidesUpFromBelowInAFifthOfASecond) {
    makeHud(Conversation);
    auto window = openWindow();
    EXPECT_EQ(window->getPosition(), eng::Vec2(640, -360));
    EXPECT_EQ(window->getParent(), hud);
    EXPECT_EQ(window->getLocalZOrder(), 2);
    EXPECT_EQ(window->getDelegate(), hud);
    EXPECT_EQ(hud->getModalLayer(), window.get());
    float lowest = window->getPositionY(), highest = lowest;
    for (int frame = 0; frame < 6; ++frame) {
        eng::Director::shared().advance(kFrame);
        lowest = std::min(lowest, window->getPositionY());
        highest = std::max(highest, window->getPositionY());
    }
    EXPECT_EQ(window->getPosition(), eng::Vec2(640, 360));
    // The back-in-out ease first dips below the start and overshoots the end before settling.
    EXPECT_LT(lowest, -360);
    EXPECT_GT(highest, 360);
}

TEST_F(ModalLayerTest, CloseButtonSlidesTheWindowOutAndRemovesIt) {
    makeHud(Conversation);
    auto window = ModalLayer::create();
    window->setupCloseBtn();
    hud->registerModal(window.get());
    eng::Director::shared().advance(0.3);

    tap({80, 80});
    EXPECT_EQ(timesPlayed(kCancelSound), 1u);
    eng::Director::shared().advance(0.1);
    EXPECT_EQ(window->getParent(), hud);
    EXPECT_LT(window->getPositionY(), 360);
    eng::Director::shared().advance(0.1 + kFrame);
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(window->getDelegate(), nullptr);
    EXPECT_EQ(window->getChildrenCount(), 0u);
    EXPECT_EQ(hud->getModalLayer(), nullptr);
    EXPECT_TRUE(hud->getOpenWindows().empty());
}

TEST_F(ModalLayerTest, TapDuringTheOpeningSlideStartsTheCloseAtOnce) {
    makeHud(Conversation);
    auto window = ModalLayer::create();
    window->setupCloseBtn();
    hud->registerModal(window.get());
    eng::Director::shared().advance(0.2 - kFrame);
    // The close button rides with the window, so tap it where it is now.
    tap(window->convertToWorldSpace({80, 80}));
    eng::Director::shared().advance(0.2 + kFrame);
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(hud->getModalLayer(), nullptr);
}

TEST_F(ModalLayerTest, OpenWindowSwallowsEveryTouch) {
    makeHud(Conversation);
    auto window = openWindow();
    eng::Director::shared().advance(0.3);
    tap({1200, 80});
    tap({640, 400});
    EXPECT_EQ(timesPlayed(kNextSound), 0u);
    // Once it has gone the HUD takes taps again.
    window->callToDelegate();
    eng::Director::shared().advance(0.3);
    tap({1200, 80});
    EXPECT_EQ(timesPlayed(kNextSound), 1u);
}

TEST_F(ModalLayerTest, CallToDelegatePlaysTheCloseSoundWithOrWithoutDelegate) {
    auto window = ModalLayer::create();
    window->callToDelegate();
    EXPECT_EQ(timesPlayed(kCancelSound), 1u);
    CountingDelegate delegate;
    window->setDelegate(&delegate);
    window->callToDelegate();
    EXPECT_EQ(timesPlayed(kCancelSound), 2u);
    EXPECT_EQ(delegate.calls, 1);
    window->removeDelegate();
    window->callToDelegate();
    EXPECT_EQ(delegate.calls, 1);
}

// The presentation map lies under the header, so a second window can open above it. Whichever
// closes, the HUD keeps the other: nothing still on screen is lost, and what goes is what asked.
TEST_F(ModalLayerTest, SecondWindowOverAnOpenOneKeepsTrackOfBoth) {
    struct Case {
        const char* name;
        bool firstClosesFirst;
    };
    for (const Case& c :
         {Case{"lower window closes first", true}, Case{"upper window closes first", false}}) {
        SCOPED_TRACE(c.name);
        makeHud(Conversation);
        auto lower = openWindow();
        eng::Director::shared().advance(0.3);
        auto upper = openWindow();
        eng::Director::shared().advance(0.3);
        EXPECT_EQ(hud->getModalLayer(), upper.get());
        EXPECT_EQ(hud->getOpenWindows(), (std::vector<ModalLayer*>{lower.get(), upper.get()}));

        ModalLayer* closing = c.firstClosesFirst ? lower.get() : upper.get();
        ModalLayer* staying = c.firstClosesFirst ? upper.get() : lower.get();
        closing->callToDelegate();
        eng::Director::shared().advance(0.3);
        EXPECT_EQ(closing->getParent(), nullptr);
        EXPECT_EQ(staying->getParent(), hud);
        EXPECT_EQ(staying->getPosition(), eng::Vec2(640, 360));
        EXPECT_EQ(hud->getModalLayer(), staying);

        // Closing "the current window" now closes the one still on screen.
        hud->modalMovePopDown();
        eng::Director::shared().advance(0.3);
        EXPECT_EQ(staying->getParent(), nullptr);
        EXPECT_EQ(hud->getModalLayer(), nullptr);
        EXPECT_TRUE(hud->getOpenWindows().empty());
    }
}

TEST_F(ModalLayerTest, RepeatedCloseRequestsRemoveTheWindowOnceAndLeaveOthersAlone) {
    makeHud(Conversation);
    auto lower = openWindow();
    auto upper = openWindow();
    eng::Director::shared().advance(0.3);
    upper->callToDelegate();
    eng::Director::shared().advance(0.1);
    // Asking again while it slides out neither restarts the slide nor closes another window.
    upper->callToDelegate();
    hud->modalMovePopDown(upper.get());
    eng::Director::shared().advance(0.2 + kFrame);
    EXPECT_EQ(upper->getParent(), nullptr);
    EXPECT_EQ(lower->getParent(), hud);
    EXPECT_EQ(lower->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hud->getModalLayer(), lower.get());

    // A window the HUD never opened is logged and left alone.
    auto stranger = ModalLayer::create();
    hud->modalMovePopDown(stranger.get());
    EXPECT_EQ(logsMentioning("not open here"), 1u);
    EXPECT_EQ(lower->getParent(), hud);
}

TEST_F(ModalLayerTest, OpeningTheSameWindowTwiceAddsItOnce) {
    makeHud(Conversation);
    auto window = openWindow();
    hud->registerModal(window.get());
    EXPECT_EQ(hud->getOpenWindows().size(), 1u);
    EXPECT_EQ(window->getParent(), hud);
}

// The presentation map lies under the message box and the buttons: text still advances over it,
// and a window the header opens lies above it. Removing the map takes the map, not that window.
TEST_F(ModalLayerTest, RemovingThePresentationMapLeavesTheWindowOpenedAboveIt) {
    makeHud(Conversation);
    auto map = ModalLayer::create();
    hud->openMapForPresentation(map.get());
    eng::Director::shared().advance(0.3);
    EXPECT_EQ(map->getLocalZOrder(), 0);
    tap({1200, 80});
    EXPECT_EQ(timesPlayed(kNextSound), 1u);

    auto info = openWindow();
    eng::Director::shared().advance(0.3);
    EXPECT_EQ(hud->getModalLayer(), info.get());
    hud->removeMordalMapForPresentation();
    eng::Director::shared().advance(0.3);
    EXPECT_EQ(map->getParent(), nullptr);
    EXPECT_EQ(hud->getMapForPresentation(), nullptr);
    EXPECT_EQ(info->getParent(), hud);
    EXPECT_EQ(info->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(hud->getModalLayer(), info.get());

    // Without a map there is nothing to remove; the open window stays.
    hud->removeMordalMapForPresentation();
    eng::Director::shared().advance(0.3);
    EXPECT_EQ(info->getParent(), hud);
    EXPECT_EQ(logsMentioning("no presentation map to remove"), 1u);
}

TEST_F(ModalLayerTest, JudgementMapLiesAboveEverythingUntilItIsRemoved) {
    makeHud(Conversation);
    auto below = openWindow();
    auto map = ModalLayer::create();
    hud->openMapForJudgement(map.get());
    eng::Director::shared().advance(0.3);
    EXPECT_EQ(map->getLocalZOrder(), 99);
    EXPECT_EQ(hud->getMapForJudgement(), map.get());
    hud->removeModalMapForJudgement();
    EXPECT_EQ(map->getLocalZOrder(), 2);
    eng::Director::shared().advance(0.3);
    EXPECT_EQ(map->getParent(), nullptr);
    EXPECT_EQ(hud->getMapForJudgement(), nullptr);
    EXPECT_EQ(below->getParent(), hud);
    EXPECT_EQ(hud->getModalLayer(), below.get());
}

TEST_F(ModalLayerTest, ModeChangeDuringTheSlideOutRemovesTheWindowAtOnce) {
    makeHud(Conversation);
    auto window = openWindow();
    eng::Director::shared().advance(0.3);
    window->callToDelegate();
    eng::Director::shared().advance(0.1);
    hud->changeMode(Event);
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(window->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(hud->getOpenWindows().empty());
    // Nothing of the old slide comes back to the new mode.
    const size_t children = hud->getChildrenCount();
    eng::Director::shared().advance(0.3);
    EXPECT_EQ(hud->getChildrenCount(), children);
    EXPECT_EQ(logsMentioning("not open here"), 0u);
}
