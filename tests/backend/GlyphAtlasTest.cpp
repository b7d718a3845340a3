// The glyph atlas starts small and grows as text needs more glyphs, keeping those it holds; what
// the renderer made for itself goes when the caches are purged.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "OffscreenStageTest.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/TextPainter.h"
#include "engine/render/GLProgram.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;

class GlyphAtlasTest : public OffscreenStageTest {};

// The pixels of a rectangle of a capture, row by row.
std::vector<uint32_t> area(const Image& img, int x0, int y0, int w, int h) {
    std::vector<uint32_t> px;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) px.push_back(img.pixelAt(x, y));
    return px;
}

TEST_F(GlyphAtlasTest, AtlasStartsSmallAndGrowsKeepingTheGlyphsItHolds) {
    Director::shared().setDisplayStats(false);
    TextPainter& text = platform->getRenderer().getTextPainter();
    const int startSize = text.getAtlasSize();
    EXPECT_LE(startSize, 512);

    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(10, 10, 40, 255)));
    auto first = Label::createWithTTF("名探偵", "FONTS/AozoraMinchoRegular.ttf", 50);
    first->setPosition(640, 620);
    scene->addChild(first);
    Director::shared().runWithScene(scene);
    const Image before = capture("atlas_before");
    // The top band of the picture holds the first label (rows from the top).
    const std::vector<uint32_t> firstLetters = area(before, 500, 60, 280, 80);
    int firstLit = 0;
    for (uint32_t p : firstLetters) firstLit += (p >> 24) > 150;
    EXPECT_GT(firstLit, 300) << "the first letters are in the compared area";
    EXPECT_EQ(text.getAtlasSize(), startSize) << "three letters fit the first atlas";

    // Many more letters, large: the atlas must grow, perhaps more than once.
    auto many = Label::createWithTTF("宿の夜に起きた事件を追う探偵と助手は食堂で証言を聞き鍵の謎を解く",
                                     "FONTS/AozoraMinchoRegular.ttf", 90);
    many->setDimensions(1200, 0);
    many->setPosition(640, 250);
    scene->addChild(many);
    capture("atlas_growing");
    EXPECT_GT(text.getAtlasSize(), startSize);
    // A frame after the growth: every glyph is drawn from the grown atlas.
    const Image after = capture("atlas_after");
    EXPECT_EQ(area(after, 500, 60, 280, 80), firstLetters) << "the first letters look as they did";
    int lit = 0;
    for (uint32_t p : area(after, 40, 420, 1200, 200)) lit += (p >> 24) > 150;
    EXPECT_GT(lit, 2000) << "the new letters are drawn";
}

// The rows and columns of a capture that hold any red (white letters on black).
struct InkBox {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
InkBox inkBox(const Image& img) {
    InkBox box;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if ((img.pixelAt(x, y) >> 24) > 0) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// A letter between pixels is filtered half a pixel out on every side: its quad must take that
// edge in, or letters at half-pixel places (centred labels of odd width) lose a row or a column.
TEST_F(GlyphAtlasTest, LettersBetweenPixelsKeepTheirEdges) {
    Director::shared().setDisplayStats(false);
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    auto label = Label::createWithTTF("探偵", "FONTS/GenShinGothic-P-Medium.ttf", 40);
    label->enableOutline(Color4B(255, 255, 255, 255), 2);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(600, 300);
    scene->addChild(label);
    Director::shared().runWithScene(scene);
    const InkBox whole = inkBox(capture("letters_whole_pixel"));
    ASSERT_GE(whole.right, whole.left) << "the letters are drawn";
    label->setPosition(600.5f, 300.5f);
    const InkBox half = inkBox(capture("letters_half_pixel"));
    EXPECT_EQ(half.right - half.left, whole.right - whole.left + 1);
    EXPECT_EQ(half.bottom - half.top, whole.bottom - whole.top + 1);
}

// A purge gives back what the renderer keeps for itself: a grown atlas starts again at its first
// size and programs no longer drawn with are deleted. Without it a playthrough's text and effects
// stay in memory for the rest of the process. What is still shown draws the same pixels, and a
// program used again is built again.
TEST_F(GlyphAtlasTest, PurgeStartsTheAtlasAgainAndDeletesProgramsNotInUse) {
    Director::shared().setDisplayStats(false);
    FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA, ZEFINA_DEMO_DATA});
    GlRenderer& renderer = platform->getRenderer();
    TextPainter& text = renderer.getTextPainter();
    const int startSize = text.getAtlasSize();
    auto gray = GLProgram::createWithFilenames("gray.vsh", "gray.fsh");
    ASSERT_TRUE(gray && gray->hasSources());

    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(10, 10, 40, 255)));
    auto kept = Label::createWithTTF("名探偵", "FONTS/AozoraMinchoRegular.ttf", 50);
    kept->setPosition(640, 620);
    scene->addChild(kept);
    auto many = Label::createWithTTF("宿の夜に起きた事件を追う探偵と助手は食堂で証言を聞き鍵の謎を解く",
                                     "FONTS/AozoraMinchoRegular.ttf", 90);
    many->setDimensions(1200, 0);
    many->setPosition(640, 250);
    scene->addChild(many);
    auto grey = Sprite::createWithTexture(placeholderPicture(8, 8, {200, 60, 20}));
    grey->setScale(8);
    grey->setPosition(200, 400);
    grey->setGLProgram(gray);
    scene->addChild(grey);
    Director::shared().runWithScene(scene);
    capture("purge_busy");
    ASSERT_GT(text.getAtlasSize(), startSize);
    ASSERT_NE(gray->getBackendHandle(), 0u);
    const size_t programsInUse = renderer.getLivePrograms();

    // The big text and the grey sprite go; the rest stays on the screen.
    many->removeFromParent();
    grey->removeFromParent();
    capture("purge_before");
    capture("purge_before_again");  // the frame before the purge draws without them
    const Image before = capture("purge_before_still");
    Director::shared().purgeCachedData();
    Director::shared().tick(0);
    EXPECT_EQ(text.getAtlasSize(), startSize);
    EXPECT_EQ(gray->getBackendHandle(), 0u) << "a program no longer drawn with is deleted";
    EXPECT_LT(renderer.getLivePrograms(), programsInUse);

    const Image after = capture("purge_after");
    EXPECT_EQ(area(after, 0, 0, after.getWidth(), after.getHeight()),
              area(before, 0, 0, before.getWidth(), before.getHeight()))
        << "what is shown draws the same pixels from the new atlas";
    EXPECT_EQ(text.getAtlasSize(), startSize) << "three letters fit the first atlas";

    // The program is built again when it is drawn with again.
    scene->addChild(grey);
    const Image again = capture("purge_again");
    const uint32_t p = again.pixelAt(200, again.getHeight() - 1 - 400);
    const int r = int(p >> 24), g = int((p >> 16) & 0xff), b = int((p >> 8) & 0xff);
    EXPECT_EQ(r, g);
    EXPECT_EQ(g, b);
    EXPECT_NE(gray->getBackendHandle(), 0u);
}

}  // namespace
