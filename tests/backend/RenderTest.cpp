// Offscreen GL rendering: scenes are drawn by the real renderer, captured to PNG and read back.
// Checks look at pixels whose colour is unambiguous (inside flat areas, away from edges).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/HostRunner.h"
#include "engine/backend/Letterbox.h"
#include "engine/backend/sdl/Gl.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/TextPainter.h"
#include "engine/base/Log.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/FontFace.h"
#include "engine/widgets/GridNode.h"
#include "engine/widgets/ParticleSystem.h"
#include "engine/widgets/ProgressBar.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Slider.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace eng;

// One GL context for the whole test program: the engine's textures keep its names.
struct GlHolder {
    // Owned here alone; the rest of the program borrows a raw pointer through offscreen(), which
    // goes stale as soon as this is reset.
    std::unique_ptr<SdlPlatform> platform;
    // Filled by the attempt to create the platform and quoted in the skip message of SetUp, so a
    // machine without GL says why its tests did not run.
    std::string error;
    // Remembers the attempt, not its success: a failed creation leaves platform null, and without
    // this flag each test would try to open the surface again.
    bool tried = false;
};
// The holder is a function-local static, built at the first call, so it does not depend on the
// order in which the program's other statics are set up.
GlHolder& holder() {
    static GlHolder h;
    return h;
}

// Last clean-up after all the tests of the program. When the suite has already closed the surface,
// resetting the empty pointer does nothing.
class GlEnvironment : public ::testing::Environment {
  public:
    void TearDown() override {
        // The Director goes first: what it holds of a scene is released while the GL context its
        // textures belong to still exists.
        Director::shared().reset();
        holder().platform.reset();
    }
};
// The initialiser does the work: it registers the environment before main runs the tests.
// GoogleTest takes ownership of the object, so nothing here may delete it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

// Opens the surface on first use and hands out the same one afterwards. Returns null when there is
// none, both on the failed attempt and on later calls, so callers must check.
SdlPlatform* offscreen() {
    GlHolder& h = holder();
    if (!h.tried) {
        // Set before the creation, so that a null result counts as an attempt as well.
        h.tried = true;
        h.platform = SdlPlatform::create(SdlPlatform::Kind::Offscreen, h.error);
    }
    return h.platform.get();
}

// Plain ints rather than bytes, so that near() can subtract two channels and get a negative
// difference. The default alpha lets expected colours be written with three numbers.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

// The pixel at design point (x, y) (origin bottom-left) of a capture.
Rgba at(const Image& img, float x, float y) {
    // Rows of the image count from the top while design points count from the bottom: in a capture
    // 720 high, y = 0 reads row 719 and y = 719 reads row 0. Fractions are cut off, so 10.9 reads
    // pixel 10.
    uint32_t p = img.pixelAt(static_cast<int>(x), img.getHeight() - 1 - static_cast<int>(y));
    // The pixel is packed with red in the highest byte and alpha in the lowest: 0xFF800040 unpacks
    // to (255, 128, 0, 64).
    return {int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
}

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 3) {
    // Alpha is left out of the comparison. The tolerance is inclusive: with 3, a channel expected
    // at 128 passes from 125 to 131.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), expected (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

// A 2 x 2 picture of four colours, top-left red, top-right green, bottom-left blue,
// bottom-right white, each quarter 32 x 32 pixels.
RefPtr<Texture2D> quadrantTexture() {
    constexpr int kSize = 64;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Row 0 of the buffer is the picture's top row. At x = 40, y = 10 the pixel is top and
            // not left, so green.
            bool top = y < kSize / 2, left = x < kSize / 2;
            Color4B c =
                top ? (left ? Color4B::RED : Color4B::GREEN) : (left ? Color4B::BLUE : Color4B::WHITE);
            // Four bytes a pixel, rows without padding: x = 40, y = 10 starts at byte (10 * 64 +
            // 40) * 4 = 2720.
            uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    return Texture2D::createWithPixels(kSize, kSize, std::move(px));
}

// A square of one colour. Unlike the quadrant picture it keeps the alpha it is given. At the
// default size a scale of 8 makes it 128 x 128 on screen, wide enough to probe its middle without
// meeting an edge.
RefPtr<Texture2D> flatTexture(Color4B c, int size = 16) {
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    return Texture2D::createWithPixels(size, size, std::move(px));
}

// A sprite without a picture, sized by its texture rectangle and shown as a flat area of its
// colour. `at` is its centre: 200 x 200 at (200, 200) covers 100 to 300 both ways.
RefPtr<Sprite> box(Color3B color, float w, float h, Vec2 at) {
    auto s = Sprite::create();
    s->setTextureRect(Rect(0, 0, w, h));
    s->setColor(color);
    s->setPosition(at);
    return s;
}

// The usual course of a test: SetUp gives a fresh scene over a blue ground, the test adds nodes,
// run() hands the scene to the Director, capture() draws it and the pixels are compared.
class RenderTest : public ::testing::Test {
  protected:
    // The surface goes with the suite, so that other suites of the program can open their own.
    static void TearDownTestSuite() {
        Director::shared().reset();
        holder().platform.reset();
        // Without this, offscreen() would take the closed surface for a failed attempt and keep
        // returning null.
        holder().tried = false;
    }

    // Also called by hand at the start of each round in tests that loop over cases. Each call
    // starts from a reset Director and a new scene but reuses the open surface, so it has to work
    // twice in a row.
    void SetUp() override {
        Director::shared().reset();
        // The design size equals the size of the captured picture, so a design point and a pixel
        // are the same thing and at() needs no scaling.
        Director::shared().setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        Director::shared().setAnimationInterval(1.0 / 30);
        setLogToStderr(false);
        _gl = offscreen();
        // The skip leaves SetUp here, with no scene made. GoogleTest then passes over the test
        // body but still runs TearDown, which therefore must not use _gl or _scene.
        if (!_gl) GTEST_SKIP() << "no offscreen OpenGL ES 2 here: " << holder().error;
        _gl->installCaptureHandler();
        _scene = Scene::create();
        // The blue ground is what many probes expect where nothing else is drawn. Tests that judge
        // text or effects remove it and lay down a ground of their own.
        _scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    }
    void TearDown() override {
        Director::shared().reset();
        // Hooks set by the tests write to vectors local to the test body, so none may stay
        // installed for the next test.
        setLogHook(nullptr);
        setLogToStderr(true);
    }

    // Draws one frame with a capture and reads the PNG back.
    Image capture(const std::string& name) {
        std::string path = ::testing::TempDir() + "render_" + name + ".png";
        // A picture left by an earlier run must not be taken for this one if the capture fails.
        std::remove(path.c_str());
        bool reported = false, ok = false;
        // The callback writes to this function's locals by reference, so its answer has to arrive
        // through the tick below, before the function returns.
        Director::shared().captureScreen(path, [&](bool success, const std::string&) {
            reported = true;
            ok = success;
        });
        // The order matters: the request is made first, the frame drawn next fulfils it, and the
        // tick after that delivers the answer. A tick of 0 moves no time, so a running transition
        // stays where the test put it.
        _gl->drawFrame();
        Director::shared().tick(0);
        // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which
        // a function returning an Image cannot do.
        EXPECT_TRUE(reported);
        EXPECT_TRUE(ok);
        Image img;
        EXPECT_TRUE(img.initWithPngFile(path));
        EXPECT_EQ(img.getWidth(), 1280);
        EXPECT_EQ(img.getHeight(), 720);
        return img;
    }

    void run() { Director::shared().runWithScene(_scene); }

    // Borrowed from the holder, which closes the surface only after the suite's last test.
    SdlPlatform* _gl = nullptr;
    // The fixture object is destroyed after its test, so this reference is gone before the suite
    // closes the surface.
    RefPtr<Scene> _scene;
};

// One point to check: `what` names it in the failure message, so that a failing line in a table of
// probes can be told from the others.
struct Probe {
    const char* what;
    Vec2 at;
    Rgba expected;
};

void checkProbes(const Image& img, const std::vector<Probe>& probes, int tolerance = 3) {
    // A probe that fails does not stop the rest, so one run shows every wrong point of a picture.
    for (const Probe& p : probes) EXPECT_TRUE(near(at(img, p.at.x, p.at.y), p.expected, tolerance)) << p.what;
}

TEST_F(RenderTest, SpritesFollowPositionAnchorScaleRotationFlipTintAndCascade) {
    auto tex = quadrantTexture();
    _scene->addChild(box(Color3B::RED, 200, 200, {200, 200}));

    // The scaled picture covers 536 to 664 across and 296 to 424 up. Each quarter is 64 wide, so
    // the quarter centres lie 32 from the middle, at 568 and 632 across and 328 and 392 up, which
    // is where the probes look.
    auto plain = Sprite::createWithTexture(tex);  // 128 x 128 after scaling, centred on (600, 360)
    plain->setScale(2);
    plain->setPosition(600, 360);
    _scene->addChild(plain);

    auto turned = Sprite::createWithTexture(tex);  // quarter turn clockwise
    turned->setScale(2);
    turned->setRotation(90);
    turned->setPosition(900, 360);
    _scene->addChild(turned);

    auto flipped = Sprite::createWithTexture(tex);
    flipped->setScale(2);
    flipped->setFlippedX(true);
    flipped->setPosition(600, 600);
    _scene->addChild(flipped);

    // Not scaled, so it covers 900 to 964 by 520 to 584. Its red quarter has its middle at (916,
    // 568) and its white one at (948, 536).
    auto anchored = Sprite::createWithTexture(tex);  // bottom-left corner at (900, 520)
    anchored->setAnchorPoint({0, 0});
    anchored->setPosition(900, 520);
    _scene->addChild(anchored);

    // The tint multiplies the picture's colour, and a white picture makes the result the tint
    // itself.
    auto tinted = Sprite::createWithTexture(flatTexture(Color4B::WHITE));
    tinted->setScale(4);
    tinted->setColor(Color3B{255, 128, 0});
    tinted->setPosition(1150, 600);
    _scene->addChild(tinted);

    // Half opacity reaches the child through the cascade: white over blue.
    auto parent = Node::create();
    // The switch sits on the parent, the node that passes its opacity on. At 128 of 255 about half
    // the white lies over the blue ground: red and green come to 128 and blue stays 255.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    parent->addChild(box(Color3B::WHITE, 100, 100, {1150, 200}));
    _scene->addChild(parent);
    // Without cascade the parent's opacity does not reach it.
    auto opaqueParent = Node::create();
    opaqueParent->setOpacity(128);
    opaqueParent->addChild(box(Color3B::WHITE, 100, 100, {1150, 400}));
    _scene->addChild(opaqueParent);

    run();
    Image img = capture("sprites");
    checkProbes(img, {
                         {"background", {50, 50}, {0, 0, 255}},
                         {"red box", {200, 200}, {255, 0, 0}},
                         {"red box edge inside", {295, 295}, {255, 0, 0}},
                         {"outside red box", {310, 200}, {0, 0, 255}},
                         {"plain top-left", {568, 392}, {255, 0, 0}},
                         {"plain top-right", {632, 392}, {0, 255, 0}},
                         {"plain bottom-left", {568, 328}, {0, 0, 255}},
                         {"plain bottom-right", {632, 328}, {255, 255, 255}},
                         {"turned: top-left went top-right", {932, 392}, {255, 0, 0}},
                         {"turned: top-right went bottom-right", {932, 328}, {0, 255, 0}},
                         {"turned: bottom-left went top-left", {868, 392}, {0, 0, 255}},
                         {"flipped: green on the left", {568, 632}, {0, 255, 0}},
                         {"flipped: red on the right", {632, 632}, {255, 0, 0}},
                         {"anchored: red at its top-left", {916, 568}, {255, 0, 0}},
                         {"anchored: white at its bottom-right", {948, 536}, {255, 255, 255}},
                         {"tinted", {1150, 600}, {255, 128, 0}},
                         {"cascaded half opacity", {1150, 200}, {128, 128, 255}},
                         {"no cascade", {1150, 400}, {255, 255, 255}},
                     });
}

TEST_F(RenderTest, ShaderProgramsFromTheDemoPackChangeTheColours) {
    FileUtils::shared().setSearchPaths({ZEFINA_DEMO_DATA});
    auto gray = GLProgram::createWithFilenames("gray.vsh", "gray.fsh");
    auto invert = GLProgram::createWithFilenames("invert.vsh", "invert.fsh");
    ASSERT_TRUE(gray && gray->hasSources());
    ASSERT_TRUE(invert && invert->hasSources());

    // Three clearly different channels, so that grey, inverted and untouched results cannot be
    // mistaken for each other. Inverting gives 255 - 200 = 55, 255 - 60 = 195 and 255 - 20 = 235.
    const Color4B source(200, 60, 20, 255);
    auto grey = Sprite::createWithTexture(flatTexture(source));
    grey->setScale(8);
    grey->setPosition(300, 360);
    grey->setGLProgram(gray);
    _scene->addChild(grey);
    auto inverted = Sprite::createWithTexture(flatTexture(source));
    inverted->setScale(8);
    inverted->setPosition(700, 360);
    inverted->setGLProgram(invert);
    _scene->addChild(inverted);
    // Added after the two sprites with programs of their own, it shows that their programs do not
    // stay in force for a sprite that sets none.
    auto normal = Sprite::createWithTexture(flatTexture(source));
    normal->setScale(8);
    normal->setPosition(1000, 360);
    _scene->addChild(normal);

    run();
    Image img = capture("programs");
    Rgba g = at(img, 300, 360);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // 59.8 + 35.22 + 2.28 = 97.3, cut to 97. The tolerance of 3 in the check leaves room for
    // rounding in the shader.
    const int luminance = static_cast<int>(0.299 * 200 + 0.587 * 60 + 0.114 * 20);
    EXPECT_NEAR(g.r, luminance, 3);
    EXPECT_TRUE(near(at(img, 700, 360), {55, 195, 235}));
    EXPECT_TRUE(near(at(img, 1000, 360), {200, 60, 20}));
}

TEST_F(RenderTest, ProgramThatDoesNotCompileDrawsWithTheDefaultAndSaysSo) {
    std::vector<std::string> lines;
    // The hook must be in place before the first drawing of the sprite, or the message looked for
    // below could be missed.
    setLogHook([&](std::string_view l) { lines.emplace_back(l); });
    auto broken = GLProgram::createWithSources("this is not GLSL", "nor this", "broken");
    auto s = Sprite::createWithTexture(flatTexture(Color4B(10, 200, 30, 255)));
    s->setScale(8);
    s->setPosition(640, 360);
    s->setGLProgram(broken);
    _scene->addChild(s);
    run();
    Image img = capture("broken_program");
    EXPECT_TRUE(near(at(img, 640, 360), {10, 200, 30}));
    int mentions = 0;
    // Each comparison adds 0 or 1, so this counts the lines that name the program in quotes.
    for (const auto& l : lines) mentions += l.find("\"broken\"") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

// Counts pixels of a rectangle (design coordinates) that match a predicate.
template <class Pred>
int countPixels(const Image& img, Rect r, Pred pred) {
    // Both ranges leave out their upper end, and the bounds are cut to whole pixels: from 100.6 to
    // 199.4 the loop reads 100 to 198. A rectangle without area gives 0.
    int n = 0;
    for (int y = int(r.getMinY()); y < int(r.getMaxY()); ++y)
        for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x) n += pred(at(img, float(x), float(y)));
    return n;
}

TEST_F(RenderTest, LabelDrawsEachLetterWithOutlineAndItsOwnColour) {
    std::vector<std::string> lines;
    setLogHook([&](std::string_view l) { lines.emplace_back(l); });
    FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
    _scene->removeAllChildren();
    // Black instead of the fixture's blue, so that half-covered edge pixels are only darker
    // versions of the letter or outline colour and miss the strict colour tests below.
    _scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));

    // The game's font is not in the data: an installed Japanese font stands in.
    auto label = Label::createWithTTF("日本語", "FONTS/GenShinGothic-P-Medium.ttf", 100);
    ASSERT_TRUE(label);
    label->setAnchorPoint({0, 0});
    label->setPosition(100, 300);
    label->enableOutline(Color4B::RED, 4);
    // Colours the middle one of three glyphs, leaving a neighbour on each side to show that the
    // colour does not spread.
    label->getLetter(1)->setColor(Color3B::GREEN);
    _scene->addChild(label);
    auto second = Label::createWithTTF("日本", "FONTS/GenShinGothic-P-Medium.ttf", 100);
    second->setAnchorPoint({0, 0});
    second->setPosition(100, 100);
    _scene->addChild(second);

    run();
    Image img = capture("label");
    const auto& glyphs = label->getLayout().glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    // A glyph's cell is given relative to the label's bottom-left corner. Adding the position is
    // enough only because the labels here have anchor (0, 0) and neither scale nor rotation.
    auto cellOf = [&](const Label& l, size_t i) {
        Rect c = l.getLayout().glyphs()[i].cell;
        return Rect(l.getPositionX() + c.origin.x, l.getPositionY() + c.origin.y, c.size.width,
                    c.size.height);
    };
    auto white = [](Rgba p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    auto green = [](Rgba p) { return p.g > 220 && p.r < 40 && p.b < 40; };
    auto red = [](Rgba p) { return p.r > 220 && p.g < 40 && p.b < 40; };
    for (size_t i : {size_t(0), size_t(2)}) {
        EXPECT_GT(countPixels(img, cellOf(*label, i), white), 200) << "letter " << i << " fill";
        EXPECT_EQ(countPixels(img, cellOf(*label, i), green), 0) << "letter " << i;
    }
    EXPECT_GT(countPixels(img, cellOf(*label, 1), green), 200) << "the coloured letter";
    // Besides being green, the letter must show no white at all, which would mean that the label's
    // own colour was drawn there too.
    EXPECT_EQ(countPixels(img, cellOf(*label, 1), white), 0) << "the coloured letter";
    EXPECT_GT(countPixels(img, cellOf(*label, 0), red), 100) << "outline";
    EXPECT_EQ(countPixels(img, cellOf(*second, 0), red), 0) << "no outline asked for";
    EXPECT_GT(countPixels(img, cellOf(*second, 0), white), 200);

    // Both labels use the same missing font, one with an outline and one without, yet a single
    // line is expected. No earlier test of the suite draws with this font; one placed before this
    // that did would use up the announcement.
    int fallbackLines = 0;
    for (const auto& l : lines)
        fallbackLines += l.find("GenShinGothic-P-Medium.ttf\" not found in the data; drawing it with") !=
                         std::string::npos;
    EXPECT_EQ(fallbackLines, 1) << "the stand-in font is announced once";
}

TEST_F(RenderTest, ProgressBarShowsItsPictureUpToThePercentage) {
    auto bar = ProgressBar::create(box(Color3B::WHITE, 400, 50, {0, 0}));
    bar->setPosition(640, 360);  // spans x 440..840
    bar->setPercentage(25);      // up to x 540
    _scene->addChild(bar);
    run();
    Image img = capture("progress");
    // The probes at 535 and 545 lie 5 pixels either side of the edge at 540. One percent of the
    // bar is 4 pixels, so a fill wrong by 2 percent already fails.
    checkProbes(img, {{"filled", {460, 360}, {255, 255, 255}},
                      {"filled end", {535, 360}, {255, 255, 255}},
                      {"past the fill", {545, 360}, {0, 0, 255}},
                      {"far past", {800, 360}, {0, 0, 255}}});
}

TEST_F(RenderTest, CrossFadeLaysTheIncomingSceneOverTheOutgoingByProgress) {
    auto redScene = Scene::create();
    redScene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    // This test runs scenes of its own; the fixture's scene is never shown.
    Director::shared().runWithScene(redScene);
    auto blueScene = Scene::create();
    blueScene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    // Overlapping halves of the incoming scene must not show through each other.
    blueScene->addChild(box(Color3B::GREEN, 200, 200, {640, 360}));
    Director::shared().replaceScene(blueScene, 1.0f);
    // The tick of 0 starts the transition without using up any of it, so the next one brings a
    // fade of 1 second to exactly a quarter.
    Director::shared().tick(0);
    Director::shared().tick(0.25);
    ASSERT_TRUE(Director::shared().isInTransition());
    Image img = capture("crossfade");
    // At a quarter, red keeps 255 * 0.75 = 191 and the incoming colour adds 64. If the box and its
    // background were faded one after the other, the middle would come out near (143, 64, 48); the
    // expected blue of 0 shows that the incoming scene is blended as one picture.
    checkProbes(img, {{"quarter of the way", {100, 100}, {191, 0, 64}},
                      {"incoming box over its own background", {640, 360}, {191, 64, 0}}});
}

TEST_F(RenderTest, RenderTextureKeepsTheBottomRowFirstAndShowsUpright) {
    auto rt = RenderTexture::create(100, 100);
    ASSERT_TRUE(rt);
    auto lower = box(Color3B::RED, 100, 50, {50, 25});  // the target's lower half
    // Drawing into the texture happens between begin and end, and the pixels are read only after
    // end. The black clear gives the upper half a known, opaque value.
    rt->beginWithClear(Color4B(0, 0, 0, 255));
    rt->visitNode(lower);
    rt->end();
    const auto& px = rt->getTexture()->getPixels();
    ASSERT_EQ(px.size(), 100u * 100 * 4);
    // Rows are counted from the bottom here: x = 50 in row 10 starts at byte (10 * 100 + 50) * 4 =
    // 4200.
    auto pixel = [&](int x, int row) { return &px[(size_t(row) * 100 + size_t(x)) * 4]; };
    EXPECT_EQ(pixel(50, 10)[0], 255) << "row 10 from the bottom is red";
    EXPECT_EQ(pixel(50, 90)[0], 0) << "row 90 from the bottom is black";
    EXPECT_EQ(pixel(50, 90)[3], 255);

    // On screen the texture covers y 310 to 410. The probe at 330 is 20 above its lower edge, in
    // the red half; the one at 390 is 80 above it, in the black half. Shown upside down, the two
    // would change places.
    rt->setPosition(640, 360);
    _scene->addChild(rt);
    run();
    Image img = capture("render_texture");
    checkProbes(img, {{"red below", {640, 330}, {255, 0, 0}}, {"black above", {640, 390}, {0, 0, 0}}});
}

TEST_F(RenderTest, GridNodeLaysTilesAtTheirShuffledPlaces) {
    auto grid = GridNode::create();
    grid->addChild(box(Color3B::RED, 640, 720, {320, 360}));
    grid->addChild(box(Color3B::GREEN, 640, 720, {960, 360}));
    _scene->addChild(grid);
    // Two columns and one row split the 1280 wide scene into tiles of 640, one for each box. The
    // offsets move the left tile right by its width and the right tile left by the same, so they
    // trade places.
    grid->activateGrid({2, 1});
    grid->setTileOffset(0, 0, {640, 0});
    grid->setTileOffset(1, 0, {-640, 0});
    run();
    Image swapped = capture("grid_swapped");
    checkProbes(swapped, {{"left shows the right tile", {300, 360}, {0, 255, 0}},
                          {"right shows the left tile", {1000, 360}, {255, 0, 0}}});

    // With the grid off the tile offsets no longer count and the children show where they really
    // stand.
    grid->deactivateGrid();
    Image normal = capture("grid_off");
    checkProbes(normal, {{"left", {300, 360}, {255, 0, 0}}, {"right", {1000, 360}, {0, 255, 0}}});
}

TEST_F(RenderTest, ParticlesDrawAtTheirPlacesInTheirColour) {
    ParticleConfig c;
    // A tenth of a second at a rate of 100 would allow ten particles; the limit of one keeps the
    // picture to a single square. Its life of 10 seconds keeps it there for the capture, and equal
    // start and end colours make its age irrelevant.
    c.maxParticles = 1;
    c.emissionRate = 100;
    c.life = 10;
    c.startSize = 60;
    c.startColor = {1, 1, 0, 1};
    c.endColor = {1, 1, 0, 1};
    c.sourcePosition = {640, 360};
    auto ps = ParticleSystem::createWithConfig(c);
    ASSERT_TRUE(ps);
    _scene->addChild(ps);
    run();
    ps->update(0.1f);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    Image img = capture("particles");
    // The particle is 60 wide, reaching 30 from its centre at most along each axis, so the point
    // 60 to the right lies outside.
    checkProbes(img, {{"particle", {640, 360}, {255, 255, 0}}, {"outside it", {700, 360}, {0, 0, 255}}});
}

TEST_F(RenderTest, CaptureThatCannotBeWrittenReportsFailureAndLeavesNoFile) {
    run();
    const std::string path = ::testing::TempDir() + "no/such/folder/shot.png";
    // `ok` starts as true, so only a callback that really reports failure can make the later check
    // pass.
    bool reported = false, ok = true;
    Director::shared().captureScreen(path, [&](bool success, const std::string&) {
        reported = true;
        ok = success;
    });
    EXPECT_FALSE(reported) << "the answer comes on a later tick";
    _gl->drawFrame();
    Director::shared().tick(0);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(ok);
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

TEST_F(RenderTest, ScrollViewShowsItsContentOnlyInsideItsWindowWhenClipping) {
    struct Case {
        bool clipping;
        Rgba above;  // a point above the view's window, inside its content
    };
    for (const Case& c : {Case{true, {0, 0, 255}}, Case{false, {255, 0, 0}}}) {
        // GoogleTest has already called SetUp once; calling it per case replaces that scene and
        // lets no node of the last case reach the next picture.
        SetUp();
        auto view = ScrollView::create(Size(400, 200));
        view->setPosition(100, 100);  // window x 100..500, y 100..300
        view->setClippingToBounds(c.clipping);
        view->setInnerContainerSize(Size(400, 600));
        view->getContainer()->addChild(box(Color3B::RED, 400, 600, {200, 300}));
        // Offset (0, 0) puts the content's bottom-left corner on the window's, so the content
        // covers y 100 to 700. The point at y 400 is above the window's top at 300 but still in
        // the content: blue when clipped, red when not.
        view->setContentOffset(Vec2(0, 0));
        _scene->addChild(view);
        run();
        Image img = capture(c.clipping ? "scroll_clipped" : "scroll_unclipped");
        checkProbes(img, {{"inside the window", {300, 200}, {255, 0, 0}},
                          {"right of the window", {550, 200}, {0, 0, 255}},
                          {"above the window", {300, 400}, c.above}});
        TearDown();
    }
}

TEST_F(RenderTest, SliderShowsBarProgressAndBallAtItsPercentage) {
    // The three parts are, in order, the bar, its progress and the ball. Each has its own colour,
    // so a probe tells which of them lies on top.
    auto slider = Slider::create(box(Color3B::WHITE, 400, 20, {0, 0}), box(Color3B::GREEN, 400, 20, {0, 0}),
                                 box(Color3B::RED, 20, 20, {0, 0}));
    ASSERT_TRUE(slider);
    slider->setAnchorPoint({0, 0});
    slider->setPosition(440, 350);  // bar x 440..840, y 350..370
    slider->setPercent(25);         // progress up to x 540, ball centred there
    _scene->addChild(slider);
    run();
    Image img = capture("slider");
    // The ball is 20 wide around x 540 and covers 530 to 550. The point at 470 is progress over
    // the bar, and 600 is past both, where the bar shows again.
    checkProbes(img, {{"progress", {470, 360}, {0, 255, 0}},
                      {"ball", {540, 360}, {255, 0, 0}},
                      {"bar past the ball", {600, 360}, {255, 255, 255}},
                      {"bar's end", {835, 360}, {255, 255, 255}},
                      {"beside the bar", {420, 360}, {0, 0, 255}}});
}

TEST_F(RenderTest, CaptureIsReportedOnTheMainThreadAtTheNextTickAfterTheFileIsWritten) {
    run();
    const std::string path = ::testing::TempDir() + "render_reported.png";
    std::remove(path.c_str());
    bool reported = false, ok = false, fileThere = false;
    std::thread::id thread;
    Director::shared().captureScreen(path, [&](bool success, const std::string& p) {
        reported = true;
        ok = success;
        thread = std::this_thread::get_id();
        // The file is opened inside the callback itself. Checking it after the tick would not show
        // that it was complete at the moment success was reported.
        fileThere = Image().initWithPngFile(p);
    });
    // A tick before the drawing must leave the request waiting: neither answer it nor drop it,
    // since the frame drawn next still has to fulfil it.
    Director::shared().tick(0);
    EXPECT_FALSE(reported) << "nothing is drawn yet";
    _gl->drawFrame();
    EXPECT_FALSE(reported) << "drawing does not answer by itself";
    Director::shared().tick(0);
    ASSERT_TRUE(reported);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fileThere) << "the picture is complete when success is reported";
    EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(RenderTest, FrameStatisticsAreDrawnInTheBottomLeftCornerOnlyWhenOn) {
    run();
    // Draws a frame and counts light pixels in a strip 400 wide and 40 high. OpenGL reads from the
    // bottom-left corner, so (0, 0) is the very corner the statistics use. The blue ground has no
    // red or green and is not counted.
    auto lightPixelsInCorner = [&] {
        _gl->drawFrame();  // into the offscreen surface, which is the design size
        std::vector<uint8_t> px(size_t(400) * 40 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 400, 40, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4) n += px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 200;
        return n;
    };
    Director::shared().setDisplayStats(false);
    EXPECT_EQ(lightPixelsInCorner(), 0);
    Director::shared().setDisplayStats(true);
    EXPECT_GT(lightPixelsInCorner(), 100);
    // Turning them off again must also wipe what was drawn: a strip not repainted would still hold
    // the light pixels.
    Director::shared().setDisplayStats(false);
    EXPECT_EQ(lightPixelsInCorner(), 0);
}

TEST_F(RenderTest, StandInFontIsAnnouncedOncePerMissingFontName) {
    std::vector<std::string> lines;
    setLogHook([&](std::string_view l) { lines.emplace_back(l); });
    FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
    // The painter lives as long as the GL context, for the whole program: these names appear in no
    // other test, so their announcements are all here.
    struct Case {
        const char* font;
        float size;
        int outline;
    };
    // Sizes and outlines vary under the same two names, so a painter that announced each size or
    // outline separately would report a font more than once.
    const Case cases[] = {
        {"FONTS/AozoraMinchoMedium.ttf", 30, 0},
        {"FONTS/AozoraMinchoMedium.ttf", 60, 0},
        {"FONTS/AozoraMinchoMedium.ttf", 30, 2},
        {"FONTS/GenShinGothic-Monospace-Heavy.ttf", 40, 0},
        {"FONTS/GenShinGothic-Monospace-Heavy.ttf", 40, 3},
    };
    float y = 50;
    for (const Case& c : cases) {
        auto l = Label::createWithTTF("名探偵", c.font, c.size);
        ASSERT_TRUE(l) << c.font;
        if (c.outline) l->enableOutline(Color4B::RED, c.outline);
        // The five labels land at y 170, 290, 410, 530 and 650, all inside the 720 high scene, so
        // that each one is really drawn.
        l->setPosition(640, y += 120);
        _scene->addChild(l);
    }
    run();
    capture("fonts_first");
    // The second picture checks that a later frame does not announce the fonts again.
    capture("fonts_again");
    for (const char* font : {"FONTS/AozoraMinchoMedium.ttf", "FONTS/GenShinGothic-Monospace-Heavy.ttf"}) {
        int announced = 0;
        const std::string line =
            std::string("font: \"") + font + "\" not found in the data; drawing it with /";
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix without scanning the whole line.
        for (const auto& l : lines) announced += l.rfind(line, 0) == 0;
        EXPECT_EQ(announced, 1) << font;
    }
}

// Text in a missing font is measured in the installed font that draws it: Latin letters in it keep
// their own widths instead of the fixed advances used when there is no font at all.
TEST_F(RenderTest, TextInAMissingFontIsMeasuredInItsStandIn) {
    FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
    const char* font = "FONTS/MeasuredStandInGothic.ttf";
    std::string found = "x";
    FontFace* face = FontFace::forFontFile(font, &found);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(found, "");  // the stand-in is not a file of the data
    const float size = 40;
    float expected = 0;
    for (char32_t c : U"Line") expected += face->advance(c, size);
    auto l = Label::createWithTTF("Line", font, size);
    ASSERT_TRUE(l);
    EXPECT_NEAR(l->getContentSize().width, expected, 1.0f);
    // Four letters at a full 40 each would be 160 wide. The bound of 144 rejects such a width even
    // if the sum above were wrong in the same way.
    EXPECT_LT(l->getContentSize().width, 4 * size * 0.9f);
}

TEST_F(RenderTest, SpritesOfOnePictureInARowGoOutInOneDrawCall) {
    struct Case {
        const char* what;
        int pictures;  // sprites take these in turn
        int maxDrawCalls;
    };
    const Case cases[] = {
        {"one picture", 1, 2},  // the background layer, then every sprite
        {"two pictures in turn", 2, 201},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<RefPtr<Texture2D>> pictures;
        for (int i = 0; i < c.pictures; ++i)
            pictures.push_back(flatTexture(Color4B(uint8_t(50 * i), 200, 0, 255)));
        for (int i = 0; i < 200; ++i) {
            auto s = Sprite::createWithTexture(pictures[size_t(i % c.pictures)]);
            // The remainders keep the centres within 10 to 1269 across and 10 to 709 up. Every
            // sprite has its own place and angle, so the shared call must also hold for differing
            // transforms.
            s->setPosition(float(10 + (i * 6) % 1260), float(10 + (i * 7) % 700));
            s->setRotation(float(i));
            _scene->addChild(s);
        }
        run();
        // Counted over one whole frame, not the changed rectangles of the last case's picture.
        _gl->getRenderer().invalidate();
        _gl->drawFrame();
        const GlRenderer::Stats& stats = _gl->getRenderer().getStats();
        EXPECT_EQ(stats.quads, 201) << c.what;
        EXPECT_LE(stats.drawCalls, c.maxDrawCalls) << c.what;
        EXPECT_GE(stats.drawCalls, c.pictures == 1 ? 1 : 200) << c.what;
        TearDown();
    }
}

TEST_F(RenderTest, LabelShadowFallsAtItsOffsetWhileGlowAndOutlineAreCentredOnTheLetters) {
    FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
    _scene->removeAllChildren();
    _scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    auto shadowed = Label::createWithTTF("口口", "FONTS/GenShinGothic-P-Medium.ttf", 120);
    ASSERT_TRUE(shadowed);
    shadowed->setAnchorPoint({0, 0});
    shadowed->setPosition(100, 400);
    // Design coordinates grow upwards, so a height of -12 puts the shadow below the letters.
    shadowed->enableShadow(Color4B::RED, Size(12, -12));
    _scene->addChild(shadowed);
    auto glowing = Label::createWithTTF("口口", "FONTS/GenShinGothic-P-Medium.ttf", 120);
    glowing->setAnchorPoint({0, 0});
    glowing->setPosition(100, 100);
    glowing->enableGlow(Color4B::GREEN);
    _scene->addChild(glowing);
    auto plain = Label::createWithTTF("口口", "FONTS/GenShinGothic-P-Medium.ttf", 120);
    plain->setAnchorPoint({0, 0});
    plain->setPosition(700, 100);
    _scene->addChild(plain);
    auto outlined = Label::createWithTTF("口口", "FONTS/GenShinGothic-P-Medium.ttf", 120);
    outlined->setAnchorPoint({0, 0});
    outlined->setPosition(700, 400);
    outlined->enableOutline(Color4B::RED, 10);
    _scene->addChild(outlined);
    run();
    Image img = capture("shadow_glow");
    // The label's box widened by 30 on every side, to take in the shadow, glow and outline that
    // reach beyond the letters.
    auto area = [](const Label& l) {
        return Rect(l.getPositionX() - 30, l.getPositionY() - 30, l.getContentSize().width + 60,
                    l.getContentSize().height + 60);
    };
    auto red = [](Rgba p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    // The limit for green is much lower than the one for red because a glow fades outwards, and
    // its faint parts should count too.
    auto green = [](Rgba p) { return p.g > 60 && p.r < 60 && p.b < 60; };
    auto white = [](Rgba p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    EXPECT_GT(countPixels(img, area(*shadowed), red), 300) << "shadow";
    EXPECT_GT(countPixels(img, area(*shadowed), white), 300) << "the letters over their shadow";
    EXPECT_EQ(countPixels(img, area(*shadowed), green), 0);
    EXPECT_GT(countPixels(img, area(*glowing), green), 300) << "glow";
    EXPECT_GT(countPixels(img, area(*glowing), white), 300) << "the letters in their glow";
    EXPECT_EQ(countPixels(img, area(*plain), red) + countPixels(img, area(*plain), green), 0) << "plain";
    // The shadow lies right of and below the letters: the middle of its visible part is offset
    // that way from the middle of the letters.
    auto centre = [&](const Rect& r, auto pred) {
        // The average position of the matching pixels. With no match it returns the origin instead
        // of dividing by zero; for the shadow, glow and letters the counts above have already
        // required hundreds of pixels.
        Vec2 sum;
        int n = 0;
        for (int y = int(r.getMinY()); y < int(r.getMaxY()); ++y)
            for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x)
                if (pred(at(img, float(x), float(y)))) sum = sum + Vec2(float(x), float(y)), ++n;
        return n ? Vec2(sum.x / float(n), sum.y / float(n)) : Vec2();
    };
    Vec2 shadow = centre(area(*shadowed), red), letters = centre(area(*shadowed), white);
    // The letters hide part of the shadow, so the middle of what remains visible is not exactly 12
    // away. The test asks only for the direction and at least 4 pixels.
    EXPECT_GT(shadow.x, letters.x + 4) << "shadow to the right";
    EXPECT_LT(shadow.y, letters.y - 4) << "shadow below";
    // Glow and outline are centred on their letters (a wide glow once sat twice its width too high).
    Vec2 glow = centre(area(*glowing), green), glowLetters = centre(area(*glowing), white);
    EXPECT_NEAR(glow.x, glowLetters.x, 3);
    EXPECT_NEAR(glow.y, glowLetters.y, 3);
    Vec2 ring = centre(area(*outlined), red), ringLetters = centre(area(*outlined), white);
    EXPECT_NEAR(ring.x, ringLetters.x, 2);
    EXPECT_NEAR(ring.y, ringLetters.y, 2);
}

// A glyph with a letter of its own once drew its glow right before its fill, over the glyph drawn
// before it, and the glows of neighbours added up where they overlapped (bright blotches on the
// letter of challenge). Each label below sets two glyphs close together, the second moved onto the
// first; above it the first glyph alone is the reference.
TEST_F(RenderTest, GlowOfANeighbourNeverCoversAGlyphAndOverlappingGlowsDoNotAddUp) {
    FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
    struct Case {
        const char* what;
        std::vector<int> ownLetters;  // glyphs that are letters of their own
        bool fadingIn = false;        // drawn as the incoming scene of a cross-fade, nearly done
    };
    const Case cases[] = {
        {"the second glyph a letter of its own", {1}},
        {"both glyphs letters of their own", {0, 1}},
        {"the first glyph a letter of its own", {0}},
        {"fading in", {1}, true},
    };
    for (const Case& c : cases) {
        SetUp();
        _scene->removeAllChildren();
        _scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
        // Both labels start at x 200 and differ only in height, so a pixel of the pair and its
        // counterpart in the reference are the same distance from their label's corner.
        auto make = [&](const char* text, float y) {
            auto l = Label::createWithTTF(text, "FONTS/GenShinGothic-P-Medium.ttf", 120);
            l->setAnchorPoint({0, 0});
            l->setPosition(200, y);
            l->enableGlow(Color4B::GREEN);
            _scene->addChild(l);
            return l;
        };
        auto alone = make("口", 450);
        auto pair = make("口口", 150);
        ASSERT_TRUE(alone && pair);
        for (int i : c.ownLetters) pair->getLetter(i)->setColor(Color3B::WHITE);
        // The second glyph a third of a glyph to the left: its glow lies over the first glyph's right
        // side, and the two glows overlap between them.
        Sprite* second = pair->getLetter(1);
        second->setPositionX(second->getPositionX() - 40);
        if (c.fadingIn) {
            // A scene must be running before it can be faded out, so an empty one goes first. At
            // 0.999 of a 1 second fade the incoming scene is nearly at full strength, so the
            // colour limits still hold, yet it is still drawn by way of the transition.
            Director::shared().runWithScene(Scene::create());
            Director::shared().replaceScene(_scene, 1.0f);
            Director::shared().tick(0);
            Director::shared().tick(0.999);
            ASSERT_TRUE(Director::shared().isInTransition());
        } else {
            run();
        }
        Image img = capture("glow_neighbours");
        const float dy = 300;  // from the pair up to the reference
        auto white = [](Rgba p) { return p.r > 220 && p.g > 220 && p.b > 220; };
        int refWhite = 0, covered = 0, brightest = 0;
        for (int y = 100; y < 320; ++y)
            for (int x = 150; x < 420; ++x) {
                const Rgba ref = at(img, float(x), float(y) + dy);
                if (!white(ref)) {
                    // Takes the strongest glow around the single glyph. Pixels with red or blue in
                    // them are mixtures with a white letter edge and would raise the maximum
                    // falsely.
                    if (ref.r < 40 && ref.b < 40) brightest = std::max(brightest, ref.g);  // glow alone
                    continue;
                }
                ++refWhite;
                // Wherever the reference is white, the pair must be white at the point 300 lower.
                // A neighbour's glow laid over the glyph would turn it greenish and be counted.
                covered += !white(at(img, float(x), float(y)));
            }
        EXPECT_GT(refWhite, 500) << c.what << ": the first glyph is there";
        EXPECT_EQ(covered, 0) << c.what << ": pixels of the first glyph covered by its neighbour's glow";
        // Glow alone (not under a letter's edge): never stronger where two glows overlap.
        int brighter = 0;
        // This range goes further right than the one above, to 520, because it must also take in
        // the glow around the second glyph.
        for (int y = 100; y < 320; ++y)
            for (int x = 150; x < 520; ++x) {
                const Rgba p = at(img, float(x), float(y));
                // A margin of 6 over the strongest single glow allows for rounding; two glows
                // added together where they overlap would exceed it.
                brighter += p.r < 40 && p.b < 40 && p.g > brightest + 6;
            }
        EXPECT_GT(brightest, 100) << c.what << ": the reference glows";
        EXPECT_EQ(brighter, 0) << c.what << ": glow pixels stronger than one glow";
        TearDown();
    }
}

// An effect that is not at full strength went out in four passes with three flushes, also where
// no two of its quads overlap (the Next arrow pulsing alone every frame). There one plain pass
// draws it: the very pixels of the bands, in fewer draw calls. Where the quads overlap, the bands
// stay.
TEST_F(RenderTest, EffectWhoseQuadsDoNotOverlapDrawsThePixelsOfTheBandsInFewerDrawCalls) {
    FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
    struct Case {
        const char* what;
        const char* text;
        bool shadow = false;   // a see-through shadow instead of the glow
        float moveSecond = 0;  // the second glyph made a letter of its own and moved right so far
        float rotation = 0;
        bool overlapping = false;
    };
    const Case cases[] = {
        {"the Next arrow alone", "▼"},
        {"two glyphs set apart", "口　　口"},
        {"a see-through shadow of two glyphs set apart", "口　　口", true},
        {"a letter of its own moved away from its neighbour", "口口", false, 300},
        {"two glyphs set apart, turned", "口　　口", false, 0, 30},
        {"neighbours whose glows overlap", "口口", false, 0, 0, true},
        {"a letter of its own moved onto its neighbour", "口口", false, -40, 0, true},
    };
    for (const Case& c : cases) {
        SetUp();
        TextPainter& painter = _gl->getRenderer().getTextPainter();
        // Puts the switch back when the round ends, also when an ASSERT leaves the test early. The
        // painter lives on with the surface, so a setting left behind would reach later tests.
        struct OnePassAgain {
            TextPainter& painter;
            ~OnePassAgain() { painter.setEffectsAlwaysInBands(false); }
        } onePassAgain{painter};
        _scene->removeAllChildren();
        _scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
        auto label = Label::createWithTTF(c.text, "FONTS/GenShinGothic-P-Medium.ttf", 120);
        ASSERT_TRUE(label) << c.what;
        label->setAnchorPoint({0, 0});
        label->setPosition(200, 300);
        label->setRotation(c.rotation);
        if (c.shadow)
            label->enableShadow(Color4B(255, 0, 0, 128), Size(10, -10));
        else
            label->enableGlow(Color4B::GREEN);
        // The letter is fetched only where the case asks for it, so that the other cases keep
        // their glyphs as plain parts of the label.
        if (c.moveSecond != 0) {
            Sprite* second = label->getLetter(1);
            ASSERT_TRUE(second) << c.what;
            second->setPositionX(second->getPositionX() + c.moveSecond);
        }
        _scene->addChild(label);
        run();
        struct Drawn {
            Image img;
            int drawCalls = 0;
        };
        // Draws the same scene one way or the other. The capture supplies the pixels; a second
        // frame, made invalid first, supplies the number of draw calls.
        auto draw = [&](bool bands) {
            painter.setEffectsAlwaysInBands(bands);
            Drawn d{capture(bands ? "effect_bands" : "effect_one_pass")};
            // Counted over one whole frame.
            _gl->getRenderer().invalidate();
            _gl->drawFrame();
            d.drawCalls = _gl->getRenderer().getStats().drawCalls;
            return d;
        };
        const Drawn bands = draw(true), plain = draw(false);
        int differing = 0, effect = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                const Rgba p = at(plain.img, float(x), float(y)), q = at(bands.img, float(x), float(y));
                // No tolerance here, unlike the probes elsewhere: one pass is only acceptable if
                // it gives exactly the pixels of the bands.
                differing += p.r != q.r || p.g != q.g || p.b != q.b;
                // Counts pixels that clearly show the effect, since two pictures without any would
                // also be equal. Over black the half-transparent red shadow reaches about 128,
                // well above the limit of 60.
                effect += (c.shadow ? p.r > 60 && p.g < 60 : p.g > 60 && p.r < 60) && p.b < 60;
            }
        EXPECT_GT(effect, 300) << c.what << ": the effect shows";
        EXPECT_EQ(differing, 0) << c.what << ": pixels that differ from the bands'";
        if (c.overlapping)
            EXPECT_EQ(plain.drawCalls, bands.drawCalls) << c.what << ": the bands stay";
        else
            EXPECT_LT(plain.drawCalls, bands.drawCalls) << c.what << ": one pass";
        TearDown();
    }
}

TEST_F(RenderTest, DrawingSurfaceHasTheBitsTheApplicationAskedFor) {
    // The test program's surface was made with the engine's default attributes, which are the
    // game's: 8 bits of each colour and alpha, 24 of depth, 8 of stencil.
    const GLContextAttrs asked;
    struct Case {
        const char* what;
        GLenum name;
        int atLeast;
    };
    const Case cases[] = {
        {"red", GL_RED_BITS, asked.redBits},       {"green", GL_GREEN_BITS, asked.greenBits},
        {"blue", GL_BLUE_BITS, asked.blueBits},    {"alpha", GL_ALPHA_BITS, asked.alphaBits},
        {"depth", GL_DEPTH_BITS, asked.depthBits}, {"stencil", GL_STENCIL_BITS, asked.stencilBits},
    };
    // The queries below describe the framebuffer that is bound, so the surface itself has to be
    // bound and not a texture target left over from drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (const Case& c : cases) {
        // A query that fails writes nothing, and -1 then fails the check. More bits than asked for
        // are accepted.
        GLint bits = -1;
        glGetIntegerv(c.name, &bits);
        EXPECT_GE(bits, c.atLeast) << c.what;
    }
}

TEST_F(RenderTest, DrawingAnUnchangedScreenAllocatesNothing) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted in this build";
    FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
    auto tex = quadrantTexture();
    // The scene mixes sprites of one picture, outlined, shadowed and glowing text, a recoloured
    // letter, a partly filled bar, a clipped view and the statistics, so that each of these ways
    // of drawing is held to the same rule.
    for (int i = 0; i < 50; ++i) {
        auto s = Sprite::createWithTexture(tex);
        s->setPosition(float(20 * i), 200);
        _scene->addChild(s);
    }
    auto label = Label::createWithTTF("名探偵ゼフィーナ", "FONTS/AozoraMinchoRegular.ttf", 40);
    label->enableOutline(Color4B::RED, 2);
    label->enableShadow();
    label->getLetter(2)->setColor(Color3B::GREEN);
    label->setPosition(640, 500);
    _scene->addChild(label);
    auto glowing = Label::createWithTTF("事件", "FONTS/GenShinGothic-P-Heavy.ttf", 60);
    glowing->enableGlow(Color4B::YELLOW);
    glowing->setPosition(640, 600);
    _scene->addChild(glowing);
    auto bar = ProgressBar::create(box(Color3B::WHITE, 400, 50, {0, 0}));
    bar->setPosition(640, 100);
    bar->setPercentage(40);
    _scene->addChild(bar);
    auto view = ScrollView::create(Size(300, 100));
    view->setClippingToBounds(true);
    view->getContainer()->addChild(box(Color3B::RED, 300, 400, {150, 200}));
    _scene->addChild(view);
    Director::shared().setDisplayStats(true);
    run();
    for (int i = 0; i < 3; ++i) _gl->drawFrame();  // pictures uploaded, glyphs made

    AllocationCounter counter;
    for (int i = 0; i < 10; ++i) _gl->drawFrame();
    // The count is taken before the statistics are turned off and the result is checked, so that
    // neither can add to it.
    const long allocations = counter.count();
    Director::shared().setDisplayStats(false);
    EXPECT_EQ(allocations, 0);
}

TEST_F(RenderTest, SecondSurfaceIsRefusedWhileOneIsOpen) {
    std::string error;
    // SetUp has already opened the suite's surface. This calls create directly instead of
    // offscreen(), which would just return the open one.
    EXPECT_EQ(SdlPlatform::create(SdlPlatform::Kind::Offscreen, error), nullptr);
    EXPECT_EQ(error, "a drawing surface is already open in this process");
    // The open one goes on drawing.
    run();
    checkProbes(capture("after_refusal"), {{"background", {640, 360}, {0, 0, 255}}});
}

TEST_F(RenderTest, EnlargedWhiteLetterNeverDarkensALightGround) {
    // Filtering at a letter's edge reads the atlas around it: white without coverage there, so
    // white text over a light ground only ever lightens it (no dark fringe).
    FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
    _scene->removeAllChildren();
    _scene->addChild(LayerColor::create(Color4B(200, 200, 200, 255)));
    auto label = Label::createWithTTF("永遠", "FONTS/GenShinGothic-P-Medium.ttf", 40);
    ASSERT_TRUE(label);
    // An uneven scale and a slight turn make the letter's edges fall between the atlas's pixels,
    // so that filtering really mixes in their surroundings. The two glyphs come to about 264 by
    // 132, well inside the area examined.
    label->setScale(3.3f);
    label->setRotation(7);
    label->setPosition(640, 360);
    _scene->addChild(label);
    run();
    Image img = capture("enlarged_letter");
    int darker = 0, white = 0;
    for (int y = 200; y < 520; ++y)
        for (int x = 440; x < 840; ++x) {
            Rgba p = at(img, float(x), float(y));
            // The ground is 200, and 3 is allowed for rounding. One darker channel is enough to
            // count the pixel.
            darker += p.r < 197 || p.g < 197 || p.b < 197;
            white += p.r > 250;
        }
    EXPECT_GT(white, 2000) << "the letters are there";
    EXPECT_EQ(darker, 0);
}

TEST_F(RenderTest, HostFrameOfAStillScreenAllocatesNothing) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted in this build";
    // The whole frame of the host: events, script, clock, drawing.
    struct StillApp : Application {
        RefPtr<Scene> scene;
        bool applicationDidFinishLaunching() override {
            Director::shared().runWithScene(scene);
            return true;
        }
    } app;
    _scene->addChild(box(Color3B::RED, 200, 200, {640, 360}));
    app.scene = _scene;
    HostRunner::Settings settings;
    settings.seconds = 100;
    HostRunner runner(*_gl, app, std::move(settings));
    ASSERT_TRUE(runner.launch());
    // The first frames may allocate while things are set up; they run before the counter exists.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(runner.frame());
    AllocationCounter counter;
    for (int i = 0; i < 10; ++i) runner.frame();
    EXPECT_EQ(counter.count(), 0);
}

TEST(Letterbox, DesignAreaIsShownWholeAndCentred) {
    struct Case {
        int w, h;
        Rect viewport;
    };
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {1920, 1080, {0, 0, 1920, 1080}},
        {1000, 1000, {0, 218, 1000, 563}},  // bars above and below
        {2000, 720, {360, 0, 1280, 720}},   // bars left and right
    };
    for (const Case& c : cases) {
        // The picture is scaled by the smaller of the two ratios and centred. For 1000 x 1000 that
        // is 1000 / 1280 = 0.78125, giving a height of 562.5 and a margin of 218.75, held as whole
        // pixels 563 and 218. For 2000 x 720 the scale is 1 and (2000 - 1280) / 2 = 360 stays free
        // at each side.
        Rect vp = letterboxViewport(c.w, c.h, {1280, 720});
        EXPECT_EQ(vp, c.viewport) << c.w << " x " << c.h;
    }
    Rect vp = letterboxViewport(2000, 720, {1280, 720});
    EXPECT_EQ(drawableToDesign({360, 0}, vp, {1280, 720}), Vec2(0, 0));
    // The way back takes off the margin and undoes the scale: (1000 - 360) / 1 = 640.
    EXPECT_EQ(drawableToDesign({1000, 360}, vp, {1280, 720}), Vec2(640, 360));
    Rect square = letterboxViewport(1000, 1000, {1280, 720});
    Vec2 top = drawableToDesign({500, square.getMaxY()}, square, {1280, 720});
    EXPECT_NEAR(top.x, 640, 0.01);
    // The viewport is in whole pixels, so its top edge may miss 720 by a fraction; the wider
    // tolerance allows for that.
    EXPECT_NEAR(top.y, 720, 1.5);
}

TEST(Letterbox, WindowPointsReachDesignCoordinatesAndTheBarsTakeNoTouches) {
    struct Case {
        const char* what;
        Size window, drawable;
        Vec2 point;  // window points, y down
        bool inside;
        Vec2 design;
    };
    const Case cases[] = {
        {"same size, top-left corner", {1280, 720}, {1280, 720}, {0, 0}, true, {0, 720}},
        {"same size, centre", {1280, 720}, {1280, 720}, {640, 360}, true, {640, 360}},
        {"half size", {640, 360}, {640, 360}, {160, 270}, true, {320, 180}},
        {"high density: drawable twice the points", {640, 360}, {1280, 720}, {160, 270}, true, {320, 180}},
        {"wide window: left bar", {2000, 720}, {2000, 720}, {100, 360}, false, {-260, 360}},
        {"wide window: picture's left edge", {2000, 720}, {2000, 720}, {360, 720}, true, {0, 0}},
        {"wide window: right bar", {2000, 720}, {2000, 720}, {1700, 360}, false, {1340, 360}},
        {"tall window: bar above", {1000, 1000}, {1000, 1000}, {500, 100}, false, {640, 872.18f}},
        {"tall window: inside", {1000, 1000}, {1000, 1000}, {500, 500}, true, {640, 360}},
        {"tall high-density window: inside", {500, 500}, {1000, 1000}, {250, 250}, true, {640, 360}},
    };
    for (const Case& c : cases) {
        Vec2 out;
        // Window points run downwards and design points upwards. At half size, (160, 270) is 90
        // above the bottom of a 360 high window, and doubled that gives (320, 180). `out` is
        // filled even for a point on a bar: x 100 with a margin of 360 gives -260, outside the
        // picture, and the answer is false.
        EXPECT_EQ(windowToDesign(c.point, c.window, c.drawable, {1280, 720}, out), c.inside) << c.what;
        EXPECT_NEAR(out.x, c.design.x, 1.5) << c.what;
        EXPECT_NEAR(out.y, c.design.y, 1.5) << c.what;
    }
    Vec2 out;
    // A window can have no size at all, and the call must then simply answer false. What it leaves
    // in `out` is not checked.
    EXPECT_FALSE(windowToDesign({1, 1}, {0, 0}, {0, 0}, {1280, 720}, out)) << "a window without area";
}

}  // namespace
