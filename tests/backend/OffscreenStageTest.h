#pragma once

// A fixture for drawing play scenes offscreen with placeholder pictures and probing the pixels of a
// captured frame. The offscreen surface is one per process: each test makes its own and lets it go
// at its end, before any other suite of the program makes one.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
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

struct Rgb {
    int r, g, b;
};

// w x h pixels; the bottom `opaqueRows` rows (all when negative) in `colour`, the rest clear. When
// `rightHalf` is given, the right half of the opaque part is in that colour instead.
inline eng::RefPtr<eng::Texture2D> placeholderPicture(int w, int h, Rgb colour, int opaqueRows = -1,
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

// The whole texture as a sprite frame of that name in the frame cache.
inline void addPlaceholderFrame(const std::string& name, eng::Texture2D* texture) {
    const eng::Size size = texture->getContentSize();
    eng::RefPtr<eng::SpriteFrame> frame =
        eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, size.width, size.height));
    frame->setName(name);
    eng::SpriteFrameCache::shared().addSpriteFrame(frame, name);
}

class OffscreenStageTest : public ::testing::Test {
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
    }

    void TearDown() override {
        eng::Director::shared().reset();
        eng::SpriteFrameCache::shared().removeAll();
        eng::TextureCache::shared().removeAll();
        platform.reset();
        eng::setLogToStderr(true);
    }

    // Draws the next frame into a PNG and reads it back.
    eng::Image capture(const std::string& name) {
        const std::string path = ::testing::TempDir() + "offscreen_stage_" + name + ".png";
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

    // Whether the pixel at design point (x, y), origin bottom-left, is `want` give or take 3.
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
