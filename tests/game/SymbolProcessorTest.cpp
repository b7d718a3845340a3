/*
 * Drives the screenplay interpreter command by command and checks the code it answers, when the
 * answer comes and what state, sound, texture or log line it leaves. The command tests pass a word
 * and its order text to symbolCall with a recording delegate in place, then step the director's
 * clock. The hand-over tests play whole lines through the typewriter instead, so that its pausing
 * and the start of the next screenplay are seen too. The interpreter, the typewriter and the data
 * store are singletons, so state made by one command is seen by the next within a test.
 */
#include <set>
#include <string>
#include <vector>

#include "TextEngineTestSupport.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "game/hud/InterfaceLayer.h"
#include "game/stage/Character.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/stage/SideView.h"
#include "game/state/ColorManager.h"
#include "game/state/GameManager.h"
#include "game/state/UtilityManager.h"

namespace {

// The interpreter's answers with the clock time they came at.
class RecordingDelegate : public SymbolProcessorDelegate {
  public:
    // The time is the director's total time at the moment of the answer, which lets a test measure
    // a wait against the time of its call.
    struct Answer {
        int code;
        double time;
    };
    void callFromSymbolProcessor(int code) override {
        answers.push_back({code, eng::Director::shared().getTotalTime()});
    }
    std::vector<Answer> answers;
};

}  // namespace

// The interpreter alone: commands are called directly, the answers recorded.
class SymbolProcessorTest : public ScreenplayTest {
  protected:
    void SetUp() override {
        ScreenplayTest::SetUp();
        sp = SymbolProcessor::getInstance();
    }
    // The interpreter is a singleton and outlives this fixture, while rec is a member of it. The
    // delegate has to be cleared before rec is destroyed, or a late answer would go to a dead
    // object.
    void TearDown() override {
        sp->setDelegate(nullptr);
        ScreenplayTest::TearDown();
    }
    // Sets the delegate anew for each command, so the answer reaches rec even when lines were
    // played through the typewriter in between. It stays set afterwards, so waits and load
    // completions that end during a later step are recorded as well.
    void call(const std::string& word, const std::string& order) {
        sp->setDelegate(&rec);
        sp->symbolCall(word, order);
    }
    size_t answerCount() const { return rec.answers.size(); }

    SymbolProcessor* sp = nullptr;
    RecordingDelegate rec;
};

// Text with n separators gives n + 1 pieces: "a--b--" holds "--" twice and gives a, b and an empty
// piece. Empty text therefore still gives one piece, and piece 0 can be read without a size check.
TEST_F(SymbolProcessorTest, SplitKeepsEmptyPiecesAndIsNeverEmpty) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a||b", "|", {"a", "", "b"}}, {"a|", "|", {"a", ""}},
        {"|a", "|", {"", "a"}},        {"", "|", {""}},
        {"abc", "|", {"abc"}},         {"x,y,z", ",", {"x", "y", "z"}},
        {"a|b", ",", {"a|b"}},         {"a--b--", "--", {"a", "b", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SymbolProcessor::getSplit(c.text, c.separator), c.pieces);
    }
}

// The list length marks an unknown word with a number that no listed word has: the character names
// end at 11, so "zefina" gives 12. Words are matched exactly, case included. The court type is an
// exception, as an unknown one gives 0 instead of a length.
TEST_F(SymbolProcessorTest, ConvertersGiveTheListLengthForWordsOutsideTheirList) {
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    const std::vector<std::string> list = {"A", "B"};
    const Case cases[] = {
        {"exact word", SymbolProcessor::getIndexByFactorFromVec("B", list), 1},
        {"word not in the list", SymbolProcessor::getIndexByFactorFromVec("C", list), 2},
        {"English name", sp->getCharaIntFromStr("Zefina"), 6},
        {"name in lower case", sp->getCharaIntFromStr("zefina"), 12},
        {"expression", sp->getExpIntFromStr("Surprised"), 5},
        {"expression in lower case", sp->getExpIntFromStr("basic"), 7},
        {"side pose", sp->getSideExpIntFromStr("Proud"), 4},
        {"expression word as side pose", sp->getSideExpIntFromStr("Angry"), 5},
        {"interface mode", SymbolProcessor::getInterfaceIntFromStr("ChooseActionTalkOnly"), 4},
        {"shortened interface word", SymbolProcessor::getInterfaceIntFromStr("Choose"), 5},
        {"court type", SymbolProcessor::getCourtTypeFromStr("HOSPITAL"), 3},
        {"unknown court type", SymbolProcessor::getCourtTypeFromStr("SHIP"), 0},
        {"item list", SymbolProcessor::getItemListTypeFromStr("PICTURE"), 3},
        {"unknown item list", SymbolProcessor::getItemListTypeFromStr("picture"), 4},
        {"scene kind", SymbolProcessor::getSceneIntFromStr("Court"), 2},
        {"unknown scene kind", SymbolProcessor::getSceneIntFromStr("Title"), 3},
        {"court position", SymbolProcessor::getCourtPositionFromStr("RIGHT"), 2},
        {"only TRUE is true", SymbolProcessor::getBoolFromStr("True"), 0},
        {"TRUE", SymbolProcessor::getBoolFromStr("TRUE"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
}

// Reading stops at the first character that cannot belong to the number, so "12.7" is 12 as an
// integer and "0.5s" is 0.5 as a decimal. "1e2" shows where the two readers part: the integer
// stops at the e and gives 1, the decimal takes the exponent and gives 100. Text without a number
// gives 0, and an integer too large for its type stops at 2147483647.
TEST_F(SymbolProcessorTest, NumbersAreReadFromTheStartOfTheField) {
    struct Case {
        const char* text;
        int integer;
        double decimal;
    };
    const Case cases[] = {
        {"12", 12, 12},
        {"  -3x", -3, -3},
        {"+7", 7, 7},
        {"12.7", 12, 12.7},
        {"0.5s", 0, 0.5},
        {".25", 0, 0.25},
        {"1e2", 1, 100},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"99999999999", 2147483647, 99999999999.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SymbolProcessor::readInt(c.text), c.integer);
        EXPECT_DOUBLE_EQ(SymbolProcessor::readDouble(c.text), c.decimal);
    }
    const eng::Vec2 p = SymbolProcessor::getPositionFromStr("640,360");
    EXPECT_EQ(p.x, 640);
    EXPECT_EQ(p.y, 360);
    // The coordinate is read as an integer, so its fraction is cut off and not rounded.
    EXPECT_EQ(SymbolProcessor::getPositionFromStr("12.7,5").x, 12);
    // A position without its second number reads it as 0.
    EXPECT_EQ(SymbolProcessor::getPositionFromStr("7").y, 0);
}

// Position matters: a word and its table entry share an index, so a word inserted in the middle
// must go to the same place in both lists and shifts the numbers of those after it. The spot
// checks lie at both ends and at places between them.
TEST_F(SymbolProcessorTest, TableHoldsTheHundredAndEightWordsInTheirOrder) {
    const std::vector<std::string>& words = sp->getSymbolCharacterVec();
    ASSERT_EQ(words.size(), 108u);
    EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 108u);
    struct Case {
        size_t index;
        const char* word;
    };
    const Case cases[] = {
        {0, "SCPFileName"},
        {13, "Sideview"},
        {37, "Sound"},
        {38, "SetCourtMode"},
        {52, "ProgressBar"},
        {53, "PrepareInvLayer"},
        {65, "RemovePeopleSelection"},
        {78, "EnableInterfaceBtn"},
        {79, "ReplaceScene"},
        {94, "ConfirmMapFlag"},
        {107, "TweetZuro"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words[c.index], c.word);
        EXPECT_STREQ(SymbolProcessor::symbolCallTable[c.index].word, c.word);
    }
}

// Lookup is exact: a lower-case word, one with a trailing space and the empty word are all
// unknown. The answer is still ContinueTyping, since a line paused on a command that gave no
// answer would stand still.
TEST_F(SymbolProcessorTest, WordOutsideTheTableIsLoggedAndTheLineGoesOn) {
    for (const char* word : {"effect", "Effect ", "", "NoSuchCommand"}) {
        SCOPED_TRACE(word);
        rec.answers.clear();
        logLines.clear();
        call(word, "x");
        ASSERT_EQ(answerCount(), 1u);
        EXPECT_EQ(rec.answers[0].code, ContinueTyping);
        EXPECT_TRUE(loggedContaining(std::string("found \"") + word + "\""));
    }
}

// How and when each command built here answers.
TEST_F(SymbolProcessorTest, EveryCommandAnswersOnceWithItsCodeAndTiming) {
    // AtOnce answers before symbolCall returns, OnCompletion at the next clock step, AfterWait
    // once the given seconds have passed. The checks below tell them apart by counting answers
    // before and after a step.
    enum When { AtOnce, OnCompletion, AfterWait };
    struct Case {
        const char* word;
        const char* order;
        When when;
        double seconds;        // AfterWait
        const char* firstLog;  // the command's own first log line; null when it has none
    };
    // The rows share one fixture and run in order, so a row sees the state left by those above it:
    // PrepareMapFlag and UpdateMapFlag have to come before ConfirmMapFlag. The completion commands
    // get flags that are not all set, because with a complete set they would hand over to another
    // screenplay and not answer ContinueTyping.
    const Case cases[] = {
        {"SCPFileName", "scp_E1C1P2.plist", AtOnce, 0, nullptr},
        {"PrepareSingleTexture", "CHARA_SHEETS/Zefina/Zefina_Set_0.png", OnCompletion, 0,
         "symbol processor : prepare single texture"},
        {"PrepareMultiTextures", "a.png,b.png,c.png", OnCompletion, 0,
         "symbol processor : prepare multi textures"},
        {"PrepareCharacter", "Hikari", OnCompletion, 0, "symbol processor : prepare character"},
        {"RemoveCharacterTexture", "Chara|Zefina", AtOnce, 0, "symbol processor : remove character texture"},
        {"Purge", "Purge", OnCompletion, 0, "symbol processor : purge"},
        {"PrepareDare", "PrepareDare", OnCompletion, 0, "symbol processor : prepare dare"},
        {"Speaker", "NONE", AtOnce, 0, "symbol processor : speaker"},
        {"Sideview", "Sideview", AtOnce, 0, nullptr},
        {"RefreshLabel", "RefreshLabel", AfterWait, 0.5, "symbol processor : refresh label"},
        {"PrepareCaption", "caption", AtOnce, 0, "symbol processor : prepare caption"},
        {"Pause", "0.3", AfterWait, 0.3, "symbol processor : pause"},
        {"Pause", "0", AfterWait, 0, "symbol processor : pause"},
        {"TextColor", "rg_red_1", AfterWait, 0.1, "symbol processor : text color"},
        {"TextSpeed", "MID", AtOnce, 0, nullptr},
        {"Music", "PLAY|BGM_Fixture.mp3", AtOnce, 0, "symbol processor : Music"},
        {"Sound", "PLAY|SE_Door.mp3", AtOnce, 0, "symbol processor : Sound"},
        {"SetCourtMode", "True", AtOnce, 0, "symbol processor : set court mode"},
        {"SpeakerCourt", "LEFT", AtOnce, 0, "symbol processor : speaker court"},
        {"NextLineAutomatic", "OFF", AtOnce, 0, "symbol processor : nextLineAutimatic"},
        {"PrepareInvLayer", "Inv_Lobby.plist|Inv_Area.plist|bg.png", AtOnce, 0,
         "symbol processor : prepare inv layer"},
        {"InvFlagCompletion", "Inv_Lobby.plist|scp_Fixture_After.plist", AtOnce, 0,
         "symbol processor : invFlagCompletion"},
        {"PrepareConversation", "Conv_Kitchen.plist", AtOnce, 0, "symbol processor : prepare conversation"},
        {"ConvFlagCompletion", "Conv_Unread.plist|scp_Fixture_After.plist", AtOnce, 0,
         "symbol processor : conv flag completion"},
        {"PreparePeopleSelection", "PeopleSelection_Night.plist", AtOnce, 0,
         "symbol processor : prepare people selection"},
        {"RemovePeopleSelection", "CH_Ageo", AtOnce, 0, "symbol processor : remove people selection"},
        {"FlagBranch", "Conv_Unread.plist|Branch_Fixture.plist", AtOnce, 0, "symbol processor : flag branch"},
        {"AlterSCP", "scp_Fixture_After.plist|CH_Hikari", AtOnce, 0, nullptr},
        {"PreparePSFlag", "PSFlag_Morning.plist", AtOnce, 0, "symbol processor : preparePSFlag"},
        {"UpdatePSFlag", "CH_Hikari", AtOnce, 0, "symbol processor : updatePSFlag"},
        {"PSFlagCompletion", "scp_Fixture_After.plist", AtOnce, 0, "symbol processor : PSFlagCompletion"},
        {"PreparePhoneSCP", "Phone_Office.plist", AtOnce, 0, "symbol processor : prepare phone scp"},
        {"CaptureScreen", "CaptureLobby", OnCompletion, 0, "symbol processor : capture screen"},
        {"ChangeScreenplay", "scp_Fixture_After.plist|0", AtOnce, 0, "symbol processor : change Screenplay"},
        {"PrepareOpening", "PrepareOpening", OnCompletion, 0, "symbol processor : prepare opening"},
        {"UpdateSituation", "1|2|3", AtOnce, 0, "symbol processor : update situation"},
        {"UpdatePlace", "Lobby", AtOnce, 0, "symbol processor : update place"},
        {"UpdateListData", "ADD|CHARA|CH_Mirei", AtOnce, 0, "symbol processor : update list data"},
        {"PrepareItems", "3", AtOnce, 0, nullptr},
        {"PrepareMapSCP", "MapSCP_FirstFloor.plist", AtOnce, 0, "symbol processor : prepare map scp"},
        {"PrepareDefaultBGMap", "MapSCP_FirstFloor.plist", AtOnce, 0, nullptr},
        {"PrepareMapFlag", "MapFlag_Fixture.plist", AtOnce, 0, nullptr},
        {"UpdateMapFlag", "MapFlag_Fixture.plist|Kitchen", AtOnce, 0, " symbol processor : update map flag"},
        // Lobby is still unset after the two rows above.
        {"ConfirmMapFlag", "MapFlag_Fixture.plist|scp_Fixture_After.plist", AtOnce, 0,
         " symbol processor : confirm map flag"},
        {"PrepareMapJudgement", "MapJudgement_Stairs.plist", AtOnce, 0, nullptr},
        {"PrepareSpecialSequence", "PrepareSpecialSequence", OnCompletion, 0,
         "symbol processor : prepare special sequence"},
        {"Delay", "1.5", AfterWait, 1.5, nullptr},
        {"ObtainMap", "TRUE", AtOnce, 0, nullptr},
        {"TweetZuro", "TweetZuro", AtOnce, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + "|" + c.order);
        rec.answers.clear();
        logLines.clear();
        const double start = eng::Director::shared().getTotalTime();
        call(c.word, c.order);
        if (c.firstLog) {
            ASSERT_FALSE(logLines.empty());
            EXPECT_EQ(logLines[0], c.firstLog);
        }
        switch (c.when) {
            case AtOnce:
                EXPECT_EQ(answerCount(), 1u);
                break;
            case OnCompletion:
                EXPECT_EQ(answerCount(), 0u);
                step(kStep);
                EXPECT_EQ(answerCount(), 1u);
                break;
            case AfterWait:
                EXPECT_EQ(answerCount(), 0u);
                // One clock step short of the wait there must still be nothing. For a wait of 0
                // this check is skipped, as c.seconds - kStep would be negative; even then the
                // command does not answer inside the call.
                if (c.seconds > kStep) {
                    step(c.seconds - kStep);
                    EXPECT_EQ(answerCount(), 0u);
                }
                // Together with the advance above, the clock now stands two steps past the wait,
                // which matches the tolerance below: a pause of 0.3 may be answered as late as 0.3
                // + 2 * kStep.
                step(3 * kStep);
                ASSERT_EQ(answerCount(), 1u);
                EXPECT_NEAR(rec.answers[0].time - start, c.seconds, 2 * kStep);
                break;
        }
        // One answer per command, however long one waits.
        step(2.0);
        // The 2 seconds outlast the longest wait in the table, 1.5, so a second answer still on
        // its way would have arrived and been counted.
        ASSERT_EQ(answerCount(), 1u);
        EXPECT_EQ(rec.answers[0].code, ContinueTyping);
    }
}

// Fields are taken by position, and one that is not there reads as empty text instead of a read
// past the last piece. The command then does what it does for an empty name or number, and still
// answers once.
TEST_F(SymbolProcessorTest, MissingFieldsReadAsEmptyText) {
    struct Case {
        const char* word;
        const char* order;
    };
    // Each carries fewer fields or list items than its command reads.
    const Case cases[] = {
        {"RemoveCharacterTexture", "Court"},
        {"Music", "Music"},
        {"Sound", "PLAY"},
        {"Sound", "STOP"},
        {"PrepareInvLayer", "a.plist"},
        {"InvFlagCompletion", ""},
        {"ConvFlagCompletion", "Conv_Unread.plist"},
        {"FlagBranch", "Conv_Unread.plist"},
        {"AlterSCP", "scp_Fixture_After.plist"},
        {"ChangeScreenplay", "scp_Fixture_After.plist"},
        {"UpdateSituation", "4"},
        {"UpdateListData", "ADD"},
        {"UpdateMapFlag", "MapFlag_Fixture.plist"},
        {"ConfirmMapFlag", "MapFlag_Fixture.plist"},
        {"PrepareMultiTextures", ""},
    };
    // Needed for the ConfirmMapFlag row: a map never prepared counts as complete, and the command
    // would then give no answer. Prepared but with flags still unset, it answers ContinueTyping.
    DataManager::getInstance()->prepareMapFlag("MapFlag_Fixture.plist");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + "|" + c.order);
        rec.answers.clear();
        call(c.word, c.order);
        step(0.05);
        ASSERT_EQ(answerCount(), 1u);
        EXPECT_EQ(rec.answers[0].code, ContinueTyping);
    }
    // The fields that are there are still used.
    call("UpdateSituation", "4");
    EXPECT_EQ(DataManager::getInstance()->getEpisode(), 4);
    EXPECT_EQ(DataManager::getInstance()->getChapter(), 0);
    EXPECT_EQ(DataManager::getInstance()->getPhase(), 0);
}

// The interpreter keeps one id for each file name. The second PLAY replaces the id of the first,
// so STOP reaches the second instance alone and the first goes on playing.
TEST_F(SymbolProcessorTest, SoundPlayedTwiceThenStoppedStopsOnlyTheInstanceStartedLast) {
    eng::HeadlessAudioBackend* audio = eng::Audio::shared().getHeadlessBackend();
    call("Sound", "PLAY|SE_Door.mp3");
    call("Sound", "PLAY|SE_Door.mp3");
    const std::vector<eng::AudioRecord> plays = audio->getRecords("playEffect");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].pitch, 1.f);
    EXPECT_EQ(plays[0].pan, 0.f);
    EXPECT_EQ(plays[0].gain, 1.f);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(sp->getSoundIdMap().at("SE_Door.mp3"), plays[1].id);
    EXPECT_TRUE(logged("registered sound Id = " + std::to_string(plays[1].id)));

    call("Sound", "STOP|SE_Door.mp3");
    EXPECT_EQ(audio->getPlayingEffects(), std::vector<unsigned>{plays[0].id});

    // A file never played is entered with id 0; stopping it stops nothing.
    call("Sound", "STOP|SE_Message_Male.mp3");
    EXPECT_EQ(sp->getSoundIdMap().at("SE_Message_Male.mp3"), 0u);
    EXPECT_EQ(audio->getPlayingEffects(), std::vector<unsigned>{plays[0].id});
    // PREPARE preloads; an unknown operation does nothing.
    audio->clearRecords();
    call("Sound", "PREPARE|SE_Door.mp3");
    call("Sound", "LOUD|SE_Door.mp3");
    ASSERT_EQ(audio->getRecords().size(), 1u);
    EXPECT_EQ(audio->getRecords()[0].op, "preloadEffect");
    EXPECT_EQ(answerCount(), 6u);
}

TEST_F(SymbolProcessorTest, MusicOperations) {
    struct Case {
        const char* order;
        const char* op;  // the backend call it makes; null for none
    };
    const Case cases[] = {
        {"PREPARE|BGM_Fixture.mp3", "preloadMusic"}, {"PLAY|BGM_Fixture.mp3", "playMusic"},
        {"PAUSE|BGM_Fixture.mp3", "pauseMusic"},     {"RESUME|BGM_Fixture.mp3", "resumeMusic"},
        {"STOP|BGM_Fixture.mp3", "stopMusic"},       {"FADE|BGM_Fixture.mp3", nullptr},
    };
    eng::HeadlessAudioBackend* audio = eng::Audio::shared().getHeadlessBackend();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        audio->clearRecords();
        call("Music", c.order);
        if (!c.op) {
            EXPECT_TRUE(audio->getRecords().empty());
            continue;
        }
        ASSERT_EQ(audio->getRecords().size(), 1u);
        const eng::AudioRecord& r = audio->getRecords()[0];
        EXPECT_EQ(r.op, c.op);
        if (r.op == "playMusic") {
            EXPECT_TRUE(r.loop);
        }
        if (r.op == "stopMusic") {
            EXPECT_FALSE(r.releaseData);
        }
    }
    // One answer for each order, FADE included: an operation that makes no backend call still lets
    // the line go on.
    EXPECT_EQ(answerCount(), std::size(cases));
}

// Words are compared exactly, and the accepted spelling differs between commands: SetCourtMode
// turns on for "True" and not for "TRUE", while ObtainMap, tested further down, needs "TRUE".
// After a word that does not match, the setting is off.
TEST_F(SymbolProcessorTest, TypewriterSettingsByWord) {
    struct Case {
        const char* word;
        const char* order;
        int speaker, speakerCourt;
        bool court, automatic;
        float speed;
    };
    // Each row starts from a fresh typewriter.
    const Case cases[] = {
        {"Speaker", "NONE", SPEAKER_NONE, 0, false, false, 0},
        {"Speaker", "DARE", SPEAKER_DARE, 0, false, false, 0},
        {"Speaker", "Zefina", SPEAKER_CHARA, 0, false, false, 0},
        {"SpeakerCourt", "CENTER", 0, COURT_SPEAKER_CENTER, false, false, 0},
        {"SpeakerCourt", "DARE", 0, COURT_SPEAKER_DARE, false, false, 0},
        {"SpeakerCourt", "left", 0, COURT_SPEAKER_NONE, false, false, 0},
        {"SetCourtMode", "True", 0, 0, true, false, 0},
        {"SetCourtMode", "TRUE", 0, 0, false, false, 0},
        {"SetCourtMode", "true", 0, 0, false, false, 0},
        {"NextLineAutomatic", "ON", 0, 0, false, true, 0},
        {"NextLineAutomatic", "On", 0, 0, false, false, 0},
        {"TextSpeed", "SLOW", 0, 0, false, false, 0.2f},
        {"TextSpeed", "MID", 0, 0, false, false, 0.1f},
        {"TextSpeed", "FAST", 0, 0, false, false, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + "|" + c.order);
        // The old typewriter is destroyed, so te must be fetched again before it is used. A fresh
        // one has speed 0, no court mode and no automatic lines, which lets each row show just the
        // setting its own command changes.
        TextEngine::destroyInstance();
        te = TextEngine::getInstance();
        call(c.word, c.order);
        EXPECT_EQ(te->getSpeaker(), c.speaker);
        EXPECT_EQ(te->getSpeakerCourt(), c.speakerCourt);
        EXPECT_EQ(te->isCourtMode(), c.court);
        EXPECT_EQ(te->isNextLineAutomatic(), c.automatic);
        EXPECT_FLOAT_EQ(te->getTextSpeed(), c.speed);
    }
    // A speaker command chooses the message sound: nobody speaking is the male sound.
    call("SpeakerCourt", "left");
    EXPECT_EQ(te->getMessageSoundFileName(), "SE_Message_Male.mp3");
}

// The colour changes inside the call, while the answer comes only after a wait of 0.1 seconds.
TEST_F(SymbolProcessorTest, TextColorSetsTheColourAtOnceAndKeepsItForAWordOutsideThePalette) {
    call("TextColor", "rg_red_3");
    EXPECT_EQ(te->getTextColor(), (eng::Color3B{255, 0, 0}));
    EXPECT_EQ(answerCount(), 0u);
    call("TextColor", "crimson");
    EXPECT_EQ(te->getTextColor(), (eng::Color3B{255, 0, 0}));
    EXPECT_TRUE(loggedContaining("\"crimson\""));
    // Both waits are still running here. The 0.12 seconds take the clock past both, and each gives
    // its own answer: a second command does not cancel the wait of the first.
    step(0.12);
    EXPECT_EQ(answerCount(), 2u);
    call("TextColor", "WHITE");
    EXPECT_EQ(te->getTextColor(), eng::Color3B::WHITE);
}

// The half-second wait of this command delays its answer only. The label is cleaned inside the
// call, so the letter's node is gone without a step of the clock.
TEST_F(SymbolProcessorTest, RefreshLabelCleansTheLabelAtOnce) {
    label->setString("ab");
    ASSERT_NE(label->getLetter(0), nullptr);
    call("RefreshLabel", "RefreshLabel");
    EXPECT_EQ(label->getLetterNode(0), nullptr);
}

TEST_F(SymbolProcessorTest, StateCommands) {
    DataManager* dm = DataManager::getInstance();
    dm->initItemMaps();
    call("SCPFileName", "scp_E2C1P1.plist");
    EXPECT_EQ(GameManager::getInstance()->getSCPFileName(), "scp_E2C1P1.plist");
    call("PrepareCaption", "表紙");
    EXPECT_EQ(dm->getCapStr(), "表紙");
    call("PrepareInvLayer", "Inv_Lobby.plist|Inv_Area.plist|bg_lobby.png");
    EXPECT_EQ(dm->getInvSheetName(), "Inv_Lobby.plist");
    EXPECT_EQ(dm->getInvSCPName(), "Inv_Area.plist");
    EXPECT_EQ(dm->getbgFrameName(), "bg_lobby.png");
    call("UpdateSituation", "2|3|4");
    EXPECT_EQ(dm->getEpisode(), 2);
    EXPECT_EQ(dm->getChapter(), 3);
    EXPECT_EQ(dm->getPhase(), 4);
    call("UpdatePlace", "食堂");
    EXPECT_EQ(dm->getPlace(), "食堂");
    call("PrepareDefaultBGMap", "MapSCP_FirstFloor.plist");
    EXPECT_FALSE(dm->getDefaultBGMap().empty());
    call("PreparePhoneSCP", "Phone_Office.plist");
    EXPECT_FALSE(dm->getPhoneSCPVec().empty());

    auto obtained = [dm](int type, const char* key) {
        return dm->getItemMapFromType(type).at(key).asValueMap().at("Obtained").asBool();
    };
    call("UpdateListData", "ADD|CHARA|CH_Mirei");
    EXPECT_TRUE(obtained(CHARA, "CH_Mirei"));
    EXPECT_TRUE(exists(autoPath("Saved_ItemMapChara.plist")));
    // KEEP is not a known operation. It comes after ADD, so what it leaves unchanged is a flag
    // already set and not just the starting value.
    call("UpdateListData", "KEEP|CHARA|CH_Mirei");
    EXPECT_TRUE(obtained(CHARA, "CH_Mirei"));
    call("UpdateListData", "REMOVE|CHARA|CH_Mirei");
    EXPECT_FALSE(obtained(CHARA, "CH_Mirei"));

    call("ObtainMap", "TRUE");
    EXPECT_TRUE(dm->getMapObtain());
    // This is not the accepted spelling, so the value is set to false rather than left at the true
    // from the call before.
    call("ObtainMap", "True");
    EXPECT_FALSE(dm->getMapObtain());
}

// Steps add up: 7 grants the set of step 4 as well as its own, 4 does not reach step 7, and 3
// reaches neither. A negative number grants neither set.
TEST_F(SymbolProcessorTest, PrepareItemsGrantsEveryStepFromZeroToTheNumber) {
    DataManager* dm = DataManager::getInstance();
    struct Case {
        const char* order;
        bool step4, step7;  // whether the sets of steps 4 and 7 were granted
    };
    const Case cases[] = {
        {"0", false, false}, {"3", false, false}, {"4", true, false}, {"7", true, true}, {"-2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Grants would otherwise stay from row to row, and "-2" runs after "7". Resetting the
        // store and filling the maps again lets each row start with neither set granted.
        dm->resetState();
        dm->initItemMaps();
        call("PrepareItems", c.order);
        EXPECT_EQ(
            dm->getItemMapFromType(MURDER).at("MR_Zaveda_Window.png").asValueMap().at("Obtained").asBool(),
            c.step4);
        EXPECT_EQ(dm->getItemMapFromType(CHARA).at("CH_Mirei").asValueMap().at("Obtained").asBool(), c.step7);
    }
}

TEST_F(SymbolProcessorTest, TextureLoadsAnswerOnTheCompletionOfTheLastRequest) {
    // Hikari has sheets 0 to 2.
    call("PrepareCharacter", "Hikari");
    EXPECT_EQ(answerCount(), 0u);
    step(kStep);
    EXPECT_EQ(answerCount(), 1u);
    for (int i = 0; i <= 2; ++i)
        EXPECT_NE(eng::TextureCache::shared().getTextureForKey("CHARA_SHEETS/Hikari/Hikari_Set_" +
                                                               std::to_string(i) + ".png"),
                  nullptr);
    // The portrait adds its own frames later: none here.
    EXPECT_EQ(eng::SpriteFrameCache::shared().getSpriteFrameByName("Hikari_basic.png"), nullptr);

    // Missing pictures answer all the same.
    call("PrepareMultiTextures", "none_1.png,none_2.png,none_3.png");
    // A failed load counts as a completed request too; otherwise a misspelt file name would leave
    // the line waiting for good.
    step(kStep);
    EXPECT_EQ(answerCount(), 2u);
}

// The emptying happens inside the call and the loading ends after it: Hikari's sheet is gone at
// once, while the answer waits a step for Zefina's sheets.
TEST_F(SymbolProcessorTest, PurgeEmptiesTheCachesAndLoadsTheTitleCharactersSheetsWithTheirFrames) {
    call("PrepareCharacter", "Hikari");
    step(kStep);
    ASSERT_NE(eng::TextureCache::shared().getTextureForKey("CHARA_SHEETS/Hikari/Hikari_Set_0.png"), nullptr);
    call("Purge", "Purge");
    EXPECT_EQ(eng::TextureCache::shared().getTextureForKey("CHARA_SHEETS/Hikari/Hikari_Set_0.png"), nullptr);
    EXPECT_EQ(answerCount(), 1u);
    step(kStep);
    EXPECT_EQ(answerCount(), 2u);
    // Zefina has sheets 0 and 1, each with its frames.
    EXPECT_NE(eng::SpriteFrameCache::shared().getSpriteFrameByName("Zefina_basic.png"), nullptr);
    EXPECT_NE(eng::SpriteFrameCache::shared().getSpriteFrameByName("Zefina_happy_basic.png"), nullptr);

    call("RemoveCharacterTexture", "Chara|Zefina");
    EXPECT_EQ(answerCount(), 3u);
    EXPECT_EQ(eng::TextureCache::shared().getTextureForKey("CHARA_SHEETS/Zefina/Zefina_Set_1.png"), nullptr);
    EXPECT_EQ(eng::SpriteFrameCache::shared().getSpriteFrameByName("Zefina_happy_basic.png"), nullptr);
}

// The count is the number of the last sheet and not an amount, so removal has to run up to and
// including it.
TEST_F(SymbolProcessorTest, RemoveCharacterTextureForCourtRemovesTheSideSheetsByThePortraitCount) {
    // Zefina's portrait count is 1: side sheets 0 and 1 go, a third is not counted, portraits stay.
    eng::TextureCache& textures = eng::TextureCache::shared();
    const std::vector<std::string> keys = {
        "SIDE_SHEETS/Zefina/Zefina_Side_Set_0.png", "SIDE_SHEETS/Zefina/Zefina_Side_Set_1.png",
        "SIDE_SHEETS/Zefina/Zefina_Side_Set_2.png", "CHARA_SHEETS/Zefina/Zefina_Set_0.png"};
    for (const std::string& key : keys)
        textures.addTexture(eng::Texture2D::createWithPixels(1, 1, std::vector<uint8_t>(4, 255)).get(), key);

    call("RemoveCharacterTexture", "Court|Zefina");
    EXPECT_EQ(answerCount(), 1u);
    EXPECT_EQ(textures.getTextureForKey(keys[0]), nullptr);
    EXPECT_EQ(textures.getTextureForKey(keys[1]), nullptr);
    EXPECT_NE(textures.getTextureForKey(keys[2]), nullptr);
    EXPECT_NE(textures.getTextureForKey(keys[3]), nullptr);
}

// The result is the number of the last sheet, so 1 stands for two sheets and 0 for one. "Nobody"
// converts to 12, one past the last character, and that number has to be accepted here too.
TEST_F(SymbolProcessorTest, SheetCountsFromTheirFile) {
    struct Case {
        const char* name;
        int last;
    };
    const Case cases[] = {
        {"Zefina", 1}, {"Hikari", 2}, {"Sarasa", 0},  // no entry: one sheet, logged
        {"Taeko", 0},                                 // a count no character has: one sheet, logged
        {"Nobody", 0},                                // not a character at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sp->getTotalNumberOfSpriteSheets(sp->getCharaIntFromStr(c.name)), c.last);
    }
}

// The answer says that the capture is over, not that it worked. Success shows in the recorded
// path, which stays empty when the capture failed.
TEST_F(SymbolProcessorTest, CaptureScreenAnswersWhetherOrNotTheCaptureSucceeded) {
    // Without a renderer the capture fails: nothing recorded.
    call("CaptureScreen", "CaptureLobby");
    step(kStep);
    ASSERT_EQ(answerCount(), 1u);
    EXPECT_EQ(DataManager::getInstance()->getCapturePath("CaptureLobby"), "");

    eng::Director::shared().setCaptureHandler(
        [](const std::string& path, eng::Director::CaptureDone done) { done(true, path); });
    call("CaptureScreen", "CaptureLobby");
    eng::Director::shared().setCaptureHandler(nullptr);
    ASSERT_EQ(answerCount(), 2u);
    // The handler is given the file inside the writable folder, and that path is recorded.
    EXPECT_EQ(DataManager::getInstance()->getCapturePath("CaptureLobby"), _writable + "CaptureLobby");
}

// The commands that hand over to another screenplay, run through the typewriter.
TEST_F(SymbolProcessorTest, ConvFlagCompletionStopsTypingAndStartsTheNextScreenplayOneSecondLater) {
    DataManager::getInstance()->prepareConvMap("Conv_Kitchen.plist");  // every topic read
    // A command stands in the line between < and >, its word and fields parted by |. The a is
    // typed, then the command runs, and with all topics read the b after it is not reached.
    play({"a<ConvFlagCompletion|Conv_Kitchen.plist|scp_Fixture_After.plist>b"});
    step(0.11);
    EXPECT_FALSE(te->isTyping());
    EXPECT_FALSE(hud.buttonsOn());
    EXPECT_TRUE(backlog().empty());
    // The clock stands at 0.11 + 0.98 = 1.09, just before the hand-over. The 0.03 that follows
    // takes it to 1.12, where the new screenplay has begun typing.
    step(0.98);
    EXPECT_EQ(shown(), "a");
    step(0.03);
    EXPECT_TRUE(te->isTyping());
    step(0.3);
    EXPECT_EQ(shown(), "after");

    // Not complete, also when one of several files is not: the line goes on.
    for (const char* files : {"Conv_Unread.plist", "Conv_Kitchen.plist,Conv_Unread.plist"}) {
        SCOPED_TRACE(files);
        // Conv_Kitchen.plist was prepared above with every topic read, so in the list of two files
        // it is the unread one alone that keeps the whole from being complete.
        DataManager::getInstance()->prepareConvMap("Conv_Unread.plist");
        play({std::string("a<ConvFlagCompletion|") + files + "|scp_Fixture_After.plist>b"});
        step(0.2);
        EXPECT_EQ(shown(), "ab");
        step(1.5);
        EXPECT_EQ(shown(), "ab");
    }
}

// Two effects in order: the stage is told to remove its layer as soon as the command runs and
// typing stops, and only later, within the next 1.3 seconds, is the new screenplay typed.
TEST_F(SymbolProcessorTest, InvFlagCompletionRemovesTheInvestigationLayerThenHandsOver) {
    installStage();
    // Every area of the sheet examined; the background frame is not counted.
    ASSERT_TRUE(eng::FileUtils::shared().writeValueMapToFile(
        eng::ValueMap{{"bg_lobby.png", eng::Value(false)}, {"clock.png", eng::Value(true)}},
        autoPath("invFlag_Inv_Lobby.plist")));
    play({"a<InvFlagCompletion|Inv_Lobby.plist|scp_Fixture_After.plist>b"});
    step(0.11);
    EXPECT_EQ(stage.calls.back(), "removeInvestigationLayer");
    EXPECT_FALSE(te->isTyping());
    step(1.3);
    EXPECT_EQ(shown(), "after");
    EXPECT_TRUE(logged("sheetVec.size() = 1"));

    // With two sheets the second must be complete too.
    play({"a<InvFlagCompletion|Inv_Lobby.plist,Inv_Cellar.plist|scp_Fixture_After.plist>b"});
    // No flag file was written for Inv_Cellar.plist, so it counts as not complete and the line
    // goes on to its b.
    step(0.2);
    EXPECT_EQ(shown(), "ab");
    EXPECT_TRUE(logged("sheetVec.size() = 2"));
    EXPECT_TRUE(logged("flag failed"));
}

// With a complete map the command gives no answer: the typewriter is left paused in the middle of
// its line, and isTyping stays true, until the new screenplay takes its place. ConvFlagCompletion
// differs, as it stops the typing first.
TEST_F(SymbolProcessorTest, ConfirmMapFlagWithEveryFlagSetGivesNoAnswerAndStartsTheNextScreenplay) {
    call("PrepareMapFlag", "MapFlag_Fixture.plist");
    call("UpdateMapFlag", "MapFlag_Fixture.plist|Kitchen");
    play({"a<ConfirmMapFlag|MapFlag_Fixture.plist|scp_Fixture_After.plist>b"});
    step(0.2);
    EXPECT_EQ(shown(), "ab");  // Lobby is not set yet

    call("UpdateMapFlag", "MapFlag_Fixture.plist|Lobby");
    play({"a<ConfirmMapFlag|MapFlag_Fixture.plist|scp_Fixture_After.plist>b"});
    step(0.11);
    EXPECT_TRUE(logged("map flag completed"));
    // This makes 1.01 seconds since the line began. The one-second delay counts from the command,
    // which runs after the a, so it is not over yet.
    step(0.9);
    EXPECT_EQ(shown(), "a");
    EXPECT_TRUE(te->isTyping());  // paused, waiting
    EXPECT_FALSE(hud.buttonsOn());
    step(0.16);
    // The paused typing action made way for the new screenplay's: one character an interval.
    EXPECT_EQ(shown(), "a");
    step(0.3);
    EXPECT_EQ(shown(), "after");

    // Asked directly, the command gives no answer at all.
    rec.answers.clear();
    call("ConfirmMapFlag", "MapFlag_Fixture.plist|scp_Fixture_After.plist");
    step(2.0);
    EXPECT_EQ(answerCount(), 0u);
}

// A map whose flags were never prepared has no place left to visit, so it counts as done: the
// command hands over as when every flag is set.
TEST_F(SymbolProcessorTest, ConfirmMapFlagOnAMapNeverPreparedHandsOver) {
    // The case depends on this: flags prepared beforehand would still be unset, and the line would
    // go on.
    ASSERT_FALSE(DataManager::getInstance()->existMapFlag("MapFlag_Fixture.plist"));
    play({"a<ConfirmMapFlag|MapFlag_Fixture.plist|scp_Fixture_After.plist>b"});
    step(0.11);
    EXPECT_TRUE(logged("map flag completed"));
    step(0.9);
    EXPECT_EQ(shown(), "a");
    EXPECT_FALSE(hud.buttonsOn());
    step(0.5);
    EXPECT_EQ(shown(), "after");
}

// The branch replaces the line that holds the command: the x disappears, "rest" is not typed and
// only the branch's text reaches the backlog. One unread file among several is enough to choose
// the "no" branch.
TEST_F(SymbolProcessorTest, FlagBranchPlaysTheLinesOfTheBranchTheFlagsChoose) {
    DataManager::getInstance()->prepareConvMap("Conv_Kitchen.plist");
    DataManager::getInstance()->prepareConvMap("Conv_Unread.plist");
    struct Case {
        const char* files;
        const char* shownAfter;
    };
    const Case cases[] = {
        {"Conv_Kitchen.plist", "yes"},
        {"Conv_Unread.plist", "no"},
        {"Conv_Kitchen.plist,Conv_Unread.plist", "no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // Emptied for each row, because the backlog is compared as a whole and would otherwise
        // still hold the branch text of the row before.
        DataManager::getInstance()->setBacklogVec({});
        play({std::string("x<FlagBranch|") + c.files + "|Branch_Fixture.plist>rest"});
        step(0.4);
        EXPECT_EQ(shown(), c.shownAfter);
        EXPECT_EQ(backlog(), std::vector<std::string>{c.shownAfter});
    }
    // A branch file without the key plays nothing and leaves the buttons on.
    play({"x<FlagBranch|Conv_Unread.plist|Conv_Kitchen.plist>rest"});
    // Conv_Kitchen.plist stands in the place of the branch file here. It holds topics and no
    // branch lines, so typing ends with nothing new to type.
    step(0.4);
    EXPECT_TRUE(hud.buttonsOn());
    EXPECT_FALSE(te->isTyping());
}

TEST_F(SymbolProcessorTest, PeopleSelectionFlagsAndTheirScreenplays) {
    DataManager* dm = DataManager::getInstance();
    call("PreparePeopleSelection", "PeopleSelection_Night.plist");
    ASSERT_TRUE(dm->getPeopleSelectionSCPMap().contains("CH_Hikari"));
    call("AlterSCP", "scp_Fixture_After.plist|CH_Hikari");
    const eng::ValueVector altered = dm->getPeopleSelectionSCPMap().at("CH_Hikari").asValueVector();
    ASSERT_EQ(altered.size(), 1u);
    EXPECT_EQ(altered[0].asString(), "after");
    // A person who is not among the people to pick: nothing changes.
    call("AlterSCP", "scp_Fixture_After.plist|CH_Nobody");
    EXPECT_FALSE(dm->getPeopleSelectionSCPMap().contains("CH_Nobody"));
    call("RemovePeopleSelection", "CH_Hikari");
    EXPECT_FALSE(dm->getPeopleSelectionSCPMap().contains("CH_Hikari"));

    call("PreparePSFlag", "PSFlag_Morning.plist");
    call("UpdatePSFlag", "CH_Sarasa");
    play({"a<PSFlagCompletion|scp_Fixture_After.plist>b"});
    step(0.2);
    EXPECT_EQ(shown(), "ab");
    EXPECT_TRUE(logged("PSFlagCompletion False"));
    call("UpdatePSFlag", "CH_Hikari");
    play({"a<PSFlagCompletion|scp_Fixture_After.plist>b"});
    // These 0.4 seconds are enough for the whole new text, so this command hands over without the
    // one-second delay of ConvFlagCompletion.
    step(0.4);
    EXPECT_EQ(shown(), "after");
    EXPECT_EQ(backlog().back(), "after");
}

// A command pauses the actions of the typewriter until it answers. If the wait ran on the
// typewriter as well, it would be paused with it and never end, so it runs on the interpreter as a
// separate target.
TEST_F(SymbolProcessorTest, WaitsRunOnTheInterpreterWhileTheTypewriterIsPaused) {
    play({"a<Pause|0.5>b"});
    step(0.11);
    // The typewriter is paused, the interpreter's wait is not.
    EXPECT_TRUE(eng::Director::shared().getActionManager().isTargetPaused(te));
    EXPECT_FALSE(eng::Director::shared().getActionManager().isTargetPaused(sp));
    // The clock reaches 0.11 + 0.45 = 0.56, still short of the typed a plus the half second of
    // Pause. The next step reaches 0.71, by which time the b is there.
    step(0.45);
    EXPECT_EQ(shown(), "a");
    step(0.15);
    EXPECT_EQ(shown(), "ab");
}

// The flags written here are complete, so the command takes the path that removes the layer.
// Without a play scene that part is passed over, but the StopTyping answer and the later start of
// the next screenplay stay the same.
TEST_F(SymbolProcessorTest, CommandsThatReachTheStageDoNothingOutsideAPlayScene) {
    // No play scene: the investigation layer to remove is simply not there.
    ASSERT_TRUE(eng::FileUtils::shared().writeValueMapToFile(
        eng::ValueMap{{"bg.png", eng::Value(false)}, {"a.png", eng::Value(true)}},
        autoPath("invFlag_Inv_Lobby.plist")));
    call("InvFlagCompletion", "Inv_Lobby.plist|scp_Fixture_After.plist");
    ASSERT_EQ(answerCount(), 1u);
    EXPECT_EQ(rec.answers[0].code, StopTyping);
    step(1.1);
    EXPECT_EQ(te->getNumberOfLines(), 1);
}

TEST_F(SymbolProcessorTest, PlaySceneFromItsFiveWords) {
    struct Case {
        std::vector<std::string> words;
        bool scene;
        int mode;
    };
    // Five words are needed, and the first must be MultiLayer: Court is a known scene kind, yet it
    // gives no play scene here. The second word sets the interface mode, 1 for Conversation and 2
    // for Event.
    const Case cases[] = {
        {{"MultiLayer", "Conversation", "None", "Basic", "black.png"}, true, 1},
        {{"MultiLayer", "Event", "Zefina", "Happy", "black.png"}, true, 2},
        {{"Court", "Conversation", "None", "Basic", "black.png"}, false, 0},
        {{"MultiLayer", "Conversation", "None", "Basic"}, false, 0},  // a word short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1] + " " + std::to_string(c.words.size()));
        eng::RefPtr<MultiLayerScene> scene = sp->getMultiLayerSceneFromOrderVec(c.words);
        ASSERT_EQ(scene != nullptr, c.scene);
        if (!scene) continue;
        ASSERT_NE(scene->getInterfaceLayer(), nullptr);
        EXPECT_EQ(scene->getInterfaceLayer()->getInterfaceMode(), c.mode);
        EXPECT_NE(scene->getGraphicLayer(), nullptr);
    }
}

// The names are given in the order left, centre, right. "NULL" leaves a place empty, and other
// names go through the character list, so Zefina becomes 6 and Hikari 0.
TEST_F(SymbolProcessorTest, CourtStageFromTheNamesOfItsPlaces) {
    eng::RefPtr<CourtGraphicLayer> court =
        sp->createCourtGraphicLayerFromName("Zefina", "NULL", "Hikari", 2, 0);
    ASSERT_NE(court, nullptr);
    ASSERT_NE(court->getLeftChara(), nullptr);
    ASSERT_NE(court->getRightChara(), nullptr);
    EXPECT_EQ(court->getLeftChara()->getCharaInt(), 6);
    EXPECT_EQ(court->getRightChara()->getCharaInt(), 0);
    EXPECT_EQ(court->getCenterChara(), nullptr);
    court = sp->createCourtGraphicLayerFromName("NULL", "Sarasa", "NULL", 1, 3);
    ASSERT_NE(court, nullptr);
    EXPECT_EQ(court->getLeftChara(), nullptr);
    ASSERT_NE(court->getCenterChara(), nullptr);
    EXPECT_EQ(court->getCenterChara()->getCharaType(), 1);
}

// The wait belongs to the interpreter and not to a node of the scene, so replacing the running
// scene and letting the transition end does not cut it off.
TEST_F(SymbolProcessorTest, WaitsOutliveASceneChange) {
    eng::RefPtr<eng::Scene> first = eng::Scene::create();
    eng::Director::shared().runWithScene(first.get());
    call("Delay", "1.0");
    eng::RefPtr<eng::Scene> second = eng::Scene::create();
    eng::Director::shared().replaceScene(second.get(), 0.5f);
    // Half of the wait, and the full length of the transition. The 0.55 after it brings the clock
    // to 1.05, past the 1.0 of Delay.
    step(0.5);
    EXPECT_EQ(answerCount(), 0u);
    step(0.55);
    EXPECT_EQ(eng::Director::shared().getRunningScene(), second.get());
    EXPECT_EQ(answerCount(), 1u);
}
