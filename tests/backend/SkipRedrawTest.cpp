// A frame that would show what the screen already shows is not drawn, and one that changes a little
// is drawn only where it changed. What the screen shows must be the same as when every frame is
// drawn whole: the same scene is played twice offscreen, once with the skipping and the changed
// regions and once drawing every frame whole, and the surface is read back after every frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "OffscreenStageTest.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/Sequence.h"
#include "engine/backend/sdl/Gl.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Unicode.h"
#include "engine/widgets/GridNode.h"
#include "engine/widgets/ProgressBar.h"
#include "engine/widgets/ProgressTo.h"
#include "engine/widgets/TileShuffle.h"

namespace {

using namespace eng;

constexpr int kFrames = 80;
constexpr int kLetterFrames = 3;     // one more letter every third frame
constexpr int kFadeStart = 15;       // the picture fades out over one second from here
constexpr int kPixelsChangeAt = 65;  // in the still stretch, the backdrop's pixels change in place
const char* const kText = "名探偵ゼフィーナ、宿へ。";

struct Playback {
    std::vector<uint64_t> frames;  // a digest of the surface after each frame
    std::vector<double> drawn;     // the share of the surface drawn for each frame (0: not drawn)
    uint64_t presented = 0, skipped = 0;
};

// The play scene's kinds of change, one after another over this many frames (30 a second): what
// happens at each frame is in changedRegionScene below.
constexpr int kRegionFrames = 140;

uint64_t digest(const std::vector<uint8_t>& px) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(px.data()), px.size()));
}

class SkipRedrawTest : public OffscreenStageTest {
  protected:
    // Typing, then a fade, then a still stretch in which a picture's pixels change once.
    Playback play(bool skip) {
        Playback run;
        GlRenderer& renderer = platform->getRenderer();
        renderer.setSkipUnchangedFrames(skip);
        Director::shared().setDisplayStats(false);  // its figures would change every frame
        auto scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(20, 30, 90, 255)));
        RefPtr<Texture2D> backdrop = placeholderPicture(300, 200, {200, 200, 40});
        auto still = Sprite::createWithTexture(backdrop);
        still->setPosition(900, 500);
        scene->addChild(still);
        auto fading = Sprite::createWithTexture(placeholderPicture(200, 200, {220, 40, 40}));
        fading->setPosition(300, 500);
        scene->addChild(fading);
        auto label = Label::createWithTTF("", "FONTS/AozoraMinchoRegular.ttf", 40);
        label->setPosition(640, 200);
        scene->addChild(label);
        Director::shared().runWithScene(scene);

        std::vector<char32_t> letters;
        unicode::decodeUtf8(kText, letters);
        size_t typed = 0;
        std::vector<uint8_t> px(size_t(1280) * 720 * 4);
        for (int f = 0; f < kFrames; ++f) {
            if (f % kLetterFrames == 0 && typed < letters.size()) {
                ++typed;
                std::string text;
                for (size_t i = 0; i < typed; ++i) unicode::appendUtf8(text, letters[i]);
                label->setString(text);
            }
            if (f == kFadeStart) fading->runAction(FadeOut::create(1.0f));
            if (f == kPixelsChangeAt) {
                for (size_t i = 0; i < backdrop->pixels().size(); i += 4) backdrop->pixels()[i + 1] = 90;
                backdrop->markPixelsChanged();
            }
            Director::shared().tick(1.0 / 30);
            platform->drawFrame();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            run.frames.push_back(digest(px));
        }
        run.presented = renderer.getPresentedFrames();
        run.skipped = renderer.getSkippedFrames();
        Director::shared().reset();
        return run;
    }

    // Reads the surface after a frame, and what share of it the frame drew.
    void record(Playback& run, std::vector<uint8_t>& px) {
        const GlRenderer& renderer = platform->getRenderer();
        const uint64_t before = run.presented;
        run.presented = renderer.getPresentedFrames();
        double share = 0;
        if (run.presented != before)
            for (const GlRenderer::PixelRect& r : renderer.getDrawnRegion())
                share += double(r.width) * double(r.height) / (1280.0 * 720.0);
        run.drawn.push_back(share);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        run.frames.push_back(digest(px));
    }

    // A play screen: a backdrop, pictures, a typed line with glow and outline, the Next arrow
    // pulsing all along; a picture fading, one turning (scaled), two changing places in the drawing
    // order, a window sliding in from below over the rest, a picture drawn into a render target, a
    // screen capture, a bar filling (a clip), a white flash over the whole screen, a picture's pixels
    // changed in place, a tile effect on the backdrop and back; then only the arrow pulses.
    Playback changedRegionScene(bool regionsOnly) {
        Playback run;
        GlRenderer& renderer = platform->getRenderer();
        renderer.setSkipUnchangedFrames(regionsOnly);
        EXPECT_TRUE(renderer.isRedrawingChangedRegionOnly()) << "an offscreen surface keeps its pixels";
        Director::shared().setDisplayStats(false);
        auto scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(20, 30, 90, 255)));
        auto grid = GridNode::create();
        scene->addChild(grid);
        RefPtr<Texture2D> backdrop = placeholderPicture(400, 300, {200, 200, 40});
        auto still = Sprite::createWithTexture(backdrop);
        still->setPosition(900, 480);
        grid->addChild(still);
        auto fading = Sprite::createWithTexture(placeholderPicture(200, 200, {220, 40, 40}));
        fading->setPosition(300, 500);
        scene->addChild(fading);
        auto turning = Sprite::createWithTexture(placeholderPicture(120, 60, {40, 200, 90}));
        turning->setPosition(560, 560);
        turning->setScale(1.5f);
        turning->setRotation(30);
        scene->addChild(turning);
        // Two half-transparent pictures over each other; their order changes, nothing else.
        auto under = Sprite::createWithTexture(placeholderPicture(160, 160, {250, 250, 250}));
        under->setPosition(180, 250);
        under->setOpacity(160);
        scene->addChild(under, 1);
        auto over = Sprite::createWithTexture(placeholderPicture(160, 160, {250, 120, 0}));
        over->setPosition(260, 300);
        over->setOpacity(160);
        scene->addChild(over, 2);
        RefPtr<RenderTexture> target = RenderTexture::create(128, 128);
        target->setPosition(1150, 640);
        scene->addChild(target);
        auto barPicture = Sprite::createWithTexture(placeholderPicture(300, 30, {90, 200, 250}));
        auto bar = ProgressBar::create(barPicture);
        bar->setPosition(640, 680);
        scene->addChild(bar);
        auto label = Label::createWithTTF("", "FONTS/AozoraMinchoRegular.ttf", 40);
        label->enableOutline(Color4B(0, 0, 0, 255), 3);
        label->enableGlow(Color4B(255, 200, 0, 255));
        label->setPosition(700, 330);  // over the backdrop's lower edge
        scene->addChild(label, 3);
        auto arrow = Sprite::createWithTexture(placeholderPicture(40, 40, {255, 255, 255}));
        arrow->setPosition(1200, 80);
        scene->addChild(arrow, 3);
        arrow->runAction(RepeatForever::create(
            Sequence::create({FadeTo::create(0.5f, 60).get(), FadeTo::create(0.5f, 255).get()}).get()));
        auto window = LayerColor::create(Color4B(255, 255, 255, 196), 800, 300);
        window->setPosition(240, -300);
        auto caption = Label::createWithTTF("窓", "FONTS/AozoraMinchoRegular.ttf", 48);
        caption->setPosition(400, 150);
        window->addChild(caption);
        scene->addChild(window, 4);
        auto flash = LayerColor::create(Color4B(255, 255, 255, 0));
        scene->addChild(flash, 5);
        Director::shared().runWithScene(scene);

        std::vector<char32_t> letters;
        unicode::decodeUtf8(kText, letters);
        size_t typed = 0;
        std::vector<uint8_t> px(size_t(1280) * 720 * 4);
        for (int f = 0; f < kRegionFrames; ++f) {
            if (f % kLetterFrames == 0 && typed < letters.size()) {
                ++typed;
                std::string text;
                for (size_t i = 0; i < typed; ++i) unicode::appendUtf8(text, letters[i]);
                label->setString(text);
            }
            if (f == 10) fading->runAction(FadeOut::create(1.0f));
            if (f == 20) turning->runAction(RotateBy::create(0.6f, 120));
            if (f == 42) {
                under->setLocalZOrder(2);
                over->setLocalZOrder(1);
            }
            if (f == 45) window->runAction(EaseBackInOut::create(MoveTo::create(0.2f, Vec2(240, 100)).get()));
            if (f == 56) {
                auto ink = Sprite::createWithTexture(placeholderPicture(64, 64, {250, 0, 120}));
                ink->setPosition(40, 70);
                target->beginWithClear(Color4B(0, 0, 0, 0));
                target->visitNode(ink.get());
                target->end();
            }
            if (f == 60) Director::shared().captureScreen(::testing::TempDir() + "skip_redraw_capture.png", {});
            if (f == 62) bar->runAction(ProgressTo::create(0.5f, 100));
            if (f == 80) {
                flash->setOpacity(255);
                flash->runAction(FadeOut::create(0.3f));
            }
            if (f == 92) {
                for (size_t i = 0; i < backdrop->pixels().size(); i += 4) backdrop->pixels()[i + 1] = 90;
                backdrop->markPixelsChanged();
            }
            if (f == 100) {
                RefPtr<TileShuffle> shuffle = TileShuffle::create(0.25f, {4, 3}, 7);
                grid->runAction(Sequence::create({shuffle.get(), shuffle->reversed().get()}).get());
            }
            Director::shared().tick(1.0 / 30);
            platform->drawFrame();
            record(run, px);
        }
        run.skipped = renderer.getSkippedFrames();
        Director::shared().reset();
        return run;
    }
};

TEST_F(SkipRedrawTest, ScreenShowsTheSameFramesWhetherUnchangedFramesAreDrawnOrNot) {
    const Playback everyFrame = play(false);
    // A surface of its own, as the first run had: glyphs land in the same places of the atlas.
    platform.reset();
    platform = SdlPlatform::create(SdlPlatform::Kind::Offscreen, error);
    ASSERT_NE(platform, nullptr) << error;
    const Playback skipping = play(true);

    ASSERT_EQ(skipping.frames.size(), everyFrame.frames.size());
    for (size_t f = 0; f < everyFrame.frames.size(); ++f)
        ASSERT_EQ(skipping.frames[f], everyFrame.frames[f]) << "frame " << f << " differs";

    // The scene did move (typing, fade, the changed picture), and then stood still.
    int changes = 0;
    for (size_t f = 1; f < everyFrame.frames.size(); ++f)
        changes += everyFrame.frames[f] != everyFrame.frames[f - 1];
    EXPECT_GT(changes, 25);
    EXPECT_NE(everyFrame.frames[kPixelsChangeAt], everyFrame.frames[kPixelsChangeAt - 1]);
    EXPECT_EQ(everyFrame.frames[kPixelsChangeAt - 1], everyFrame.frames[kPixelsChangeAt - 10])
        << "still before it";

    EXPECT_EQ(everyFrame.skipped, 0u);
    EXPECT_EQ(everyFrame.presented, uint64_t(kFrames));
    // Only the frames that differ from the one before them are drawn.
    EXPECT_EQ(skipping.presented + skipping.skipped, uint64_t(kFrames));
    EXPECT_LE(skipping.presented, uint64_t(changes) + 2);
    EXPECT_GE(skipping.skipped, 20u);
}

}  // namespace

namespace {

TEST_F(SkipRedrawTest, ScreenShowsTheSameFramesWhenOnlyTheChangedRegionIsDrawn) {
    const Playback whole = changedRegionScene(false);
    platform.reset();
    platform = SdlPlatform::create(SdlPlatform::Kind::Offscreen, error);
    ASSERT_NE(platform, nullptr) << error;
    const Playback regions = changedRegionScene(true);

    ASSERT_EQ(regions.frames.size(), whole.frames.size());
    for (size_t f = 0; f < whole.frames.size(); ++f)
        EXPECT_EQ(regions.frames[f], whole.frames[f]) << "frame " << f << " differs";
    for (size_t f = 1; f < whole.frames.size(); ++f)
        EXPECT_NE(whole.frames[f], whole.frames[f - 1]) << "frame " << f << ": the arrow pulses all along";

    // What each stretch draws of the screen: little where little changes, the whole screen for a
    // change over all of it.
    struct Stretch {
        const char* what;
        int from, to;  // frames, inclusive
        double least, most;
    };
    const Stretch stretches[] = {
        {"typing beside the pulse", 1, 9, 0.0015, 0.02},
        {"the window sliding in", 47, 50, 0.1, 0.4},
        {"the picture drawn into a target", 56, 56, 0.01, 0.05},
        {"the bar filling under its clip", 62, 76, 0.0015, 0.02},
        {"the white flash over everything", 80, 88, 1.0, 1.0},
        {"the picture's pixels changed in place", 92, 92, 0.1, 0.2},
        {"the tile effect", 100, 114, 1.0, 1.0},
        {"the pulse alone", 115, kRegionFrames - 1, 0.0015, 0.0025},
    };
    for (const Stretch& s : stretches)
        for (int f = s.from; f <= s.to; ++f) {
            EXPECT_GE(regions.drawn[size_t(f)], s.least) << s.what << ", frame " << f;
            EXPECT_LE(regions.drawn[size_t(f)], s.most) << s.what << ", frame " << f;
        }
    for (size_t f = 0; f < whole.drawn.size(); ++f) EXPECT_EQ(whole.drawn[f], 1.0) << "frame " << f;
}

}  // namespace

namespace {

// Drawing a whole frame onto the screen outside presentFrame (renderFrame) leaves the screen showing
// something presentFrame did not draw: its next frame is drawn whole, even when the scene is back
// as it was in the last frame presentFrame drew.
TEST_F(SkipRedrawTest, FrameDrawnOverTheScreenByRenderFrameIsReplacedWhole) {
    GlRenderer& renderer = platform->getRenderer();
    Director::shared().setDisplayStats(false);
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    auto box = Sprite::createWithTexture(placeholderPicture(100, 100, {250, 0, 0}));
    box->setPosition(200, 200);
    scene->addChild(box);
    Director::shared().runWithScene(scene);
    Director::shared().tick(1.0 / 30);
    platform->drawFrame();

    box->setPosition(900, 500);
    renderer.renderFrame(0, 1280, 720, Rect(0, 0, 1280, 720));
    box->setPosition(200, 200);
    Director::shared().tick(1.0 / 30);
    platform->drawFrame();

    uint8_t px[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(900, 500, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0) << "the box drawn by renderFrame is still on the screen";
    glReadPixels(200, 200, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 250);
}

}  // namespace
