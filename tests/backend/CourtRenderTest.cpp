// Offscreen drawing of a court scene with placeholder pictures: the panels, tables, side views and
// centre portrait land where the court stage puts them, for each of the three views.

#include <string>

#include "game/stage/Character.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/SideView.h"
#include "tests/backend/OffscreenStageTest.h"

namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kCyan{0, 255, 255},
    kMagenta{255, 0, 255}, kOrange{255, 128, 0}, kBlack{0, 0, 0};

class CourtRenderTest : public OffscreenStageTest {
  protected:
    void SetUp() override {
        OffscreenStageTest::SetUp();
        if (IsSkipped()) return;

        // The dining set: a red, a green and a blue panel, each with a yellow table 200 high along
        // its bottom edge.
        auto& textures = eng::TextureCache::shared();
        textures.addTexture(placeholderPicture(1280, 720, kRed), "Court_light/CBG_Dining_Left.png");
        textures.addTexture(placeholderPicture(1280, 720, kGreen), "Court_light/CBG_Dining_Center.png");
        textures.addTexture(placeholderPicture(1280, 720, kBlue), "Court_light/CBG_Dining_Right.png");
        for (const char* side : {"Left", "Center", "Right"})
            textures.addTexture(placeholderPicture(1280, 720, kYellow, 200),
                                std::string("Court_light/CTB_") + side + ".png");
        // Side views drawn facing left: orange on the left half, magenta on the right.
        addPlaceholderFrame("Hikari_side_plain_basic.png",
                            placeholderPicture(200, 400, kOrange, -1, &kMagenta));
        addPlaceholderFrame("Shuto_side_plain_basic.png",
                            placeholderPicture(200, 400, kOrange, -1, &kMagenta));
        addPlaceholderFrame("Hikari_basic.png", placeholderPicture(300, 500, kCyan));
    }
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
