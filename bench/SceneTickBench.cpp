// One frame of a busy play scene: a few hundred to a couple of thousand nodes (backgrounds,
// portraits, text, buttons) with actions that never end (sways, turns, fades, blinks, eased moves),
// the typewriter's repeating delay-then-character on the global action manager and a per-frame
// callback, ticked through Director::advance one frame at a time. Reports the CPU time of a frame,
// the time per node and the heap allocations made per frame (expected: none).
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace eng;

constexpr double kFrame = 1.0 / 30;

// Walks the scene as the backend would, drawing nothing.
class NullRenderer : public Renderer {
  public:
    void drawNode(Node&, const Affine& world) override { benchmark::DoNotOptimize(world); }
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

RefPtr<Node> makeNode(int i) {
    switch (i % 4) {
        case 0: {
            auto s = Sprite::create();
            s->setTextureRect(Rect(0, 0, 64, 64));
            return s;
        }
        case 1:
            return LayerColor::create(Color4B(10, 20, 30, 255), 40, 40);
        case 2:
            return Label::createWithTTF("あいうえお、かきくけこ。", "missing.ttf", 24);
        default:
            return Node::create();
    }
}

// Every node sways; every second also turns or fades; every fifth blinks or eases.
void giveActions(Node* n, int i) {
    n->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.2f, Vec2(2, 0)), MoveBy::create(0.2f, Vec2(-2, 0))})));
    if (i % 2 == 0) {
        if (i % 4 == 0)
            n->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        else
            n->runAction(
                RepeatForever::create(Sequence::create({FadeOut::create(0.5f), FadeIn::create(0.5f)})));
    }
    if (i % 5 == 0) {
        if (i % 10 == 0)
            n->runAction(RepeatForever::create(Blink::create(1.0f, 3)));
        else
            n->runAction(RepeatForever::create(
                Sequence::create({EaseSineInOut::create(MoveBy::create(0.7f, Vec2(0, 5))),
                                  EaseSineInOut::create(MoveBy::create(0.7f, Vec2(0, -5)))})));
    }
}

// The scene: layers of 50 nodes each, so that the graph has depth as a play scene does.
struct BusyScene {
    RefPtr<Scene> scene;
    RefPtr<Node> typewriter;
    long characters = 0;
    long callbacks = 0;

    explicit BusyScene(int nodes) {
        auto& director = Director::shared();
        director.reset();
        director.setAnimationInterval(kFrame);
        eng::setLogToStderr(false);  // the labels' missing font is logged; that is not the frame's work
        scene = Scene::create();
        Node* layer = nullptr;
        for (int i = 0; i < nodes; ++i) {
            if (i % 50 == 0) {
                auto l = Layer::create();
                scene->addChild(l, i / 50 % 3);
                layer = l.get();
            }
            auto n = makeNode(i);
            n->setPosition(float(i % 40) * 30.f, float(i / 40 % 24) * 30.f);
            layer->addChild(n, i % 3);
            giveActions(n.get(), i);
        }
        typewriter = Node::create();
        director.getActionManager().addAction(
            RepeatForever::create(
                Sequence::create({DelayTime::create(0.05f), CallFunc::create([this] { ++characters; })})),
            typewriter, false);
        scene->schedule([this](float) { ++callbacks; }, 0, "frame");
        director.runWithScene(scene);
        // Past the first frames' one-off work (the first walk sorts every node's drawing order).
        director.advance(1.0);
        NullRenderer renderer;
        director.drawScene(renderer);
    }
    ~BusyScene() { Director::shared().reset(); }
};

void reportFrames(benchmark::State& state, int nodes, long allocations) {
    const double frames = double(state.iterations());
    state.counters["ns_per_node"] =
        benchmark::Counter(frames * nodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(allocations) / frames;
}

void BM_SceneTick(benchmark::State& state) {
    const int nodes = int(state.range(0));
    BusyScene busy(nodes);
    auto& director = Director::shared();
    long allocations = 0;
    for (auto _ : state) {
        AllocationCounter counter;
        director.advance(kFrame);
        allocations += counter.count();
    }
    if (busy.callbacks == 0 || busy.characters == 0) state.SkipWithError("the scene did not run");
    reportFrames(state, nodes, allocations);
}
BENCHMARK(BM_SceneTick)->Arg(300)->Arg(2000);

// The tick and the walk of the graph that drawing does.
void BM_SceneTickAndVisit(benchmark::State& state) {
    const int nodes = int(state.range(0));
    BusyScene busy(nodes);
    auto& director = Director::shared();
    NullRenderer renderer;
    long allocations = 0;
    for (auto _ : state) {
        AllocationCounter counter;
        director.advance(kFrame);
        director.drawScene(renderer);
        allocations += counter.count();
    }
    reportFrames(state, nodes, allocations);
}
BENCHMARK(BM_SceneTickAndVisit)->Arg(300)->Arg(2000);

}  // namespace
