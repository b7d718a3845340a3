// One frame of the busiest play scene: the court stage of the demo pack with its three people, the
// HUD in Conversation mode with hearts and the name plate, the typewriter typing a line with the
// speaker's mouth moving, and a particle effect over it all. Ticked through Director::advance and
// walked as the renderer walks it (drawing nothing), one frame at a time: the game's own CPU time
// per frame. The screenplay types for ever: under automatic next line its last line repeats.
// Allocations are counted over every frame and over the frames that type a letter inside the line
// (the line's end and the commands at the start of each repeat run between those).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/DemoCourt.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/screenplay/TextEngine.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace eng;

using bench::kFrame;

class NullRenderer : public Renderer {
  public:
    void drawNode(Node&, const Affine& world) override {
        benchmark::DoNotOptimize(world);
        ++drawn;
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    long drawn = 0;
};

struct BusyCourt : bench::DemoCourt {
    BusyCourt() : DemoCourt("zefina_bench_play") {
        auto& d = Director::shared();
        ParticleConfig spray;
        spray.maxParticles = 150;
        spray.life = 2.0f;
        spray.lifeVar = 0.5f;
        spray.emissionRate = 75;
        spray.angle = 90;
        spray.angleVar = 40;
        spray.speed = 120;
        spray.speedVar = 30;
        spray.gravity = Vec2(0, -60);
        spray.startSize = 12;
        spray.startColor = {1, 1, 1, 1};
        spray.endColor = {1, 1, 1, 0};
        auto effect = ParticleSystem::createWithConfig(spray);
        effect->setPosition(640, 200);
        scene->addChild(effect, 50);

        // Past the set-up lines and into the typing.
        d.advance(2.0);
    }
};

void BM_CourtFrame(benchmark::State& state) {
    BusyCourt busy;
    auto& director = Director::shared();
    TextEngine* typewriter = TextEngine::getInstance();
    NullRenderer renderer;
    long allocations = 0, typingAllocations = 0;
    long frames = 0, typingFrames = 0;
    // Warm: repeats of the line drawn until the backlog (20 lines) is full, so that lists, strings
    // and the reused actions have their room.
    for (int i = 0; i < 2000; ++i) {
        director.advance(kFrame);
        director.drawScene(renderer);
    }
    renderer.drawn = 0;
    for (auto _ : state) {
        const size_t shownBefore = typewriter->getShownText().size();
        AllocationCounter counter;
        director.advance(kFrame);
        director.drawScene(renderer);
        const long n = counter.count();
        allocations += n;
        ++frames;
        // A frame that types a letter inside a line (the mouth moving, the message sound), as
        // opposed to the line's end and the frames between lines, where the backlog takes the line
        // and the screenplay's commands run.
        const bool insideLine = typewriter->getPosition() < int(typewriter->getCurrentLine().size());
        if (shownBefore > 0 && typewriter->getShownText().size() > shownBefore && insideLine) {
            typingAllocations += n;
            ++typingFrames;
        }
    }
    if (!typewriter->isTyping()) state.SkipWithError("the typewriter stopped typing");
    auto per = [](long n, long d) { return double(n) / double(d ? d : 1); };
    state.counters["nodes_drawn_per_frame"] = per(renderer.drawn, frames);
    state.counters["allocs_per_frame"] = per(allocations, frames);
    state.counters["allocs_per_typing_frame"] = per(typingAllocations, typingFrames);
    state.counters["typing_frames"] = per(typingFrames * 100, frames);  // percent of the frames
}
BENCHMARK(BM_CourtFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
