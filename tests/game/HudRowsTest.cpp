/*
 * Sends HUD commands through SymbolProcessor as a screenplay would and checks both the answer code
 * that comes back through the delegate and the change on the HUD. The fixture puts a recorder in
 * the delegate's place, and run() returns the answers given during one call. Effects that take
 * time, such as fading hearts and scene changes, are reached by advancing the director by seconds.
 * SymbolProcessor, TextEngine, GameManager and DataManager are shared instances, so what one test
 * leaves in them can reach the next.
 */
#include <string>
#include <vector>

#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/stage/Dare.h"
#include "game/stage/EventScene.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/IntermediateScene.h"
#include "tests/game/HudTestSupport.h"

namespace {

// Stands in for the typewriter: keeps every answer of the interpreter.
class AnswerRecorder : public SymbolProcessorDelegate {
  public:
    void callFromSymbolProcessor(int code) override { answers.push_back(code); }
    std::vector<int> answers;
};

}  // namespace

// Tests call makeHud() before run(), except the one that checks commands without a HUD.
class HudRowsTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        // The processor is given a pointer to a member of this fixture; TearDown clears it while
        // the recorder still exists.
        SymbolProcessor::getInstance()->setDelegate(&recorder);
    }
    void TearDown() override {
        SymbolProcessor::getInstance()->setDelegate(nullptr);
        HudTest::TearDown();
    }
    // Runs one command and returns its answers.
    std::vector<int> run(const std::string& word, const std::string& order) {
        // Cleared first, so the result holds this command's answers alone. Only answers given
        // before symbolCall returns are included; a later one would land in the recorder but not
        // in the returned copy.
        recorder.answers.clear();
        SymbolProcessor::getInstance()->symbolCall(word, order);
        return recorder.answers;
    }
    // With start 0, rfind can match only at the front, so this counts the children whose names
    // begin with heart_. Hidden hearts count too, as visibility is not looked at.
    int heartsOnHud() const {
        int n = 0;
        for (const auto& child : hud->getChildren()) n += child->getName().rfind("heart_", 0) == 0;
        return n;
    }

    AnswerRecorder recorder;
    // Being whole vectors, these also fix the number of answers: a command that answers twice
    // fails the comparison.
    const std::vector<int> kContinue{ContinueTyping};
    const std::vector<int> kEnd{EndScreenplay};
};

TEST_F(HudRowsTest, ChangeInterfaceAnswersByModeAndKeepsTheModeOnAnUnknownWord) {
    struct Case {
        const char* word;
        int mode;
        int answer;
    };
    const Case cases[] = {
        {"Conversation", Conversation, ContinueTyping},
        {"Event", Event, ContinueTyping},
        {"Testimony", Testimony, ContinueTyping},
        {"ChooseAction", ChooseAction, EndScreenplay},
        {"ChooseActionTalkOnly", ChooseActionTalkOnly, EndScreenplay},
    };
    // Each row starts from Event, so the Event row also checks a change to the mode the HUD is
    // already in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        makeHud(Event);
        EXPECT_EQ(run("ChangeInterface", c.word), std::vector<int>{c.answer});
        EXPECT_EQ(hud->getInterfaceMode(), c.mode);
        // The modes with text wait, Next off, for the line to end.
        if (hud->getBtnNext()) {
            EXPECT_FALSE(hud->getBtnNext()->isEnabled());
        }
    }
    makeHud(Testimony);
    // The label from before the command. Finding the same pointer afterwards shows that the
    // unknown word did not replace it.
    eng::Label* label = hud->getLabel();
    EXPECT_EQ(run("ChangeInterface", "Court"), kContinue);
    EXPECT_EQ(hud->getInterfaceMode(), Testimony);
    EXPECT_EQ(hud->getLabel(), label);
    EXPECT_EQ(logsMentioning("found \"Court\"; the mode is kept"), 1u);
}

TEST_F(HudRowsTest, HeartCountTakesHeartsFromTheLeftAndGoesOnAfterTheLast) {
    makeHud(Conversation);
    EXPECT_EQ(run("PrepareHeart", "2"), kContinue);
    EXPECT_EQ(heartsOnHud(), 2);

    // The stored count drops at once, while the heart on the HUD takes about half a second to go.
    // Halfway, at 0.25 s, the count by name is already expected to be 1, though the fade test
    // below finds a leaving heart still attached at that moment.
    EXPECT_EQ(run("HeartCount", ""), kContinue);
    EXPECT_EQ(DataManager::getInstance()->getHeartCount(), 1);
    eng::Director::shared().advance(0.25);
    EXPECT_EQ(heartsOnHud(), 1);
    // 0.25 + 0.25 s reaches the half second, and one more frame of 1/30 s leaves room for the
    // removal that follows the fade. heart_0 is still there afterwards, so losing one heart does
    // not empty the row.
    eng::Director::shared().advance(0.25 + 1.0 / 30);
    EXPECT_NE(hud->getChildByName("heart_0"), nullptr);

    // The last heart: the loss is logged and the screenplay's next lines say what it means.
    EXPECT_EQ(run("HeartCount", ""), kContinue);
    EXPECT_EQ(DataManager::getInstance()->getHeartCount(), 0);
    EXPECT_EQ(logsMentioning("Game Over"), 1u);
    eng::Director::shared().advance(0.6);
    EXPECT_EQ(heartsOnHud(), 0);

    // No heart left: nothing changes.
    EXPECT_EQ(run("HeartCount", ""), kContinue);
    // Stays at 0 instead of going to -1, and the loss is not logged a second time.
    EXPECT_EQ(DataManager::getInstance()->getHeartCount(), 0);
    EXPECT_EQ(logsMentioning("Game Over"), 1u);
}

TEST_F(HudRowsTest, HeartFadesOutBeforeItGoes) {
    makeHud(Conversation);
    run("PrepareHeart", "1");
    eng::Node* heart = hud->getChildByName("heart_0");
    ASSERT_NE(heart, nullptr);
    // Keeps the heart alive past its removal, so its parent can still be read at the end.
    eng::RefPtr<eng::Node> keep(heart);
    run("HeartCount", "");
    // Half of the fade: the heart has to be dimmer than 196 but still a child of the HUD. It
    // leaves after the whole 0.5 s.
    eng::Director::shared().advance(0.25);
    EXPECT_EQ(heart->getParent(), hud);
    EXPECT_LT(heart->getOpacity(), 196);
    eng::Director::shared().advance(0.25 + 1.0 / 30);
    EXPECT_EQ(heart->getParent(), nullptr);
}

TEST_F(HudRowsTest, VisibleHeartShowsAndHidesEveryHeart) {
    makeHud(Conversation);
    run("PrepareHeart", "3");
    EXPECT_EQ(run("VisibleHeart", "OFF"), kContinue);
    // Hidden hearts remain children and keep their names, which is why this lookup still finds
    // them.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(hud->getChildByName("heart_" + std::to_string(i))->isVisible());
    run("VisibleHeart", "ON");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(hud->getChildByName("heart_" + std::to_string(i))->isVisible());
}

TEST_F(HudRowsTest, PrepareHeartWithBadCountsBuildsWithinBounds) {
    makeHud(Conversation);
    struct Case {
        const char* order;
        int hearts;
    };
    // A negative number and a word without digits both give 0, and 100000 is cut to kMaxHearts.
    // The HUD and DataManager must agree on the bounded number, otherwise HeartCount would count
    // down hearts that are not on the screen.
    for (const Case& c : {Case{"-2", 0}, Case{"abc", 0}, Case{"100000", InterfaceLayer::kMaxHearts}}) {
        SCOPED_TRACE(c.order);
        // A new HUD for each row, so the hearts of the row before are not counted.
        makeHud(Conversation);
        EXPECT_EQ(run("PrepareHeart", c.order), kContinue);
        EXPECT_EQ(heartsOnHud(), c.hearts);
        EXPECT_EQ(DataManager::getInstance()->getHeartCount(), c.hearts);
    }
}

TEST_F(HudRowsTest, NamePlateAndVisibleNamePlate) {
    makeHud(Conversation);
    EXPECT_EQ(run("NamePlate", "ゼフィナ"), kContinue);
    EXPECT_TRUE(hud->getNamePlate()->isVisible());
    EXPECT_EQ(hud->getLabelNamePlate()->getString(), "ゼフィナ");
    // OFF hides the plate but leaves the last name in the label, so VisibleNamePlate ON can show
    // the name again without being given it.
    run("NamePlate", "OFF");
    EXPECT_FALSE(hud->getNamePlate()->isVisible());
    EXPECT_EQ(hud->getLabelNamePlate()->getString(), "ゼフィナ");
    EXPECT_EQ(run("VisibleNamePlate", "ON"), kContinue);
    EXPECT_TRUE(hud->getLabelNamePlate()->isVisible());
    // The lower-case word is not taken as ON and hides the label. DareWin differs: there the same
    // word changes nothing.
    run("VisibleNamePlate", "on");
    EXPECT_FALSE(hud->getLabelNamePlate()->isVisible());
}

TEST_F(HudRowsTest, TextModeSetsTheLabelAndTheTypewriter) {
    makeHud(Conversation);
    EXPECT_EQ(run("TextMode", "Naration"), kContinue);
    EXPECT_EQ(hud->getLabel()->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    // One command sets two places, the HUD's label and the shared TextEngine. Normal has to undo
    // both, since the TextEngine is not rebuilt with the HUD.
    EXPECT_TRUE(TextEngine::getInstance()->isNarationMode());
    EXPECT_FLOAT_EQ(TextEngine::getInstance()->getTextSpeed(), 0.2f);
    run("TextMode", "Normal");
    EXPECT_EQ(hud->getLabel()->getHorizontalAlignment(), eng::TextHAlignment::LEFT);
    EXPECT_FALSE(TextEngine::getInstance()->isNarationMode());
    EXPECT_FLOAT_EQ(TextEngine::getInstance()->getTextSpeed(), 0.05f);
}

TEST_F(HudRowsTest, SmallRowsActOnTheHudAndGoOn) {
    makeHud(Testimony);
    EXPECT_EQ(run("TextSize", "BIG"), kContinue);
    EXPECT_FLOAT_EQ(hud->getLabel()->getFontSize(), 96);
    EXPECT_EQ(run("TestimonyHead", "TRUE"), kContinue);
    // With TRUE, Prev goes to a negative x, past the left edge; FALSE returns it to (80, 80).
    EXPECT_EQ(hud->getBtnPrev()->getPosition(), eng::Vec2(-64, 80));
    run("TestimonyHead", "FALSE");
    EXPECT_EQ(hud->getBtnPrev()->getPosition(), eng::Vec2(80, 80));
    EXPECT_EQ(run("EnableInterfaceBtn", "OFF"), kContinue);
    EXPECT_FALSE(hud->getBtnNext()->isEnabled());
    run("EnableInterfaceBtn", "ON");
    EXPECT_TRUE(hud->getBtnNext()->isEnabled());
    EXPECT_EQ(run("VisibleInterface", "OFF"), kContinue);
    EXPECT_FALSE(hud->isVisible());
    run("VisibleInterface", "ON");
    EXPECT_TRUE(hud->isVisible());
    // Four words give four flags in the same order. Case matters, so the lower-case true at the
    // end becomes false.
    EXPECT_EQ(run("PrepareActionButtons", "TRUE|FALSE|TRUE|true"), kContinue);
    EXPECT_EQ(hud->getActionButtonVec(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(run("DareWin", "ON"), kContinue);
    // Expression words become numbers: Happy is 1 here, and the tests below expect 2 for Angry and
    // 3 for Sad.
    EXPECT_EQ(run("Dare", "Happy"), kContinue);
    EXPECT_EQ(logsMentioning("int Exp = 1"), 1u);
}

TEST_F(HudRowsTest, EnableInterfaceBtnInChooseActionChangesNothing) {
    makeHud(ChooseAction);
    // This mode has no Next. The unchanged child count shows that the command did not build one,
    // or anything else, on the way.
    const size_t children = hud->getChildrenCount();
    EXPECT_EQ(run("EnableInterfaceBtn", "ON"), kContinue);
    EXPECT_EQ(hud->getChildrenCount(), children);
    EXPECT_EQ(hud->getBtnNext(), nullptr);
}

TEST_F(HudRowsTest, RowsWithoutAHudStillAnswer) {
    // No makeHud() comes before this. Each word still has to answer exactly once, since the answer
    // tells the typewriter whether to go on or to end; which code it sends is left open.
    for (const char* word : {"NamePlate", "DareWin", "TextSize", "ChangeInterface", "HeartCount",
                             "VisibleHeart", "PrepareHeart", "VisibleInterface"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(run(word, "Conversation").size(), 1u);
    }
}

TEST_F(HudRowsTest, ReplaceSceneEndsTurnsTheButtonsOffAndGoesThroughTheIntermediateScene) {
    makeHud(Conversation);
    // The order is two fields split at the bar. The first leads to scene type 0 here, even for the
    // word ANY, and the second is the file name handed to the intermediate scene.
    EXPECT_EQ(run("ReplaceScene", "ANY|scp_E1C1P1.plist"), kEnd);
    EXPECT_FALSE(hud->getBtnNext()->isEnabled());
    EXPECT_EQ(logsMentioning("orderVec.at(0) = ANY"), 1u);
    EXPECT_EQ(logsMentioning("orderVec.at(1) = scp_E1C1P1.plist"), 1u);
    auto* next = dynamic_cast<IntermediateScene*>(eng::Director::shared().getRunningScene());
    // The scene change may be applied at once or on the next frame. One frame is advanced only if
    // it is still pending, so the test accepts either.
    if (!next) {
        eng::Director::shared().advance(1.0 / 30);
        next = dynamic_cast<IntermediateScene*>(eng::Director::shared().getRunningScene());
    }
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getParams().sceneType, 0);
    EXPECT_EQ(next->getParams().scpFileName, "scp_E1C1P1.plist");
    EXPECT_FLOAT_EQ(eng::Director::shared().getTransitionDuration(), 1.0f);
}

TEST_F(HudRowsTest, DareRowsChangeTheExpressionAndShowTheWindow) {
    makeHud(Conversation);
    EXPECT_EQ(run("DareWin", "ON"), kContinue);
    EXPECT_TRUE(hud->getDare()->isVisible());
    EXPECT_EQ(run("Dare", "Angry"), kContinue);
    EXPECT_EQ(hud->getDare()->getExp(), 2);
    EXPECT_EQ(logsMentioning("int Exp = 2"), 1u);
    run("DareWin", "OFF");
    EXPECT_FALSE(hud->getDare()->isVisible());
    // Any other word leaves the window as it is.
    run("DareWin", "on");
    EXPECT_FALSE(hud->getDare()->isVisible());
    // Called directly and not through symbolCall; it takes the same expression words.
    SymbolProcessor::getInstance()->courtChangeAnimationDare("Sad");
    EXPECT_EQ(hud->getDare()->getExp(), 3);
}

TEST_F(HudRowsTest, DareWithAWordOutsideTheExpressionsKeepsHerExpression) {
    makeHud(Conversation);
    run("DareWin", "ON");
    // Starts from Angry, so a fallback to 0 or to another default expression would show.
    run("Dare", "Angry");
    ASSERT_EQ(hud->getDare()->getExp(), 2);
    for (const char* word : {"Furious", "angry", ""}) {
        SCOPED_TRACE(word);
        // Cleared so that the one warning counted below belongs to this word.
        logLines.clear();
        EXPECT_EQ(run("Dare", word), kContinue);
        EXPECT_EQ(hud->getDare()->getExp(), 2);
        EXPECT_EQ(logsMentioning("Dare: expected an expression, found \"" + std::string(word) + "\""), 1u);
    }
}

// The prologue scene is built by the command, which starts the prologue itself 0.5 s later; the
// scene must not start the stored screenplay as well when its fade ends.
TEST_F(HudRowsTest, ReplaceSceneZavedaEventStartsThePrologueExactlyOnce) {
    makeHud(Conversation);
    // The check needs a stored name: a scene that also started the stored screenplay would then
    // add a second "_label is" line.
    GameManager::getInstance()->setSCPFileName("scp_E0C0P0.plist");
    EXPECT_EQ(run("ReplaceSceneZavedaEvent", "ignored"), kEnd);
    // One frame applies the scene change. The 0.5 s wait before the prologue is still running, so
    // no "_label is" line is expected yet.
    eng::Director::shared().advance(1.0 / 30);
    EXPECT_FLOAT_EQ(eng::Director::shared().getTransitionDuration(), 0.5f);
    auto* prologue = eng::Director::shared().getRunningSceneAs<MultiLayerScene>();
    ASSERT_NE(prologue, nullptr);
    EXPECT_FALSE(prologue->getStartsStoredScreenplay());
    ASSERT_NE(prologue->getInterfaceLayer(), nullptr);
    EXPECT_EQ(prologue->getInterfaceLayer()->getInterfaceMode(), Event);
    EXPECT_EQ(logsMentioning("_label is"), 0u);

    // Long enough for the wait, the fade and the typing of the first line. The count must still be
    // exactly 1, which shows that the end of the fade started nothing more.
    eng::Director::shared().advance(3.0);
    EXPECT_EQ(logsMentioning("_label is"), 1u);
    // The typewriter has to write to the new scene's label, not to the one of the HUD that was
    // replaced.
    EXPECT_EQ(TextEngine::getInstance()->getLabelMessage(), prologue->getInterfaceLayer()->getLabel());
    EXPECT_EQ(prologue->getInterfaceLayer()->getLabel()->getString(), "霧の朝。");
    EXPECT_EQ(InterfaceLayer::getRunningInterfaceLayer(), prologue->getInterfaceLayer());
    // The shared TextEngine still points at this scene's label; the reset keeps the prologue from
    // carrying over into the next test.
    TextEngine::getInstance()->resetTextEngine();
}

// The ChooseAction modes answer before the HUD changes (the player picks an action next); the
// modes with text change first and answer with Next off; "ReplaceScene" answers while the old
// HUD's Next is still on and turns it off after.
TEST_F(HudRowsTest, EachRowAnswersBeforeOrAfterItsHudChangeAsItSays) {
    // Notes the HUD's state at the moment the answer comes.
    class StateAtAnswer : public SymbolProcessorDelegate {
      public:
        // Holds a reference to the pointer, not a copy of it, so it reads whichever HUD the
        // pointer names at the moment of the answer.
        explicit StateAtAnswer(InterfaceLayer*& hud) : _hud(hud) {}
        void callFromSymbolProcessor(int code) override {
            answers.push_back(code);
            modes.push_back(_hud->getInterfaceMode());
            // A mode such as ChooseAction has no Next, so the pointer is tested first; a missing
            // button is noted as off.
            nextOn.push_back(_hud->getBtnNext() && _hud->getBtnNext()->isEnabled());
        }
        std::vector<int> answers, modes;
        std::vector<bool> nextOn;

      private:
        InterfaceLayer*& _hud;
    };
    struct Case {
        const char* word;
        const char* order;
        int answer;
        int modeAtAnswer;
        bool nextOnAtAnswer;
    };
    // Every row starts in Event with Next on. ChooseAction answers first, so the recorder still
    // sees Event and true; Testimony changes first, so it sees Testimony and false.
    const Case cases[] = {
        {"ChangeInterface", "ChooseAction", EndScreenplay, Event, true},
        {"ChangeInterface", "ChooseActionTalkOnly", EndScreenplay, Event, true},
        {"ChangeInterface", "Testimony", ContinueTyping, Testimony, false},
        {"ChangeInterface", "Conversation", ContinueTyping, Conversation, false},
        {"ReplaceScene", "MULTI|scp_E1C1P1.plist", EndScreenplay, Event, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.order);
        makeHud(Event);
        StateAtAnswer recorderHere(hud);
        SymbolProcessor::getInstance()->setDelegate(&recorderHere);
        SymbolProcessor::getInstance()->symbolCall(c.word, c.order);
        // Put back before the assertion, because a failing ASSERT returns at once and destroys
        // recorderHere while the processor would still point to it.
        SymbolProcessor::getInstance()->setDelegate(&recorder);
        // Exactly one answer is required before element 0 of the other two lists is read.
        ASSERT_EQ(recorderHere.answers, std::vector<int>{c.answer});
        EXPECT_EQ(recorderHere.modes[0], c.modeAtAnswer);
        EXPECT_EQ(recorderHere.nextOn[0], c.nextOnAtAnswer);
    }
}

// The prologue scene: a black background under an Event-mode HUD, reached by a 0.5 s fade; the
// prologue itself starts from the command's wait, 0.5 s after the command and not before.
TEST_F(HudRowsTest, ReplaceSceneZavedaEventStartsThePrologueHalfASecondLaterOnABlackStage) {
    makeHud(Conversation);
    // This time no stored name is set up: the prologue has to start from the command alone.
    GameManager::getInstance()->setSCPFileName("");
    EXPECT_EQ(run("ReplaceSceneZavedaEvent", "ignored"), kEnd);
    // 0.4 s lies inside both the 0.5 s wait and the 0.5 s fade. The new scene already counts as
    // the running one during the fade, so its layers can be checked now.
    eng::Director::shared().advance(0.4);
    EXPECT_EQ(logsMentioning("_label is"), 0u);
    auto* prologue = eng::Director::shared().getRunningSceneAs<MultiLayerScene>();
    ASSERT_NE(prologue, nullptr);
    ASSERT_NE(prologue->getGraphicLayer(), nullptr);
    ASSERT_NE(prologue->getGraphicLayer()->getBackground(), nullptr);
    EXPECT_EQ(prologue->getGraphicLayer()->getBackground()->getPictureName(), "black.png");
    // The prologue's "NextCutZavedaMurder" lines find their cut-scene layer in this scene too.
    EXPECT_NE(EventScene::getEventLayer(prologue), nullptr);
    // 0.4 + 0.2 = 0.6 s, just past the wait.
    eng::Director::shared().advance(0.2);
    EXPECT_EQ(logsMentioning("_label is"), 1u);
    TextEngine::getInstance()->resetTextEngine();
}

TEST_F(HudRowsTest, EachHudCommandFirstLogsItsOwnLine) {
    const struct {
        const char* word;
        const char* order;
        const char* line;  // "" for the words that log no line of their own
    } cases[] = {
        {"Dare", "Basic", "symbol processor : dare"},
        {"DareWin", "OFF", "symbol processor : dareWin"},
        {"NamePlate", "OFF", "symbol processor : namePlate"},
        {"TextMode", "Normal", "symbol processor : text mode"},
        {"TextSize", "Normal", "symbol processor : text size"},
        {"TestimonyHead", "False", "symbol processor : testimony head"},
        {"ChangeInterface", "Conversation", "symbol processor : changeInterface"},
        {"VisibleInterface", "ON", "symbol processor : visibleInterface"},
        {"VisibleNamePlate", "OFF", "symbol processor : visible name plate"},
        {"PrepareActionButtons", "TRUE|FALSE", "symbol processor : prepare action buttons"},
        {"EnableInterfaceBtn", "ON", ""},
        {"PrepareHeart", "3", ""},
        {"VisibleHeart", "ON", ""},
    };
    makeHud(Conversation);
    SymbolProcessor::getInstance();  // its word table is logged once, when it is first made
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        logLines.clear();
        run(c.word, c.order);
        if (*c.line) {
            ASSERT_FALSE(logLines.empty());
            // Looking at the first line checks the order as well: the command's own line has to
            // come before anything that its work logs.
            EXPECT_EQ(logLines.front(), c.line);
        } else {
            // Such a command may still log something else; only the prefix is ruled out.
            EXPECT_EQ(logsMentioning("symbol processor : "), 0u);
        }
    }
    // Kept out of the table because these two leave the scene, so each needs a new HUD and time
    // for its change to finish.
    for (const char* word : {"ReplaceScene", "ReplaceSceneZavedaEvent"}) {
        SCOPED_TRACE(word);
        makeHud(Conversation);
        logLines.clear();
        run(word, "MULTI|scp_E0C0P0.plist");
        ASSERT_FALSE(logLines.empty());
        // word is a char pointer, so it is compared through std::string; comparing two pointers
        // would test addresses and not the text.
        EXPECT_EQ(logLines.front(),
                  std::string("symbol processor : ") +
                      (word == std::string("ReplaceScene") ? "replace scene" : "replace scene zaveda event"));
        // Lets the change run out before the next HUD is built. For ReplaceScene that is a 1.0 s
        // fade and the intermediate scene's 1.0 s delay, which 2.5 s covers with some frames to
        // spare.
        eng::Director::shared().advance(2.5);
    }
}
