/*
 * Checks how a sprite turns a picture source into a size, a texture rect and a drawing quad, then
 * covers the images, textures, render targets, shader programs and nine-slice sprites around it.
 * The fixture resets the director and the shared caches for each case and loads two sprite sheets,
 * so frame names such as b.png resolve without more setup. Engine log lines are collected in a
 * vector, which lets a case assert that a failure was reported exactly once. Several expected
 * numbers come from the 128 x 64 sheet, whose texture coordinates are pixels divided by those
 * sides, with v growing downwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

// weakly_canonical folds the ".." away and accepts a path whose tail does not exist, so a missing
// directory does not throw here.
std::string picturesDir() {
    return std::filesystem::weakly_canonical(std::string(ZEFINA_TEST_DATA) + "/../engine/data/pictures").string();
}

// An action that runs long enough to be seen still running.
class Hold : public ActionInterval {
public:
    Hold() { initWithDuration(100); }
};

// The tolerance absorbs rounding in the texture coordinate divisions. Failures are reported at
// these two lines, so `what` has to name the corner being compared.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

class SpriteTest : public ::testing::Test {
protected:
    // The search path must be set before the sheets load, because they are named without a
    // directory. The caches are emptied first so that frames come from these two sheets and not
    // from an earlier case.
    void SetUp() override {
        Director::shared().reset();
        setLogToStderr(false);
        // The hook captures the fixture and copies each line, since a string_view does not own its
        // text. Lines logged while the sheets load land here too, so cases that count lines clear
        // the vector first.
        setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        FileUtils::shared().setSearchPaths({picturesDir()});
        SpriteFrameCache::shared().removeAll();
        TextureCache::shared().removeAll();
        SpriteFrameCache::shared().addSpriteFramesWithFile("sheet_v2.plist");
        SpriteFrameCache::shared().addSpriteFramesWithFile("sheet_v3.plist");
    }
    // The hook points at this fixture, which gtest destroys after TearDown, so it has to be
    // removed here. It goes after the resets, so lines they log still reach a live vector.
    void TearDown() override {
        SpriteFrameCache::shared().removeAll();
        TextureCache::shared().removeAll();
        Director::shared().reset();
        setLogHook(nullptr);
        setLogToStderr(true);
    }
    // Counts lines, not occurrences: a line that holds the word twice adds one. The match is by
    // substring.
    int linesMentioning(const std::string& word) const {
        int n = 0;
        for (const auto& l : logLines) n += l.find(word) != std::string::npos;
        return n;
    }
    // Gives each test its own directory, named after the running test, so equal file names in two
    // tests do not overwrite each other. Directories that already exist are kept.
    std::string outputPath(const std::string& file) const {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        auto dir = std::filesystem::path(ZEFINA_BUILD_DIR) / "test-output" / "sprite" / info->name();
        std::filesystem::create_directories(dir);
        return (dir / file).string();
    }

    std::vector<std::string> logLines;
};

// Content size is the untrimmed picture, while the texture rect covers only the stored pixels:
// b.png reports 40 x 32 but a rect of 20 x 10. The picture name drops the leading "#" and is empty
// for sprites made from a texture or from nothing.
TEST_F(SpriteTest, ContentSizeIsTheWholePictureOfEachSource) {
    // Loading the sheets in SetUp is what puts this texture in the cache; the lambdas below
    // capture the raw pointer, and nothing empties the cache before they run.
    Texture2D* sheet = TextureCache::shared().getTextureForKey("sheet.png");
    ASSERT_NE(sheet, nullptr);
    struct Case {
        const char* what;
        // A factory rather than a ready sprite, so that each sprite is created inside its own
        // SCOPED_TRACE and a failure names its case.
        std::function<RefPtr<Sprite>()> make;
        Size content;
        Rect rect;
        const char* picture;
        bool hasTexture;
    };
    const Case cases[] = {
        {"file", [] { return Sprite::create("box_100x50.png"); }, {100, 50}, {0, 0, 100, 50}, "box_100x50.png", true},
        {"file and rect", [] { return Sprite::create("box_100x50.png", Rect(10, 5, 30, 20)); }, {30, 20},
         {10, 5, 30, 20}, "box_100x50.png", true},
        {"#frame", [] { return Sprite::create("#b.png"); }, {40, 32}, {32, 0, 20, 10}, "b.png", true},
        {"frame name", [] { return Sprite::createWithSpriteFrameName("c.png"); }, {16, 40}, {64, 0, 16, 40},
         "c.png", true},
        {"frame", [] { return Sprite::createWithSpriteFrame(SpriteFrameCache::shared().getSpriteFrameByName("b3.png")); },
         {40, 32}, {32, 0, 20, 10}, "b3.png", true},
        {"texture", [sheet] { return Sprite::createWithTexture(sheet); }, {128, 64}, {0, 0, 128, 64}, "", true},
        {"texture rect", [sheet] { return Sprite::createWithTexture(sheet, Rect(8, 4, 8, 4)); }, {8, 4},
         {8, 4, 8, 4}, "", true},
        {"box",
         [] {
             // Without a texture, the rect alone gives the sprite its content size.
             auto s = Sprite::create();
             s->setTextureRect(Rect(0, 0, 200, 60));
             s->setColor(Color3B::RED);
             return s;
         },
         {200, 60}, {0, 0, 200, 60}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Sprite> s = c.make();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), c.content);
        EXPECT_EQ(s->getTextureRect(), c.rect);
        EXPECT_EQ(s->getPictureName(), c.picture);
        EXPECT_EQ(s->getTexture() != nullptr, c.hasTexture);
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
}

// The offset is measured between centres: the picture's centre (20, 16) plus (3, -2) is (23, 14),
// and taking off half of 20 x 10 gives the bottom-left corner (13, 9). Flipping maps x to 40 - x,
// so the span 13 to 33 becomes 7 to 27, while u swaps its ends and y stays as it was.
TEST_F(SpriteTest, TrimmedFrameDrawsItsPixelsWhereTheyLieInTheWholePicture) {
    RefPtr<Sprite> s = Sprite::create("#b.png");  // 20 x 10 of a 40 x 32 picture, offset (3, -2)
    struct Case {
        bool flipX;
        Vec2 bottomLeft, topRight;       // positions
        Vec2 uvBottomLeft, uvTopRight;   // texture coordinates
    };
    const Case cases[] = {
        // Its "sourceColorRect" is {{13,13},{20,10}}: 13 from the left, 32 - 13 - 10 = 9 from the bottom.
        {false, {13, 9}, {33, 19}, {32 / 128.f, 10 / 64.f}, {52 / 128.f, 0}},
        // Mirrored about the whole picture's centre.
        {true, {7, 9}, {27, 19}, {52 / 128.f, 10 / 64.f}, {32 / 128.f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flipX ? "flipped" : "plain");
        s->setFlippedX(c.flipX);
        SpriteQuad q = s->getQuad();
        // Quad corners run bottom-left, bottom-right, top-left, top-right, so 0 and 3 are opposite
        // corners and fix the whole upright rectangle.
        expectNear(q.position[0], c.bottomLeft, "bottom-left");
        expectNear(q.position[3], c.topRight, "top-right");
        expectNear(q.texCoord[0], c.uvBottomLeft, "uv bottom-left");
        expectNear(q.texCoord[3], c.uvTopRight, "uv top-right");
    }
}

TEST_F(SpriteTest, RotatedFrameReadsTheAreaTurnedInTheSheet) {
    // 16 x 40 stored turned clockwise as 40 x 16 at (64, 0).
    RefPtr<Sprite> s = Sprite::create("#c.png");
    SpriteQuad q = s->getQuad();
    expectNear(q.position[0], {0, 0}, "bottom-left");
    expectNear(q.position[3], {16, 40}, "top-right");
    // The stored area is 40 wide and 16 high, so u ends at 64 + 40 = 104 and v at 16. Walking up
    // the sprite moves right in the sheet, and walking right along it moves down, which is why
    // corners 1 and 2 look exchanged.
    const float left = 64 / 128.f, right = 104 / 128.f, top = 0, bottom = 16 / 64.f;
    expectNear(q.texCoord[0], {left, top}, "uv bottom-left");
    expectNear(q.texCoord[1], {left, bottom}, "uv bottom-right");
    expectNear(q.texCoord[2], {right, top}, "uv top-left");
    expectNear(q.texCoord[3], {right, bottom}, "uv top-right");
    // The rect in the texture has its sides swapped, 40 x 16, whereas a sprite's texture rect
    // keeps the upright 16 x 40.
    EXPECT_EQ(SpriteFrameCache::shared().getSpriteFrameByName("c.png")->getRectInTexture(), Rect(64, 0, 40, 16));
}

// Creation by name returns a sprite even when the picture is absent: no texture, zero size, and
// the requested name without its "#".
TEST_F(SpriteTest, MissingPictureGivesAnEmptySpriteThatKeepsTheName) {
    struct Case {
        const char* what;
        std::function<RefPtr<Sprite>()> make;
        const char* name;
    };
    const Case cases[] = {
        {"file", [] { return Sprite::create("nothing.png"); }, "nothing.png"},
        {"#frame", [] { return Sprite::create("#nothing.png"); }, "nothing.png"},
        {"frame name", [] { return Sprite::createWithSpriteFrameName("nothing.png"); }, "nothing.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three cases look for the same name, so lines left from the previous one would spoil
        // the count.
        logLines.clear();
        RefPtr<Sprite> s = c.make();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTexture(), nullptr);
        EXPECT_EQ(s->getContentSize(), Size());
        EXPECT_EQ(s->getPictureName(), c.name);
        EXPECT_EQ(linesMentioning("nothing.png"), 1);
    }
}

// Each swap replaces size, rect and rotation, but must leave the running action, the custom
// program and the position alone. No frame is stepped, so the action cannot finish in between.
TEST_F(SpriteTest, SwappingThePictureKeepsActionsProgramAndPlace) {
    auto scene = Scene::create();
    Director::shared().runWithScene(scene);
    RefPtr<Sprite> s = Sprite::create("#a.png");
    scene->addChild(s);
    s->setPosition(300, 200);
    s->runAction(RefPtr<Hold>(new Hold()));
    RefPtr<GLProgram> gray = GLProgram::createWithFilenames("gray.vsh", "gray.fsh");
    s->setGLProgram(gray);

    s->setSpriteFrame("b.png");
    EXPECT_EQ(s->getContentSize(), Size(40, 32));
    EXPECT_EQ(s->getPictureName(), "b.png");
    s->setSpriteFrame(SpriteFrameCache::shared().getSpriteFrameByName("c.png"));
    EXPECT_TRUE(s->isTextureRectRotated());
    s->setTexture(std::string("box_100x50.png"));
    EXPECT_EQ(s->getContentSize(), Size(100, 50));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 100, 50));
    // c.png left the rotated flag on; a plain file has to clear it, or its texture coordinates
    // would be read turned.
    EXPECT_FALSE(s->isTextureRectRotated());

    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(s->getGLProgram(), gray.get());
    EXPECT_EQ(s->getPosition(), Vec2(300, 200));

    logLines.clear();
    // Unlike creation, setting an absent frame on a sprite that has a picture keeps that picture's
    // name and logs one line.
    s->setSpriteFrame("absent.png");
    EXPECT_EQ(s->getPictureName(), "box_100x50.png");
    EXPECT_EQ(linesMentioning("absent.png"), 1);
}

TEST_F(SpriteTest, SpriteFrameOfTheCurrentPictureShowsTheSamePixels) {
    RefPtr<Sprite> cropped = Sprite::create("box_100x50.png", Rect(10, 5, 30, 20));
    cropped->setFlippedY(true);
    RefPtr<SpriteFrame> f = cropped->getSpriteFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(cropped->isFrameDisplayed(f));
    EXPECT_EQ(f->getRect(), Rect(10, 5, 30, 20));

    RefPtr<Sprite> copy = Sprite::createWithSpriteFrame(f);
    // Both sprites are flipped, so their quads can be compared corner by corner.
    copy->setFlippedY(true);
    SpriteQuad a = cropped->getQuad(), b = copy->getQuad();
    for (int i = 0; i < 4; ++i) {
        expectNear(a.position[i], b.position[i], "position");
        expectNear(a.texCoord[i], b.texCoord[i], "uv");
    }
    // A frame set on the sprite is the frame it gives back.
    SpriteFrame* b3 = SpriteFrameCache::shared().getSpriteFrameByName("b3.png");
    copy->setSpriteFrame(b3);
    // Identity is checked here, not equality: the sprite returns the very frame object it was
    // given.
    EXPECT_EQ(copy->getSpriteFrame().get(), b3);
    EXPECT_FALSE(copy->isFrameDisplayed(f));
}

// A file texture selects non-premultiplied blending and a render target premultiplied. Once a
// blend function is set by hand, a later texture change must not put the default back.
TEST_F(SpriteTest, BlendingFollowsTheTextureUnlessSet) {
    RefPtr<Sprite> file = Sprite::create("box_100x50.png");
    EXPECT_EQ(file->getBlendFunc(), BlendFunc::alphaNonPremultiplied());
    RefPtr<RenderTexture> rt = RenderTexture::create(4, 4);
    EXPECT_EQ(rt->getSprite()->getBlendFunc(), BlendFunc::alphaPremultiplied());
    file->setBlendFunc(BlendFunc::additive());
    file->setTexture(std::string("quad_2x2.png"));
    EXPECT_EQ(file->getBlendFunc(), BlendFunc::additive());
}

// Row 0 is the top of the picture, so (0, 1) is the blue bottom-left pixel. The last pixel stays
// white at alpha 0, which shows that decoding does not multiply colour by alpha.
TEST_F(SpriteTest, PngDecodesToRgbaRowsTopFirst) {
    Image img;
    ASSERT_TRUE(img.initWithPngFile(picturesDir() + "/quad_2x2.png"));
    EXPECT_EQ(img.getWidth(), 2);
    EXPECT_EQ(img.getHeight(), 2);
    EXPECT_EQ(img.pixelAt(0, 0), packRgba(255, 0, 0, 255));
    EXPECT_EQ(img.pixelAt(1, 0), packRgba(0, 255, 0, 255));
    EXPECT_EQ(img.pixelAt(0, 1), packRgba(0, 0, 255, 255));
    EXPECT_EQ(img.pixelAt(1, 1), packRgba(255, 255, 255, 0));

    // A file texture knows only its size until the backend asks for the pixels.
    Texture2D* tex = TextureCache::shared().addImage("quad_2x2.png");
    ASSERT_NE(tex, nullptr);
    EXPECT_FALSE(tex->hasPixels());
    const std::vector<uint8_t>* px = tex->loadPixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(*px, img.getPixels());
    // Dropping is not final for a file texture: hasPixels turns false, yet loadPixels can supply
    // the pixels again.
    tex->dropFilePixels();
    EXPECT_FALSE(tex->hasPixels());
    EXPECT_NE(tex->loadPixels(), nullptr);

    logLines.clear();
    Image bad;
    EXPECT_FALSE(bad.initWithPngFile(picturesDir() + "/not_png.png"));
    EXPECT_EQ(linesMentioning("not_png.png"), 1);
}

// Pixels take 4 bytes each: 2 x 1 needs the 8 given, 2 x 2 would need 16. A zero side is refused
// even though empty data would match its byte count, and each refusal logs one line.
TEST_F(SpriteTest, PixelTextureRefusesDataOfTheWrongSize) {
    EXPECT_NE(Texture2D::createWithPixels(2, 1, std::vector<uint8_t>(8, 0)), nullptr);
    logLines.clear();
    EXPECT_EQ(Texture2D::createWithPixels(2, 2, std::vector<uint8_t>(8, 0)), nullptr);
    EXPECT_EQ(Texture2D::createWithPixels(0, 2, {}), nullptr);
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(SpriteTest, RenderTargetThatWasNeverDrawnIsTransparent) {
    RefPtr<RenderTexture> rt = RenderTexture::create(8, 4);
    ASSERT_NE(rt, nullptr);
    RefPtr<Sprite> red = Sprite::create();
    red->setTextureRect(Rect(0, 0, 8, 4));
    red->setColor(Color3B::RED);
    rt->begin();
    rt->visitNode(red);
    rt->end();
    // Visiting is counted but fills in no pixels here, so the target still holds its 8 * 4 * 4 =
    // 128 zero bytes.
    EXPECT_EQ(rt->getVisitedNodeCount(), 1);
    EXPECT_EQ(rt->getTexture()->getPixels(), std::vector<uint8_t>(8 * 4 * 4, 0));
    Image img = rt->newImage();
    EXPECT_EQ(img.getWidth(), 8);
    EXPECT_EQ(img.pixelAt(3, 2), 0u);
    // Rows are stored bottom first, so the target's own sprite is flipped to appear upright.
    EXPECT_TRUE(rt->getTexture()->isBottomRowFirst());
    EXPECT_TRUE(rt->getSprite()->isFlippedY());
}

TEST_F(SpriteTest, TwoToneBoxHasItsBandOnTopOfASpriteMadeFromTheTargetUnflipped) {
    // The band is drawn over the target's lower half; rows are stored bottom first.
    RefPtr<RenderTexture> rt = RenderTexture::create(200, 60);
    rt->beginWithClear(Color4B(100, 50, 200, 255));
    rt->fillRect(Rect(0, 0, 200, 30), Color4B(255, 255, 255, 32));
    rt->end();

    const auto& px = rt->getTexture()->getPixels();
    // Offset of the red byte of a row's first pixel, at 200 pixels of 4 bytes per row: row 29
    // starts at byte 23200.
    auto red = [&](int row) { return px[size_t(row) * 200 * 4]; };
    // Rows 0 and 29 are the band's edges, 30 and 59 those of the plain half, so a band one row off
    // is caught. Only "more than 100" is asked, which leaves the exact blending result open.
    for (int row : {0, 29}) EXPECT_GT(red(row), 100) << "stored row " << row;
    for (int row : {30, 59}) EXPECT_EQ(red(row), 100) << "stored row " << row;

    // Upright, the band is the bottom half; a sprite showing row 0 at its top shows it on top.
    Image upright = rt->newImage();
    // Red is the top byte of a packed pixel, hence the shift by 24.
    EXPECT_EQ(upright.pixelAt(0, 0) >> 24, 100u);
    EXPECT_GT(upright.pixelAt(0, 59) >> 24, 100u);
    RefPtr<Sprite> box = Sprite::createWithTexture(rt->getTexture());
    EXPECT_EQ(box->getContentSize(), Size(200, 60));
    EXPECT_FLOAT_EQ(box->getQuad().texCoord[2].y, 0.f);  // top-left corner reads row 0
    EXPECT_FLOAT_EQ(rt->getSprite()->getQuad().texCoord[2].y, 1.f);

    const std::string path = outputPath("box.png");
    ASSERT_TRUE(rt->saveToFile(path));
    // Reading the file back checks both that saving loses nothing and that it writes the rows
    // upright, not in stored order.
    Image back;
    ASSERT_TRUE(back.initWithPngFile(path));
    EXPECT_EQ(back.getPixels(), upright.getPixels());
}

TEST_F(SpriteTest, ProgramRecordsItsSourcesAndTheThreeAttributeLocations) {
    RefPtr<GLProgram> p = GLProgram::createWithFilenames("gray.vsh", "gray.fsh");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getVertexSource(), FileUtils::shared().getStringFromFile("gray.vsh"));
    EXPECT_NE(p->getFragmentSource().find("gl_FragColor"), std::string::npos);
    EXPECT_EQ(p->getAttribLocation(GLProgram::kAttributeNamePosition), 0);
    EXPECT_EQ(p->getAttribLocation(GLProgram::kAttributeNameColor), 1);
    EXPECT_EQ(p->getAttribLocation(GLProgram::kAttributeNameTexCoord), 2);
    // Binding a name again to the location it already has must not add a fourth entry.
    p->bindAttribLocation(GLProgram::kAttributeNameColor, 1);
    EXPECT_EQ(p->getAttributeLocations().size(), 3u);
    EXPECT_TRUE(p->link());

    logLines.clear();
    // One unreadable source still yields a program object, but one without sources that refuses to
    // link, so callers must check hasSources or link rather than null.
    RefPtr<GLProgram> missing = GLProgram::createWithFilenames("invert.vsh", "gray.fsh");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->hasSources());
    EXPECT_EQ(linesMentioning("invert.vsh"), 1);
    EXPECT_FALSE(missing->link());

    GLProgramCache::shared().addGLProgram(p, "gray");
    EXPECT_EQ(GLProgramCache::shared().getGLProgram("gray"), p.get());
    GLProgramCache::shared().removeGLProgram("gray");
    EXPECT_EQ(GLProgramCache::shared().getGLProgram("gray"), nullptr);
}

TEST_F(SpriteTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // Caps: 10 px left, 10 px top, a centre of 80 x 30, so 10 px right and 10 px bottom.
    RefPtr<Scale9Sprite> s = Scale9Sprite::create("box_100x50.png", Rect(10, 10, 80, 30));
    EXPECT_EQ(s->getContentSize(), Size(100, 50));
    s->setPreferredSize(Size(300, 100));
    Scale9Sprite::Slice slices[9];
    s->getSlices(slices);
    // Slices are numbered row by row from the bottom-left, so 0 and 8 are opposite corners and 4
    // is the centre. The caps keep 10 points a side, leaving 300 - 20 = 280 by 100 - 20 = 80.
    EXPECT_EQ(slices[0].rect, Rect(0, 0, 10, 10));
    EXPECT_EQ(slices[4].rect, Rect(10, 10, 280, 80));
    EXPECT_EQ(slices[8].rect, Rect(290, 90, 10, 10));
    // The centre still reads the source area: u from 10/100 to 90/100, and v from 40/50 at its
    // bottom to 10/50 at its top.
    expectNear(slices[4].texCoord[0], {0.1f, 0.8f}, "centre bottom-left");
    expectNear(slices[4].texCoord[3], {0.9f, 0.2f}, "centre top-right");

    // The preferred size outlives a texture change; the sprite does not fall back to 2 x 2.
    s->setTexture(std::string("quad_2x2.png"));
    EXPECT_EQ(s->getContentSize(), Size(300, 100));
}

}  // namespace
