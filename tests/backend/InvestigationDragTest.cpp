// Dragging a finger over an investigation picture is a play frame like any other: once every area's
// notification and both pointer colours have been shown, moves across areas, onto nothing and back
// must not touch the heap beyond what the touch dispatcher itself costs for a move (measured first
// with a listener that does nothing). Headless: touches, a tick and a walk of the scene as a renderer
// walks it.
//
// The allocations are counted on the test's own thread. Under a sanitizer the sanitizer owns
// operator new, so nothing is counted and the test skips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/hud/InterfaceLayer.h"
#include "game/hud/InvestigationLayer.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/DataManager.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr double kFrame = 1.0 / 30;

class WalkingRenderer : public eng::Renderer {
  public:
    void drawNode(eng::Node&, const eng::Affine&) override { ++drawn; }
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    long drawn = 0;
};

// Desk, window, nowhere, shelf, where the shelf lies over the lamp, the lamp, the rug.
const std::vector<eng::Vec2> kPath = {{200, 220},  {650, 520},  {640, 300}, {1000, 270},
                                      {1050, 370}, {1150, 470}, {400, 70},  {640, 300}};

}  // namespace

TEST(InvestigationDrag, MovesAcrossAreasAllocateNothingOnceWarm) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    eng::setLogToStderr(false);
    auto& director = eng::Director::shared();
    director.reset();
    director.setAnimationInterval(kFrame);
    const std::string data = ZEFINA_TEST_DATA;
    auto& files = eng::FileUtils::shared();
    files.setSearchPaths({data + "/investigation", data + "/hud", data});
    const std::filesystem::path writable =
        std::filesystem::temp_directory_path() / ("zefina_drag_" + std::to_string(::getpid()));
    std::filesystem::create_directories(writable / "Auto");
    files.setWritablePath(writable.string() + "/");
    DataManager::getInstance()->resetState();
    TextEngine::destroyInstance();

    auto scene = eng::Scene::create();
    director.runWithScene(scene.get());
    auto& events = director.getEventDispatcher();
    WalkingRenderer renderer;
    long dispatcherOwn = 0;
    {
        auto idle = eng::TouchListener::create();
        idle->onTouchBegan = [](eng::Touch*) { return true; };
        events.addListenerWithSceneGraphPriority(idle.get(), scene.get());
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Began, 1, kPath.back());
        for (eng::Vec2 at : kPath) events.dispatchTouch(eng::EventDispatcher::TouchPhase::Moved, 1, at);
        AllocationCounter counter;
        for (int round = 0; round < 3; ++round)
            for (eng::Vec2 at : kPath) {
                events.dispatchTouch(eng::EventDispatcher::TouchPhase::Moved, 1, at);
                director.advance(kFrame);
                scene->visit(renderer, eng::Affine());
            }
        dispatcherOwn = counter.count();
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Ended, 1, kPath.back());
        events.removeListener(idle.get());
    }
    auto hud = InterfaceLayer::createInterfaceLayer(Conversation);
    hud->setVisible(true);
    scene->addChild(hud.get(), 3);
    hud->addInvestigationLayerFromFile("INV_Test.plist", "INV_Test_Area.plist", "Test_bg.png");
    director.advance(3.5);  // the hint has gone
    auto frame = [&](eng::Vec2 at) {
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Moved, 1, at);
        director.advance(kFrame);
        scene->visit(renderer, eng::Affine());
    };

    events.dispatchTouch(eng::EventDispatcher::TouchPhase::Began, 1, kPath.back());
    for (int round = 0; round < 2; ++round)
        for (eng::Vec2 at : kPath) frame(at);

    long allocations = 0;
    {
        AllocationCounter counter;
        for (int round = 0; round < 3; ++round)
            for (eng::Vec2 at : kPath) frame(at);
        allocations = counter.count();
    }
    auto* layer = dynamic_cast<InvestigationLayer*>(hud->getInvLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getCircle()->isVisible()) << "the finger is still down";
    EXPECT_GT(renderer.drawn, 0);
    EXPECT_EQ(allocations, dispatcherOwn) << "the picture's own handling of a move allocates nothing";

    events.dispatchTouch(eng::EventDispatcher::TouchPhase::Cancelled, 1, kPath.back());
    hud = nullptr;
    scene = nullptr;
    director.reset();
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
}
