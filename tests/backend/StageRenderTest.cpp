// Offscreen drawing of an adventure scene with placeholder pictures: background, portrait, splash,
// mention window and the black cover land where the stage puts them.

#include "engine/scene/Sprite.h"
#include "game/app/SceneFactory.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/ColorManager.h"
#include "tests/backend/OffscreenStageTest.h"

namespace {

constexpr Rgb kWine{120, 30, 30}, kCyan{0, 255, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0},
    kBlack{0, 0, 0};

class StageRenderTest : public OffscreenStageTest {
  protected:
    void SetUp() override {
        OffscreenStageTest::SetUp();
        if (IsSkipped()) return;
        eng::TextureCache::shared().addTexture(placeholderPicture(1280, 720, kWine), "BG_Render.png");
        eng::TextureCache::shared().addTexture(placeholderPicture(100, 100, kGreen), "SP_Render.png");
        addPlaceholderFrame("Taeko_basic.png", placeholderPicture(300, 500, kCyan));
    }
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
    scene->presentMentionWindow(eng::Sprite::createWithTexture(placeholderPicture(160, 160, kYellow)), 0);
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
