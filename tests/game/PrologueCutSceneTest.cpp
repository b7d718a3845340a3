#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "game/stage/EventLayerZavedaMurder.h"

namespace {

// Every frame the five cuts show.
const std::vector<std::string> kCutFrames = {
    "background01.png",
    "background02.png",
    "background03.png",
    "background04.png",
    "zaveda1.png",
    "zaveda2.png",
    "zaveda3.png",
    "mist01.png",
    "mist02.png",
    "mist03.png",
    "shower01.png",
    "shower02.png",
    "shower03.png",
    "killer_background.png",
    "killer_mist_1.png",
    "killer_mist_2.png",
    "killer_mist_3.png",
    "Zaveda_panic_background.png",
    "Zaveda_panic_character.png",
    "Zaveda_panic_mist01.png",
    "Zaveda_panic_mist02.png",
    "Zaveda_panic_mist03.png",
    "Zaveda_panic_shower01.png",
    "Zaveda_panic_shower02.png",
    "Zaveda_panic_shower03.png",
};

class PrologueCutSceneTest : public StageTest {
  protected:
    EventLayerZavedaMurder* showCuts() {
        addFrames(kCutFrames);
        eng::Scene* scene = runPlainScene();
        eng::RefPtr<EventLayerZavedaMurder> cuts = EventLayerZavedaMurder::create();
        scene->addChild(cuts, 2, "eLayer");
        return cuts;
    }

    // The frames the layer's pictures show now, in drawing order.
    static std::vector<std::string> shownFrames(const eng::Node* layer) {
        std::vector<std::string> shown;
        for (const eng::RefPtr<eng::Node>& child : layer->getChildren())
            if (dynamic_cast<const eng::Sprite*>(child.get())) shown.push_back(shownFrame(child));
        return shown;
    }
};

TEST_F(PrologueCutSceneTest, CutsPlayInOrderAndAFifthIsTheLast) {
    EventLayerZavedaMurder* cuts = showCuts();
    EXPECT_EQ(cuts->getCurrentCut(), 0);

    cuts->nextCut();
    EXPECT_EQ(cuts->getCurrentCut(), 1);
    EXPECT_EQ(shownFrames(cuts),
              (std::vector<std::string>{"background01.png", "zaveda1.png", "mist01.png", "shower01.png"}));
    ASSERT_NE(cuts->getChildByName("bg_shower"), nullptr);
    ASSERT_NE(cuts->getChildByName("zaveda_shower"), nullptr);
    // Mist and shower loop their three frames; the background holds still.
    frames(4);
    EXPECT_EQ(shownFrames(cuts),
              (std::vector<std::string>{"background01.png", "zaveda1.png", "mist02.png", "shower02.png"}));

    // Cut 2: the shadow comes into the shower over 0.4 s and stays on the fourth frame.
    cuts->nextCut();
    frames(15);
    EXPECT_EQ(shownFrame(cuts->getChildByName("bg_shower")), "background04.png");

    // Cut 3: Zaveda glances round, with the sting.
    cuts->nextCut();
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"SE_Tessarine.mp3"});
    frames(4);
    EXPECT_EQ(shownFrame(cuts->getChildByName("zaveda_shower")), "zaveda2.png");

    // Cut 4 clears the shower: only the killer's pictures and the fading white flash are left.
    cuts->nextCut();
    EXPECT_EQ(cuts->getChildByName("bg_shower"), nullptr);
    EXPECT_EQ(cuts->getChildByName("zaveda_shower"), nullptr);
    EXPECT_EQ(shownFrames(cuts), (std::vector<std::string>{"killer_background.png", "killer_mist_1.png"}));
    EXPECT_EQ(cuts->getChildrenCount(), 3u) << "the two killer pictures and the white flash";
    EXPECT_EQ(playedEffects().back(), "SE_Black_BG_Instant.mp3");

    // Cut 5: the panic, its mist and shower each cycling through their own frames.
    cuts->nextCut();
    EXPECT_EQ(cuts->getCurrentCut(), 5);
    EXPECT_EQ(shownFrames(cuts),
              (std::vector<std::string>{"Zaveda_panic_background.png", "Zaveda_panic_character.png",
                                        "Zaveda_panic_mist01.png", "Zaveda_panic_shower01.png"}));
    frames(4);
    EXPECT_EQ(shownFrames(cuts),
              (std::vector<std::string>{"Zaveda_panic_background.png", "Zaveda_panic_character.png",
                                        "Zaveda_panic_mist02.png", "Zaveda_panic_shower02.png"}));
    frames(3);
    EXPECT_EQ(shownFrames(cuts),
              (std::vector<std::string>{"Zaveda_panic_background.png", "Zaveda_panic_character.png",
                                        "Zaveda_panic_mist03.png", "Zaveda_panic_shower03.png"}));

    // A sixth call plays nothing.
    const size_t childrenAfterFive = cuts->getChildrenCount();
    cuts->nextCut();
    EXPECT_EQ(cuts->getCurrentCut(), 5);
    EXPECT_EQ(cuts->getChildrenCount(), childrenAfterFive);
}

TEST_F(PrologueCutSceneTest, ZavedaGlancesTwiceThenOnceWithAPauseAfterEach) {
    EventLayerZavedaMurder* cuts = showCuts();
    for (int i = 0; i < 3; ++i) cuts->nextCut();
    const eng::Node* zaveda = cuts->getChildByName("zaveda_shower");
    ASSERT_NE(zaveda, nullptr);
    // A 2.9 s cycle: glance (0.3 s), glance, 1.0 s still, glance, 1.0 s still. Each sample is a
    // frame of the 30 per second clock, taken away from the frame changes.
    const struct {
        int frame;
        const char* shown;
    } samples[] = {
        {2, "zaveda1.png"},   // the first glance
        {10, "zaveda1.png"},  // the second glance starts at 0.3 s
        {30, "zaveda3.png"},  // still after the two glances
        {50, "zaveda1.png"},  // the third glance starts at 1.6 s
        {75, "zaveda3.png"},  // still again
        {88, "zaveda1.png"},  // the cycle starts over at 2.9 s
    };
    int at = 0;
    for (const auto& s : samples) {
        frames(s.frame - at);
        at = s.frame;
        EXPECT_EQ(shownFrame(zaveda), s.shown) << "frame " << s.frame;
    }
}

TEST_F(PrologueCutSceneTest, FlashFadesOutWhileTheLayerShakesBackToItsPlace) {
    EventLayerZavedaMurder* cuts = showCuts();
    for (int i = 0; i < 4; ++i) cuts->nextCut();
    eng::Node* flash = cuts->getChildren().back();
    EXPECT_EQ(flash->getOpacity(), 255);
    frames(2);
    EXPECT_GT(cuts->getPositionX(), 0) << "the first shake step goes right";
    frames(13);
    EXPECT_EQ(flash->getOpacity(), 0);
    EXPECT_EQ(flash->getParent(), cuts) << "the spent flash stays until the next cut";
    EXPECT_NEAR(cuts->getPositionX(), 0, 1e-3);
    EXPECT_NEAR(cuts->getPositionY(), 0, 1e-3);
}

}  // namespace
