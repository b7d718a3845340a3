// The scrolling thumbnail strip: a tap presses the button under it, a drag scrolls the strip and
// presses nothing, and the menu never keeps the touch from the strip.

#include <gtest/gtest.h>

#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/MenuItem.h"
#include "game/hud/ScrollMenu.h"
#include "game/hud/ScrollMenuView.h"
#include "tests/game/StateTestSupport.h"

namespace {

using Phase = eng::EventDispatcher::TouchPhase;

// A strip as the info lists build it: a 698 x 128 view centred at (640, 226), two pages of content,
// three 96-point buttons 112 apart from x 64 of the content.
class ScrollMenuTest : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        scene = eng::Scene::create();
        eng::Director::shared().runWithScene(scene);
        std::vector<eng::MenuItem*> items;
        for (int i = 0; i < 3; ++i) {
            eng::RefPtr<eng::MenuItem> button =
                eng::MenuItem::create([this, i](eng::Ref*) { fired.push_back(i); });
            button->setContentSize({96, 96});
            button->setPosition(64 + 112.f * float(i), 64);
            buttons.push_back(button);
            items.push_back(button.get());
        }
        menu = ScrollMenu::createWithArray(items);
        menu->setPosition(0, 0);
        view = ScrollMenuView::create(menu.get());
        view->setIgnoreAnchorPointForPosition(false);
        view->setAnchorPoint({0.5f, 0.5f});
        view->setViewSize({698, 128});
        view->setInnerContainerSize({1396, 128});
        view->setPosition(640, 226);
        view->setDirection(eng::ScrollView::Direction::Horizontal);
        scene->addChild(view);
        eng::Director::shared().tick(0);
    }

    void touch(Phase phase, eng::Vec2 at) {
        eng::Director::shared().getEventDispatcher().dispatchTouch(phase, 1, at);
    }
    // Down at `from`, through every point of `path`, up at the last one.
    void stroke(eng::Vec2 from, const std::vector<eng::Vec2>& path) {
        touch(Phase::Began, from);
        for (eng::Vec2 p : path) touch(Phase::Moved, p);
        touch(Phase::Ended, path.empty() ? from : path.back());
    }

    // The first button's centre on the screen.
    const eng::Vec2 kFirst{291 + 64, 226};
    eng::RefPtr<eng::Scene> scene;
    std::vector<eng::RefPtr<eng::MenuItem>> buttons;
    eng::RefPtr<ScrollMenu> menu;
    eng::RefPtr<ScrollMenuView> view;
    std::vector<int> fired;
};

TEST_F(ScrollMenuTest, OnlyATouchThatStaysWithinFivePointsPressesTheButton) {
    struct Case {
        const char* what;
        std::vector<eng::Vec2> path;  // offsets from the first button's centre
        bool fires;
    };
    const Case cases[] = {
        {"a plain tap", {}, true},
        {"exactly 5 points along the strip", {{5, 0}}, true},
        {"5.1 points along the strip", {{5.1f, 0}}, false},
        {"5.1 points across the strip", {{0, 5.1f}}, false},
        {"3 and 4 points, 5 in all", {{3, 4}}, true},
        {"out 20 points and back to the start", {{-20, 0}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fired.clear();
        view->setContentOffset({0, 0});
        std::vector<eng::Vec2> path;
        for (eng::Vec2 offset : c.path) path.push_back(kFirst + offset);
        stroke(kFirst, path);
        EXPECT_EQ(fired, c.fires ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_FALSE(buttons[0]->isSelected());
        eng::Director::shared().tick(1.0 / 30);
    }
}

TEST_F(ScrollMenuTest, DragFromAButtonScrollsTheStripWhileTheButtonShowsPressedAndFiresNothing) {
    touch(Phase::Began, kFirst);
    EXPECT_TRUE(buttons[0]->isSelected());
    touch(Phase::Moved, kFirst + eng::Vec2(-40, 0));
    // The content followed the finger, so the same button is still under it, pressed.
    EXPECT_EQ(view->getContentOffset(), eng::Vec2(-40, 0));
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_TRUE(menu->isMenuInMoving());
    touch(Phase::Ended, kFirst + eng::Vec2(-40, 0));
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(buttons[0]->isSelected());

    // The next touch starts afresh.
    stroke(kFirst + eng::Vec2(-40 + 112, 0), {});
    EXPECT_FALSE(menu->isMenuInMoving());
    EXPECT_EQ(fired, std::vector<int>{1});
}

TEST_F(ScrollMenuTest, TouchBetweenButtonsIsNotTheMenusButStillScrollsTheStrip) {
    const eng::Vec2 gap = kFirst + eng::Vec2(56, 0);
    touch(Phase::Began, gap);
    EXPECT_FALSE(menu->isTrackingTouch());
    EXPECT_TRUE(view->isTrackingTouch());
    touch(Phase::Moved, gap + eng::Vec2(-30, 0));
    touch(Phase::Ended, gap + eng::Vec2(-30, 0));
    EXPECT_EQ(view->getContentOffset(), eng::Vec2(-30, 0));
    EXPECT_TRUE(fired.empty());
}

}  // namespace
