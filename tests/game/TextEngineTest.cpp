/*
 * Plays short screenplays through the text engine on a simulated clock and checks what reaches the
 * label, the backlog, the sound records, the stage and the HUD buttons. A test hands lines over
 * with play, moves time on with step, and, where a word taken over by recordWord has paused the
 * typing, replies with answer. At the default speed a character or a command takes one 0.05 s
 * interval, so the step sums are chosen to pass the tick they check. Speaker, court mode, chosen
 * sound and sound toggle live in the engine and outlast a single line, so tests set them before
 * play, and table rows that share one engine clear the records they compare.
 */
#include <string>
#include <vector>

#include "TextEngineTestSupport.h"
#include "engine/base/Color.h"
#include "engine/scene/Scene.h"
#include "game/state/UtilityManager.h"

namespace {

// Expected names for both the file the engine has chosen and the effects the audio backend
// records; a mismatch in spelling fails both kinds of check.
constexpr const char* kMale = "SE_Message_Male.mp3";
constexpr const char* kFemale = "SE_Message_Female.mp3";
constexpr const char* kNaration = "SE_Message_Naration.mp3";

}  // namespace

using TextEngineTest = ScreenplayTest;

// The sums 0.04, 0.06, 0.11 and 0.16 s lie about 0.01 s to one side of the ticks at 0.05, 0.10 and
// 0.15, so rounding in the frame steps cannot move a character across a check. The single false in
// the HUD record is the buttons being switched off once at the start.
TEST_F(TextEngineTest, FirstCharacterAppearsOneIntervalAfterTheStartThenOnePerInterval) {
    play({"abc"});
    EXPECT_EQ(hud.enables, std::vector<bool>{false});
    step(0.04);
    EXPECT_EQ(shown(), "");
    step(0.02);  // 0.06 s
    EXPECT_EQ(shown(), "a");
    step(0.05);  // 0.11 s
    EXPECT_EQ(shown(), "ab");
    // Two of three letters stand here. A line enters the backlog whole, in the same tick that
    // shows its last character, never piece by piece.
    EXPECT_TRUE(backlog().empty());
    step(0.05);
    EXPECT_EQ(shown(), "abc");
    EXPECT_EQ(backlog(), std::vector<std::string>{"abc"});
    EXPECT_TRUE(hud.buttonsOn());
    EXPECT_FALSE(te->isTyping());
}

// The comma costs one interval like a letter: a at 0.05, the comma at 0.10, b at 0.15. Any extra
// hold on it would leave b missing at 0.16.
TEST_F(TextEngineTest, RestCharacterDoesNotHoldTheTyping) {
    play({"a、b"});
    step(0.16);  // three intervals
    EXPECT_EQ(shown(), "a、b");
    EXPECT_TRUE(hud.buttonsOn());
}

// The letter shows at 0.05 and the command goes out at 0.10, in a tick of its own. From then on
// the engine waits for an answer and not for time.
TEST_F(TextEngineTest, LetterThenCommandPausesDispatchesAndEndsTheLineOnContinueTyping) {
    recordWord("Effect");
    play({"a<Effect|WhiteFlash>"});
    step(0.11);
    EXPECT_EQ(shown(), "a");
    EXPECT_EQ(dispatched, std::vector<std::string>{"Effect|WhiteFlash"});
    // Paused for the answer: nothing more happens however long it takes.
    step(1.0);
    EXPECT_EQ(dispatched.size(), 1u);
    EXPECT_TRUE(te->isTyping());
    EXPECT_FALSE(hud.buttonsOn());
    EXPECT_TRUE(backlog().empty());

    // No step follows the answer: with nothing left after the command, the answer itself must end
    // the line, fill the backlog and switch the buttons on.
    answer(ContinueTyping);
    EXPECT_EQ(backlog(), std::vector<std::string>{"a"});
    EXPECT_TRUE(hud.buttonsOn());
    EXPECT_FALSE(te->isTyping());
}

// The answer types nothing by itself; the next letter needs a full interval counted from the
// answer. So b shows within 0.06 s after it and c within 0.11 s, and the backlog holds the line
// without its command text.
TEST_F(TextEngineTest, TypingResumesWhereTheCommandStood) {
    recordWord("Effect");
    play({"a<Effect|WhiteFlash>bc"});
    step(0.11);
    answer(ContinueTyping);
    EXPECT_EQ(shown(), "a");
    step(0.06);
    EXPECT_EQ(shown(), "ab");
    step(0.05);
    EXPECT_EQ(backlog(), std::vector<std::string>{"abc"});
}

// Only the first bar separates. For the sound row the symbol is Sound and the order is
// PLAY|SE_Door.mp3, so a handler can split its order further by itself.
TEST_F(TextEngineTest, CommandIsSplitAtItsFirstBarIntoSymbolAndOrder) {
    struct Case {
        const char* line;
        const char* dispatched;  // symbol "|" order
    };
    const Case cases[] = {
        {"<Purge>", "Purge|Purge"},                              // no bar: both are the word
        {"<Sound|PLAY|SE_Door.mp3>", "Sound|PLAY|SE_Door.mp3"},  // the order keeps its own bars
        {"<PeopleSelection|>", "PeopleSelection|"},              // empty order
        {"<|Purge>", "|Purge"},                                  // empty symbol
    };
    // The words are the symbols the rows produce, the empty one included, so that a dispatch of
    // any row lands in the record.
    for (const char* word : {"Purge", "Sound", "PeopleSelection", ""}) recordWord(word);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        dispatched.clear();
        // No row answers its command, so from the second row on play also replaces a line that is
        // still waiting.
        play({c.line});
        step(0.06);
        ASSERT_EQ(dispatched.size(), 1u);
        // recordWord writes word "|" order.
        EXPECT_EQ(dispatched[0], c.dispatched);
    }
}

// Both commands are used up within the 0.2 s and the line ends normally, yet no visible text means
// no backlog entry. Typing b afterwards shows that the backlog does take the next line with text.
TEST_F(TextEngineTest, LineOfOnlyCommandsAddsNothingToTheBacklog) {
    play({"<Sideview><Sideview>", "b"});
    step(0.2);
    EXPECT_TRUE(hud.buttonsOn());
    EXPECT_TRUE(backlog().empty());
    te->playNextLine();
    step(0.1);
    EXPECT_EQ(backlog(), std::vector<std::string>{"b"});
}

// An empty line is still a line: it ends after one interval and waits with the buttons on, neither
// skipped in favour of b nor left typing for good.
TEST_F(TextEngineTest, LineWithNoBytesEndsAtItsFirstTick) {
    play({"", "b"});
    step(0.06);
    EXPECT_TRUE(hud.buttonsOn());
    EXPECT_FALSE(te->isTyping());
    EXPECT_TRUE(backlog().empty());
}

TEST_F(TextEngineTest, NextOnTheLastLineAndPrevOnTheFirstTypeThatLineAgain) {
    play({"one", "two"});
    step(0.2);
    te->playPreviousLine();
    step(0.2);
    // getLineCount gives the index of the current line, not how many there are: 0 on the first
    // line and 1 on the second of two.
    EXPECT_EQ(te->getLineCount(), 0);
    te->playNextLine();
    step(0.2);
    te->playNextLine();
    step(0.2);
    EXPECT_EQ(te->getLineCount(), 1);
    EXPECT_EQ(shown(), "two");
    // A line typed again goes to the backlog again.
    EXPECT_EQ(backlog(), (std::vector<std::string>{"one", "one", "two", "two"}));
}

// Six intervals fit into 0.3 s, more than a, b and the repeated b need. How many repeats fit is
// left open, so the size is only held to a minimum, which also guards the reads by index below.
TEST_F(TextEngineTest, AutomaticNextLineRepeatsTheLastLine) {
    te->setNextLineAutomatic(true);
    play({"a", "b"});
    step(0.3);
    const std::vector<std::string> log = backlog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "a");
    EXPECT_EQ(log[1], "b");
    EXPECT_EQ(log[2], "b");
    EXPECT_EQ(te->getLineCount(), 1);
}

// Two colours are at work: the label's own, which play sets back to white, and the engine's, which
// is put on the single letter nodes. That is why the label reads white while its letters read red.
TEST_F(TextEngineTest, ColourGoesToEveryTypedLetterTheLastOneIncluded) {
    label->setTextColor(eng::Color4B::RED);
    te->setTextColor(eng::Color3B::RED);
    play({"abc"});
    EXPECT_EQ(label->getTextColor(), eng::Color4B::WHITE);  // reset at the line's start
    step(0.2);
    ASSERT_EQ(shown(), "abc");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const eng::LabelLetter* letter = label->getLetterNode(static_cast<size_t>(i));
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->getColor(), eng::Color3B::RED);
    }
    // White ends colouring: the letters beyond the coloured ones get no letter picture.
    te->setTextColor(eng::Color3B::WHITE);
    // Five letters are needed here: indices 0 to 2 were coloured by the line before, so only 3 and
    // 4 can show that white makes no new letter nodes.
    play({"defgh"});
    step(0.3);
    EXPECT_EQ(shown(), "defgh");
    EXPECT_EQ(label->getLetterNode(3), nullptr);
    EXPECT_EQ(label->getLetterNode(4), nullptr);
    // Cleaning the label takes the coloured letters away.
    te->cleanLabel();
    EXPECT_EQ(label->getLetterNode(0), nullptr);
}

TEST_F(TextEngineTest, MessageSoundOnEverySecondSoundingCharacterRestCharactersNotCounted) {
    te->setSpeaker(SPEAKER_NONE);  // the male sound
    struct Case {
        const char* line;
        size_t sounds;     // message sounds the line plays, from a cleared toggle
        bool toggleAfter;  // the toggle left for the next line
    };
    // A counted character flips the toggle, and the one that finds it set plays the sound. In the
    // fourth row a sets it silently, あ sounds and clears it, the stop is passed over and c sets it
    // again: one sound, toggle left set.
    const Case cases[] = {
        {"abcd", 2, false},
        {"a、b", 1, false},                       // 、 is not counted
        {"、。…\xE3\x80\x80！？）\n", 0, false},  // every rest character
        {"aあ。c", 1, true},
        {"ab<Sideview>c", 1, true},  // a command is not a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        te->resetTextEngine();  // clears the toggle, keeps the chosen sound
        te->registerLabelMessage(label.get());
        // The backend keeps its records across rows, so they are emptied here to count the sounds
        // of this line alone.
        eng::Audio::shared().getHeadlessBackend()->clearRecords();
        play({c.line});
        step(0.6);
        ASSERT_TRUE(hud.buttonsOn());
        EXPECT_EQ(playedEffects(), std::vector<std::string>(c.sounds, kMale));
        EXPECT_EQ(te->getSoundToggle(), c.toggleAfter);
    }
}

// Both lines have one letter, so b can sound only if the toggle set by a survives the start of a
// new screenplay. A toggle cleared by play would leave both silent.
TEST_F(TextEngineTest, SoundToggleRunsOnAcrossLinesAndScreenplays) {
    te->setSpeaker(SPEAKER_NONE);
    play({"a"});  // silent, toggle set
    step(0.1);
    EXPECT_TRUE(playedEffects().empty());
    play({"b"});  // sounds
    step(0.1);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{kMale});
}

// Three letters give three sounds, the comma none. The toggle is not used in this mode; had the
// letters flipped it, three flips would have left it set.
TEST_F(TextEngineTest, NarrationModePlaysTheNarrationSoundOnEverySoundingCharacter) {
    te->setSpeaker(SPEAKER_NONE);
    te->setNarationMode(true);
    play({"ab、c"});
    step(0.3);
    EXPECT_EQ(playedEffects(), std::vector<std::string>(3, kNaration));
    EXPECT_FALSE(te->getSoundToggle());
}

// Without a chosen file the letters type in silence. The two letters of gh then give exactly one
// sound whichever way the toggle stood before them.
TEST_F(TextEngineTest, NoMessageSoundBeforeTheFirstSpeakerCommand) {
    play({"abcdef"});
    step(0.4);
    EXPECT_EQ(shown(), "abcdef");
    EXPECT_TRUE(playedEffects().empty());
    te->setSpeaker(SPEAKER_DARE);
    play({"gh"});
    step(0.2);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{kMale});
}

TEST_F(TextEngineTest, MessageSoundFollowsWhoStandsInTheSpeakingPlace) {
    struct Case {
        const char* what;
        bool court;
        int speaker;
        int charaType, left, right, center;
        bool withStage;
        const char* sound;
    };
    // Two separate markers: kNobody goes in charaType for a portrait never set, kNone in a court
    // place that is empty.
    constexpr int kNone = PlayStage::kNoCharacter;
    constexpr int kNobody = PlayStage::kNobody;
    // In the fixture's character list 0-5 and 11 are women, 6-10 men.
    const Case cases[] = {
        {"nobody speaks", false, SPEAKER_NONE, 1, kNone, kNone, kNone, true, kMale},
        {"Dare speaks", false, SPEAKER_DARE, 1, kNone, kNone, kNone, true, kMale},
        {"no portrait ever set", false, SPEAKER_CHARA, kNobody, kNone, kNone, kNone, true, kNaration},
        {"a woman's portrait", false, SPEAKER_CHARA, 1, kNone, kNone, kNone, true, kFemale},
        {"a man's portrait", false, SPEAKER_CHARA, 7, kNone, kNone, kNone, true, kMale},
        {"outside a play scene", false, SPEAKER_CHARA, 1, kNone, kNone, kNone, false, kNaration},
        {"court, nobody", true, COURT_SPEAKER_NONE, 1, 1, 1, 1, true, kMale},
        {"court, Dare", true, COURT_SPEAKER_DARE, 1, 1, 1, 1, true, kMale},
        {"court, a woman on the left", true, COURT_SPEAKER_LEFT, kNobody, 0, 8, kNone, true, kFemale},
        {"court, no one on the left", true, COURT_SPEAKER_LEFT, kNobody, kNone, 0, kNone, true, kMale},
        {"court, a man on the right", true, COURT_SPEAKER_RIGHT, kNobody, 0, 8, kNone, true, kMale},
        {"court, a man in the centre", true, COURT_SPEAKER_CENTER, kNobody, 0, 0, 9, true, kMale},
        {"court, no one in the centre", true, COURT_SPEAKER_CENTER, kNobody, 8, 8, kNone, true, kFemale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stage has to be filled before the speaker is set, because the sound is chosen inside
        // that call; no line needs to be played.
        stage.charaType = c.charaType;
        stage.left = c.left;
        stage.right = c.right;
        stage.center = c.center;
        if (c.withStage)
            installStage();
        else
            PlaySceneAccess::setFinder([]() -> PlayStage* { return nullptr; });
        te->setCourtMode(c.court);
        if (c.court)
            te->setSpeakerCourt(c.speaker);
        else
            te->setSpeaker(c.speaker);
        EXPECT_EQ(te->getMessageSoundFileName(), c.sound);
    }
}

// Portrait 1 is a woman and 7 a man. The sound is fixed at setSpeaker, so ab still gives one
// female sound; a new portrait needs a new speaker call to be heard.
TEST_F(TextEngineTest, MessageSoundIsChosenWhenTheSpeakerIsSetNotPerLine) {
    installStage();
    stage.charaType = 1;
    te->setSpeaker(SPEAKER_CHARA);
    stage.charaType = 7;  // the portrait changes later
    play({"ab"});
    step(0.2);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{kFemale});
}

TEST_F(TextEngineTest, SpeakersMouthMovesOnlyWhileCharactersAppear) {
    struct Case {
        const char* what;
        bool court;
        int speaker;
        const char* mouth;
        const char* blink;
    };
    const Case cases[] = {
        {"portrait", false, SPEAKER_CHARA, "mouth", "blink"},
        {"Dare", false, SPEAKER_DARE, "dareMouth", "dareBlink"},
        {"court left", true, COURT_SPEAKER_LEFT, "mouthLeft", "blinkLeft"},
        {"court centre", true, COURT_SPEAKER_CENTER, "mouthCenter", "blinkCenter"},
        {"court right", true, COURT_SPEAKER_RIGHT, "mouthRight", "blinkRight"},
        {"court Dare", true, COURT_SPEAKER_DARE, "dareMouth", "dareBlink"},
    };
    installStage();
    recordWord("Effect");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        te->setCourtMode(c.court);
        if (c.court)
            te->setSpeakerCourt(c.speaker);
        else
            te->setSpeaker(c.speaker);
        stage.calls.clear();
        // The mouth starts inside play, before any time has passed. The recorded command then
        // holds the line at 0.10, which lets the still mouth be seen in the middle of a line.
        play({"a<Effect|WhiteFlash>"});
        ASSERT_FALSE(stage.calls.empty());
        EXPECT_EQ(stage.calls.back(), c.mouth);  // talking from the start
        step(0.11);
        EXPECT_EQ(stage.calls.back(), c.blink);  // still while the command runs
        answer(ContinueTyping);
        EXPECT_EQ(stage.calls.back(), c.blink);  // still at the line's end
    }
    // Nobody speaking moves no mouth.
    te->setCourtMode(false);
    te->setSpeaker(SPEAKER_NONE);
    // Cleared after the speaker is set, so the empty record speaks for the typing alone.
    stage.calls.clear();
    play({"ab"});
    step(0.2);
    EXPECT_TRUE(stage.calls.empty());
}

// A new screenplay must take the place of the running typing action. With two actions on the same
// engine, the first tick would show xy at 0.06 instead of x.
TEST_F(TextEngineTest, ScreenplayStartedWhileALineTypesLeavesOneTypingAction) {
    play({"abcdefgh"});
    step(0.11);
    EXPECT_EQ(shown(), "ab");
    play({"xyz"});
    EXPECT_EQ(eng::Director::shared().getActionManager().getNumberOfRunningActionsInTarget(te), 1u);
    step(0.06);
    EXPECT_EQ(shown(), "x");  // one character per interval, not two
    step(0.1);
    // The abandoned line is not in the backlog.
    EXPECT_EQ(backlog(), std::vector<std::string>{"xyz"});
}

// The letters take the ticks at 0.05 and 0.10 and the command the one at 0.15, so the new
// screenplay starts from within the old line's own tick. Control must not return to that line: cd
// is never typed, ab never reaches the backlog, and one action remains. The 1 in the order is the
// start line, hence index 1.
TEST_F(TextEngineTest, ScreenplayStartedFromACommandAbandonsTheRestOfTheLine) {
    play({"ab<ChangeScreenplay|scp_E1C1P1.plist|1>cd"});
    step(0.16);
    EXPECT_EQ(te->getLineCount(), 1);
    EXPECT_EQ(eng::Director::shared().getActionManager().getNumberOfRunningActionsInTarget(te), 1u);
    step(0.2);
    EXPECT_EQ(shown(), "二行目");
    EXPECT_EQ(backlog(), std::vector<std::string>{"二行目"});
}

// Unlike the other two answers, this one does not finish the line: no backlog entry and no
// buttons. Whoever gives it has to start the next thing, as the player has no button to go on
// with.
TEST_F(TextEngineTest, StopTypingRemovesTheTypingAndLeavesTheButtonsOff) {
    recordWord("Effect");
    play({"a<Effect|WhiteFlash>bc"});
    step(0.11);
    answer(StopTyping);
    EXPECT_FALSE(te->isTyping());
    EXPECT_FALSE(hud.buttonsOn());
    step(1.0);
    EXPECT_EQ(shown(), "a");
    EXPECT_TRUE(backlog().empty());
}

// The line is closed with what it has shown, so a enters the backlog while b and the second line
// are dropped, even though automatic mode would have gone on. The label is let go as well, so it
// has to be registered again before more typing.
TEST_F(TextEngineTest, EndScreenplayEndsTheLineAndClearsEverythingEvenUnderAutomaticNextLine) {
    recordWord("Effect");
    te->setNextLineAutomatic(true);
    te->setCourtMode(true);
    te->setNarationMode(true);
    te->setTextColor(eng::Color3B::RED);
    te->setSpeakerCourt(COURT_SPEAKER_LEFT);
    play({"a<Effect|WhiteFlash>b", "second"});
    step(0.11);
    answer(EndScreenplay);
    EXPECT_EQ(backlog(), std::vector<std::string>{"a"});
    EXPECT_TRUE(hud.buttonsOn());
    EXPECT_FALSE(te->isTyping());
    EXPECT_EQ(te->getLabelMessage(), nullptr);
    EXPECT_FALSE(te->isNextLineAutomatic());
    EXPECT_FALSE(te->isCourtMode());
    EXPECT_FALSE(te->isNarationMode());
    EXPECT_EQ(te->getTextColor(), eng::Color3B::WHITE);
    EXPECT_EQ(te->getSpeakerCourt(), COURT_SPEAKER_NONE);
    EXPECT_EQ(te->getTextSpeed(), 0.f);
    EXPECT_EQ(te->getNumberOfLines(), 0);
    // The delegate and the chosen sound survive.
    EXPECT_EQ(te->getDelegate(), &hud);
    EXPECT_EQ(te->getMessageSoundFileName(), kMale);
    step(1.0);
    EXPECT_EQ(backlog().size(), 1u);
}

// An unknown code leaves the pause as it was, and a valid answer given later still resumes the
// line.
TEST_F(TextEngineTest, AnswerOtherThanTheThreeCodesIsLoggedAndIgnored) {
    recordWord("Effect");
    play({"a<Effect|WhiteFlash>b"});
    step(0.11);
    answer(7);
    EXPECT_TRUE(loggedContaining("found 7"));
    step(0.5);
    EXPECT_EQ(shown(), "a");  // still waiting
    answer(ContinueTyping);
    step(0.06);
    EXPECT_EQ(shown(), "ab");
}

TEST_F(TextEngineTest, NothingToTypeLeavesTheButtonsOn) {
    struct Case {
        const char* what;
        const char* file;  // empty: an empty in-memory list
        int startLine;
    };
    const Case cases[] = {
        {"empty list", "", 0},
        {"missing file", "scp_Missing.plist", 0},
        {"start line into an empty file", "scp_Missing.plist", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied so that the button state comes from this row's calls and not from the row
        // before.
        hud.enables.clear();
        logLines.clear();
        if (*c.file)
            te->initiateScreenplay(c.file, c.startLine);
        else
            te->initiateScreenplayWithVector({});
        step(0.3);
        EXPECT_TRUE(hud.buttonsOn());
        EXPECT_FALSE(te->isTyping());
        EXPECT_EQ(shown(), "");
        EXPECT_TRUE(loggedContaining("nothing typed"));
    }
    EXPECT_TRUE(backlog().empty());
    // Next and Prev with no lines type nothing either.
    te->initiateScreenplayWithVector({});
    // With no lines there is no index to hold to, so both moves have to end with the buttons on
    // and no typing started.
    te->playNextLine();
    te->playPreviousLine();
    EXPECT_TRUE(hud.buttonsOn());
    EXPECT_FALSE(te->isTyping());
}

// The file has three lines, so the valid range is 0 to 2: -1 becomes 0, and both 3 and 40 become
// 2.
TEST_F(TextEngineTest, StartLineOutsideTheScreenplayIsHeldToItsFirstOrLastLine) {
    struct Case {
        int startLine;
        const char* typed;
        int index;
    };
    const Case cases[] = {
        {1, "二行目", 1},  // inside: as given, not logged
        {-1, "一行目", 0},
        {40, "三行目", 2},  // far past the end
        {3, "三行目", 2},   // one past the last line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startLine);
        logLines.clear();
        te->initiateScreenplay("scp_E1C1P1.plist", c.startLine);
        step(0.5);
        EXPECT_EQ(shown(), c.typed);
        EXPECT_EQ(te->getLineCount(), c.index);
        EXPECT_TRUE(hud.buttonsOn());
        // The index doubles as the flag for the log: the row that starts inside the range is the
        // only one with index 1, and the others must be logged.
        EXPECT_EQ(loggedContaining("expected a start line from 0 to 2"), c.index != 1);
    }
    // From the held last line, Prev types the line before it at once.
    te->playPreviousLine();
    step(0.5);
    EXPECT_EQ(shown(), "二行目");
}

// With no closing bracket the command runs to the end of the line. The position counts bytes: 1
// for a, 1 for the bracket, 6 for Effect, 1 for the bar and 3 for Whi make 12, the full length, so
// the answer finds nothing left and ends the line.
TEST_F(TextEngineTest, OpenCommandTakesTheRestOfTheLineAndEndsIt) {
    recordWord("Effect");
    play({"a<Effect|Whi"});
    step(0.11);
    EXPECT_EQ(dispatched, std::vector<std::string>{"Effect|Whi"});
    EXPECT_EQ(te->getPosition(), 12);
    answer(ContinueTyping);
    EXPECT_EQ(backlog(), std::vector<std::string>{"a"});
    EXPECT_TRUE(hud.buttonsOn());
}

TEST_F(TextEngineTest, BrokenLeadByteNeverMovesPastTheLineEnd) {
    struct Case {
        const char* line;
        int length;
    };
    // A lead byte announces how many bytes to advance, and the advance must stop at the line's
    // length. In the first row the lead at offset 1 announces three bytes, which would give
    // position 4 in a line of 2.
    const Case cases[] = {
        {"a\xE3", 2},     // a three-byte lead with nothing after it
        {"\xF0\x9F", 2},  // a four-byte lead with one byte after it
        {"ab\xC3", 3},
        {"\xFF", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        play({c.line});
        step(0.2);
        EXPECT_EQ(te->getPosition(), c.length);
        EXPECT_TRUE(hud.buttonsOn());
        EXPECT_FALSE(te->isTyping());
    }
}

TEST_F(TextEngineTest, FileScreenplayIsOfferedAsTheCheckpointFromItsStartLine) {
    te->initiateScreenplay("scp_E1C1P1.plist", 2);
    step(0.2);
    EXPECT_EQ(shown(), "三行目");
    EXPECT_EQ(readConfig().at("SCP").asString(), "scp_E1C1P1.plist");
    // A list of lines is no checkpoint; a file the episode list does not name is not one either.
    play({"x"});
    te->initiateScreenplay("scp_Fixture_After.plist");
    step(0.1);
    EXPECT_EQ(readConfig().at("SCP").asString(), "scp_E1C1P1.plist");
    EXPECT_TRUE(logged("_label is set"));
}

// The command uses one interval at the old speed, so the first letter is due at 0.25 s: nothing at
// 0.2, a at 0.3.
TEST_F(TextEngineTest, TextSpeedCommandTakesEffectFromTheNextCharacter) {
    play({"<TextSpeed|SLOW>ab"});
    step(0.2);
    EXPECT_EQ(shown(), "");
    step(0.1);  // 0.05 s to the command, then 0.2 s a character
    EXPECT_EQ(shown(), "a");
    EXPECT_FLOAT_EQ(te->getTextSpeed(), 0.2f);
    // Every new screenplay types at the default speed again.
    play({"c"});
    EXPECT_FLOAT_EQ(te->getTextSpeed(), TextEngine::kDefaultTextSpeed);
}

// The command is both the last thing in the line and a change of the typing interval. The change
// must not leave a fresh typing action behind once the line has ended in that same tick.
TEST_F(TextEngineTest, TextSpeedCommandClosingTheLineLeavesNoTypingAction) {
    play({"a<TextSpeed|MID>"});
    step(0.1);
    EXPECT_TRUE(hud.buttonsOn());
    EXPECT_FALSE(te->isTyping());
    EXPECT_EQ(backlog(), std::vector<std::string>{"a"});
}

// The running scene is a plain one without a play stage. Both speakers are set in both modes, so
// neither the portrait nor the court path may depend on a stage being there, and typing must pass
// the command and reach c at 0.20 s.
TEST_F(TextEngineTest, SpeakerOutsideAPlaySceneMovesNothingAndTypesOn) {
    eng::RefPtr<eng::Scene> title = eng::Scene::create();
    eng::Director::shared().runWithScene(title.get());
    for (bool court : {false, true}) {
        SCOPED_TRACE(court);
        te->setCourtMode(court);
        te->setSpeaker(SPEAKER_CHARA);
        te->setSpeakerCourt(COURT_SPEAKER_CENTER);
        play({"ab<Sideview>c"});
        step(0.3);
        EXPECT_EQ(shown(), "abc");
    }
    // No portrait can be asked: an adventure speaker gets the narration sound.
    te->setCourtMode(false);
    te->setSpeaker(SPEAKER_CHARA);
    EXPECT_EQ(te->getMessageSoundFileName(), kNaration);
}
