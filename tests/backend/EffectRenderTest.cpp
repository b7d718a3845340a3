// Offscreen drawing of the effects with placeholder pictures: a court attack frame covers the view
// under the tables, and a group of black panels lies over the stage and the splash, one panel
// going when its remover runs.

#include <string>
#include <vector>

#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/EffectManager.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "tests/backend/OffscreenStageTest.h"

namespace {

// Within a test each kind of picture has colours of its own, so a sampled pixel tells which layer
// is in front there.
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kCyan{0, 255, 255},
    kMagenta{255, 0, 255}, kOrange{255, 128, 0};

// w x h pixels, clear but for the columns x0..x1 in `colour`.
eng::RefPtr<eng::Texture2D> columnPicture(int w, int h, int x0, int x1, Rgb colour) {
    // Zero bytes make every pixel transparent, so the layers below show wherever no column is
    // painted. The loop stops before x1, which lets neighbouring pictures share a bound: 0-426,
    // 426-854 and 854-1280 meet without gap or overlap.
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = x0; x < x1; ++x) {
            // Four bytes per pixel, row after row: in a 1280 wide picture the pixel at x = 426, y
            // = 1 starts at byte (1280 + 426) * 4 = 6824.
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(colour.r), p[1] = uint8_t(colour.g), p[2] = uint8_t(colour.b), p[3] = 255;
        }
    return eng::Texture2D::createWithPixels(w, h, std::move(px));
}

// Effects are started by number, so the name is first looked up in the manager's own map. The
// tests then need no numbers of their own.
void play(const char* name) {
    EffectManager* manager = EffectManager::getInstance();
    manager->callEffect(manager->getEffectNameIntMap().at(name));
}

class EffectRenderTest : public OffscreenStageTest {};

TEST_F(EffectRenderTest, AttackFrameCoversTheViewUnderItsTable) {
    auto& textures = eng::TextureCache::shared();
    for (const char* side : {"Left", "Center", "Right"}) {
        textures.addTexture(placeholderPicture(1280, 720, kGreen),
                            std::string("Court_light/CBG_Dining_") + side + ".png");
        textures.addTexture(placeholderPicture(1280, 720, kYellow, 200),
                            std::string("Court_light/CTB_") + side + ".png");
    }
    // Shuto's twelve frames: orange on the left half, magenta on the right.
    for (const std::string& file :
         EffectManager::frameFileNames("ruvo-btleffect153_0%d.png", "ruvo-btleffect153_%d.png", 1, 12))
        textures.addTexture(placeholderPicture(640, 480, kOrange, -1, &kMagenta), file);

    eng::RefPtr<CourtGraphicLayer> stage =
        CourtGraphicLayer::createCourtGraphicLayer(CourtPositionCenter, CourtTypeDining);
    eng::RefPtr<CourtScene> scene = CourtScene::createCourtScene(stage.get(), nullptr);
    scene->setStartsStoredScreenplay(false);
    stage->visibleBG(true);
    stage->visibleTable(true);
    eng::Director::shared().runWithScene(scene.get());
    // Runs a frame with no time passing, so the scene is on the screen before the effect starts.
    eng::Director::shared().tick(0);

    play("AttackShuto");
    // Half a second lands in the middle of the attack, while a frame is still showing.
    eng::Director::shared().advance(0.5);
    eng::Image attack = capture("attack");
    // The 640 x 480 frame at double size: 1280 x 960 around the view's centre, the whole screen.
    EXPECT_TRUE(is(attack, 20, 700, kOrange));
    // These two points lie 20 pixels either side of the screen's middle. The picture changes
    // colour at its column 320, which double size puts at x = 640, so a shifted or differently
    // scaled frame would fail here.
    EXPECT_TRUE(is(attack, 620, 400, kOrange));
    EXPECT_TRUE(is(attack, 660, 400, kMagenta));
    EXPECT_TRUE(is(attack, 1260, 700, kMagenta));
    // Heights count from the bottom edge, so y = 60 is inside the table's 200 rows.
    EXPECT_TRUE(is(attack, 640, 60, kYellow)) << "the table stays in front";

    // Brings the total to 1.3 s after the start, by which time the effect must have ended and
    // given the panel back.
    eng::Director::shared().advance(0.8);
    eng::Image after = capture("after");
    EXPECT_TRUE(is(after, 20, 700, kGreen)) << "the panel shows its own picture again";
    EXPECT_TRUE(is(after, 1260, 400, kGreen));
}

TEST_F(EffectRenderTest, BlackPanelsLieOverTheSplashAndGoOneByOne) {
    auto& textures = eng::TextureCache::shared();
    textures.addTexture(placeholderPicture(1280, 720, kRed), "BG_Red.png");
    // Only the lower 360 rows are painted. Samples at y = 600 therefore see past the splash to the
    // background, and those at y = 100 meet the splash itself.
    textures.addTexture(placeholderPicture(1280, 720, kYellow, 360), "SP_Low.png");
    textures.addTexture(columnPicture(1280, 720, 0, 426, kBlue), "EF_E1C0_Black_1.png");
    textures.addTexture(columnPicture(1280, 720, 426, 854, kGreen), "EF_E1C0_Black_2.png");
    textures.addTexture(columnPicture(1280, 720, 854, 1280, kCyan), "EF_E1C0_Black_3.png");

    eng::RefPtr<MultiLayerScene> scene =
        MultiLayerScene::createWithLayers(GraphicLayer::createGraphicLayer("BG_Red.png").get(), nullptr);
    scene->setStartsStoredScreenplay(false);
    eng::Director::shared().runWithScene(scene.get());
    eng::Director::shared().tick(0);
    // The splash is up before the panels are played, so the check at y = 100 shows that they lie
    // over it.
    scene->setSplash("SP_Low.png");

    play("ThreeBlacksA");
    eng::Image shown = capture("panels");
    // The sample columns 200, 640 and 1100 fall one in each panel: below 426, between 426 and 854,
    // and from 854 on.
    EXPECT_TRUE(is(shown, 200, 600, kBlue));
    EXPECT_TRUE(is(shown, 640, 100, kGreen)) << "over the splash";
    EXPECT_TRUE(is(shown, 1100, 600, kCyan));

    play("RemoveBlackA2");
    // Gives the removal 0.6 s to finish before the picture is taken.
    eng::Director::shared().advance(0.6);
    eng::Image removed = capture("removed");
    EXPECT_TRUE(is(removed, 640, 600, kRed)) << "the background shows where the middle panel was";
    EXPECT_TRUE(is(removed, 640, 100, kYellow)) << "and the splash below it";
    // The outer panels must still be there: the remover takes the middle one alone, not the whole
    // group.
    EXPECT_TRUE(is(removed, 200, 600, kBlue));
    EXPECT_TRUE(is(removed, 1100, 600, kCyan));
}

}  // namespace
