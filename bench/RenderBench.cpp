// Drawing a full 1280 x 720 screen offscreen: 500 sprites from a few pictures (tinted, turned,
// scaled, some half transparent) and 20 Japanese labels, a third of them outlined.
//
// RenderFrameCommands is the CPU time of building one frame's draw commands (scene walk,
// transforms, quads, batches, the GL calls that hand them over); the GL work of the previous
// frame is finished outside the timing. RenderFrameComplete adds the GL work itself (Mesa's
// software rasteriser on machines without a GPU), in wall time. PresentFramePulse is a frame for
// the screen in which one small picture fades (the Next arrow's pulse): the walk that finds the
// changed region, the matching against the last frame and the drawing of that region, GL work
// included, in wall time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/Gl.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace eng;

constexpr int kSprites = 500;
constexpr int kLabels = 20;
constexpr int kPictures = 4;

RefPtr<Texture2D> picture(int which) {
    constexpr int kSize = 128;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
            p[0] = static_cast<uint8_t>(x * 2);
            p[1] = static_cast<uint8_t>(y * 2);
            p[2] = static_cast<uint8_t>(which * 60);
            p[3] = (x + y) % 16 < 12 ? 255 : 128;
        }
    return Texture2D::createWithPixels(kSize, kSize, std::move(px));
}

// The offscreen GL context and a scene of the benchmark's size; made once for the program.
struct Fixture {
    std::unique_ptr<SdlPlatform> platform;
    std::vector<Sprite*> sprites;
    std::string error;

    Fixture() {
        setLogToStderr(false);
        Director& d = Director::shared();
        d.setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        d.setAnimationInterval(1.0 / 30);
        platform = SdlPlatform::create(SdlPlatform::Kind::Offscreen, error);
        if (!platform) return;
        FileUtils::shared().setSearchPaths({ZEFINA_DEMO_DATA});

        auto scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(20, 20, 40, 255)));
        RefPtr<Texture2D> pictures[kPictures];
        for (int i = 0; i < kPictures; ++i) pictures[i] = picture(i);
        for (int i = 0; i < kSprites; ++i) {
            // Runs of the same picture, as a screen built layer by layer has them.
            auto s = Sprite::createWithTexture(pictures[(i / 25) % kPictures]);
            s->setPosition(float((i * 37) % 1280), float((i * 53) % 720));
            s->setScale(0.5f + float(i % 5) * 0.25f);
            s->setRotation(float(i % 360));
            s->setColor(Color3B(uint8_t(155 + i % 100), uint8_t(200 - i % 50), 255));
            if (i % 3 == 0) s->setOpacity(196);
            scene->addChild(s, i / 100);
            sprites.push_back(s.get());
        }
        static const char* const kFonts[] = {"FONTS/AozoraMinchoRegular.ttf",
                                             "FONTS/GenShinGothic-P-Medium.ttf"};
        for (int i = 0; i < kLabels; ++i) {
            auto l = Label::createWithTTF("旅館の一室で、探偵は静かに口を開いた。", kFonts[i % 2], 28);
            if (!l) continue;
            if (i % 3 == 0) l->enableOutline(Color4B(0, 0, 0, 255), 2);
            l->setPosition(640, 20.f + 34.f * float(i));
            scene->addChild(l, 10);
        }
        d.runWithScene(scene);
        d.tick(0);
    }
    ~Fixture() {
        Director::shared().reset();
        platform.reset();
    }

    // Something changes every frame, as it does on a live screen.
    void step(int frame) {
        for (size_t i = 0; i < sprites.size(); i += 10)
            sprites[i]->setRotation(float((frame + int(i)) % 360));
    }
    void render() { platform->getRenderer().renderFrame(0, 1280, 720, Rect(0, 0, 1280, 720)); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void RenderFrameCommands(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.platform) {
        state.SkipWithError(("no offscreen GL: " + f.error).c_str());
        return;
    }
    f.render();
    glFinish();
    int frame = 0;
    for (auto _ : state) {
        f.step(++frame);
        f.render();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const GlRenderer::Stats& s = f.platform->getRenderer().getStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["quads"] = s.quads;
}
BENCHMARK(RenderFrameCommands)->Unit(benchmark::kMillisecond);

void RenderFrameComplete(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.platform) {
        state.SkipWithError(("no offscreen GL: " + f.error).c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        f.step(++frame);
        f.render();
        glFinish();
    }
}
BENCHMARK(RenderFrameComplete)->Unit(benchmark::kMillisecond)->UseRealTime();

void PresentFramePulse(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.platform) {
        state.SkipWithError(("no offscreen GL: " + f.error).c_str());
        return;
    }
    Sprite* arrow = f.sprites.back();
    arrow->setScale(0.3f);
    GlRenderer& r = f.platform->getRenderer();
    int frame = 0;
    for (; frame < 30; ++frame) {  // warm: the records of two frames and the region have their room
        arrow->setOpacity(static_cast<uint8_t>(60 + frame * 12 % 195));
        f.platform->drawFrame();
    }
    double drawn = 0;
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        arrow->setOpacity(static_cast<uint8_t>(60 + (++frame * 12) % 195));
        AllocationCounter counter;
        f.platform->drawFrame();
        allocations += counter.count();
        ++frames;
        for (const GlRenderer::PixelRect& rect : r.getDrawnRegion())
            drawn += double(rect.width) * double(rect.height) / (1280.0 * 720.0);
    }
    state.counters["drawn_percent"] = 100.0 * drawn / double(frames ? frames : 1);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
}
BENCHMARK(PresentFramePulse)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
