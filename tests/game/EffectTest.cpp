/*
 * Drives EffectManager's effects on adventure and court scenes and checks the scene tree, the
 * sounds, the log and the moment of the answer. An effect is reached in two ways: command() sends
 * its name through SymbolProcessor, which later answers the fixture's delegate, while play() looks
 * up the index and calls the manager directly. Effects unfold as run() moves the time on, so a
 * check depends on the sum of the runs before it. The answers and log lines pile up across
 * effects, which is why loops clear them before the next one.
 */
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "EffectTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/stage/GraphicLayer.h"

namespace {

// The four effects whose command waits a whole second.
const std::set<std::string> kLongWaits = {"BlackBG", "ReturnBG", "BlackFadeOut", "FadeInFromBlack"};

// The place of a name is its effect index, so WhiteFlash must stay at 0 and ScreenShake at 1. One
// name too many does not compile, but one too few leaves a null pointer at the end, which the
// loops below would take for a name.
const char* const kNames[EffectManager::kEffectCount] = {"WhiteFlash",
                                                         "ScreenShake",
                                                         "ShakeCharacter",
                                                         "StartTrainShake",
                                                         "StopTrainShake",
                                                         "BlackBG",
                                                         "ReturnBG",
                                                         "BlackBGInstant",
                                                         "ReturnBGInstant",
                                                         "ReturnAllBG",
                                                         "BlackFadeOut",
                                                         "FadeInFromBlack",
                                                         "BlackOutInstant",
                                                         "FromBlackInstant",
                                                         "RemoveSpeedline",
                                                         "BGSpeedLineBlue",
                                                         "BGSpeedLineRed",
                                                         "BGSpeedLineYellow",
                                                         "AttackZaveda",
                                                         "AttackDizedazu",
                                                         "AttackMirei",
                                                         "AttackShuto",
                                                         "AttackTaeko",
                                                         "AttackAgeo",
                                                         "AttackSarasa",
                                                         "AttackSakon",
                                                         "AttackZefina",
                                                         "AttackDare",
                                                         "AttackHikari",
                                                         "JudgementBG",
                                                         "Damaged",
                                                         "Hirameki",
                                                         "ConsolidatedLine",
                                                         "BlackWhiteBG",
                                                         "BlackWhiteSplash",
                                                         "InvertBG",
                                                         "GalaxyParticle",
                                                         "VisibleCharacter",
                                                         "InvisibleCharacter",
                                                         "GrayCharacter",
                                                         "PrepareThreeBlacksA",
                                                         "ThreeBlacksA",
                                                         "RemoveBlackA1",
                                                         "RemoveBlackA2",
                                                         "RemoveBlackA3",
                                                         "PrepareThreeBlacksB",
                                                         "ThreeBlacksB",
                                                         "RemoveBlackB1",
                                                         "RemoveBlackB2",
                                                         "RemoveBlackB3",
                                                         "PrepareZuroBlacks",
                                                         "BlackZuroPast",
                                                         "RemoveBlackZuro1",
                                                         "RemoveBlackZuro2",
                                                         "PoisonBlacks",
                                                         "RemovePoisonBlack1",
                                                         "RemovePoisonBlack2",
                                                         "SakonBlood",
                                                         "TwoBlacks",
                                                         "RemoveBlackLeft",
                                                         "RemoveBlackRight",
                                                         "AgeoSmoke",
                                                         "RemoveAgeoSmoke"};

// The white flashes in the scene: pictures of "white.png" at z 5.
size_t whiteFlashes(const eng::Node* scene) {
    size_t n = 0;
    // Only direct children of the scene are looked at. The z comparison is added as 0 or 1, so the
    // same picture at another z order does not count.
    for (const eng::RefPtr<eng::Node>& child : scene->getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
            sprite && sprite->getPictureName() == "white.png")
            n += child->getLocalZOrder() == MultiLayerScene::kOverlayZ;
    return n;
}

TEST_F(EffectTest, EveryNameHasItsIndexAndWaitAndTheCommandAnswersAfterIt) {
    EffectManager* manager = EffectManager::getInstance();
    const std::map<std::string, int> names = manager->getEffectNameIntMap();
    const std::vector<float> waits = manager->getDelayVector();
    // Both sizes are asserted before the loop because it reads waits[i] for each index up to
    // kEffectCount.
    ASSERT_EQ(names.size(), EffectManager::kEffectCount);
    ASSERT_EQ(waits.size(), EffectManager::kEffectCount);
    adventure();
    for (size_t i = 0; i < EffectManager::kEffectCount; ++i) {
        SCOPED_TRACE(kNames[i]);
        ASSERT_EQ(names.count(kNames[i]), 1u);
        EXPECT_EQ(names.at(kNames[i]), int(i));
        EXPECT_EQ(manager->getEffectNames()[i], kNames[i]);
        // The wait is looked for from both sides. BlackBG with 1.0 must be silent at 0.98 s and
        // have answered by 1.02 s; WhiteFlash with 0.1 must be silent at 0.08 s and have answered
        // by 0.12 s.
        const double wait = kLongWaits.count(kNames[i]) ? 1.0 : 0.1;
        EXPECT_FLOAT_EQ(waits[i], float(wait));

        // A fresh Answers drops the codes and times of the effect before, so that times[0] below
        // belongs to this one.
        answers = {};
        logLines.clear();
        command(kNames[i]);
        EXPECT_EQ(logsMentioning("method key = " + std::to_string(i)), 1u);
        // No tick lies between the command and this reading, so it is the time at which the wait
        // began.
        const double asked = eng::Director::shared().getTotalTime();
        run(wait - 0.02);
        EXPECT_TRUE(answers.codes.empty()) << "answered before the wait";
        run(0.04);
        ASSERT_EQ(answers.codes, std::vector<int>{ContinueTyping});
        // The tolerance is one and a half ticks of 10 ms: the answer may fall on the tick next to
        // the exact time, but not two ticks away.
        EXPECT_NEAR(answers.times[0] - asked, wait, 0.015);
    }
}

// An unknown name falls back to index 0, the white flash. The lookup minds upper and lower case,
// so "whiteflash" is unknown too.
TEST_F(EffectTest, AnUnknownNameFlashesWhiteAndAnswersAfterATenth) {
    MultiLayerScene* scene = adventure();
    for (const char* name : {"NoSuchEffect", "whiteflash", ""}) {
        SCOPED_TRACE(name);
        answers = {};
        logLines.clear();
        command(name);
        EXPECT_EQ(logsMentioning("method key = 0"), 1u);
        // Exactly one flash in each round also shows that the round before has left none behind.
        EXPECT_EQ(whiteFlashes(scene), 1u);
        EXPECT_EQ(playedEffects().back(), "SE_White_Flash.mp3");
        // The first 0.11 s pass the answer at 0.1 s while the flash is still up; the second bring
        // the total to 0.22 s, past the end of the flash.
        run(0.11);
        EXPECT_EQ(answers.codes, std::vector<int>{ContinueTyping});
        run(0.11);
        EXPECT_EQ(whiteFlashes(scene), 0u) << "the flash removes itself after 0.2 s";
    }
    // A lookup with operator[] of std::map would insert the unknown name with index 0 and flash
    // white just the same. Only the size of the map tells the two apart.
    EXPECT_EQ(EffectManager::getInstance()->getEffectNameIntMap().size(), EffectManager::kEffectCount)
        << "the manager's own map is not changed";
}

// Every effect on scenes that hold none of its targets: no portrait, no splash, a court stage
// without panels, and a scene that is not a play scene at all.
TEST_F(EffectTest, EveryEffectWithoutItsTargetDoesNothingAndGoesOn) {
    const struct {
        const char* what;
        // Builders rather than finished scenes, so that each scene is made in its own round, right
        // before it is run.
        std::function<eng::RefPtr<eng::Scene>()> build;
    } scenes[] = {
        {"adventure", createAdventureScene},
        {"court", createCourtScene},
        {"bare court stage",
         [] { return CourtScene::createCourtScene(CourtGraphicLayer::create().get(), nullptr); }},
        {"not a play scene", [] { return eng::Scene::create(); }},
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.what);
        runScene<eng::Scene>(s.build());
        // The effects follow one another on the same scene, so each also meets whatever the ones
        // before it have left there.
        for (const char* name : kNames) {
            SCOPED_TRACE(name);
            answers = {};
            command(name);
            // This passes the longest wait of 1.0 s, so one answer is due whichever effect was
            // asked for, and a second one would show as well.
            run(1.05);
            EXPECT_EQ(answers.codes, std::vector<int>{ContinueTyping});
        }
        // Gives actions that are still under way time to end on this scene before the next scene
        // replaces it.
        run(3.0);
    }
}

TEST_F(EffectTest, CourtEffectsOutsideTheCourtLogAndOnlyPlayTheirSound) {
    MultiLayerScene* scene = adventure();
    // Counted before the first effect; all the cases are compared with this one number, so a node
    // left by an earlier case would show in a later one too.
    const size_t stageChildren = scene->getGraphicLayer()->getChildrenCount();
    const struct {
        const char* name;
        const char* sound;  // "" for none
    } cases[] = {{"AttackZaveda", "SE_Attack_Zaveda.mp3"},
                 {"JudgementBG", "SE_Judgement_BG.mp3"},
                 {"Damaged", ""},
                 {"ConsolidatedLine", "SE_Consolidated_Line.mp3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        // Empties the record of sounds, so that the list below holds this effect's sound alone.
        // For "Damaged" the list must be empty: a sound of any kind fails the case.
        eng::Audio::shared().reset();
        play(c.name);
        EXPECT_EQ(logsMentioning("needs the court stage"), 1u);
        EXPECT_EQ(playedEffects(), std::string(c.sound).empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{c.sound});
        EXPECT_EQ(scene->getGraphicLayer()->getChildrenCount(), stageChildren);
    }
}

TEST_F(EffectTest, PortraitAndBackgroundEffectsInACourtSceneLogAndChangeNothing) {
    CourtScene* scene = court(CourtPositionCenter);
    for (const char* name :
         {"BlackWhiteBG", "InvertBG", "VisibleCharacter", "InvisibleCharacter", "GrayCharacter"}) {
        SCOPED_TRACE(name);
        logLines.clear();
        play(name);
        EXPECT_EQ(logsMentioning("found a court scene; nothing changed"), 1u);
        // A null program means that no shader was put on the background. In the adventure scene
        // BlackWhiteBG does set one, as the next test shows.
        EXPECT_EQ(scene->getCourtGraphicLayer()->getBackground()->getGLProgram(), nullptr);
    }
}

TEST_F(EffectTest, PortraitEffectsOnTheAdventurePortrait) {
    // The frames are added before the character is made from them; the court test below keeps the
    // same order.
    addFrames({"Taeko_basic.png", "Taeko_blink_2.png", "Taeko_blink_3.png"});
    MultiLayerScene* scene = adventure();
    GraphicLayer* stage = scene->getGraphicLayer();
    stage->setCharacter(2, 0);
    // One sprite is followed through all the effects, so they have to change this very sprite and
    // not put a new one in its place.
    eng::Sprite* face = stage->getCharacter()->getSprite();
    // Hiding comes first; on a portrait that is already visible, VisibleCharacter would have
    // nothing to show for itself.
    play("InvisibleCharacter");
    EXPECT_FALSE(face->isVisible());
    play("VisibleCharacter");
    EXPECT_TRUE(face->isVisible());
    play("GrayCharacter");
    EXPECT_NE(face->getGLProgram(), nullptr);
    play("BlackWhiteBG");
    EXPECT_NE(stage->getBackground()->getGLProgram(), nullptr);
}

// The samples follow the shake at 0.05, 0.1, 0.2 and 0.3 s: y at 16, y at -16, x at 16, then home.
// The last check uses equality instead of a tolerance, because even a small rest would add up over
// repeated shakes.
TEST_F(EffectTest, ScreenShakeEndsExactlyWhereTheSceneWas) {
    MultiLayerScene* scene = adventure();
    play("ScreenShake");
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"SE_Screen_Shake.mp3"});
    run(0.05);
    EXPECT_NEAR(scene->getPositionY(), 16, 0.01);
    run(0.05);
    EXPECT_NEAR(scene->getPositionY(), -16, 0.01);
    run(0.1);
    EXPECT_NEAR(scene->getPositionX(), 16, 0.01);
    run(0.1);
    EXPECT_EQ(scene->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
}

TEST_F(EffectTest, ShakeCharacterShakesThePersonInView) {
    CourtScene* scene = court(CourtPositionLeft);
    CourtGraphicLayer* stage = scene->getCourtGraphicLayer();
    // The view is at the left, where nobody stands, so this first call has no target.
    play("ShakeCharacter");
    EXPECT_EQ(stage->getNumberOfRunningActions(), 0u) << "nobody stands at the left: nothing moves";
    addFrames({"Taeko_basic.png", "Taeko_blink_2.png", "Taeko_blink_3.png"});
    // The temporary pointer ends with this statement, so the stage must keep a reference of its
    // own for the character to be there in the lines below.
    stage->setCenterChara(Character::createChara(2, 0).get());
    // The effect picks its person by the current view, so the view has to be at the centre before
    // the second call.
    stage->switchViewInstant(CourtPositionCenter);
    // Read before the shake starts: the offset of 4 and the final place are both measured from
    // here.
    const eng::Vec2 place = stage->getCenterChara()->getPosition();
    play("ShakeCharacter");
    run(0.05);
    EXPECT_NEAR(stage->getCenterChara()->getPositionY(), place.y + 4, 0.01);
    run(0.3);
    EXPECT_EQ(stage->getCenterChara()->getPosition(), place);
}

TEST_F(EffectTest, TrainSwayStopsWhereItHadBroughtTheStage) {
    MultiLayerScene* scene = adventure();
    // The sway moves the stage's slot inside the scene, whereas ScreenShake moves the scene
    // itself.
    eng::Node* slot = scene->getStageLayer();
    play("StartTrainShake");
    run(0.3);
    play("StopTrainShake");
    EXPECT_NEAR(slot->getPositionY(), 2, 0.01) << "half-way back down the first cycle";
    EXPECT_NEAR(slot->getPositionX(), 0, 0.01);
    // The height must still be 2 after two more seconds: the stop neither lets the sway go on nor
    // brings the stage back to 0.
    run(2.0);
    EXPECT_NEAR(slot->getPositionY(), 2, 0.01);
}

TEST_F(EffectTest, SecondStartTrainShakeWhileSwayingStartsNoSecondSway) {
    for (auto build : {createAdventureScene, createCourtScene}) {
        MultiLayerScene* scene = runScene(build());
        eng::Node* slot = scene->getStageLayer();
        play("StartTrainShake");
        run(0.1);
        // At this moment the slot is already displaced, so a second sway would start from a
        // shifted place and add its movement to the first.
        play("StartTrainShake");
        EXPECT_EQ(slot->getNumberOfRunningActions(), 1u);
        run(0.7);
        play("StopTrainShake");
        const eng::Vec2 stopped = slot->getPosition();
        run(3.0);
        EXPECT_EQ(slot->getPosition(), stopped) << "nothing sways on after the stop";
        // A single sway keeps |x| + |y| within 4 px, with 0.01 for rounding; a stop at (0, 2), for
        // instance, gives 2. Two sways added together could go beyond that.
        EXPECT_LE(std::abs(stopped.x) + std::abs(stopped.y), 4.01f);
    }
}

TEST_F(EffectTest, CourtBlackPanelBelongsToTheViewItWasMadeFor) {
    CourtScene* scene = court(CourtPositionCenter);
    CourtGraphicLayer* stage = scene->getCourtGraphicLayer();
    play("BlackBG");
    eng::Node* panel = stage->getChildByName("black_CENTER");
    ASSERT_NE(panel, nullptr);
    // The three views lie side by side, 1280 px each, so the middle of the centre view is 1280 +
    // 640 = 1920.
    EXPECT_EQ(panel->getPosition(), eng::Vec2(1920, 360));
    EXPECT_EQ(panel->getLocalZOrder(), 0);
    run(1.0);
    EXPECT_EQ(panel->getOpacity(), 255);

    stage->switchView(CourtPositionRight);
    // switchView takes time, unlike switchViewInstant, so the stage gets 0.6 s to arrive at the
    // right view before ReturnBG asks for the current one.
    run(0.6);
    play("ReturnBG");
    run(1.1);
    EXPECT_EQ(stage->getChildByName("black_CENTER"), panel) << "ReturnBG looks for black_RIGHT only";
    play("ReturnAllBG");
    run(0.05);
    // Seen half-way: after 0.05 s the panel is fading but still there, and after 0.15 s it is
    // gone.
    EXPECT_LT(panel->getOpacity(), 255);
    run(0.1);
    // Looked up by name and not through `panel`, which may point to a freed node once the stage
    // has let go of it.
    EXPECT_EQ(stage->getChildByName("black_CENTER"), nullptr);
}

TEST_F(EffectTest, BlackBGTwiceThenReturnBGTakesTheFirstPanelOnly) {
    MultiLayerScene* scene = adventure();
    GraphicLayer* stage = scene->getGraphicLayer();
    play("BlackBG");
    // Taken while it is the only panel. The second gets the same name "black", and from then on
    // the name alone cannot tell them apart.
    eng::Node* first = stage->getChildByName("black");
    play("BlackBGInstant");
    // A single entry in the list shows that BlackBG itself has played no sound.
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"SE_Black_BG_Instant.mp3"});
    run(1.0);
    play("ReturnBG");
    run(1.05);
    ASSERT_NE(stage->getChildByName("black"), nullptr);
    EXPECT_NE(stage->getChildByName("black"), first);
    // The panel that stays is fully opaque, so ReturnBG has not begun to fade it either.
    EXPECT_EQ(stage->getChildByName("black")->getOpacity(), 255);
}

TEST_F(EffectTest, SpeedLinesCoverTheViewAtTwiceTheirSizeOverAHiddenBackground) {
    const struct {
        const char* what;
        bool court;
        eng::Vec2 at;
    } cases[] = {{"adventure", false, {640, 360}}, {"court, right view", true, {3200, 360}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sheet holds 2400 / 480 = 5 frames, one above the other. It must be in the texture
        // cache before the effect asks for it by file name.
        pictures({"ruvo-btleffect149b.png"}, 640, 2400);
        GraphicLayer* stage =
            c.court ? court(CourtPositionRight)->getCourtGraphicLayer() : adventure()->getGraphicLayer();
        // The court stage has a background for each view, and the one behind the speed lines is
        // that of the view in sight.
        eng::Sprite* background =
            c.court ? static_cast<CourtGraphicLayer*>(stage)->getBGRight() : stage->getBackground();
        play("BGSpeedLineRed");
        auto* lines = stage->getChildByName<eng::Sprite>("bgSpeedline");
        ASSERT_NE(lines, nullptr);
        EXPECT_FALSE(background->isVisible());
        EXPECT_EQ(lines->getPosition(), c.at);
        // A frame of 640 x 480 at scale 2 is 1280 x 960, which covers the whole 1280 x 720 view.
        EXPECT_EQ(lines->getScale(), 2.0f);
        EXPECT_EQ(lines->getContentSize(), eng::Size(640, 480));
        EXPECT_EQ(lines->getPictureName(), "ruvo-btleffect149b.png");
        std::vector<float> tops;
        // Shifts the samples to the middle of each 0.1 s frame, away from the moment of change:
        // 0.05 s reads 0, 0.15 s reads 480, 0.45 s reads 1920 and 0.55 s reads 0 again.
        run(0.05);
        for (int i = 0; i < 6; ++i, run(0.1)) tops.push_back(lines->getTextureRect().origin.y);
        EXPECT_EQ(tops, (std::vector<float>{0, 480, 960, 1440, 1920, 0})) << "five frames, round and round";
        play("RemoveSpeedline");
        // No time has passed since the call, so the lines must go and the background return within
        // the effect itself.
        EXPECT_EQ(stage->getChildByName("bgSpeedline"), nullptr);
        EXPECT_TRUE(background->isVisible());
    }
}

TEST_F(EffectTest, GalaxyParticleRunsSideBySideAndEachRemovesItself) {
    MultiLayerScene* scene = adventure();
    auto particles = [scene] {
        size_t n = 0;
        for (const eng::RefPtr<eng::Node>& child : scene->getChildren())
            if (dynamic_cast<eng::ParticleSystem*>(child.get())) {
                EXPECT_EQ(child->getLocalZOrder(), MultiLayerScene::kParticleZ);
                ++n;
            }
        return n;
    };
    play("GalaxyParticle");
    run(0.2);
    play("GalaxyParticle");
    // The second system starts 0.2 s after the first and must not replace it.
    EXPECT_EQ(particles(), 2u);
    run(5.0);
    EXPECT_EQ(particles(), 0u);
}

TEST_F(EffectTest, BlackWhiteSplashGreysTheCurrentSplash) {
    addFrames({"SP_A.png"});
    MultiLayerScene* scene = adventure();
    // Played with no splash set. The effect must not be remembered either: the splash set next
    // still has no program.
    play("BlackWhiteSplash");
    scene->setSplash("SP_A.png");
    EXPECT_EQ(scene->getSplash()->getGLProgram(), nullptr);
    play("BlackWhiteSplash");
    EXPECT_NE(scene->getSplash()->getGLProgram(), nullptr);
}

}  // namespace
