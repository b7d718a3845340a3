// A frame that would show what the screen already shows is not drawn. What the screen shows must
// be the same as when every frame is drawn: the same scene is played twice offscreen, once with the
// skipping and once without, and the surface is read back after every frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "OffscreenStageTest.h"
#include "engine/actions/FadeActions.h"
#include "engine/backend/sdl/Gl.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Unicode.h"

namespace {

using namespace eng;

constexpr int kFrames = 80;
constexpr int kLetterFrames = 3;     // one more letter every third frame
constexpr int kFadeStart = 15;       // the picture fades out over one second from here
constexpr int kPixelsChangeAt = 65;  // in the still stretch, the backdrop's pixels change in place
const char* const kText = "名探偵ゼフィーナ、宿へ。";

struct Playback {
    std::vector<uint64_t> frames;  // a digest of the surface after each frame
    uint64_t presented = 0, skipped = 0;
};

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
