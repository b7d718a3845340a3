/*
 * Starts court animations by command name, advances time in small steps and reads what the view's
 * background panel shows. The attack and judgement tests expect the panel to take on the frames'
 * pictures and scale, then to return to "Panel.png" at scale 1. Frames last 0.1 s, so most samples
 * fall 0.05 s into a frame, away from the change. Further tests cover a self-removing warp node,
 * overlapping animations, a background set during one, and a stage without panels.
 */
#include <string>
#include <vector>

#include "EffectTestSupport.h"

namespace {

// The court attack and judgement animations on the current view's background panel.
class EffectCourtTest : public EffectTest {
  protected:
    // The current panel of a court scene at that view, with its own picture "Panel.png".
    eng::Sprite* panelInView(int view) {
        // The picture has the screen's size, 1280 by 720, so a check can tell the restored panel
        // from one still sized to a frame such as 640 by 480.
        pictures({"Panel.png"}, 1280, 720);
        CourtGraphicLayer* stage = court(view)->getCourtGraphicLayer();
        stage->getCurrentBG()->setTexture("Panel.png");
        return stage->getCurrentBG();
    }
};

TEST_F(EffectCourtTest, AttackFramesPlayOnThePanelInViewAndThePanelComesBack) {
    const struct {
        const char* name;
        std::vector<std::string> files;  // in the order they show
        float scale;
        // The panel's size before scaling: 640 by 480 at scale 2 covers 1280 by 960, 800 by 600 at
        // 1.5 covers 1200 by 900.
        eng::Size frame;
        // Empty when the animation must play no sound at all.
        const char* sound;
    } cases[] = {
        {"AttackShuto",
         EffectManager::frameFileNames("ruvo-btleffect153_0%d.png", "ruvo-btleffect153_%d.png", 1, 12),
         2.0f,
         {640, 480},
         "SE_Attack_Shuto.mp3"},
        {"AttackZefina",
         EffectManager::frameFileNames("ruvo-btleffect145_0%d.png", "ruvo-btleffect145_0%d.png", 0, 9),
         2.0f,
         {640, 480},
         "SE_Attack_Zefina.mp3"},
        {"AttackDare",
         {"Kaleidoscope01.png", "Kaleidoscope02.png", "Kaleidoscope03.png", "Kaleidoscope04.png",
          "Kaleidoscope05.png", "Kaleidoscope06.png", "Kaleidoscope07.png", "Kaleidoscope08.png",
          "Kaleidoscope09.png", "Kaleidoscope10.png", "Kaleidoscope10.png", "Kaleidoscope09.png",
          "Kaleidoscope08.png", "Kaleidoscope07.png", "Kaleidoscope06.png", "Kaleidoscope05.png",
          "Kaleidoscope04.png", "Kaleidoscope03.png", "Kaleidoscope02.png", "Kaleidoscope01.png"},
         2.0f,
         {640, 480},
         "SE_Attack_Dare.mp3"},
        {"AttackAgeo",
         EffectManager::frameFileNames("ruvo-lightburst00%d.png", "ruvo-lightburst0%d.png", 1, 20),
         2.0f,
         {640, 480},
         "SE_Attack_Ageo.mp3"},
        {"AttackSakon",
         EffectManager::frameFileNames("shoukan_effect_0%d.png", "shoukan_effect_%d.png", 1, 16),
         1.5f,
         {800, 600},
         "SE_Attack_Sakon.mp3"},
        {"Damaged",
         EffectManager::frameFileNames("ruvo-btleffect126_0%d.png", "", 1, 5),
         2.0f,
         {640, 480},
         ""},
        {"Hirameki",
         EffectManager::frameFileNames("ruvo-btleffect152_0%d.png", "", 1, 9),
         3.0f,
         {240, 240},
         "SE_Hirameki2.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's sound, as the check below compares the whole list.
        eng::Audio::shared().reset();
        pictures(c.files);
        eng::Sprite* panel = panelInView(CourtPositionCenter);
        play(c.name);
        EXPECT_EQ(playedEffects(), std::string(c.sound).empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{c.sound});
        // Samples now fall at 0.05, 0.15, 0.25 s and so on. For the 12 frames of AttackShuto the
        // last is at 1.15 s; the run after the comparison reaches 1.25 s, past the end at 1.2 s.
        run(0.05);
        EXPECT_EQ(panel->getScale(), c.scale);
        EXPECT_EQ(panel->getContentSize(), c.frame);
        std::vector<std::string> shown{panel->getPictureName()};
        // The push is in the loop's step, so it follows the 0.1 s run in the body. Repeated names
        // are kept: AttackDare shows its tenth picture twice in a row.
        for (size_t i = 1; i < c.files.size(); ++i, shown.push_back(panel->getPictureName())) run(0.1);
        EXPECT_EQ(shown, c.files);
        run(0.1);
        EXPECT_EQ(panel->getScale(), 1.0f);
        EXPECT_EQ(panel->getPictureName(), "Panel.png");
        EXPECT_EQ(panel->getContentSize(), eng::Size(1280, 720));
    }
}

TEST_F(EffectCourtTest, JudgementFireCyclesFiveFramesThreeTimes) {
    const std::vector<std::string> fire = EffectManager::frameFileNames("gamenfire0%d.png", "", 1, 5);
    pictures(fire);
    eng::Sprite* panel = panelInView(CourtPositionLeft);
    play("JudgementBG");
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"SE_Judgement_BG.mp3"});
    std::vector<std::string> expected;
    for (int loop = 0; loop < 3; ++loop) expected.insert(expected.end(), fire.begin(), fire.end());
    EXPECT_EQ(framesShown(panel, 15), expected);
    run(0.06);
    EXPECT_EQ(panel->getPictureName(), "Panel.png");
    EXPECT_EQ(panel->getScale(), 1.0f);
}

TEST_F(EffectCourtTest, AttackZavedaReadsItsThirtyFramesFromTheirFiles) {
    eng::Sprite* panel = panelInView(CourtPositionRight);
    pictures(EffectManager::frameFileNames("ruvo-btleffect141_0%d.png", "ruvo-btleffect141_%d.png", 1, 30));
    play("AttackZaveda");
    // Thirty frames take 3.0 s. The checks fall at 0.05 s in the first frame, 2.95 s in the last
    // and 3.05 s, just after the end.
    run(0.05);
    EXPECT_EQ(panel->getPictureName(), "ruvo-btleffect141_01.png");
    run(2.9);
    EXPECT_EQ(panel->getPictureName(), "ruvo-btleffect141_30.png");
    run(0.1);
    EXPECT_EQ(panel->getPictureName(), "Panel.png");
}

TEST_F(EffectCourtTest, ConsolidatedLineWarpsOverTheRightViewAndRemovesItself) {
    const std::vector<std::string> warp = EffectManager::frameFileNames("warp4_640_0%d.png", "", 1, 6);
    pictures(warp);
    CourtGraphicLayer* stage = court(CourtPositionRight)->getCourtGraphicLayer();
    const size_t before = stage->getChildrenCount();
    play("ConsolidatedLine");
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"SE_Consolidated_Line.mp3"});
    ASSERT_EQ(stage->getChildrenCount(), before + 1);
    // A counted reference keeps the node alive after the stage drops it, so its missing parent can
    // be checked at the end.
    eng::RefPtr<eng::Node> line = stage->getChildren().back();
    // 3200 is 2 x 1280 + 640, the middle of the third screen-wide view from the left.
    EXPECT_EQ(line->getPosition(), eng::Vec2(3200, 360));
    EXPECT_EQ(line->getLocalZOrder(), 3);
    EXPECT_EQ(line->getScale(), 2.0f);
    EXPECT_FALSE(line->isVisible());
    run(0.01);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(framesShown(line.get(), 6), warp);
    run(0.06);
    EXPECT_EQ(stage->getChildrenCount(), before);
    EXPECT_EQ(line->getParent(), nullptr);
}

// The command answers 0.1 s after starting a panel animation, so a second one can start on the
// same panel while the first plays: it ends the first, and the panel is whole again after it.
TEST_F(EffectCourtTest, SecondPanelAnimationOnAViewEndsTheFirstAndLeavesThePanelWhole) {
    struct Case {
        const char* first;
        const char* second;
        const char* secondFirstFrame;
        float secondScale;
        // Length of the second animation at 0.1 s a frame: 12 frames give 1.2 s, and JudgementBG's
        // 3 rounds of 5 give 1.5 s.
        double secondSeconds;
    };
    const Case cases[] = {
        {"Damaged", "AttackShuto", "ruvo-btleffect153_01.png", 2.0f, 1.2},
        {"AttackShuto", "Damaged", "ruvo-btleffect126_01.png", 2.0f, 0.5},
        {"AttackSakon", "Hirameki", "ruvo-btleffect152_01.png", 3.0f, 0.9},
        {"Hirameki", "JudgementBG", "gamenfire01.png", 2.0f, 1.5},
    };
    pictures(EffectManager::frameFileNames("ruvo-btleffect153_0%d.png", "ruvo-btleffect153_%d.png", 1, 12));
    pictures(EffectManager::frameFileNames("ruvo-btleffect126_0%d.png", "", 1, 5));
    pictures(EffectManager::frameFileNames("shoukan_effect_0%d.png", "shoukan_effect_%d.png", 1, 16));
    pictures(EffectManager::frameFileNames("ruvo-btleffect152_0%d.png", "", 1, 9));
    pictures(EffectManager::frameFileNames("gamenfire0%d.png", "", 1, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        eng::Sprite* panel = panelInView(CourtPositionCenter);
        play(c.first);
        run(0.1);
        play(c.second);
        run(0.05);
        EXPECT_EQ(panel->getPictureName(), c.secondFirstFrame);
        EXPECT_EQ(panel->getScale(), c.secondScale);
        // The first one's end, had it gone on, would fall inside the second one's time.
        run(c.secondSeconds - 0.1);
        // This is 0.05 s before the second one's end, for AttackShuto 1.15 of 1.2 s. Damaged, 0.5
        // s long and started 0.1 s earlier, would have reset the panel at 0.4 s if it were still
        // running.
        EXPECT_EQ(panel->getScale(), c.secondScale);
        EXPECT_NE(panel->getPictureName(), "Panel.png");
        run(0.1);
        EXPECT_EQ(panel->getPictureName(), "Panel.png");
        EXPECT_EQ(panel->getScale(), 1.0f);
        EXPECT_EQ(panel->getContentSize(), eng::Size(1280, 720));
        // Catches a first animation longer than the second: AttackShuto would end 1.1 s after
        // Damaged starts, when Damaged has been over since 0.5 s.
        run(3);
        EXPECT_EQ(panel->getPictureName(), "Panel.png");
        EXPECT_EQ(panel->getScale(), 1.0f);
    }
}

// "CourtBackground" while the panel plays an animation: the new picture stays, and only the panel
// that gets a picture stops its animation.
TEST_F(EffectCourtTest, NewPanelPictureDuringAnAnimationStays) {
    const std::vector<std::string> shuto =
        EffectManager::frameFileNames("ruvo-btleffect153_0%d.png", "ruvo-btleffect153_%d.png", 1, 12);
    pictures(shuto);
    eng::Sprite* centre = panelInView(CourtPositionCenter);
    pictures({"NewLeft.png", "NewCentre.png"}, 1280, 720);
    SymbolProcessor::getInstance()->setDelegate(&answers);

    play("AttackShuto");
    run(0.35);
    // A picture for the left panel only: the centre one plays on.
    SymbolProcessor::getInstance()->symbolCall("CourtBackground", "NewLeft.png||");
    run(0.1);
    // 0.35 + 0.1 = 0.45 s lies in the fifth frame, index 4, shown from 0.4 to 0.5 s.
    EXPECT_EQ(centre->getPictureName(), shuto[4]);
    EXPECT_EQ(centre->getScale(), 2.0f);

    // Bars split the text into one field per panel, the middle one for the centre. An empty field
    // leaves its panel alone. The checks follow without a run, so the change must be immediate.
    SymbolProcessor::getInstance()->symbolCall("CourtBackground", "|NewCentre.png|");
    EXPECT_EQ(centre->getPictureName(), "NewCentre.png");
    EXPECT_EQ(centre->getScale(), 1.0f);
    EXPECT_EQ(centre->getContentSize(), eng::Size(1280, 720));
    run(0.1);
    EXPECT_EQ(centre->getPictureName(), "NewCentre.png");
    // From 0.55 s after the attack began to 2.05 s, past its end at 1.2 s, where a leftover ending
    // would bring back "Panel.png".
    run(1.5);
    EXPECT_EQ(centre->getPictureName(), "NewCentre.png");
    EXPECT_EQ(centre->getScale(), 1.0f);
    EXPECT_EQ(answers.codes.size(), 2u);
}

TEST_F(EffectCourtTest, WithoutPanelsTheAnimationsOnlyPlayTheirSound) {
    runScene(CourtScene::createCourtScene(CourtGraphicLayer::create().get(), nullptr));
    for (const char* name : {"AttackHikari", "JudgementBG", "Hirameki"}) {
        SCOPED_TRACE(name);
        eng::Audio::shared().reset();
        play(name);
        EXPECT_EQ(playedEffects().size(), 1u);
        // Goes past the ends of JudgementBG (1.5 s) and Hirameki (0.9 s), so steps that would
        // touch a panel come due within the case.
        run(3.5);
    }
}

}  // namespace
