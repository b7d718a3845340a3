// A frame in which nothing is added, removed or restarted must not touch the heap: the play scenes
// sit on such frames most of the time, and a frame that allocates becomes a stutter on a phone.
//
// The allocations are counted on the test's own thread while a window is open. Under a sanitizer
// the sanitizer owns operator new, so nothing is counted and the tests skip.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/ProgressBar.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TableView.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace eng;

constexpr double kFrame = 1.0 / 30;

// Counts what it is asked to draw, without allocating.
class CountingRenderer : public Renderer {
  public:
    void drawNode(Node&, const Affine&) override { ++drawn; }
    void pushClip(const Rect&) override { ++clips; }
    void popClip() override {}
    long drawn = 0;
    long clips = 0;
};

// The allocations made by `frames` ticks, each followed by a draw of the scene.
long allocationsOver(int frames, CountingRenderer& renderer) {
    auto& director = Director::shared();
    AllocationCounter counter;
    for (int i = 0; i < frames; ++i) {
        director.tick(kFrame);
        director.drawScene(renderer);
    }
    return counter.count();
}

RefPtr<Sprite> box(float w, float h, Color3B colour) {
    auto s = Sprite::create();
    s->setTextureRect(Rect(0, 0, w, h));
    s->setColor(colour);
    return s;
}

// Rows of a list that is built once and then only shown.
class Rows : public TableViewDataSource {
  public:
    Size tableCellSizeForIndex(TableView*, size_t) override { return Size(300, 50); }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t) override {
        auto cell = TableViewCell::create();
        cell->addChild(box(300, 48, Color3B::BLUE));
        return cell;
    }
    size_t numberOfCellsInTableView(TableView*) override { return 30; }
};

// A still play screen: background, portraits, a message box with typed text, a menu of buttons, a
// scrolling list with a menu inside, a list of rows, a volume slider, a loading bar and a
// full-screen touch listener.
RefPtr<Scene> stillScreen() {
    static Rows rows;
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 20, 40, 255)));
    auto stage = Layer::create();
    scene->addChild(stage, 1);
    for (int i = 0; i < 6; ++i) {
        auto portrait = box(200, 400, Color3B::WHITE);
        portrait->setPosition(200.f + 150.f * float(i), 360);
        portrait->setName("portrait");
        stage->addChild(portrait, i % 3);
    }
    auto message = Label::createWithTTF("「なにぬねの」とはまみむめも？\nA & B は同じではない", "missing.ttf",
                                        28, Size(900, 160));
    message->setPosition(640, 120);
    message->getLetter(3)->setColor(Color3B::RED);
    stage->addChild(message, 4);

    auto next = MenuItemSprite::create(box(80, 40, Color3B::WHITE), box(80, 40, Color3B::GRAY), [](Ref*) {});
    next->setPosition(1180, 60);
    auto menu = Menu::create({next.get()});
    menu->setPosition(0, 0);
    stage->addChild(menu, 5);

    auto list = ScrollView::create(Size(300, 400));
    list->setPosition(900, 200);
    for (int i = 0; i < 8; ++i) {
        auto row = box(280, 60, Color3B::GREEN);
        row->setPosition(150, 30.f + 70.f * float(i));
        list->getContainer()->addChild(row);
    }
    list->setContentSize(Size(300, 560));
    stage->addChild(list, 6);

    auto table = TableView::create(&rows, Size(300, 300));
    table->setPosition(40, 200);
    table->reloadData();
    stage->addChild(table, 6);
    auto slider = Slider::create(box(400, 20, Color3B::GRAY), box(400, 20, Color3B::GREEN),
                                 box(30, 30, Color3B::WHITE));
    slider->setPercent(40);
    slider->setPosition(640, 600);
    stage->addChild(slider, 7);
    auto bar = ProgressBar::create(box(600, 16, Color3B::RED));
    bar->setPercentage(62.5f);
    bar->setPosition(640, 40);
    stage->addChild(bar, 7);

    auto blocker = TouchListener::create();
    blocker->onTouchBegan = [](Touch*) { return false; };
    Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(blocker, scene);
    return scene;
}

class QuietFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
        Director::shared().reset();
        Director::shared().setAnimationInterval(kFrame);
        setLogToStderr(false);  // the labels' font is missing on purpose
    }
    void TearDown() override {
        Director::shared().reset();
        setLogToStderr(true);
    }
};

TEST_F(QuietFrameTest, StillSceneTicksAndDrawsWithoutAllocating) {
    Director::shared().runWithScene(stillScreen());
    CountingRenderer renderer;
    allocationsOver(3, renderer);  // first frames may fill the drawing-order caches
    renderer.drawn = renderer.clips = 0;
    EXPECT_EQ(allocationsOver(60, renderer), 0);
    EXPECT_GT(renderer.drawn, 60 * 15);  // the scene really was drawn
    EXPECT_GT(renderer.clips, 0);
}

// Steady animation changes positions and faces, not the structure: the running actions and a
// repeating callback with a large closure must not allocate per frame either.
TEST_F(QuietFrameTest, SteadyActionsAndRepeatingCallbacksDoNotAllocate) {
    auto scene = stillScreen();
    Director::shared().runWithScene(scene);
    Node* stage = scene->getChildren()[1].get();
    int typed = 0;
    int ticked = 0;
    for (int i = 0; i < 20; ++i) {
        auto n = box(10, 10, Color3B::YELLOW);
        stage->addChild(n);
        n->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.2f, Vec2(2, 0)), MoveBy::create(0.2f, Vec2(-2, 0))})));
        n->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        n->runAction(Repeat::create(Sequence::create({FadeOut::create(0.3f), FadeIn::create(0.3f)}), 1000));
        n->runAction(EaseSineInOut::create(MoveBy::create(100.0f, Vec2(100, 0))));
        n->runAction(Blink::create(100.0f, 300));
    }
    // The typewriter's pattern: a delay, then one character, forever, on the global manager.
    auto typewriter = Node::create();
    auto typing = RepeatForever::create(
        Sequence::create({DelayTime::create(0.05f), CallFunc::create([&typed] { ++typed; })}));
    typing->setTag(99);
    Director::shared().getActionManager().addAction(typing, typewriter, false);
    // A closure too big for any small-function buffer.
    std::string a = "a closure", b = "with several", c = "strings";
    scene->schedule([&ticked, a, b, c](float) { ticked += int(a.size() + b.size() + c.size()) > 0; }, 0,
                    "tick");

    CountingRenderer renderer;
    allocationsOver(3, renderer);
    const int typedBefore = typed, tickedBefore = ticked;
    EXPECT_EQ(allocationsOver(90, renderer), 0);
    EXPECT_EQ(ticked - tickedBefore, 90);
    EXPECT_NEAR(typed - typedBefore, 60, 1);  // 3 s of one character every 0.05 s
    EXPECT_EQ(Director::shared().getActionManager().getNumberOfRunningActions(), 20u * 5 + 1);
}

}  // namespace
