// Offscreen drawing of an adventure scene with placeholder pictures: background, portrait, splash,
// mention window and the black cover land where the stage puts them.
//
// The offscreen surface is made for each test and let go after it.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/app/SceneFactory.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/ColorManager.h"

namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kWine{120, 30, 30}, kCyan{0, 255, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0},
    kBlack{0, 0, 0};

eng::RefPtr<eng::Texture2D> flat(int w, int h, Rgb c) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = uint8_t(c.r), px[i + 1] = uint8_t(c.g), px[i + 2] = uint8_t(c.b), px[i + 3] = 255;
    return eng::Texture2D::createWithPixels(w, h, std::move(px));
}

class StageRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        eng::Director::shared().reset();
        eng::Director::shared().setDesignResolutionSize(1280, 720, eng::ResolutionPolicy::ShowAll);
        eng::Director::shared().setAnimationInterval(1.0 / 30);
        eng::FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
        platform = eng::SdlPlatform::create(eng::SdlPlatform::Kind::Offscreen, error);
        if (!platform) GTEST_SKIP() << "no offscreen OpenGL ES 2 here: " << error;
        platform->installCaptureHandler();

        eng::TextureCache::shared().addTexture(flat(1280, 720, kWine), "BG_Render.png");
        eng::TextureCache::shared().addTexture(flat(100, 100, kGreen), "SP_Render.png");
        eng::RefPtr<eng::Texture2D> face = flat(300, 500, kCyan);
        eng::RefPtr<eng::SpriteFrame> frame =
            eng::SpriteFrame::createWithTexture(face, eng::Rect(0, 0, 300, 500));
        frame->setName("Taeko_basic.png");
        eng::SpriteFrameCache::shared().addSpriteFrame(frame, "Taeko_basic.png");
    }

    void TearDown() override {
        eng::Director::shared().reset();
        eng::SpriteFrameCache::shared().removeAll();
        eng::TextureCache::shared().removeAll();
        platform.reset();
        eng::setLogToStderr(true);
    }

    eng::Image capture(const std::string& name) {
        const std::string path = ::testing::TempDir() + "stage_" + name + ".png";
        std::remove(path.c_str());
        bool ok = false;
        eng::Director::shared().captureScreen(path, [&](bool success, const std::string&) { ok = success; });
        platform->drawFrame();
        eng::Director::shared().tick(0);
        EXPECT_TRUE(ok);
        eng::Image img;
        EXPECT_TRUE(img.initWithPngFile(path));
        return img;
    }

    static ::testing::AssertionResult is(const eng::Image& img, float x, float y, Rgb want) {
        const uint32_t p = img.pixelAt(int(x), img.getHeight() - 1 - int(y));
        const Rgb got{int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff)};
        if (std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 && std::abs(got.b - want.b) <= 3)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << ") got (" << got.r << ", " << got.g << ", " << got.b << ")";
    }

    std::string error;
    std::unique_ptr<eng::SdlPlatform> platform;
};

TEST_F(StageRenderTest, AdventureSceneDrawsItsLayersInOrder) {
    eng::RefPtr<eng::Scene> built = createAdventureScene();
    auto* scene = dynamic_cast<MultiLayerScene*>(built.get());
    ASSERT_NE(scene, nullptr);
    scene->setStartsStoredScreenplay(false);
    eng::Director::shared().runWithScene(built);
    eng::Director::shared().tick(0);

    GraphicLayer* stage = scene->getGraphicLayer();
    stage->setBackground("BG_Render.png");
    stage->setCharacter(2, 0);
    scene->setSplash("SP_Render.png");
    scene->presentMentionWindow(eng::Sprite::createWithTexture(flat(160, 160, kYellow)), 0);
    eng::Director::shared().advance(0.3);

    const eng::Color4B frameColour = ColorManager::getInstance()->getColor(ydb_yellow_4);
    const Rgb mentionFrame{frameColour.r, frameColour.g, frameColour.b};
    struct Probe {
        const char* what;
        float x, y;
        Rgb colour;
    };
    const Probe probes[] = {
        {"background, top right", 1100, 650, kWine},     {"background, bottom left", 200, 150, kWine},
        {"portrait above its centre", 640, 560, kCyan},  {"portrait's left edge inside", 500, 200, kCyan},
        {"left of the portrait", 480, 200, kWine},       {"splash over the portrait", 640, 360, kGreen},
        {"mention window's picture", 112, 496, kYellow}, {"mention window's frame", 24, 496, mentionFrame},
        {"above the mention window", 112, 600, kWine},
    };
    eng::Image shot = capture("adventure");
    for (const Probe& p : probes) EXPECT_TRUE(is(shot, p.x, p.y, p.colour)) << p.what;

    // The black cover lies over everything, window included.
    scene->goToBlack();
    eng::Image black = capture("black");
    for (const Probe& p : probes) EXPECT_TRUE(is(black, p.x, p.y, kBlack)) << p.what;
}

}  // namespace
