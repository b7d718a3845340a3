/*
 * Checks the court stage as a 3840 by 720 layer of three places, each 1280 wide, which is moved
 * left to bring one of them into view. Panels, characters and tables share that layer and are told
 * apart by their z-order, and tests count the layer's children to show that a new set replaces the
 * old one. The character tests follow what happens to a place's occupant when another takes over,
 * including how long its sprite sheet stays in the shared frame cache. Most tests start from a
 * bare stage in a running scene, and log lines serve as evidence of steps that leave no other
 * trace.
 */
#include <string>
#include <vector>

#include "CourtTestSupport.h"
#include "engine/cache/SpriteFrameCache.h"
#include "game/stage/Character.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/SideView.h"

namespace {

// Character numbers as createSideView and createChara take them; the frame names in the tests
// begin with the matching name, so 11 goes with "Dizedazu_side_plain_basic.png".
constexpr int kHikari = 0, kShuto = 8, kDizedazu = 11;

class CourtStageTest : public CourtTest {
  protected:
    // A bare stage in a running scene.
    CourtGraphicLayer* runningStage() {
        eng::Scene* scene = runPlainScene();
        eng::RefPtr<CourtGraphicLayer> stage = CourtGraphicLayer::create();
        scene->addChild(stage.get());
        // The local reference ends here, but the scene holds the stage as its child, so the plain
        // pointer stays good as long as the scene keeps it.
        return stage.get();
    }

    // The pictures of the stage other than the unused background of the adventure stage.
    static std::vector<eng::Sprite*> stagePictures(const CourtGraphicLayer* stage) {
        std::vector<eng::Sprite*> pictures;
        // Characters are children of the stage too, but they are not sprites themselves and fail
        // the cast. What is left is 3 pictures for a set without tables and 6 for the dining set.
        for (const eng::RefPtr<eng::Node>& child : stage->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
                sprite && sprite != stage->getBackground())
                pictures.push_back(sprite);
        return pictures;
    }
};

TEST_F(CourtStageTest, PanelsOfEachCourtType) {
    struct Case {
        int type;
        std::string prefix;
        bool tables;
    };
    // The last type, 7, is none of the named ones: it falls back to a prefix without a place name
    // and has no tables.
    const Case cases[] = {
        {CourtTypeDining, "Court_light/CBG_Dining_", true},
        {CourtTypeBus, "Court_light/CBG_Bus_", false},
        {CourtTypeTrain, "Court_light/CBG_Train_", false},
        {CourtTypeHospital, "Court_light/CBG_Hospital_", false},
        {CourtTypeHospitalNight, "Court_light/CBG_Hospital_Night_", false},
        {7, "Court_light/CBG_", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The counts of one at the end of the loop depend on this. The prefix for type 7,
        // "Court_light/CBG_", is also the start of the other five, so their older lines would be
        // counted with it.
        logLines.clear();
        CourtGraphicLayer* stage = runningStage();
        stage->prepareBG(c.type);
        EXPECT_EQ(stage->getCourtType(), c.type);
        struct Panel {
            eng::Sprite* panel;
            eng::Sprite* table;
            const char* side;
            float x;
        };
        // Centres of three neighbouring pictures 1280 wide: 640, then 640 + 1280 = 1920, then 1920
        // + 1280 = 3200.
        const Panel panels[] = {{stage->getBGLeft(), stage->getTableLeft(), "Left.png", 640},
                                {stage->getBGCenter(), stage->getTableCenter(), "Center.png", 1920},
                                {stage->getBGRight(), stage->getTableRight(), "Right.png", 3200}};
        for (const Panel& p : panels) {
            ASSERT_NE(p.panel, nullptr);
            EXPECT_EQ(p.panel->getPictureName(), c.prefix + p.side);
            EXPECT_EQ(p.panel->getPosition(), eng::Vec2(p.x, 360));
            EXPECT_EQ(p.panel->getLocalZOrder(), 0);
            EXPECT_TRUE(p.panel->isVisible());
            if (!c.tables) {
                // Without tables the getter gives null, not a hidden sprite.
                EXPECT_EQ(p.table, nullptr);
                continue;
            }
            ASSERT_NE(p.table, nullptr);
            EXPECT_EQ(p.table->getPictureName(), std::string("Court_light/CTB_") + p.side);
            EXPECT_EQ(p.table->getPosition(), eng::Vec2(p.x, 360));
            // Panels lie at 0, characters at 1 and tables at 2, so a character is drawn in front
            // of the background and behind the table.
            EXPECT_EQ(p.table->getLocalZOrder(), 2);
            EXPECT_TRUE(p.table->isVisible());
        }
        EXPECT_EQ(logsMentioning("basicFileName = " + c.prefix), 1u);
        EXPECT_EQ(logsMentioning("bgRight = " + c.prefix + "Right.png"), 1u);
    }
}

TEST_F(CourtStageTest, NewSetReplacesThePanelsAndTablesOfTheEarlierOne) {
    eng::Scene* scene = runPlainScene();
    // The intermediate scene's stage: the view at the right, the dining set loaded but hidden.
    eng::RefPtr<CourtGraphicLayer> stage =
        CourtGraphicLayer::createCourtGraphicLayer(CourtPositionRight, CourtTypeDining);
    scene->addChild(stage.get());
    // The right place is two widths along, so the layer moves by -2 * 1280.
    EXPECT_EQ(stage->getPosition(), eng::Vec2(-2560, 0));
    // Three panels and three tables exist already, though nothing shows them until prepareBG runs.
    EXPECT_EQ(stagePictures(stage.get()).size(), 6u);
    for (eng::Sprite* picture : stagePictures(stage.get())) EXPECT_FALSE(picture->isVisible());

    stage->prepareBG(CourtTypeBus);
    const std::vector<eng::Sprite*> pictures = stagePictures(stage.get());
    ASSERT_EQ(pictures.size(), 3u) << "the dining panels and tables are gone";
    for (eng::Sprite* picture : pictures) {
        EXPECT_TRUE(picture->isVisible());
        // Finding the prefix at position 0 means that the name starts with it.
        EXPECT_EQ(picture->getPictureName().rfind("Court_light/CBG_Bus_", 0), 0u)
            << picture->getPictureName();
    }
    EXPECT_EQ(stage->getTableLeft(), nullptr);
    // A new set leaves the view where it was, and the current background is the new right panel
    // rather than the removed one.
    EXPECT_EQ(stage->getCurrentBG(), stage->getBGRight());

    // The second call repeats the same type. It has to replace the set as well, or the count would
    // come to 12.
    stage->prepareBG(CourtTypeDining);
    stage->prepareBG(CourtTypeDining);
    EXPECT_EQ(stagePictures(stage.get()).size(), 6u);
}

TEST_F(CourtStageTest, SwitchViewSlidesInHalfASecondAndInstantJumps) {
    CourtGraphicLayer* stage = runningStage();
    EXPECT_EQ(stage->getContentSize(), eng::Size(3840, 720));
    EXPECT_EQ(stage->getViewPosition(), CourtPositionLeft);
    EXPECT_EQ(stage->getPosition(), eng::Vec2(0, 0));

    stage->switchView(CourtPositionCenter);
    // The logical position changes at once, while the layer itself takes half a second to follow.
    EXPECT_EQ(stage->getViewPosition(), CourtPositionCenter);
    run(0.25);
    // Sine in-out: half way at half time, slower at the ends.
    EXPECT_NEAR(stage->getPositionX(), -640, 30);
    run(0.2);
    // At 0.45 s of 0.5 s the sine curve has covered (1 - cos(0.9 * pi)) / 2 = 0.976 of the way,
    // about -1249. A linear slide would be at -1152 and fail here.
    EXPECT_LT(stage->getPositionX(), -1240);
    EXPECT_GT(stage->getPositionX(), -1280);
    run(0.1);
    EXPECT_EQ(stage->getPosition(), eng::Vec2(-1280, 0));
    // In the layer's own coordinates: 1280 to the left edge of the middle place plus half a width,
    // 640.
    EXPECT_EQ(stage->getCurrentCenter(), eng::Vec2(1920, 360));

    stage->switchViewInstant(CourtPositionRight);
    EXPECT_EQ(stage->getPosition(), eng::Vec2(-2560, 0));
    EXPECT_EQ(stage->getCurrentCenter(), eng::Vec2(3200, 360));

    // A jump in the middle of a slide stays where it jumped.
    stage->switchView(CourtPositionLeft);
    run(0.2);
    // The slide to the left still has 0.3 s to go. If the jump did not stop it, the layer would
    // end at 0 after the next 0.5 s.
    stage->switchViewInstant(CourtPositionCenter);
    run(0.5);
    EXPECT_EQ(stage->getPosition(), eng::Vec2(-1280, 0));

    // 5 is not one of the three places, and the getters answer with a zero centre and a null
    // background.
    stage->setCourtPosition(5);
    EXPECT_EQ(stage->getCurrentCenter(), eng::Vec2(0, 0));
    EXPECT_EQ(stage->getCurrentBG(), nullptr);
}

TEST_F(CourtStageTest, PlacesStandAtTheEndsAndInTheMiddle) {
    addFrames({"Hikari_side_plain_basic.png", "Shuto_side_plain_basic.png", "Hikari_basic.png"});
    CourtGraphicLayer* stage = runningStage();
    // Nobody stands anywhere yet: the place operations do nothing.
    stage->mouthCenter();
    stage->blinkCenter();
    stage->mouthLeft();
    stage->changeRight(kShuto, 1);
    EXPECT_EQ(stage->getExpCenter(), 0);
    // Null on an empty place is accepted as well.
    stage->setLeftChara(nullptr);

    eng::RefPtr<SideView> left = SideView::createSideView(kHikari, 0, 0);
    eng::RefPtr<SideView> right = SideView::createSideView(kShuto, 0, 1);
    eng::RefPtr<Character> centre = Character::createChara(kHikari, 0);
    stage->setLeftChara(left.get());
    stage->setRightChara(right.get());
    stage->setCenterChara(centre.get());
    struct Case {
        eng::Node* node;
        eng::Vec2 at;
    };
    // The side characters stand on the layer's outer edges, 0 and 3840, and the central one in the
    // middle.
    for (const Case& c :
         {Case{left.get(), {0, 360}}, Case{right.get(), {3840, 360}}, Case{centre.get(), {1920, 360}}}) {
        EXPECT_EQ(c.node->getParent(), stage);
        EXPECT_EQ(c.node->getPosition(), c.at);
        EXPECT_EQ(c.node->getLocalZOrder(), 1);
    }
    EXPECT_EQ(stage->getLeftChara(), left.get());
    // The places were empty until now, so there was nobody to clean up.
    EXPECT_EQ(logsMentioning("_left chara clean up"), 0u);

    // A new occupant empties the old one, whose node stays until the scene ends.
    eng::RefPtr<SideView> next = SideView::createSideView(kHikari, 0, 0);
    stage->setLeftChara(next.get());
    EXPECT_EQ(stage->getLeftChara(), next.get());
    // The local reference keeps the replaced view alive, so its lost sprite and its unchanged
    // parent can both be read.
    EXPECT_EQ(left->getSprite(), nullptr);
    EXPECT_EQ(left->getParent(), stage);
    EXPECT_EQ(logsMentioning("_left chara clean up"), 1u);
    // Setting the one already standing there changes nothing.
    stage->setLeftChara(next.get());
    // If the setter cleaned up before comparing, it would empty the very view it is about to keep,
    // and the sprite would be null.
    EXPECT_NE(next->getSprite(), nullptr);
    EXPECT_EQ(next->getParent(), stage);
    EXPECT_EQ(logsMentioning("_left chara clean up"), 1u);
    eng::RefPtr<Character> nextCentre = Character::createChara(kHikari, 0);
    stage->setCenterChara(nextCentre.get());
    EXPECT_EQ(centre->getSprite(), nullptr);
    EXPECT_EQ(centre->getParent(), stage);
}

TEST_F(CourtStageTest, ReplacedSideViewKeepsTheSheetsUntilTheStageGoes) {
    auto& cache = eng::SpriteFrameCache::shared();
    eng::Scene* scene = runPlainScene();
    {
        eng::RefPtr<CourtGraphicLayer> stage = CourtGraphicLayer::create();
        scene->addChild(stage.get());
        // No frames are added by hand in this test, so those found below come from the sheet that
        // creating the side view loads.
        stage->setLeftChara(SideView::createSideView(kDizedazu, 0, 0).get());
        // Both views use the same sheet. Cleaning up the first one must not drop it from the
        // cache, or the second would have no frames to show.
        stage->setLeftChara(SideView::createSideView(kDizedazu, 0, 0).get());
        EXPECT_NE(cache.getSpriteFrameByName("Dizedazu_side_plain_basic.png"), nullptr);
        EXPECT_EQ(shownFrame(stage->getLeftChara()->getSprite()), "Dizedazu_side_plain_basic.png");
        // The scene gives up its reference here and the local one ends with the block, so the
        // stage and both of its side views are gone before the last check.
        stage->removeFromParent();
    }
    EXPECT_EQ(cache.getSpriteFrameByName("Dizedazu_side_plain_basic.png"), nullptr);
}

}  // namespace
