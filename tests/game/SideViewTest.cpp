/*
 * Checks SideView on two levels: the static lookups, which turn a character and pose number into
 * frame names, sheet names and waits, and live views whose sprite is sampled while the clock is
 * stepped. Most live tests put named frames into the shared cache first, stand a view in a running
 * scene, start a change, a talk or a blink, and compare the pictures shown with the expected
 * order. Talking is compared with the static mouth list itself, so that list is spelled out for
 * several poses in a test of its own.
 */
#include <string>
#include <vector>

#include "CourtTestSupport.h"
#include "engine/cache/SpriteFrameCache.h"
#include "game/stage/SideView.h"

namespace {

using Names = std::vector<std::string>;

// Poses by number: Plain 0, Attack 1, Damaged 2, Fake 3, Proud 4.
constexpr int kPlain = 0, kAttack = 1, kDamaged = 2, kFake = 3, kProud = 4;
// Characters by index, as the name list of the fixture has them.
constexpr int kHikari = 0, kTaeko = 2, kMirei = 3, kYuzuha = 5, kShuto = 8, kSakon = 9, kDizedazu = 11;

class SideViewTest : public CourtTest {
  protected:
    // Every frame of a pose (basic, blinks, mouths) in the frame cache.
    static void addPoseFrames(int chara, int pose) {
        const std::string basic = SideView::getBasicFrameName(chara, pose);
        // Cuts off the ten characters of the suffix, so "Hikari_side_plain_basic.png" leaves
        // "Hikari_side_plain" as the start of the other five names. This holds only while the
        // basic name ends in exactly that suffix.
        const std::string stem = basic.substr(0, basic.size() - std::string("_basic.png").size());
        // The numbered in-betweens of a pose change are not among these; a test that watches them
        // adds them itself.
        addFrames({basic, stem + "_blink1.png", stem + "_blink2.png", stem + "_mouth1.png",
                   stem + "_mouth2.png", stem + "_mouth3.png"});
    }

    // A side view at the right end of a running scene, frames of the poses given loaded.
    SideView* standingView(int chara, int pose, const std::vector<int>& posesWithFrames) {
        for (int p : posesWithFrames) addPoseFrames(chara, p);
        // Plain is loaded whatever the caller lists, because a new view shows Plain's basic frame
        // even when it is created with another pose.
        addPoseFrames(chara, kPlain);
        eng::Scene* scene = runPlainScene();
        eng::RefPtr<SideView> view = SideView::createSideView(chara, pose, 1);
        scene->addChild(view.get());
        // The local RefPtr ends here, so the plain pointer is good only as long as the scene holds
        // the view as its child.
        return view.get();
    }
};

// A mouth cycle climbs and comes back down: five frames when it turns at mouth2, seven when it
// turns at mouth3, with the basic frame at both ends. Blinking and talking are separate
// exceptions: Taeko's Attack talks without blinking, while Mirei's does neither.
TEST_F(SideViewTest, FrameNamesFollowCharacterPoseAndTheExceptionSets) {
    struct Case {
        int chara;
        int pose;
        bool blinks;
        bool talks;
        // Left empty where a row is only about the two flags; the list is then not compared.
        Names mouth;
    };
    const Case cases[] = {
        {kHikari,
         kPlain,
         true,
         true,
         {"Hikari_side_plain_basic.png", "Hikari_side_plain_mouth1.png", "Hikari_side_plain_mouth2.png",
          "Hikari_side_plain_mouth1.png", "Hikari_side_plain_basic.png"}},
        // Damaged Hikari has no blink frames but talks.
        {kHikari,
         kDamaged,
         false,
         true,
         {"Hikari_side_damaged_basic.png", "Hikari_side_damaged_mouth1.png", "Hikari_side_damaged_mouth2.png",
          "Hikari_side_damaged_mouth1.png", "Hikari_side_damaged_basic.png"}},
        {kHikari,
         kFake,
         true,
         true,
         {"Hikari_side_fake_basic.png", "Hikari_side_fake_mouth1.png", "Hikari_side_fake_mouth2.png",
          "Hikari_side_fake_mouth3.png", "Hikari_side_fake_mouth2.png", "Hikari_side_fake_mouth1.png",
          "Hikari_side_fake_basic.png"}},
        {kTaeko, kAttack, false, true, {}},
        {kTaeko,
         kFake,
         true,
         true,
         {"Taeko_side_fake_basic.png", "Taeko_side_fake_mouth1.png", "Taeko_side_fake_mouth2.png",
          "Taeko_side_fake_mouth3.png", "Taeko_side_fake_mouth2.png", "Taeko_side_fake_mouth1.png",
          "Taeko_side_fake_basic.png"}},
        {kMirei, kAttack, false, false, {}},
        {kYuzuha, kAttack, false, false, {}},
        {kYuzuha, kFake, false, false, {}},
        {kYuzuha, kProud, true, true, {}},
        {kSakon, kFake, false, true, {}},
        {kSakon, kAttack, true, true, {}},
        {kShuto,
         kProud,
         true,
         true,
         {"Shuto_side_proud_basic.png", "Shuto_side_proud_mouth1.png", "Shuto_side_proud_mouth2.png",
          "Shuto_side_proud_mouth3.png", "Shuto_side_proud_mouth2.png", "Shuto_side_proud_mouth1.png",
          "Shuto_side_proud_basic.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chara) + "/" + std::to_string(c.pose));
        EXPECT_EQ(SideView::hasBlinkLoop(c.chara, c.pose), c.blinks);
        EXPECT_EQ(SideView::hasTalkingAnimation(c.chara, c.pose), c.talks);
        if (!c.mouth.empty()) {
            EXPECT_EQ(SideView::mouthFrameNames(c.chara, c.pose), c.mouth);
        }
    }
    // The blink goes through its two frames and back the same way, so it too begins and ends on
    // the basic frame.
    EXPECT_EQ(
        SideView::blinkFrameNames(kShuto, kAttack),
        (Names{"Shuto_side_attack_basic.png", "Shuto_side_attack_blink1.png", "Shuto_side_attack_blink2.png",
               "Shuto_side_attack_blink1.png", "Shuto_side_attack_basic.png"}));
}

TEST_F(SideViewTest, SheetsPerCharacter) {
    // These are highest sheet indexes, not counts: numbering starts at 0, so Shuto's 7 at index 8
    // means the sheets 0 to 7. The array is in character order, and a new character needs its
    // entry at the matching place.
    const int highest[] = {3, 3, 3, 5, 3, 3, 7, 6, 7, 6, 4, 2, 5};
    for (int chara = 0; chara < int(std::size(highest)); ++chara)
        EXPECT_EQ(SideView::getSheetNumber(chara), highest[chara]) << chara;
    EXPECT_EQ(SideView::getSheetFileName(kShuto, 7), "SIDE_SHEETS/Shuto/Shuto_Side_Set_7.plist");
    EXPECT_EQ(SideView::getSheetTextureFileName(kShuto, 0), "SIDE_SHEETS/Shuto/Shuto_Side_Set_0.png");
}

// A count n above zero gives the numbered frames 0 to n and then the basic frame, and the wait is
// 0.2 s plus 0.1 s for each of n. Hikari's Attack has n = 4: five numbered frames and the basic
// one, and 0.2 + 0.4 = 0.6 s. A count of zero leaves the basic frame and 0.2 s; Plain has no
// frames at all.
TEST_F(SideViewTest, PoseChangeFramesAndTheCommandsWaitComeFromTheSpliceTable) {
    struct Case {
        const char* what;
        int chara;
        int pose;
        Names frames;
        float wait;
    };
    const Case cases[] = {
        {"into Plain: instant", kHikari, kPlain, {}, 0.2f},
        {"four in-betweens",
         kHikari,
         kAttack,
         {"Hikari_side_attack0.png", "Hikari_side_attack1.png", "Hikari_side_attack2.png",
          "Hikari_side_attack3.png", "Hikari_side_attack4.png", "Hikari_side_attack_basic.png"},
         0.6f},
        {"none: only the basic frame", kHikari, kDamaged, {"Hikari_side_damaged_basic.png"}, 0.2f},
        // Shuto's attack runs its in-betweens twice, and outlasts the wait.
        {"shown twice",
         kShuto,
         kAttack,
         {"Shuto_side_attack0.png", "Shuto_side_attack1.png", "Shuto_side_attack2.png",
          "Shuto_side_attack0.png", "Shuto_side_attack1.png", "Shuto_side_attack2.png",
          "Shuto_side_attack_basic.png"},
         0.4f},
        {"pose missing from the table", kShuto, kFake, {"Shuto_side_fake_basic.png"}, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SideView::changeFrameNames(c.chara, c.pose), c.frames);
        EXPECT_NEAR(SideView::getTimeForChangeAnim(c.chara, c.pose), c.wait, 1e-5);
    }
    // Two lines, because the frame list and the wait each look the count up and each log the
    // missing entry.
    EXPECT_EQ(logsMentioning("expected a frame count for Shuto / Fake in SpliceNumberList.plist"), 2u);
}

// A careless pack's counts: past the bound they ask for no numbered frames (and no overflowing
// wait), with a line that names the character, the pose and the count.
TEST_F(SideViewTest, SpliceCountsPastTheirBoundCountAsNone) {
    struct Case {
        int pose;
        const char* found;
    };
    // 100 is the first count past the bound, 2147483647 is the largest 32-bit int, where adding
    // one would overflow, and 99999999999 does not fit such an int at all. The log must still
    // quote the last one as it was written.
    for (const Case& c : {Case{kAttack, "2147483647"}, Case{kFake, "100"}, Case{kDamaged, "99999999999"}}) {
        SCOPED_TRACE(c.found);
        EXPECT_EQ(SideView::getSpliceNumber(kSakon, c.pose), 0);
        EXPECT_EQ(SideView::changeFrameNames(kSakon, c.pose).size(), 1u);
        EXPECT_NEAR(SideView::getTimeForChangeAnim(kSakon, c.pose), 0.2f, 1e-5);
        // Three lines per pose: one from the direct lookup and one from each of the two calls that
        // look the count up on their way.
        EXPECT_EQ(logsMentioning(std::string("expected a frame count from 0 to 99 for Sakon / ") +
                                 (c.pose == kAttack ? "Attack"
                                  : c.pose == kFake ? "Fake"
                                                    : "Damaged") +
                                 " in SpliceNumberList.plist, found " + c.found),
                  3u);
    }
    // The bound itself is a count like any other.
    EXPECT_EQ(SideView::getSpliceNumber(kSakon, kProud), 99);
    // The numbered frames 0 to 99 make 100, and the basic frame is one more. The wait is 0.2 + 99
    // x 0.1 = 10.1 s.
    EXPECT_EQ(SideView::changeFrameNames(kSakon, kProud).size(), 101u);
    EXPECT_NEAR(SideView::getTimeForChangeAnim(kSakon, kProud), 10.1f, 1e-4);
}

// The view is created with Fake but only Plain's frames are in the cache: the pose is recorded at
// once, while the picture stays on Plain until a change is started.
TEST_F(SideViewTest, NewViewShowsThePlainBasicFrameAndStandsStill) {
    addPoseFrames(kHikari, kPlain);
    for (int isRight : {0, 1}) {
        SCOPED_TRACE(isRight);
        eng::Scene* scene = runPlainScene();
        eng::RefPtr<SideView> view = SideView::createSideView(kHikari, kFake, isRight);
        scene->addChild(view.get());
        EXPECT_EQ(view->getExp(), kFake);
        eng::Sprite* sprite = view->getSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(shownFrame(sprite), "Hikari_side_plain_basic.png");
        EXPECT_EQ(sprite->isFlippedX(), isRight == 0);
        // The anchor sits on the outer edge of the view's side, x = 0 on the left and x = 1 on the
        // right, and only the left one is mirrored.
        EXPECT_EQ(sprite->getAnchorPoint(), eng::Vec2(isRight == 0 ? 0.f : 1.f, 0.5f));
        // Five seconds is longer than a whole blink cycle of 3.9 s, so a loop that had started by
        // itself would have had time to run.
        run(5);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(shownFrame(sprite), "Hikari_side_plain_basic.png");
    }
}

// Each sample is one animation frame of 0.1 s, so the cycle is 5 + 12 + 5 + 5 + 12 = 39 samples,
// or 3.9 s.
TEST_F(SideViewTest, BlinkLoopBlinksOnceThenTwiceEveryThreePointNineSeconds) {
    SideView* view = standingView(kHikari, kPlain, {});
    view->startBlink();
    const std::string basic = "Hikari_side_plain_basic.png";
    const std::string b1 = "Hikari_side_plain_blink1.png";
    const std::string b2 = "Hikari_side_plain_blink2.png";
    const Names blink = {basic, b1, b2, b1, basic};
    const Names still(12, basic);
    // A blink, 1.2 s still, two blinks, 1.2 s still, and again from the start at 3.9 s.
    Names expected;
    for (const Names* part : {&blink, &still, &blink, &blink, &still})
        expected.insert(expected.end(), part->begin(), part->end());
    // Samples 40 and 41 belong to the second round; the blink frame in the last one tells a loop
    // that starts over from one that merely ended on the basic frame.
    expected.push_back(basic);
    expected.push_back(b1);
    EXPECT_EQ(framesShown(view->getSprite(), int(expected.size())), expected);
}

TEST_F(SideViewTest, TalkingCyclesAndStopsOnTheBasicFrame) {
    struct Case {
        int chara;
        int pose;
        int frames;  // of one talking cycle
    };
    // Hikari Damaged has no blink loop: stopping the talk must still close the mouth.
    const Case cases[] = {{kHikari, kPlain, 5}, {kTaeko, kFake, 7}, {kHikari, kDamaged, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chara) + "/" + std::to_string(c.pose));
        SideView* view = standingView(c.chara, c.pose, {c.pose});
        // The change is run even though the view was created with this pose, since creation alone
        // leaves Plain on the screen. The three seconds after it let the in-betweens finish before
        // the talk is sampled.
        view->startChangeExp(c.pose);
        run(3);
        view->startMouth();
        const Names cycle = SideView::mouthFrameNames(c.chara, c.pose);
        ASSERT_EQ(int(cycle.size()), c.frames);
        Names twice = cycle;
        twice.insert(twice.end(), cycle.begin(), cycle.end());
        // Two cycles in a row also check the seam, where the closing basic frame is followed by
        // the opening one.
        EXPECT_EQ(framesShown(view->getSprite(), 2 * c.frames), twice);
        EXPECT_TRUE(view->isMouthRunning());
        // Stopped with the mouth open.
        run(0.1);
        // Makes the next checks mean something: were the mouth already closed here, they would
        // pass without startBlink doing anything.
        ASSERT_NE(shownFrame(view->getSprite()), SideView::getBasicFrameName(c.chara, c.pose));
        view->startBlink();
        // Checked before the clock moves and again 0.05 s later, so neither a late reset nor a
        // leftover mouth frame goes unnoticed.
        EXPECT_EQ(shownFrame(view->getSprite()), SideView::getBasicFrameName(c.chara, c.pose));
        run(0.05);
        EXPECT_EQ(shownFrame(view->getSprite()), SideView::getBasicFrameName(c.chara, c.pose));
    }
}

TEST_F(SideViewTest, PoseIsRecordedWhenTheChangeStarts) {
    SideView* view = standingView(kHikari, kPlain, {kAttack});
    addFrames({"Hikari_side_attack0.png", "Hikari_side_attack1.png", "Hikari_side_attack2.png",
               "Hikari_side_attack3.png", "Hikari_side_attack4.png"});
    view->startChangeExp(kAttack);
    // The new pose is readable before a single in-between has been shown, which is what lets
    // startMouth pick the right frames during a change.
    EXPECT_EQ(view->getExp(), kAttack);
    EXPECT_EQ(framesShown(view->getSprite(), 6),
              (Names{"Hikari_side_attack0.png", "Hikari_side_attack1.png", "Hikari_side_attack2.png",
                     "Hikari_side_attack3.png", "Hikari_side_attack4.png", "Hikari_side_attack_basic.png"}));
    // The change ends in the blink loop of the new pose.
    run(0.1);
    EXPECT_EQ(shownFrame(view->getSprite()), "Hikari_side_attack_blink1.png");

    // Talking that starts before a long change has ended uses the new pose's frames.
    view->startChangeExp(kPlain);
    // Going through Plain first makes this a full change into Attack again. At 0.15 s it is still
    // among its in-betweens, and 0.15 s after startMouth the second frame of the cycle, mouth1,
    // must show instead of another in-between.
    view->startChangeExp(kAttack);
    run(0.15);
    view->startMouth();
    run(0.15);
    EXPECT_EQ(shownFrame(view->getSprite()), "Hikari_side_attack_mouth1.png");
}

// Yuzuha's Attack neither blinks nor talks, so both starts must leave the sprite without any
// action. The picture is Plain's because no change into Attack was ever started.
TEST_F(SideViewTest, PoseWithoutAnimationsNeverMoves) {
    SideView* view = standingView(kYuzuha, kAttack, {kAttack});
    view->startMouth();
    view->startBlink();
    EXPECT_EQ(view->getSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(view->isMouthRunning());
    run(4);
    EXPECT_EQ(shownFrame(view->getSprite()), "Yuzuha_side_plain_basic.png");
}

TEST_F(SideViewTest, ChangeIntoPlainIsInstant) {
    SideView* view = standingView(kHikari, kAttack, {kAttack});
    view->startChangeExp(kPlain);
    EXPECT_EQ(view->getExp(), kPlain);
    EXPECT_EQ(shownFrame(view->getSprite()), "Hikari_side_plain_basic.png");
    // At 0.15 s the second 0.1 s frame of the blink loop is up, so the loop began together with
    // the instant change.
    run(0.15);
    EXPECT_EQ(shownFrame(view->getSprite()), "Hikari_side_plain_blink1.png");
}

// No frames are added by hand here, so creating the view is what fills the cache from the sheets,
// including the in-betweens of other poses.
TEST_F(SideViewTest, DestroyedViewTakesItsSheetsOutOfTheFrameCache) {
    auto& cache = eng::SpriteFrameCache::shared();
    {
        // This is the only reference held and the view joins no scene, so it is destroyed at the
        // end of the block.
        eng::RefPtr<SideView> view = SideView::createSideView(kDizedazu, kPlain, 0);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(shownFrame(view->getSprite()), "Dizedazu_side_plain_basic.png");
        for (const char* frame :
             {"Dizedazu_side_plain_basic.png", "Dizedazu_side_plain_mouth2.png", "Dizedazu_side_attack1.png"})
            EXPECT_NE(cache.getSpriteFrameByName(frame), nullptr) << frame;
    }
    EXPECT_EQ(cache.getSpriteFrameByName("Dizedazu_side_plain_basic.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("Dizedazu_side_attack1.png"), nullptr);
}

TEST_F(SideViewTest, ShakeAndDoubleSize) {
    SideView* view = standingView(kHikari, kPlain, {});
    view->doubleSize(true);
    // Despite the name the factor is 1.25, and it is set on the sprite, not on the view.
    EXPECT_FLOAT_EQ(view->getSprite()->getScaleX(), 1.25f);
    view->doubleSize(false);
    EXPECT_FLOAT_EQ(view->getSprite()->getScaleX(), 1.0f);
    eng::RefPtr<eng::Sequence> shake = view->getShakeSequence();
    EXPECT_NEAR(shake->getDuration(), 0.3f, 1e-5);
    view->setPosition(100, 0);
    // The shake moves the view itself: one unit right, then one unit left of its place, then back.
    // The last run carries the clock to 0.4 s, past the 0.3 s of the sequence, so the view must be
    // back at 100 with no drift.
    view->runAction(shake);
    run(0.05);
    EXPECT_NEAR(view->getPositionX(), 101, 0.25);
    run(0.05);
    EXPECT_NEAR(view->getPositionX(), 99, 0.25);
    run(0.3);
    EXPECT_NEAR(view->getPositionX(), 100, 1e-3);
}

}  // namespace
