/*
 * Starts each logo animation of a running court scene and samples it at chosen moments. The
 * fixture puts the scene on the shared director and keeps plain pointers to it and its logo layer;
 * a test then calls one of the layer's start methods and moves time on with run. Each run adds to
 * the ones before it, so a check's moment is the sum of all steps since the start call. Results
 * are read from the layer's children, the recorded sound effects, the log and the scene's own
 * position, which the shake moves and must bring back to the origin.
 */
#include <string>
#include <vector>

#include "CourtTestSupport.h"
#include "engine/scene/Label.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/LogoAnimationLayer.h"
#include "game/stage/SideView.h"

namespace {

class LogoAnimationTest : public CourtTest {
  protected:
    // The local reference ends with this method, so the two pointers kept for the tests rely on
    // the director holding the running scene. The tick of zero seconds comes after the scene is
    // handed over and uses up no animation time.
    void SetUp() override {
        CourtTest::SetUp();
        eng::RefPtr<CourtScene> court =
            CourtScene::createCourtScene(CourtGraphicLayer::create().get(), nullptr);
        court->setStartsStoredScreenplay(false);
        eng::Director::shared().runWithScene(court.get());
        eng::Director::shared().tick(0);
        scene = court.get();
        logo = scene->getLogoAnimationLayer();
        ASSERT_NE(logo, nullptr);
    }

    // The layer's labels showing that text.
    eng::Label* label(const std::string& text) const {
        // Looks at direct children only and returns the first match. A null result is how the
        // tests tell that a text has left the layer.
        for (const eng::RefPtr<eng::Node>& child : logo->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(child.get()); l && l->getString() == text) return l;
        return nullptr;
    }

    // How many times the effect has played so far.
    static size_t played(const std::string& file) {
        size_t n = 0;
        for (const std::string& f : playedEffects()) n += f == file;
        return n;
    }

    CourtScene* scene = nullptr;
    LogoAnimationLayer* logo = nullptr;
};

// The texts differ in width on purpose: the labels' edges must meet at x 640, not their centres.
// If B were 300 wide, its centre would go from 1130 to 790. The steps add up to 0.25, 0.31, 0.91,
// 1.06, 1.76 and 1.82 s, the last two lying on either side of the clearing at 1.8 s.
TEST_F(LogoAnimationTest, CombineMeetsAtTheCentreLineShakesAndClearsAtOnePointEight) {
    logo->startCombineTwoLabels("A", "ABCDEF");
    eng::Label* a = label("A");
    eng::Label* b = label("ABCDEF");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const float wa = a->getContentSize().width;
    const float wb = b->getContentSize().width;
    ASSERT_GT(wb, wa);
    EXPECT_NEAR(a->getPositionX() - wa / 2, 0, 0.01);
    EXPECT_NEAR(b->getPositionX() + wb / 2, 1280, 0.01);
    EXPECT_EQ(logo->getChildrenCount(), 3u) << "two labels and the white flash";

    run(0.25);
    EXPECT_NEAR(a->getPositionX() + wa / 2, 640, 0.01) << "A's right edge on the centre line";
    EXPECT_NEAR(b->getPositionX() - wb / 2, 640, 0.01) << "B's left edge on the centre line";
    EXPECT_EQ(played("iainuki1.mp3"), 1u);
    run(0.06);
    EXPECT_NEAR(scene->getPositionY(), 8, 3) << "the shake's first step";
    run(0.6);
    EXPECT_EQ(scene->getPosition(), eng::Vec2(0, 0));
    run(0.15);
    EXPECT_GT(a->getPositionY(), 720) << "A left through the top";
    EXPECT_LT(b->getPositionY(), 0) << "B left through the bottom";
    run(0.7);  // 1.76 s
    EXPECT_EQ(logo->getChildrenCount(), 3u);
    run(0.06);
    EXPECT_EQ(logo->getChildrenCount(), 0u);
    EXPECT_EQ(logsMentioning("start combine two labels"), 1u);
}

TEST_F(LogoAnimationTest, DeliberationVoiceFollowsTheLeftSideViewsGender) {
    struct Case {
        int chara;
        const char* voice;
    };
    for (const Case& c : {Case{0, "Voice_Zefina_Attack.mp3"}, Case{6, "Voice_Dare_Attack.mp3"}}) {
        SCOPED_TRACE(c.voice);
        // Empties the effect list so that the second round can compare it with its own voice
        // alone.
        eng::Audio::shared().reset();
        scene->getCourtGraphicLayer()->setLeftChara(SideView::createSideView(c.chara, 0, 0).get());
        logo->startDeliberation();
        eng::Label* word = label("審議");
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->getOpacity(), 0);
        EXPECT_FLOAT_EQ(word->getScaleX(), 10);
        // The checks at 0.95 and 1.05 s enclose the moment the word lands and the voice plays.
        run(0.95);
        EXPECT_TRUE(playedEffects().empty());
        run(0.1);
        EXPECT_EQ(playedEffects(), std::vector<std::string>{c.voice});
        EXPECT_FLOAT_EQ(word->getScaleX(), 1);
        EXPECT_EQ(word->getOpacity(), 255);
        run(1.0);  // 2.05 s: the word has gone, the layer is cleared at 2.6 s
        EXPECT_EQ(label("審議"), nullptr);
        EXPECT_GT(logo->getChildrenCount(), 0u);
        run(0.6);
        EXPECT_EQ(logo->getChildrenCount(), 0u);
        EXPECT_EQ(scene->getPosition(), eng::Vec2(0, 0));
    }
}

TEST_F(LogoAnimationTest, QEDLettersLandOneAfterAnother) {
    logo->startQED();
    struct Case {
        const char* text;
        float x;
        double lands;
    };
    const Case cases[] = {{"Q.", 480, 0.1}, {"E.", 640, 0.8}, {"D.", 800, 1.4}};
    for (const Case& c : cases) EXPECT_GT(label(c.text)->getPositionY(), 720) << c.text;
    double now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::Label* letter = label(c.text);
        ASSERT_NE(letter, nullptr);
        EXPECT_FLOAT_EQ(letter->getPositionX(), c.x);
        // Stops 0.02 s before the landing, and the next step ends 0.02 s after it. For "E." that
        // is 0.8 - 0.02 - 0.12 = 0.66 s, so the cases must stay in order of landing time.
        run(c.lands - 0.02 - now);
        const size_t before = played("SE_QED.mp3");
        run(0.04);
        now = c.lands + 0.02;
        EXPECT_FLOAT_EQ(letter->getPositionY(), 360);
        EXPECT_EQ(played("SE_QED.mp3"), before + 1);
    }
    run(2.05 - now);
    for (const Case& c : cases) EXPECT_EQ(label(c.text)->getOpacity(), 0) << c.text;
    EXPECT_EQ(scene->getPosition(), eng::Vec2(0, 0));
}

// The combine's clearing, 1.8 s after its own start, empties the whole layer. The checks fall at
// 1.75 and 1.85 s, when the QED is only 0.85 s old; run alone, it still has its letters at 2.05 s.
TEST_F(LogoAnimationTest, QEDStartedDuringACombineLosesItsLettersWhenTheCombineEnds) {
    logo->startCombineTwoLabels("左", "右");
    run(1.0);
    logo->startQED();
    run(0.75);
    EXPECT_NE(label("Q."), nullptr);
    run(0.1);
    EXPECT_EQ(label("Q."), nullptr);
    EXPECT_EQ(logo->getChildrenCount(), 0u);
}

// Picture and text sit in one group of screen size, so their positions inside it read as screen
// positions once its scale reaches 1. The text is a grandchild of the layer, which is why it is
// fetched by index and not through label.
TEST_F(LogoAnimationTest, BalloonTiltsOverTheLeftHalfAndGoesAtOnePointSeven) {
    logo->startFukidashi("異議あり");
    ASSERT_EQ(logo->getChildrenCount(), 1u);
    eng::Node* group = logo->getChildren()[0].get();
    EXPECT_EQ(group->getContentSize(), eng::Size(1280, 720));
    EXPECT_FLOAT_EQ(group->getScaleX(), 0.9f);
    ASSERT_EQ(group->getChildrenCount(), 2u);
    eng::Node* balloon = group->getChildren()[0].get();
    auto* text = dynamic_cast<eng::Label*>(group->getChildren()[1].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(shownFrame(balloon), "fukidashi_720.png");
    EXPECT_EQ(balloon->getPosition(), eng::Vec2(320, 360));
    EXPECT_EQ(text->getPosition(), eng::Vec2(320, 360));
    EXPECT_FLOAT_EQ(text->getRotation(), -15);
    EXPECT_EQ(text->getTextColor(), eng::Color4B(255, 0, 0, 255));
    run(0.25);
    EXPECT_EQ(group->getOpacity(), 255);
    EXPECT_FLOAT_EQ(group->getScaleX(), 1);
    run(1.4);  // 1.65 s
    EXPECT_EQ(logo->getChildrenCount(), 1u);
    run(0.1);
    EXPECT_EQ(logo->getChildrenCount(), 0u);
    EXPECT_TRUE(playedEffects().empty());
}

// The sound is checked before any time has passed, so it has to come from the start call itself.
// The last two looks, at 1.95 and 2.05 s, enclose the removal.
TEST_F(LogoAnimationTest, SurpriseSoundsAtOnceAndGoesAtTwoSeconds) {
    logo->startTessarine();
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"SE_Tessarine.mp3"});
    eng::Label* mark = label("!?");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(mark->getOpacity(), 0);
    run(1.0);
    EXPECT_EQ(mark->getOpacity(), 255);
    run(0.95);
    EXPECT_NE(label("!?"), nullptr);
    run(0.1);
    EXPECT_EQ(label("!?"), nullptr);
}

TEST_F(LogoAnimationTest, DeliberationWithoutALeftSideViewShowsNothing) {
    logo->startDeliberation();
    EXPECT_EQ(logo->getChildrenCount(), 0u);
    // Longer than the 2.6 s a full deliberation takes, so a voice played late would still be
    // noticed.
    run(3);
    EXPECT_TRUE(playedEffects().empty());
    EXPECT_EQ(logsMentioning("found an empty left place"), 1u);
}

}  // namespace
