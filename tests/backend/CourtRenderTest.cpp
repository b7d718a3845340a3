// Offscreen drawing of a court scene with placeholder pictures: the panels, tables, side views and
// centre portrait land where the court stage puts them, for each of the three views.
//
// The offscreen surface is one per process: this suite makes its own and lets it go after each
// test, before any other suite of the program makes one.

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
#include "engine/scene/SpriteFrame.h"
#include "game/stage/Character.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/SideView.h"

namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kCyan{0, 255, 255},
    kMagenta{255, 0, 255}, kOrange{255, 128, 0}, kBlack{0, 0, 0};

// w x h pixels; the bottom `opaqueRows` rows (all when negative) in `colour`, the rest clear. When
// `rightHalf` is given, the right half of the opaque part is in that colour instead.
eng::RefPtr<eng::Texture2D> picture(int w, int h, Rgb colour, int opaqueRows = -1,
                                    const Rgb* rightHalf = nullptr) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y) {
        if (opaqueRows >= 0 && y < h - opaqueRows) continue;
        for (int x = 0; x < w; ++x) {
            const Rgb c = rightHalf && x >= w / 2 ? *rightHalf : colour;
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
        }
    }
    return eng::Texture2D::createWithPixels(w, h, std::move(px));
}

void addFrame(const std::string& name, eng::Texture2D* texture) {
    const eng::Size size = texture->getContentSize();
    eng::RefPtr<eng::SpriteFrame> frame =
        eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, size.width, size.height));
    frame->setName(name);
    eng::SpriteFrameCache::shared().addSpriteFrame(frame, name);
}

class CourtRenderTest : public ::testing::Test {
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

        // The dining set: a red, a green and a blue panel, each with a yellow table 200 high along
        // its bottom edge.
        auto& textures = eng::TextureCache::shared();
        textures.addTexture(picture(1280, 720, kRed), "Court_light/CBG_Dining_Left.png");
        textures.addTexture(picture(1280, 720, kGreen), "Court_light/CBG_Dining_Center.png");
        textures.addTexture(picture(1280, 720, kBlue), "Court_light/CBG_Dining_Right.png");
        for (const char* side : {"Left", "Center", "Right"})
            textures.addTexture(picture(1280, 720, kYellow, 200),
                                std::string("Court_light/CTB_") + side + ".png");
        // Side views drawn facing left: orange on the left half, magenta on the right.
        addFrame("Hikari_side_plain_basic.png", picture(200, 400, kOrange, -1, &kMagenta));
        addFrame("Shuto_side_plain_basic.png", picture(200, 400, kOrange, -1, &kMagenta));
        addFrame("Hikari_basic.png", picture(300, 500, kCyan));
    }

    void TearDown() override {
        eng::Director::shared().reset();
        eng::SpriteFrameCache::shared().removeAll();
        eng::TextureCache::shared().removeAll();
        platform.reset();
        eng::setLogToStderr(true);
    }

    eng::Image capture(const std::string& name) {
        const std::string path = ::testing::TempDir() + "court_" + name + ".png";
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

TEST_F(CourtRenderTest, EachViewShowsItsPanelTableAndPeople) {
    eng::RefPtr<CourtGraphicLayer> stage =
        CourtGraphicLayer::createCourtGraphicLayer(CourtPositionLeft, CourtTypeDining);
    eng::RefPtr<CourtScene> scene = CourtScene::createCourtScene(stage.get(), nullptr);
    scene->setStartsStoredScreenplay(false);
    stage->visibleBG(true);
    stage->visibleTable(true);
    stage->setLeftChara(SideView::createSideView(0, 0, 0).get());
    stage->setRightChara(SideView::createSideView(8, 0, 1).get());
    stage->setCenterChara(Character::createChara(0, 0).get());
    eng::Director::shared().runWithScene(scene.get());
    eng::Director::shared().tick(0);

    // Left: the side view stands on the left edge, 200 wide and mirrored, the table in front.
    eng::Image left = capture("left");
    EXPECT_TRUE(is(left, 640, 650, kRed));
    EXPECT_TRUE(is(left, 50, 360, kMagenta));
    EXPECT_TRUE(is(left, 150, 360, kOrange));
    EXPECT_TRUE(is(left, 250, 360, kRed));
    EXPECT_TRUE(is(left, 100, 180, kYellow)) << "the table is drawn over the side view";
    EXPECT_TRUE(is(left, 640, 60, kYellow));

    stage->switchViewInstant(CourtPositionCenter);
    eng::Image centre = capture("centre");
    EXPECT_TRUE(is(centre, 640, 650, kGreen));
    EXPECT_TRUE(is(centre, 640, 360, kCyan));
    EXPECT_TRUE(is(centre, 800, 360, kGreen)) << "the portrait is 300 wide";
    EXPECT_TRUE(is(centre, 640, 60, kYellow));

    // Right: the side view stands on the right edge, as drawn.
    stage->switchViewInstant(CourtPositionRight);
    eng::Image right = capture("right");
    EXPECT_TRUE(is(right, 640, 650, kBlue));
    EXPECT_TRUE(is(right, 1130, 360, kOrange));
    EXPECT_TRUE(is(right, 1230, 360, kMagenta));
    EXPECT_TRUE(is(right, 1030, 360, kBlue));

    // A set without tables leaves none of the dining tables behind: the black backdrop shows
    // where the bus panels (not in the data) would be.
    stage->prepareBG(CourtTypeBus);
    eng::Image bus = capture("bus");
    EXPECT_TRUE(is(bus, 640, 60, kBlack));
    EXPECT_TRUE(is(bus, 640, 650, kBlack));
    EXPECT_TRUE(is(bus, 1230, 360, kMagenta));
}

}  // namespace
