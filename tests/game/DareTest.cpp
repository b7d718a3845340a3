/*
 * Checks the portrait's frame names and the timing of its blink and talk loops. The name functions
 * are static and are tested without a portrait, while the animation tests put one in a running
 * scene and sample the frame it shows at the middle of 0.1 s steps, so a frame's edge never falls
 * on a sample. Starting one animation or changing the expression replaces what was running, and
 * several tests check the frame directly after the call, before any time passes.
 */
#include <string>
#include <vector>

#include "CourtTestSupport.h"
#include "game/stage/Dare.h"

namespace {

using Names = std::vector<std::string>;

// The basic frame stands at both ends, so a repeating talk shows it for two steps in a row where
// one round meets the next.
const Names kBasicMouth = {"Dare_basic.png",   "Dare_mouth_1.png", "Dare_mouth_2.png", "Dare_mouth_3.png",
                           "Dare_mouth_4.png", "Dare_mouth_5.png", "Dare_mouth_6.png", "Dare_basic.png"};

class DareTest : public CourtTest {
  protected:
    // Dare in a running scene, with the frames of the basic and the happy face loaded.
    Dare* standingDare(int exp) {
        Names frames = kBasicMouth;
        for (const char* name :
             {"Dare_blink_2.png", "Dare_blink_3.png", "Dare_happy_basic.png", "Dare_happy_blink_2.png",
              "Dare_happy_blink_3.png", "Dare_happy_mouth_2.png"})
            frames.push_back(name);
        // Frames must be in the cache before the portrait is created and its animations look them
        // up. None are loaded for expression 6, which is tested by name alone.
        addFrames(frames);
        eng::Scene* scene = runPlainScene();
        eng::RefPtr<Dare> dare = Dare::createDare(exp);
        scene->addChild(dare.get());
        return dare.get();
    }
};

TEST_F(DareTest, FrameNamesOfEachExpression) {
    struct Case {
        int exp;
        std::string basic;
        Names blink;
        Names mouth;
    };
    const Case cases[] = {
        {0,
         "Dare_basic.png",
         {"Dare_basic.png", "Dare_blink_2.png", "Dare_blink_3.png", "Dare_blink_2.png", "Dare_basic.png"},
         kBasicMouth},
        {1,
         "Dare_happy_basic.png",
         {"Dare_happy_basic.png", "Dare_happy_blink_2.png", "Dare_happy_blink_3.png",
          "Dare_happy_blink_2.png", "Dare_happy_basic.png"},
         {"Dare_happy_basic.png", "Dare_happy_mouth_2.png", "Dare_happy_basic.png"}},
        {6,
         "Dare_disgusted_basic.png",
         {"Dare_disgusted_basic.png", "Dare_disgusted_blink_2.png", "Dare_disgusted_blink_3.png",
          "Dare_disgusted_blink_2.png", "Dare_disgusted_basic.png"},
         {"Dare_disgusted_basic.png", "Dare_disgusted_mouth_2.png", "Dare_disgusted_basic.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        EXPECT_EQ(Dare::getSPFileName(c.exp), c.basic);
        EXPECT_EQ(Dare::blinkFrameNames(c.exp), c.blink);
        EXPECT_EQ(Dare::mouthFrameNames(c.exp), c.mouth);
    }
}

TEST_F(DareTest, NewPortraitStandsStillOnItsBasicFrame) {
    Dare* dare = standingDare(0);
    EXPECT_EQ(shownFrame(dare->getSprite()), "Dare_basic.png");
    // Longer than a whole blink loop of 3.9 s, so a loop that had started by itself would be
    // noticed.
    run(5);
    EXPECT_EQ(dare->getSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shownFrame(dare->getSprite()), "Dare_basic.png");
}

TEST_F(DareTest, BlinkLoopBlinksTwiceThenOnceEveryThreePointNineSeconds) {
    Dare* dare = standingDare(0);
    dare->startAnimBlink();
    const Names blink = {"Dare_basic.png", "Dare_blink_2.png", "Dare_blink_3.png", "Dare_blink_2.png",
                         "Dare_basic.png"};
    // Twelve steps of 0.1 s. One round is 5 + 5 + 12 + 5 + 12 = 39 steps, which makes the 3.9 s.
    const Names still(12, "Dare_basic.png");
    Names expected;
    for (const Names* part : {&blink, &blink, &still, &blink, &still})
        expected.insert(expected.end(), part->begin(), part->end());
    // Two steps of the next round show that the loop starts over with a blink.
    expected.insert(expected.end(), blink.begin(), blink.begin() + 2);
    EXPECT_EQ(framesShown(dare->getSprite(), int(expected.size())), expected);
}

TEST_F(DareTest, TalkingCyclesEightFramesAndAChangeShowsTheNewFaceAtOnce) {
    Dare* dare = standingDare(0);
    dare->startAnimMouth();
    Names twice = kBasicMouth;
    twice.insert(twice.end(), kBasicMouth.begin(), kBasicMouth.end());
    EXPECT_EQ(framesShown(dare->getSprite(), 16), twice);

    // Sampling ended 0.05 s into the third round, so this leads to 0.25 s, within the third frame,
    // "Dare_mouth_2.png".
    run(0.2);  // the mouth is open
    dare->startAnimChangeExp(1);
    EXPECT_EQ(dare->getExp(), 1);
    EXPECT_EQ(shownFrame(dare->getSprite()), "Dare_happy_basic.png");
    // The talk has to stop too, or its next frame would bring the old face back.
    EXPECT_EQ(dare->getSprite()->getNumberOfRunningActions(), 0u);

    dare->startAnimMouth();
    EXPECT_EQ(framesShown(dare->getSprite(), 3),
              (Names{"Dare_happy_basic.png", "Dare_happy_mouth_2.png", "Dare_happy_basic.png"}));
}

TEST_F(DareTest, StoppingTheTalkClosesTheMouth) {
    Dare* dare = standingDare(0);
    dare->startAnimMouth();
    // The fourth frame lasts from 0.3 s to 0.4 s, so this lands in its middle.
    run(0.35);
    ASSERT_EQ(shownFrame(dare->getSprite()), "Dare_mouth_3.png");
    dare->startAnimBlink();
    // The blink takes the talk's place and begins on the basic frame, so the mouth shuts without
    // waiting for a tick.
    EXPECT_EQ(shownFrame(dare->getSprite()), "Dare_basic.png");
    dare->stopAnim();
    EXPECT_EQ(dare->getSprite()->getNumberOfRunningActions(), 0u);
}

}  // namespace
