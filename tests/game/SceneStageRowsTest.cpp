/*
 * Sends screenplay words through the SymbolProcessor to real play scenes and checks both the
 * effect on the scene and the answer that lets the screenplay go on. A test runs a scene, calls a
 * word with its order text, and steps frames when the word takes time. Answers come back through
 * the delegate into a recorder, which notes the code and the director's time. The tests expect one
 * answer for each word, at once or when its animation has ended, even if the word cannot act on
 * the running scene.
 */
#include <functional>
#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "engine/render/Image.h"
#include "game/app/SceneFactory.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorDelegate.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/Character.h"
#include "game/stage/CourtScene.h"
#include "game/stage/EventLayerZavedaMurder.h"
#include "game/stage/EventScene.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/stage/NowLoadingLayer.h"
#include "game/state/GameManager.h"

namespace {

// Stands in for the text engine as the processor's delegate. It keeps answers in the order they
// arrive, so a missing, doubled or late one shows up in the list.
class Answers : public SymbolProcessorDelegate {
  public:
    struct Answer {
        int code;
        double time;
    };
    void callFromSymbolProcessor(int code) override {
        // The time is taken on arrival, so a test can tell an immediate answer from one that
        // waited for an animation.
        got.push_back({code, eng::Director::shared().getTotalTime()});
    }
    std::vector<Answer> got;
};

// The stage's commands through the interpreter, on the play scenes the game builds.
class SceneStageRowsTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        eng::setLogHook(nullptr);
        StageTest::TearDown();
    }

    // T defaults to the play scene; a test on a court scene or a plain scene names its own type,
    // because the cast gives null when the type does not fit.
    template <class T = MultiLayerScene>
    T* run(eng::RefPtr<eng::Scene> scene) {
        eng::Director::shared().runWithScene(scene);
        eng::Director::shared().tick(0);
        // Answer times are measured from here, after the scene has been entered, and not from the
        // moment a word is called.
        start = eng::Director::shared().getTotalTime();
        return dynamic_cast<T*>(scene.get());
    }

    void call(const std::string& word, const std::string& order = "") {
        // The processor is shared, so it is pointed at this test's recorder before the word goes
        // out. Set afterwards, the delegate would miss an answer given inside symbolCall.
        SymbolProcessor::getInstance()->setDelegate(&answers);
        SymbolProcessor::getInstance()->symbolCall(word, order);
    }
    // The seconds from the scene's start to each answer.
    std::vector<double> answerTimes() const {
        std::vector<double> t;
        for (const Answers::Answer& a : answers.got) t.push_back(a.time - start);
        return t;
    }
    std::vector<int> answerCodes() const {
        std::vector<int> c;
        for (const Answers::Answer& a : answers.got) c.push_back(a.code);
        return c;
    }
    bool loggedContaining(std::string_view part) const {
        for (const std::string& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Grows through the whole test unless a loop clears it, so the checks count either every
    // answer so far or those since the last clear.
    Answers answers;
    std::vector<std::string> logLines;
    double start = 0;
};

TEST_F(SceneStageRowsTest, AdventureCommandsInACourtSceneLogAndGoOn) {
    auto* court = run<CourtScene>(createCourtScene());
    CourtGraphicLayer* stage = court->getCourtGraphicLayer();
    // Taken before the words run, so that the loop can show that a refused word adds nothing to
    // the court stage.
    const size_t stageChildren = stage->getChildrenCount();
    const struct {
        const char* word;
        const char* order;
    } cases[] = {{"Background", "BG_Lobby.png"}, {"Character", "Taeko|Angry"}, {"VisibleCharacter", "OFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        answers.got.clear();
        logLines.clear();
        call(c.word, c.order);
        EXPECT_EQ(answerCodes(), std::vector<int>{ContinueTyping}) << "answered at once";
        EXPECT_TRUE(loggedContaining("expected the adventure stage, found a court scene"));
        EXPECT_EQ(stage->getChildrenCount(), stageChildren);
        EXPECT_EQ(court->getStageLayer()->getChildrenCount(), 0u) << "the backdrop stays a plain colour";
    }
    // The list still holds the one answer of the last word. 40 frames are longer than the
    // one-second background fade, so a delayed answer from a refused word would have made it two.
    frames(40);
    EXPECT_EQ(answers.got.size(), 1u) << "no late second answer";
}

TEST_F(SceneStageRowsTest, SceneKindCommandsOutsideTheirSceneLogAndGoOn) {
    const struct {
        const char* what;
        std::function<eng::RefPtr<eng::Scene>()> build;
        const char* word;
        const char* order;
        const char* log;
    } cases[] = {
        {"Issue in an adventure scene", createAdventureScene, "Issue", "ADD|凶器", "expected a court scene"},
        {"next cut outside the prologue", createAdventureScene, "NextCutZavedaMurder", "", "cut-scene layer"},
        {"splash outside play", eng::Scene::create, "Splash", "SP_A.png", "expected a play scene"},
        {"loading outside play", eng::Scene::create, "NowLoading", "START", "expected a play scene"},
        {"portrait outside play", eng::Scene::create, "Character", "Taeko|Basic", "expected a play scene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers.got.clear();
        logLines.clear();
        // Some rows run a plain eng::Scene, which is no MultiLayerScene, so the base type is asked
        // for to get a usable pointer in every row.
        eng::Scene* scene = run<eng::Scene>(c.build());
        const size_t children = scene->getChildrenCount();
        call(c.word, c.order);
        EXPECT_EQ(answerCodes(), std::vector<int>{ContinueTyping});
        EXPECT_TRUE(loggedContaining(c.log));
        EXPECT_EQ(scene->getChildrenCount(), children);
    }
}

TEST_F(SceneStageRowsTest, BackgroundAnswersWhenItsFadeInHasEnded) {
    addFrames({"BG_Lobby.png"});
    MultiLayerScene* scene = run(createAdventureScene());
    call("Background", "BG_Lobby.png");
    EXPECT_EQ(shownFrame(scene->getGraphicLayer()->getBackground()), "BG_Lobby.png");
    // The fade lasts one second, or 30 frames: after 29 there must be no answer, and after 31
    // there must be one. The tolerance of 1.5 / 30 is one and a half frames, since an answer can
    // only fall on a frame.
    frames(29);
    EXPECT_TRUE(answers.got.empty());
    frames(2);
    ASSERT_EQ(answerCodes(), std::vector<int>{ContinueTyping});
    EXPECT_NEAR(answerTimes()[0], 1.0, 1.5 / 30);
}

TEST_F(SceneStageRowsTest, CharacterAnswersWhenTheExpressionChangeHasHadItsTime) {
    std::vector<std::string> names;
    // Two faces times five endings give ten frame names, from Taeko_basic.png to
    // Taeko_angry_02.png.
    for (const char* face : {"Taeko_", "Taeko_angry_"})
        for (const char* ending : {"basic.png", "blink_2.png", "blink_3.png", "01.png", "02.png"})
            names.push_back(std::string(face) + ending);
    addFrames(names);
    MultiLayerScene* scene = run(createAdventureScene());
    call("Character", "Taeko|Basic");
    frames(1);
    ASSERT_EQ(answers.got.size(), 1u) << "the first portrait: no wait";
    EXPECT_EQ(scene->getCharaType(), 2);

    // A change from one expression to another waits 0.4 s, which is 12 frames: no second answer
    // after 11, but one after 13. The first portrait had nothing to change from and was answered
    // within a frame.
    call("Character", "Taeko|Angry");
    frames(11);
    EXPECT_EQ(answers.got.size(), 1u);
    frames(2);
    ASSERT_EQ(answers.got.size(), 2u);
    EXPECT_NEAR(answerTimes()[1] - answerTimes()[0], 0.4, 1.5 / 30);

    // Hiding keeps the portrait on the stage, so the same character can be shown again without a
    // new Character word.
    call("VisibleCharacter", "OFF");
    EXPECT_FALSE(scene->getGraphicLayer()->getCharacter()->isVisible());
    call("VisibleCharacter", "ON");
    EXPECT_TRUE(scene->getGraphicLayer()->getCharacter()->isVisible());
}

TEST_F(SceneStageRowsTest, CharacterWithAWordOutsideItsListsKeepsThePortraitAndLogsOnce) {
    std::vector<std::string> names;
    for (const char* ending : {"basic.png", "blink_2.png", "blink_3.png", "mouth_1.png", "mouth_2.png",
                               "mouth_3.png", "mouth_4.png", "mouth_5.png"})
        names.push_back(std::string("Taeko_") + ending);
    addFrames(names);
    MultiLayerScene* scene = run(createAdventureScene());
    call("Character", "Taeko|Basic");
    frames(1);
    Character* portrait = scene->getGraphicLayer()->getCharacter();
    ASSERT_NE(portrait, nullptr);

    // Each row gives the order and the two log lines it must cause. The last one shows that
    // expressions are matched by case: \"Basic\" is known, \"basic\" is not.
    struct Case {
        const char* order;
        const char* setup;
        const char* logged;
    };
    const Case cases[] = {
        {"Nobody|Basic", "character setup : Nobody : Basic",
         "Character: expected a character's English name, found \"Nobody\"; nothing changed"},
        {"Taeko|Furious", "character setup : Taeko : Furious",
         "Character: expected an expression, found \"Furious\"; nothing changed"},
        {"Taeko|basic", "character setup : Taeko : basic",
         "Character: expected an expression, found \"basic\"; nothing changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Answers pile up over the rows, so each row looks for exactly one more than before.
        const size_t answered = answers.got.size();
        logLines.clear();
        call("Character", c.order);
        ASSERT_EQ(answers.got.size(), answered + 1) << "answered at once";
        EXPECT_EQ(answers.got.back().code, ContinueTyping);
        // The same pointer, type and expression as before show that a refused order neither
        // replaces the portrait nor changes it halfway.
        EXPECT_EQ(scene->getGraphicLayer()->getCharacter(), portrait);
        EXPECT_EQ(portrait->getCharaType(), 2);
        EXPECT_EQ(portrait->getExpType(), 0);
        // The mouth still finds its frames: talking logs nothing more.
        portrait->startAnimMouth();
        frames(10);
        portrait->stopAnimation();
        frames(1);
        // The whole log is compared, not searched, so a second complaint or a missing mouth frame
        // during the 10 frames of talking would make the list too long.
        EXPECT_EQ(logLines, std::vector<std::string>(
                                {"symbol processor : character", c.setup, c.logged, "call to delegate"}));
    }
}

TEST_F(SceneStageRowsTest, SixCutsInTheProloguePlayFiveAndEndTheScreenplay) {
    MultiLayerScene* scene = run(createEventScene());
    // No frames are run between the calls, so each cut must answer at once. The first five let the
    // screenplay go on; the sixth finds no cut left, ends it and leaves the cut number at 5.
    for (int i = 0; i < 6; ++i) call("NextCutZavedaMurder", "NextCutZavedaMurder");
    EXPECT_EQ(answerCodes(), (std::vector<int>{ContinueTyping, ContinueTyping, ContinueTyping, ContinueTyping,
                                               ContinueTyping, EndScreenplay}));
    EXPECT_EQ(EventScene::getEventLayer(scene)->getCurrentCut(), 5);
}

TEST_F(SceneStageRowsTest, CaptureSplashOfAScreenshotNeverTakenShowsNothing) {
    MultiLayerScene* scene = run(createAdventureScene());
    call("CaptureSplash", "Never_Captured");
    // The missing picture still has to be answered, or the screenplay would wait here for good.
    EXPECT_EQ(answerCodes(), std::vector<int>{ContinueTyping});
    EXPECT_EQ(scene->getSplashLayer()->getChildrenCount(), 0u);
    EXPECT_TRUE(loggedContaining("CaptureSplash: expected"));
}

TEST_F(SceneStageRowsTest, SplashWordsActOnTheSplashLayer) {
    addFrames({"SP_A.png", "SP_B.png", "RiviziBG.png", "Petal_1.png"});
    MultiLayerScene* scene = run(createAdventureScene());
    eng::Layer* splashes = scene->getSplashLayer();
    const struct {
        const char* word;
        const char* order;
        size_t children;
        const char* current;  // the current splash's picture, "" for none
    } steps[] = {
        {"Splash", "SP_A.png", 1, "SP_A.png"},
        {"GraySplash", "SP_B.png", 2, "SP_A.png"},
        {"ChangeSplash", "GRAY|SP_B.png", 2, "SP_B.png"},
        {"InvertSplash", "REMOVE", 0, ""},
        {"RiviziSplash", "2", 2, ""},
        {"SplashPointer", "100,200", 3, ""},
        {"GraySplash", "REMOVE", 0, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.word) + " " + s.order);
        call(s.word, s.order);
        EXPECT_EQ(splashes->getChildrenCount(), s.children);
        EXPECT_EQ(scene->getSplash() ? shownFrame(scene->getSplash()) : "", s.current);
    }
    // No frame has passed since the first step, so every one of these words must have answered
    // during its own call.
    EXPECT_EQ(answers.got.size(), std::size(steps));
}

TEST_F(SceneStageRowsTest, ProgressBarAndNowLoadingDriveOneOverlay) {
    MultiLayerScene* scene = run(createAdventureScene());
    call("ProgressBar", "40");
    NowLoadingLayer* overlay = scene->getNowLoadingLayer();
    ASSERT_NE(overlay, nullptr);
    // At one percent a frame the bar needs 40 frames; the 5 more show that it stops at its goal.
    frames(45);
    EXPECT_FLOAT_EQ(overlay->getProgressBar()->getPercentage(), 40);
    call("NowLoading", "START");
    call("NowLoading", "END");
    // 16 frames are 0.53 s, just past the half-second delay. One END must clear the overlay
    // although both ProgressBar and START asked for one.
    frames(16);
    EXPECT_EQ(scene->getChildByName("nl"), nullptr);
    EXPECT_EQ(answerCodes(), std::vector<int>(3, ContinueTyping));
}

TEST_F(SceneStageRowsTest, IssueShowsAndRemovesTheLabelInACourtScene) {
    auto* court = run<CourtScene>(createCourtScene());
    call("Issue", "ADD|凶器の行方");
    ASSERT_NE(court->getInterfaceLayer()->getChildByName("lblIssue"), nullptr);
    call("Issue", "REMOVE|");
    EXPECT_EQ(court->getInterfaceLayer()->getChildByName("lblIssue"), nullptr);
    EXPECT_EQ(answerCodes(), std::vector<int>(2, ContinueTyping));
}

TEST_F(SceneStageRowsTest, MentionAndObtainWindowsComeAndGo) {
    // The picture is written to the writable folder and its full path goes into the order, so the
    // word has to load it from a file, not from the frames added by a test.
    const std::string picture = _writable + "Knife.png";
    {
        eng::Image image(320, 240, std::vector<uint8_t>(320 * 240 * 4, 10));
        ASSERT_TRUE(image.saveToPng(picture));
    }
    MultiLayerScene* scene = run(createAdventureScene());
    call("MentionWindow", picture + "|LEFT");
    eng::Node* mention = scene->getChildByName("menWin");
    ASSERT_NE(mention, nullptr);
    EXPECT_FLOAT_EQ(mention->getPositionX(), 112);
    call("MentionWindow", "REMOVE|LEFT");
    frames(12);
    EXPECT_EQ(scene->getChildByName("menWin"), nullptr);

    // An item that is not known must log its name and open no window, yet still be answered; with
    // the two mention words that makes three answers.
    call("ObtainWindow", "ADD|MURDER|No_Such_Item");
    EXPECT_EQ(scene->getChildByName("obWin"), nullptr);
    EXPECT_TRUE(loggedContaining("No_Such_Item"));
    EXPECT_EQ(answerCodes(), std::vector<int>(3, ContinueTyping));
}

TEST_F(SceneStageRowsTest, EachStageCommandFirstLogsItsOwnLine) {
    addFrames({"SP_A.png", "RiviziBG.png"});
    // The scene is an adventure scene, so words such as Issue and NextCutZavedaMurder are refused
    // here. Their own line must come first all the same, before any complaint, so that the log
    // shows which word a complaint belongs to.
    const struct {
        const char* word;
        const char* order;
        const char* line;  // "" for the words that log no line of their own
    } cases[] = {
        {"Background", "BG_Lobby.png", "symbol processor : background"},
        {"Character", "Taeko|Basic", "symbol processor : character"},
        {"VisibleCharacter", "ON", "symbol processor : visible character"},
        {"MentionWindow", "REMOVE|LEFT", "symbol processor : mentionWindow"},
        {"ObtainWindow", "REMOVE|MURDER|x", "symbol processor : obtainWindow"},
        {"Issue", "REMOVE|", "symbol processor : issue"},
        {"Splash", "SP_A.png", "symbol processor : splash"},
        {"GraySplash", "REMOVE", "symbol processor : gray splash"},
        {"InvertSplash", "REMOVE", "symbol processor : invert splash"},
        {"ChangeSplash", "GRAY|SP_A.png", "symbol processor : change splash"},
        {"RiviziSplash", "1", "symbol processor : orchid splash"},
        {"SplashPointer", "10,10", "symbol processor : splash pointer"},
        {"NowLoading", "START", "symbol processor : now loading"},
        {"ProgressBar", "10", "symbol processor : progress bar"},
        {"NextCutZavedaMurder", "", "symbol processor : nextCutZavedaMurder"},
        {"CaptureSplash", "Never_Captured", ""},
        {"FadeOutSplash", "", ""},
        {"PrepareCourtBG", "BUS", ""},
    };
    run(createAdventureScene());
    SymbolProcessor::getInstance();  // its word table is logged once, when it is first made
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        logLines.clear();
        call(c.word, c.order);
        if (*c.line) {
            ASSERT_FALSE(logLines.empty());
            EXPECT_EQ(logLines.front(), c.line);
        } else {
            EXPECT_FALSE(loggedContaining("symbol processor : ")) << logLines.front();
        }
    }
    // This word is kept out of the table because it replaces the running scene, and a row after it
    // would no longer act on the adventure scene. Advancing 2.5 s lets the change finish within
    // this test.
    logLines.clear();
    call("ReplaceSceneCourt", "stage/Scp_Stage.plist|a|b|c|d");
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.front(), "symbol processor : replace scene court");
    eng::Director::shared().advance(2.5);
    GameManager::getInstance()->setSCPFileName("");
}

TEST_F(SceneStageRowsTest, ReplaceSceneCourtEndsAtOnceAndEntersACourtSceneWithTheScreenplay) {
    run(createAdventureScene());
    call("ReplaceSceneCourt", "stage/Scp_Stage.plist|a|b|c|d");
    // The old screenplay is ended during the call, before the court scene has come in, so it
    // cannot go on typing while the scenes change.
    EXPECT_EQ(answerCodes(), std::vector<int>{EndScreenplay});
    // The change of scene takes time, so the running scene is asked for only after 2.5 s. The cast
    // then gives null if anything but a court scene is running.
    eng::Director::shared().advance(2.5);
    auto* court = eng::Director::shared().getRunningSceneAs<CourtScene>();
    ASSERT_NE(court, nullptr);
    EXPECT_TRUE(court->isCourtScene());
    EXPECT_TRUE(TextEngine::getInstance()->isCourtMode());
    EXPECT_EQ(GameManager::getInstance()->getSCPFileName(), "stage/Scp_Stage.plist");
    GameManager::getInstance()->setSCPFileName("");
}

}  // namespace
