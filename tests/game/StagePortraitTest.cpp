/*
 * Checks the talking portraits of the stage: the static lists of frame names for each face, the
 * waits for a change of expression, and the pictures GraphicLayer shows as its clock is stepped.
 * The stage owns at most one portrait here and passes the blink, mouth and expression calls on to
 * it. Animation frames last 0.1 s, which is three ticks of 1/30 s, so samples are usually taken
 * one tick after a switch to stay clear of its edge. The last two tests leave the normal data
 * behind and check missing sheets and out-of-range sheet counts.
 */
#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/stage/Character.h"
#include "game/stage/GraphicLayer.h"

namespace {

using Names = std::vector<std::string>;

// Characters of the fixture name list used below.
constexpr int kHikari = 0, kTaeko = 2, kMirei = 3, kYuzuha = 5, kShuto = 8;
constexpr int kBasic = 0, kHappy = 1, kAngry = 2, kSurprised = 5;

// Every frame a portrait of `english` can show in the given expressions.
Names portraitFrames(const std::string& english, const std::vector<std::string>& expressions) {
    Names names;
    for (const std::string& e : expressions) {
        // The basic face has no word of its own in its names: an empty expression gives
        // "Taeko_basic.png", while "happy" gives "Taeko_happy_basic.png".
        const std::string base = english + (e.empty() ? "" : "_" + e);
        for (const char* ending :
             {"_basic.png", "_blink_2.png", "_blink_3.png", "_mouth_1.png", "_mouth_2.png", "_mouth_3.png",
              "_mouth_4.png", "_mouth_5.png", "_01.png", "_02.png", "_03.png", "_04.png"})
            names.push_back(base + ending);
    }
    return names;
}

class StagePortraitTest : public StageTest {
  protected:
    GraphicLayer* showStage() {
        // The frames go into the cache before any portrait is made; only the faces listed here can
        // be shown by tests that use this stage.
        addFrames(portraitFrames("Taeko", {"", "happy", "angry"}));
        addFrames(portraitFrames("Mirei", {""}));
        eng::Scene* scene = runPlainScene();
        eng::RefPtr<GraphicLayer> stage = GraphicLayer::createGraphicLayer();
        scene->addChild(stage, 0);
        return stage;
    }

    // Gives a readable text when there is no portrait, so a comparison fails with a message
    // instead of reading through a null pointer.
    static std::string portraitFrame(const GraphicLayer* stage) {
        return stage->getCharacter() ? shownFrame(stage->getCharacter()->getSprite()) : "<no portrait>";
    }
};

// The basic face normally talks through five mouth frames, the others through mouth_2 and mouth_3
// only. An empty blink list is the expected answer for a face without blink frames, so it is
// compared like any other value.
TEST_F(StagePortraitTest, FrameNamesOfEachFaceWithTheExceptionSets) {
    struct Case {
        int chara, exp;
        std::string basic;
        Names blink;
        Names mouth;
    };
    const Case cases[] = {
        {kTaeko,
         kBasic,
         "Taeko_basic.png",
         {"Taeko_basic.png", "Taeko_blink_2.png", "Taeko_blink_3.png", "Taeko_blink_2.png",
          "Taeko_basic.png"},
         {"Taeko_basic.png", "Taeko_mouth_1.png", "Taeko_mouth_2.png", "Taeko_mouth_3.png",
          "Taeko_mouth_4.png", "Taeko_mouth_5.png"}},
        {kTaeko,
         kHappy,
         "Taeko_happy_basic.png",
         {"Taeko_happy_basic.png", "Taeko_happy_blink_2.png", "Taeko_happy_blink_3.png",
          "Taeko_happy_blink_2.png", "Taeko_happy_basic.png"},
         {"Taeko_happy_basic.png", "Taeko_happy_mouth_2.png", "Taeko_happy_mouth_3.png"}},
        // The one character whose basic face talks with the short cycle.
        {kMirei,
         kBasic,
         "Mirei_basic.png",
         {"Mirei_basic.png", "Mirei_blink_2.png", "Mirei_blink_3.png", "Mirei_blink_2.png",
          "Mirei_basic.png"},
         {"Mirei_basic.png", "Mirei_mouth_2.png", "Mirei_mouth_3.png"}},
        // Faces without blink frames.
        {kShuto,
         kHappy,
         "Shuto_happy_basic.png",
         {},
         {"Shuto_happy_basic.png", "Shuto_happy_mouth_2.png", "Shuto_happy_mouth_3.png"}},
        {kHikari,
         kSurprised,
         "Hikari_surprised_basic.png",
         {},
         {"Hikari_surprised_basic.png", "Hikari_surprised_mouth_2.png", "Hikari_surprised_mouth_3.png"}},
        // Their neighbours do blink.
        {kShuto,
         kBasic,
         "Shuto_basic.png",
         {"Shuto_basic.png", "Shuto_blink_2.png", "Shuto_blink_3.png", "Shuto_blink_2.png",
          "Shuto_basic.png"},
         Character::mouthFrameNames(kShuto, kBasic)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.basic);
        EXPECT_EQ(Character::getSPFileName(c.chara, c.exp), c.basic);
        EXPECT_EQ(Character::blinkFrameNames(c.chara, c.exp), c.blink);
        EXPECT_EQ(Character::mouthFrameNames(c.chara, c.exp), c.mouth);
    }
    EXPECT_EQ(Character::getSheetFileName(kTaeko, 2), "CHARA_SHEETS/Taeko/Taeko_Set_2.plist");
}

// Leaving a face plays its numbered frames backwards, and entering one plays them forwards, with
// the basic face in between when neither end is basic. The wait is 0.2 s plus 0.1 s for each
// numbered frame. Yuzuha from happy to angry has 4 + 2 of them, which makes 0.8 s.
TEST_F(StagePortraitTest, ExpressionChangeFramesAndTheWaitOfTheirCaller) {
    struct Case {
        int chara, from, to;
        Names frames;
        float wait;
    };
    const Case cases[] = {
        {kTaeko,
         kBasic,
         kAngry,
         {"Taeko_basic.png", "Taeko_angry_01.png", "Taeko_angry_02.png", "Taeko_angry_basic.png"},
         0.4f},
        {kTaeko, kAngry, kBasic, {"Taeko_angry_02.png", "Taeko_angry_01.png", "Taeko_basic.png"}, 0.4f},
        {kTaeko,
         kHappy,
         kAngry,
         {"Taeko_happy_02.png", "Taeko_happy_01.png", "Taeko_basic.png", "Taeko_angry_01.png",
          "Taeko_angry_02.png", "Taeko_angry_basic.png"},
         0.6f},
        {kYuzuha,
         kBasic,
         kHappy,
         {"Yuzuha_basic.png", "Yuzuha_happy_01.png", "Yuzuha_happy_02.png", "Yuzuha_happy_03.png",
          "Yuzuha_happy_04.png", "Yuzuha_happy_basic.png"},
         0.6f},
        {kYuzuha,
         kHappy,
         kBasic,
         {"Yuzuha_happy_04.png", "Yuzuha_happy_03.png", "Yuzuha_happy_02.png", "Yuzuha_happy_01.png",
          "Yuzuha_basic.png"},
         0.6f},
        {kYuzuha,
         kHappy,
         kAngry,
         {"Yuzuha_happy_04.png", "Yuzuha_happy_03.png", "Yuzuha_happy_02.png", "Yuzuha_happy_01.png",
          "Yuzuha_basic.png", "Yuzuha_angry_01.png", "Yuzuha_angry_02.png", "Yuzuha_angry_basic.png"},
         0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chara) + ": " + std::to_string(c.from) + " to " + std::to_string(c.to));
        EXPECT_EQ(Character::changeFrameNames(c.chara, c.from, c.to), c.frames);
        // The new portrait opens on the basic frame of the face it is leaving, so that is the one
        // frame this loop puts in the cache.
        addFrames({Character::getSPFileName(c.chara, c.from)});
        eng::RefPtr<Character> portrait = Character::createChara(c.chara, c.from);
        // The starting face is not passed: the portrait uses its own current expression, which is
        // why asking for that same one gives 0.
        EXPECT_NEAR(portrait->getTimeForChange(c.chara, c.to), c.wait, 1e-5);
        EXPECT_EQ(portrait->getTimeForChange(c.chara, c.from), 0) << "same expression";
        EXPECT_EQ(portrait->getTimeForChange(c.chara + 1, c.to), 0) << "another character";
    }
}

// In ticks, a blink takes 15 and a still stretch 45: blink, still, two blinks, still, which adds
// up to 135 ticks or 4.5 s. The second blink therefore starts at 60 and the third at 75, and tick
// 139 shows the same picture as tick 4.
TEST_F(StagePortraitTest, BlinkLoopRunsItsFourAndAHalfSecondCycle) {
    GraphicLayer* stage = showStage();
    EXPECT_EQ(stage->getCharaType(), GraphicLayer::kNobody);
    stage->setCharacter(kTaeko, kBasic);
    ASSERT_NE(stage->getCharacter(), nullptr);
    EXPECT_EQ(stage->getCharacter()->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(stage->getCharacter()->getLocalZOrder(), 1);
    EXPECT_EQ(stage->getCharaType(), kTaeko);

    // Frame of the game's clock (1/30 s each) and the picture then.
    struct Sample {
        int tick;
        const char* frame;
    };
    const Sample samples[] = {
        {0, "Taeko_basic.png"},     {4, "Taeko_blink_2.png"},  {7, "Taeko_blink_3.png"},
        {10, "Taeko_blink_2.png"},  {13, "Taeko_basic.png"},   {30, "Taeko_basic.png"},
        {64, "Taeko_blink_2.png"},  {70, "Taeko_blink_2.png"}, {79, "Taeko_blink_2.png"},
        {82, "Taeko_blink_3.png"},  {100, "Taeko_basic.png"},  {130, "Taeko_basic.png"},
        {139, "Taeko_blink_2.png"},
    };
    int now = 0;
    for (const Sample& s : samples) {
        // The table holds absolute ticks, so only the difference from the last sample is run; the
        // rows must stay in rising order.
        frames(s.tick - now);
        now = s.tick;
        EXPECT_EQ(portraitFrame(stage), s.frame) << "tick " << s.tick;
    }
}

TEST_F(StagePortraitTest, TalkingCyclesItsMouthAndStoppingShowsTheBasicFrameAgain) {
    GraphicLayer* stage = showStage();
    stage->setCharacter(kTaeko, kBasic);
    stage->startMouthAnimation();
    Names shown;
    for (int i = 0; i < 6; ++i) {
        // Sampled before the clock moves, so the first entry is the picture that
        // startMouthAnimation puts up at once.
        shown.push_back(portraitFrame(stage));
        frames(3);
    }
    EXPECT_EQ(shown, Character::mouthFrameNames(kTaeko, kBasic));
    frames(1);
    EXPECT_EQ(portraitFrame(stage), "Taeko_basic.png") << "the cycle starts again";
    // The loop above ended at tick 18, the length of the six-frame cycle. Tick 19 is in the first
    // frame of the next round and tick 22 in its second, which opens the mouth.
    frames(3);
    ASSERT_EQ(portraitFrame(stage), "Taeko_mouth_1.png");
    stage->startBlinkAnimation();
    // No tick is run between the call and this check, so the mouth has to close within
    // startBlinkAnimation itself.
    EXPECT_EQ(portraitFrame(stage), "Taeko_basic.png") << "not frozen on an open mouth";
}

TEST_F(StagePortraitTest, AnimationsStartedAgainRunFromTheirStartInTheFaceShownNow) {
    // The loops of a face are built once and run again: every start must begin them afresh, and a
    // changed face must use its own frames.
    GraphicLayer* stage = showStage();
    stage->setCharacter(kTaeko, kBasic);
    // The frames shown from the first tick after a start, one sample a frame of the animation.
    auto watch = [&](int count) {
        Names shown;
        // One tick past the start puts the samples at ticks 1, 4, 7 and so on, inside each
        // three-tick frame and not on the switch.
        frames(1);
        for (int i = 0; i < count; ++i) {
            shown.push_back(portraitFrame(stage));
            frames(3);
        }
        return shown;
    };
    const Names oneBlink = {"Taeko_basic.png", "Taeko_blink_2.png", "Taeko_blink_3.png", "Taeko_blink_2.png",
                            "Taeko_basic.png"};
    struct Step {
        const char* what;
        int exp;     // the face to change to first (-1: none)
        bool talk;   // talking, else blinking
        int settle;  // ticks run before the start, into the middle of what ran
    };
    // The order matters, as each step interrupts what the one before left running. The two steps
    // that change the face settle for 20 ticks, more than the 12 ticks (0.4 s) such a change
    // takes, so the talk starts in the finished new face.
    const Step steps[] = {
        {"first talk", -1, true, 50},
        {"talk again mid-cycle", -1, true, 5},
        {"blink after talk", -1, false, 4},
        {"blink again mid-blink", -1, false, 8},
        {"talk in the happy face", kHappy, true, 20},
        {"blink in the happy face", -1, false, 2},
        {"talk back in the basic face", kBasic, true, 20},
    };
    for (const Step& st : steps) {
        if (st.exp >= 0) stage->startChangeExp(st.exp);
        frames(st.settle);
        const int exp = stage->getCharacter()->getExpType();
        if (st.talk) {
            stage->startMouthAnimation();
            // The length follows the face: six samples in the basic face and three in the happy
            // one.
            const Names cycle = Character::mouthFrameNames(kTaeko, exp);
            EXPECT_EQ(watch(int(cycle.size())), cycle) << st.what;
        } else {
            stage->startBlinkAnimation();
            Names blink = Character::blinkFrameNames(kTaeko, exp);
            // Stops the test if the face has no full blink, since an empty list could never match
            // the five samples.
            ASSERT_EQ(blink.size(), 5u) << st.what;
            EXPECT_EQ(watch(5), blink) << st.what;
        }
    }
    // Spells the list out once, as the steps above compare the pictures only with what
    // blinkFrameNames itself returns.
    EXPECT_EQ(Character::blinkFrameNames(kTaeko, kBasic), oneBlink);
}

// The callback is never made within setCharacter: even with no wait it comes with the next tick,
// and a real change delays it by the time getTimeForChange gives.
TEST_F(StagePortraitTest, SetCharacterChangesTheFaceAndCallsBackWhenTheChangeHasHadItsTime) {
    GraphicLayer* stage = showStage();
    int done = 0;
    auto count = [&] { ++done; };

    stage->setCharacter(kTaeko, kBasic, count);
    Character* first = stage->getCharacter();
    frames(1);
    EXPECT_EQ(done, 1) << "no portrait before: no wait";

    // The same face again: no new portrait, no animation, no wait.
    stage->setCharacter(kTaeko, kBasic, count);
    // The same object must remain, as a rebuilt portrait would start its animation over.
    EXPECT_EQ(stage->getCharacter(), first);
    frames(1);
    EXPECT_EQ(done, 2);

    // Into anger: the in-between frames, the call back 0.4 s later, then the angry blink loop.
    stage->setCharacter(kTaeko, kAngry, count);
    EXPECT_EQ(stage->getCharacter(), first);
    // The new expression is recorded at once, before any of its frames has been shown.
    EXPECT_EQ(first->getExpType(), kAngry);
    frames(4);
    EXPECT_EQ(portraitFrame(stage), "Taeko_angry_01.png");
    // This makes 11 ticks since the change. The callback is due at 0.4 s, which is tick 12, so it
    // must not have come yet and must come with the next tick.
    frames(7);
    EXPECT_EQ(done, 2);
    frames(1);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(portraitFrame(stage), "Taeko_angry_basic.png");
    // Four ticks into the blink loop that began at tick 12, which is its second frame.
    frames(4);
    EXPECT_EQ(portraitFrame(stage), "Taeko_angry_blink_2.png");

    // Another character replaces the portrait at once.
    stage->setCharacter(kMirei, kBasic, count);
    ASSERT_NE(stage->getCharacter(), nullptr);
    EXPECT_EQ(stage->getCharaType(), kMirei);
    EXPECT_EQ(portraitFrame(stage), "Mirei_basic.png");
    EXPECT_EQ(stage->getChildrenCount(), 2u) << "the background and one portrait";
    // A new character needs no transition, so its callback comes on the next tick, just as for the
    // first portrait.
    frames(1);
    EXPECT_EQ(done, 4);

    // Hiding keeps the portrait in place; it is only made invisible.
    stage->visibleCharacter(false);
    EXPECT_FALSE(stage->getCharacter()->isVisible());
}

}  // namespace

namespace {

// No frames are added and the stage is built directly, not through showStage, so both the sheet
// count and the frames of Hikari are missing. Every call must still go through and leave the state
// as if the pictures were there.
TEST_F(StagePortraitTest, PortraitWithoutSheetsOrFramesLogsAndKeepsRunning) {
    std::vector<std::string> lines;
    // The hook holds a reference to the local vector, so it must be taken off before the vector
    // goes out of scope.
    eng::setLogHook([&](std::string_view line) { lines.emplace_back(line); });
    eng::Scene* scene = runPlainScene();
    eng::RefPtr<GraphicLayer> stage = GraphicLayer::createGraphicLayer();
    scene->addChild(stage);
    stage->setCharacter(kHikari, kHappy);
    stage->startMouthAnimation();
    frames(10);
    stage->startBlinkAnimation();
    stage->setCharacter(kHikari, kAngry);
    frames(60);
    // Taken off ahead of the checks, because a failing ASSERT leaves the test at once and would
    // skip anything after it.
    eng::setLogHook(nullptr);

    ASSERT_NE(stage->getCharacter(), nullptr);
    EXPECT_EQ(stage->getCharaType(), kHikari);
    EXPECT_EQ(stage->getExpType(), kAngry);
    bool sheetCount = false, frame = false;
    for (const std::string& l : lines) {
        // The flags gather over all lines, so neither the order of the messages nor other log
        // lines matter.
        sheetCount |= l.find("expected a sheet count for \"Hikari\"") != std::string::npos;
        frame |= l.find("Hikari_happy_basic.png") != std::string::npos;
    }
    EXPECT_TRUE(sheetCount);
    EXPECT_TRUE(frame);
}

}  // namespace

namespace {

// A careless pack's sheet counts: the one lookup bounds them for the portrait and the commands
// alike, so a huge count loads one sheet instead of looping for ever.
TEST_F(StagePortraitTest, SheetCountsOutsideTheirRangeCountAsOneSheet) {
    eng::FileUtils& files = eng::FileUtils::shared();
    ASSERT_TRUE(files.writeStringToFile(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>Hikari</key><integer>2147483647</integer>
	<key>Zefina</key><integer>99</integer>
	<key>Taeko</key><integer>100</integer>
	<key>Mirei</key><integer>-4</integer>
	<key>Shuto</key><string>3</string>
	<key>Sakon</key><integer>99999999999</integer>
</dict>
</plist>
)",
                                        _writable + Character::kSheetCountFile));
    // The writable directory comes first, so the file just written is found before one of the same
    // name in the test data.
    files.setSearchPaths({_writable, ZEFINA_TEST_DATA});
    std::vector<std::string> lines;
    eng::setLogHook([&](std::string_view line) { lines.emplace_back(line); });
    struct Case {
        const char* name;
        int last;
    };
    // The result is the last sheet's index, so 0 means one sheet. 99 is the highest value
    // accepted; 100, a negative number and one too large for an int all fall back to 0, while the
    // string "3" is read as a number.
    const Case cases[] = {{"Hikari", 0}, {"Zefina", 99}, {"Taeko", 0},
                          {"Mirei", 0},  {"Shuto", 3},   {"Sakon", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Characters are looked up by name, which keeps the table independent of their order in
        // the name list.
        const int chara = SymbolProcessor::getInstance()->getCharaIntFromStr(c.name);
        EXPECT_EQ(Character::getTotalNumberOfSpriteSheets(chara), c.last);
        EXPECT_EQ(SymbolProcessor::getInstance()->getTotalNumberOfSpriteSheets(chara), c.last);
    }
    // The portrait of the huge count is built at once, with sheet 0 only.
    eng::RefPtr<Character> portrait = Character::createChara(kHikari, 0);
    eng::setLogHook(nullptr);
    ASSERT_NE(portrait, nullptr);
    size_t outOfRange = 0;
    // Only Hikari's line is counted; the other entries outside the range name their own characters
    // and do not match.
    for (const std::string& l : lines)
        outOfRange += l.find("expected a sheet index from 0 to 99 for \"Hikari\", found 2147483647") !=
                      std::string::npos;
    EXPECT_EQ(outOfRange, 3u) << "two lookups above and the portrait's own";
}

}  // namespace
