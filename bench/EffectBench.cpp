// The court attack effects on the demo pack's busiest court scene (three people, the HUD with hearts
// and the name plate, the typewriter typing with the speaker's mouth moving):
//
// - the frame on which "AttackZaveda" starts: the effect reads its 30 frame pictures from their
//   files (the texture cache forgets them before every start, as on their first use in a run), then
//   the frame is ticked and walked as the renderer walks it;
// - the same with the decoding of the first frame's pixels, which the drawing backend does when it
//   uploads the picture it is about to show;
// - a court frame while the attack plays, restarted whenever it has ended.
//
// Ticked through Director::advance, drawn into a renderer that draws nothing: the game's own CPU
// time per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/DemoCourt.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/EffectManager.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace eng;

using bench::kFrame;
// "AttackZaveda" plays 30 frames of 0.1 s.
constexpr int kAttackFrames = 30;
constexpr int kAttackTicks = 92;

class WalkingRenderer : public Renderer {
  public:
    void drawNode(Node&, const Affine& world) override { benchmark::DoNotOptimize(world); }
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

struct AttackCourt : bench::DemoCourt {
    std::vector<std::string> frames = EffectManager::frameFileNames(
        "ruvo-btleffect141_0%d.png", "ruvo-btleffect141_%d.png", 1, kAttackFrames);
    int attack = EffectManager::getInstance()->getEffectNameIntMap().at("AttackZaveda");

    AttackCourt() : DemoCourt("zefina_bench_effect") {
        // Past the set-up lines and into the typing.
        Director::shared().advance(2.0);
    }

    Sprite* panel() const {
        auto* court = dynamic_cast<CourtScene*>(scene.get());
        return court ? court->getCourtGraphicLayer()->getCurrentBG() : nullptr;
    }
    // The panel back on its own picture and the frame pictures out of the texture cache, as before
    // the attack's first run.
    void forgetAttack() {
        if (Sprite* p = panel()) {
            p->stopAllActions();
            p->setScale(1.0f);
            p->setTexture("Court_light/CBG_Dining_Center.png");
        }
        for (const std::string& file : frames) TextureCache::shared().removeTextureForKey(file);
    }
};

void startFrames(benchmark::State& state, bool decode) {
    AttackCourt court;
    if (!court.panel()) {
        state.SkipWithError("the court scene has no panel in view");
        return;
    }
    auto& director = Director::shared();
    WalkingRenderer renderer;
    for (auto _ : state) {
        state.PauseTiming();
        court.forgetAttack();
        state.ResumeTiming();
        EffectManager::getInstance()->callEffect(court.attack);
        director.advance(kFrame);
        director.drawScene(renderer);
        if (decode) {
            Texture2D* shown = court.panel()->getTexture();
            benchmark::DoNotOptimize(shown ? shown->loadPixels() : nullptr);
            state.PauseTiming();
            if (shown) shown->dropFilePixels();
            state.ResumeTiming();
        }
    }
    if (court.panel()->getPictureName() != court.frames.front())
        state.SkipWithError("the attack did not start");
}

void BM_AttackZavedaStartFrame(benchmark::State& state) {
    startFrames(state, false);
}
BENCHMARK(BM_AttackZavedaStartFrame)->Unit(benchmark::kMillisecond);

void BM_AttackZavedaStartFrameWithDecode(benchmark::State& state) {
    startFrames(state, true);
}
BENCHMARK(BM_AttackZavedaStartFrameWithDecode)->Unit(benchmark::kMillisecond);

void BM_CourtFrameDuringAttack(benchmark::State& state) {
    AttackCourt court;
    auto& director = Director::shared();
    WalkingRenderer renderer;
    EffectManager::getInstance()->callEffect(court.attack);
    director.advance(kFrame);
    long allocations = 0, frames = 0, ticks = 1;
    for (auto _ : state) {
        if (ticks++ % kAttackTicks == 0) {
            state.PauseTiming();
            EffectManager::getInstance()->callEffect(court.attack);
            director.advance(kFrame);
            state.ResumeTiming();
            continue;
        }
        AllocationCounter counter;
        director.advance(kFrame);
        director.drawScene(renderer);
        allocations += counter.count();
        ++frames;
    }
    if (!TextEngine::getInstance()->isTyping()) state.SkipWithError("the typewriter stopped typing");
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
}
BENCHMARK(BM_CourtFrameDuringAttack)->Unit(benchmark::kMicrosecond);

}  // namespace
