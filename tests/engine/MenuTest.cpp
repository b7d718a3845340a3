/*
 * Drives menus with simulated touches and checks which button fires, which face shows and whether
 * the touch goes on to listeners behind the menu. Touches enter at the event dispatcher, which
 * offers them to the menu; the menu picks an item, follows the finger and runs the item's callback
 * on release. Callbacks add their name to `fired`, and a listener under the menu counts in
 * `reachedBelow`, so a tap can be followed from both ends. The last tests use the item classes
 * alone, without a menu or touches.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemLabel.h"
#include "engine/widgets/MenuItemSprite.h"

namespace {

using namespace eng;
using Phase = EventDispatcher::TouchPhase;

constexpr double kFrame = 1.0 / 30;

RefPtr<LayerColor> face(float w, float h, Color4B c = Color4B::WHITE) {
    return LayerColor::create(c, w, h);
}

// Sends one phase straight to the dispatcher, with no frame run in between, so its effects can be
// checked on the next line.
void touch(Phase phase, Vec2 p, int id = 0) {
    Director::shared().getEventDispatcher().dispatchTouch(phase, id, p);
}

void tap(Vec2 p) {
    touch(Phase::Began, p);
    touch(Phase::Ended, p);
}

// A running scene holding holder -> menu (at the origin) -> buttons A at (100, 100) and B at
// (300, 100), both 80 x 40. Below everything, a fixed-priority listener counts the touches that get
// past the menu.
class MenuTest : public ::testing::Test {
  public:
    void SetUp() override {
        auto& d = Director::shared();
        d.reset();
        d.setAnimationInterval(kFrame);
        // Set before any menu is made, because a new menu takes its size and position from the
        // window.
        d.setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        // The recorders are cleared here as well, since one test calls SetUp again for every case
        // on the same fixture object.
        fired.clear();
        reachedBelow = 0;
        scene = Scene::create();
        d.runWithScene(scene);
        holder = Node::create();
        scene->addChild(holder);
        a = makeButton("A", {100, 100});
        b = makeButton("B", {300, 100});
        menu = Menu::create({a.get(), b.get()});
        // A new menu sits at the centre of the window. Moving it to the origin makes item
        // positions equal to world positions, so tests can tap at the numbers given to makeButton.
        menu->setPosition(0, 0);
        holder->addChild(menu);

        below = TouchListener::create();
        below->onTouchBegan = [this](Touch*) {
            ++reachedBelow;
            // Returning true claims the touch, but by then the menu has had its chance: a
            // swallowed touch never gets this far.
            return true;
        };
        d.getEventDispatcher().addListenerWithFixedPriority(below, 1);
    }
    void TearDown() override {
        // Fixed-priority listeners belong to no scene: they outlive the reset.
        Director::shared().getEventDispatcher().removeListener(below);
        Director::shared().reset();
    }

    RefPtr<MenuItemSprite> makeButton(const std::string& name, Vec2 at) {
        auto item = MenuItemSprite::create(face(80, 40), face(80, 40, Color4B::GRAY),
                                           [this, name](Ref*) { fired.push_back(name); });
        item->setPosition(at);
        return item;
    }

    RefPtr<Scene> scene;
    RefPtr<Node> holder;
    RefPtr<Menu> menu;
    RefPtr<MenuItemSprite> a, b;
    RefPtr<TouchListener> below;
    std::vector<std::string> fired;
    int reachedBelow = 0;
};

TEST_F(MenuTest, ClaimsOnlyWhenMenuAncestorsAndItemAreVisibleAndEnabled) {
    struct Case {
        const char* name;
        // Takes the fixture by reference to MenuTest, which is why its members are public: a test
        // body belongs to a derived class and could not reach protected members through a base
        // reference.
        std::function<void(MenuTest&)> change;
        bool fires;
    };
    // Opacity plays no part in hit testing, so a fully transparent item still fires. In the last
    // case the holder's shift puts A at (600, 100), and the tap at (100, 100) meets nothing.
    const Case cases[] = {
        {"all visible and enabled", [](MenuTest&) {}, true},
        {"ancestor hidden", [](MenuTest& t) { t.holder->setVisible(false); }, false},
        {"scene hidden", [](MenuTest& t) { t.scene->setVisible(false); }, false},
        {"menu hidden", [](MenuTest& t) { t.menu->setVisible(false); }, false},
        {"item hidden", [](MenuTest& t) { t.a->setVisible(false); }, false},
        {"menu disabled", [](MenuTest& t) { t.menu->setEnabled(false); }, false},
        {"item disabled", [](MenuTest& t) { t.a->setEnabled(false); }, false},
        {"item fully transparent", [](MenuTest& t) { t.a->setOpacity(0); }, true},
        {"menu fully transparent", [](MenuTest& t) { t.menu->setOpacity(0); }, true},
        {"ancestor moved the button away", [](MenuTest& t) { t.holder->setPosition(500, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the stage for each case so that no change carries over. TearDown goes first
        // because the framework has already run SetUp; without it the previous listener would stay
        // registered and count touches too. The framework's own TearDown then matches the last
        // SetUp.
        TearDown();
        SetUp();
        c.change(*this);
        tap({100, 100});
        EXPECT_EQ(fired, c.fires ? std::vector<std::string>{"A"} : std::vector<std::string>{});
        // A claimed touch is swallowed; an unclaimed one reaches the listener below.
        EXPECT_EQ(reachedBelow, c.fires ? 0 : 1);
    }
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndReleaseFiresOnlyTheItemUnderIt) {
    // A covers 60..140 by 80..120 around its position, so `edgeOfA` lies just inside its top right
    // corner.
    const Vec2 onA{100, 100}, onB{300, 100}, offAll{200, 300}, edgeOfA{139, 119};
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // began, moves..., ended
        bool cancel;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {"tap", {onA, onA}, false, {"A"}},
        {"wobble inside the button", {onA, edgeOfA, onA}, false, {"A"}},
        {"moved onto another item", {onA, onB, onB}, false, {"B"}},
        {"moved off every item", {onA, offAll, offAll}, false, {}},
        {"off and back", {onA, offAll, onA, onA}, false, {"A"}},
        {"released elsewhere without a move", {onA, offAll}, false, {}},
        {"cancelled", {onA, onA}, true, {}},
        {"began outside every item", {offAll, onA, onA}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        touch(Phase::Began, c.path.front());
        // Sends only the points between the first and the last. A path of two points has none, so
        // "released elsewhere without a move" shows that the release point itself is tested, not
        // just the last move.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) touch(Phase::Moved, c.path[i]);
        touch(c.cancel ? Phase::Cancelled : Phase::Ended, c.path.back());
        EXPECT_EQ(fired, c.fired);
        EXPECT_FALSE(a->isSelected());
        EXPECT_FALSE(b->isSelected());
        EXPECT_FALSE(menu->isTrackingTouch());
    }
}

TEST_F(MenuTest, PressedFaceShowsWhileTheFingerIsOnTheItem) {
    touch(Phase::Began, {100, 100});
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    EXPECT_EQ(menu->getSelectedItem(), a.get());

    // The selection passes from A to B within one touch, with no new Began, and A gets its normal
    // face back.
    touch(Phase::Moved, {300, 100});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(b->getSelectedImage()->isVisible());

    touch(Phase::Cancelled, {300, 100});
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, NonSwallowingMenuLetsTheTouchReachListenersBelow) {
    tap({100, 100});
    EXPECT_EQ(reachedBelow, 0);
    // The item still fires when swallowing is off; the only difference is that the same touch also
    // goes on to the listener below.
    menu->setSwallowTouches(false);
    tap({100, 100});
    EXPECT_EQ(reachedBelow, 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"A", "A"}));
}

TEST_F(MenuTest, FrontMostOfOverlappingItemsTakesTheTap) {
    // B now covers 80..160 and A 60..140, so x = 110 lies in both.
    b->setPosition(120, 100);  // overlaps A, and was added after it
    tap({110, 100});
    EXPECT_EQ(fired, std::vector<std::string>{"B"});
    // Items get their place in the list as z-order, 0 for A and 1 for B, so -1 puts B behind A and
    // the same tap goes to A.
    b->setLocalZOrder(-1);
    tap({110, 100});
    EXPECT_EQ(fired, (std::vector<std::string>{"B", "A"}));
}

TEST_F(MenuTest, HitTestUsesTheItemRectangleInWorldSpace) {
    menu->setPosition(1000, 500);
    menu->setScale(2);
    Vec2 centre = menu->convertToWorldSpace({100, 100});
    // Doubled, the item reaches 80 to each side and 40 up and down from its centre, so (70, 30)
    // hits, though it would miss at the original 40 and 20. The later tap, 90 to the side, is
    // outside even the doubled rectangle.
    tap({centre.x + 70, centre.y + 30});  // inside the doubled 160 x 80 rectangle, outside 80 x 40
    EXPECT_EQ(fired, std::vector<std::string>{"A"});
    tap({centre.x + 90, centre.y});
    EXPECT_EQ(fired, std::vector<std::string>{"A"});
}

TEST_F(MenuTest, CallbackThatRemovesTheMenuIsSafe) {
    a->setCallback([this](Ref* sender) {
        fired.push_back("A");
        // Compared before `a` is cleared below; afterwards there would be nothing left to compare
        // with.
        EXPECT_EQ(sender, a.get());
        menu->removeFromParent();
        menu = nullptr;  // the last outside reference goes during the call
        a = nullptr;
    });
    tap({100, 100});
    EXPECT_EQ(fired, std::vector<std::string>{"A"});
    tap({100, 100});
    EXPECT_EQ(fired, std::vector<std::string>{"A"});
    // The menu swallowed the first tap. The second finds no menu and is the one counted here.
    EXPECT_EQ(reachedBelow, 1);
}

TEST_F(MenuTest, MenuRemovedWithCleanupAndAddedAgainStillTakesTaps) {
    // The fixture's own reference keeps the menu alive while it has no parent. Adding it back must
    // make it take touches again even though the removal ran the clean-up.
    menu->removeFromParent(true);
    tap({100, 100});
    EXPECT_TRUE(fired.empty());
    holder->addChild(menu);
    tap({100, 100});
    EXPECT_EQ(fired, std::vector<std::string>{"A"});
}

TEST_F(MenuTest, MenuOffTheStageTakesNothing) {
    // The button returned by makeButton is a temporary that lives until the end of this statement,
    // so from then on only the menu keeps it alive.
    RefPtr<Menu> loose = Menu::create({makeButton("C", {600, 600}).get()});
    loose->setPosition(0, 0);
    tap({600, 600});
    EXPECT_TRUE(fired.empty());
    scene->addChild(loose);
    tap({600, 600});
    EXPECT_EQ(fired, std::vector<std::string>{"C"});
}

TEST_F(MenuTest, CreatedMenuCoversTheWindowFromItsCentreAndOrdersItemsByPlace) {
    RefPtr<Menu> m =
        Menu::create({makeButton("1", {}).get(), makeButton("2", {}).get(), makeButton("3", {}).get()});
    EXPECT_EQ(m->getPosition(), Vec2(640, 360));
    EXPECT_EQ(m->getContentSize(), Size(1280, 720));
    EXPECT_TRUE(m->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(m->isCascadeOpacityEnabled());
    EXPECT_TRUE(m->isCascadeColorEnabled());
    ASSERT_EQ(m->getChildrenCount(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m->getChildren()[static_cast<size_t>(i)]->getLocalZOrder(), i);
}

TEST(MenuItemSpriteTest, ShowsTheFaceOfItsState) {
    Director::shared().reset();
    struct Case {
        const char* name;
        bool withDisabledFace;
        bool enabled;
        bool selected;
        int shown;  // 0 normal, 1 selected, 2 disabled
    };
    const Case cases[] = {
        {"normal", true, true, false, 0},
        {"pressed", true, true, true, 1},
        {"disabled", true, false, false, 2},
        {"disabled while pressed", true, false, true, 2},
        {"disabled without a disabled face", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> faces[3] = {face(10, 10), face(10, 10), face(10, 10)};
        // Without a disabled face, the third node never gets a parent, so the loop below skips it,
        // and the disabled item falls back to its normal face.
        auto item = MenuItemSprite::create(faces[0], faces[1], c.withDisabledFace ? faces[2].get() : nullptr);
        // Pressed before it is disabled, so "disabled while pressed" checks that the disabled face
        // wins over the pressed one.
        if (c.selected) item->selected();
        item->setEnabled(c.enabled);
        for (int i = 0; i < 3; ++i) {
            if (faces[i]->getParent()) {
                EXPECT_EQ(faces[i]->isVisible(), i == c.shown) << "face " << i;
            }
        }
    }
}

TEST(MenuItemSpriteTest, DisabledItemIgnoresActivate) {
    int calls = 0;
    auto item = MenuItemSprite::create(face(10, 10), face(10, 10), [&](Ref*) { ++calls; });
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(calls, 0);
    item->setEnabled(true);
    item->activate();
    EXPECT_EQ(calls, 1);
}

TEST(MenuItemLabelTest, GrowsWhilePressedAndGreysWhenDisabled) {
    RefPtr<Node> label = face(50, 20);
    auto item = MenuItemLabel::create(label);
    // Starting from 0.5 rather than 1 shows that pressing multiplies the current scale and that
    // releasing returns to that scale, not to 1.
    item->setScale(0.5f);
    item->selected();
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f * MenuItemLabel::kSelectedScale);
    item->unselected();
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);
    // The colour changes after the item was created, so enabling must bring back the colour the
    // label had when it was disabled, not the one it had at creation.
    label->setColor(Color3B::RED);
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), MenuItemLabel::kDefaultDisabledColor);
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), Color3B::RED);
}

}  // namespace
