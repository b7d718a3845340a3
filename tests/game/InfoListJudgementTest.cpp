// Presenting from the info lists: the judgement of the screenplay's "PopUpInfoLayer", closing a
// judgement list, the testimony's list of "ツッコむ" and "反論する", and judgement files that lack
// what the verdict reads.

#include <string>
#include <vector>

#include "engine/widgets/MenuItem.h"
#include "game/stage/CourtScene.h"
#include "tests/game/InfoListTestSupport.h"

namespace {

// Adds a two-line screenplay whose second line can open an info list, and helpers that pick an
// item there. Tests with several cases start a new play scene for each one and reset the text
// engine at its end, so no typing or line index carries over into the next case.
class InfoListJudgementTest : public InfoListTest {
  protected:
    void SetUp() override {
        InfoListTest::SetUp();
        // The same key in two lists: only the one in the case-related list is the answer.
        setList(1, eng::ValueMap{{"Knife.png", item("おもちゃの包丁", "Face.png")}});
        // Entry order sets the thumbnail index: in this list "Rope" is thumbnail 0, a wrong item,
        // and "Knife.png" is thumbnail 1, the answer. Reordering the entries would swap right and
        // wrong in the tests that pick by index.
        setList(2, eng::ValueMap{{"Rope", item("縄", "Face.png")}, {"Knife.png", item("包丁", "Wide.png")}});
    }
    void TearDown() override {
        // Runs before the base TearDown, which lets go of the scene and the HUD.
        TextEngine::getInstance()->resetTextEngine();
        InfoListTest::TearDown();
    }

    // Plays line 0, then line 1, the question, which opens the list when `order` is not empty.
    void askQuestion(const std::string& order) {
        // The order "TRUE|FALSE|" becomes "<PopUpInfoLayer|TRUE|FALSE|>質問": close button, use
        // button, then a judgement file left empty by the trailing bar. The command is not typed,
        // so the label ends up as just "質問".
        const std::string command = order.empty() ? "" : "<PopUpInfoLayer|" + order + ">";
        TextEngine::getInstance()->initiateScreenplayWithVector({"前の行", command + "質問"});
        run(1.0);
        TextEngine::getInstance()->playNextLine();
        run(1.0);
    }
    // Null both when nothing is modal and when the modal layer is of another type, so tests can
    // use it to check that no list opened.
    NewInfoListLayer* window() const { return dynamic_cast<NewInfoListLayer*>(hud->getModalLayer()); }
    // Picks thumbnail n of list `type` and taps "使う".
    void use(int type, int n) {
        tapTab(type);
        tapThumbnail(n);
        tapUse();
    }
    static std::string line() { return TextEngine::getInstance()->getCurrentLine(); }
    static int lineIndex() { return TextEngine::getInstance()->getLineCount(); }
};

TEST_F(InfoListJudgementTest, TheRowOpensTheListAsItsFlagsSayAndTheLineGoesOn) {
    struct Case {
        const char* order;
        bool closeButton;
        bool useButton;
        bool judgement;
    };
    // The first two fields of an order switch the buttons on. The list counts as a judgement only
    // when the third field names a file, which is why the middle row expects false.
    const Case cases[] = {
        {"FALSE|TRUE|Judge_Good.plist", false, true, true},
        {"TRUE|FALSE|", true, false, false},
        {"TRUE|TRUE|Judge_Good.plist", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        runPlayScene(false, Conversation);
        // Drops what earlier rows and the scene's start logged, so the count of one below belongs
        // to this question alone.
        logLines.clear();
        askQuestion(c.order);
        EXPECT_EQ(hud->getLabel()->getString(), "質問");
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(logsMentioning("symbol processor : popup info layer"), 1u);
        EXPECT_EQ(window()->getChildByName(NewInfoListLayer::kCloseMenuName) != nullptr, c.closeButton);
        EXPECT_EQ(window()->getIsNeededUseBtn(), c.useButton);
        EXPECT_EQ(window()->getIsJudgement(), c.judgement);
        // An item is picked before looking for "使う", so the row without it proves that even a
        // picked item does not bring the button up.
        tapTab(2);
        tapThumbnail(0);
        EXPECT_EQ(showsUse(window()), c.useButton);
        TextEngine::getInstance()->resetTextEngine();
    }
}

// Without a close button, a list that offers no "使う" (not asked for, or no item obtained in any
// list to tap) could never be closed: it is not opened, and the screenplay goes on.
TEST_F(InfoListJudgementTest, ListThatCouldNeverBeClosedIsNotOpenedAndTheLineGoesOn) {
    struct Case {
        const char* order;
        bool obtained;  // the fixture's items are obtained; else no list holds an obtained item
        bool opens;
    };
    // The third and fifth rows give the same order and differ only in whether an item is obtained,
    // which alone decides if the list opens. The last two rows open with nothing obtained because
    // their close button is a way out.
    const Case cases[] = {
        {"FALSE|FALSE|", true, false},
        {"FALSE|FALSE|Judge_Good.plist", true, false},
        {"FALSE|TRUE|Judge_Good.plist", false, false},
        {"FALSE|TRUE|", false, false},
        {"FALSE|TRUE|Judge_Good.plist", true, true},
        {"TRUE|TRUE|Judge_Good.plist", false, true},
        {"TRUE|FALSE|", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order + std::string(c.obtained ? " obtained" : " nothing obtained"));
        // Every list is overwritten, since a single obtained item left from SetUp would give the
        // player something to tap and let the window open.
        for (int type = 0; type < NewInfoListLayer::kListCount; ++type)
            setList(type, eng::ValueMap{{"Rope", item("縄", "Face.png", false, c.obtained)}});
        runPlayScene(false, Conversation);
        logLines.clear();
        askQuestion(c.order);
        EXPECT_EQ(window() != nullptr, c.opens);
        EXPECT_EQ(logsMentioning("no window opened, the screenplay goes on"), c.opens ? 0u : 1u);
        EXPECT_EQ(hud->getLabel()->getString(), "質問");
        if (!c.opens) {
            // Nothing covers the HUD: Next takes the tap.
            eng::Audio::shared().getHeadlessBackend()->clearRecords();
            tap({1200, 80});
            EXPECT_EQ(timesPlayed("SE_BTN_Message2.mp3"), 1u);
        }
        TextEngine::getInstance()->resetTextEngine();
    }
}

TEST_F(InfoListJudgementTest, VerdictGoesByListAndKeyAndPlaysTheJudgementLineFirst) {
    struct Case {
        const char* what;
        int type;
        int thumbnail;
        std::vector<std::string> lines;
    };
    // Being right takes both the list and the key. The second row has the right key in list 1, the
    // third has the right list but picks "Rope", and both get the wrong line.
    const Case cases[] = {
        {"the answer", 2, 1, {"verdict", "correct one", "correct two"}},
        {"the same key in another list", 1, 0, {"verdict", "wrong one"}},
        {"another item", 2, 0, {"verdict", "wrong one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runPlayScene(false, Conversation);
        askQuestion("FALSE|TRUE|Judge_Good.plist");
        // This reference keeps the list alive after the HUD and scene drop it, so its parent can
        // still be read below.
        eng::RefPtr<NewInfoListLayer> list(window());
        use(c.type, c.thumbnail);
        // Steps past the delay of about a third of a second between the tap on "使う" and the
        // verdict.
        run(0.35);
        std::vector<std::string> played;
        // Each pass lets the current line finish, notes it and moves on. For the answer that notes
        // "verdict", then "correct one", then "correct two".
        for (size_t i = 0; i < c.lines.size(); ++i) {
            run(1.0);
            played.push_back(line());
            TextEngine::getInstance()->playNextLine();
        }
        EXPECT_EQ(played, c.lines);
        EXPECT_EQ(list->getParent(), nullptr) << "the list has slid out";
        EXPECT_EQ(hud->getModalLayer(), nullptr);
        // The presented item's picture stands in a mention window on the right.
        eng::Node* mention = scene->getChildByName("menWin");
        ASSERT_NE(mention, nullptr);
        EXPECT_GT(mention->getPositionX(), 640);
        EXPECT_EQ(logsMentioning("modified scpVec.at(0) = verdict"), 1u);
        logLines.clear();
        TextEngine::getInstance()->resetTextEngine();
    }
}

TEST_F(InfoListJudgementTest, UseBlinksAndBothSoundsPlayInOrderAThirdOfASecondLater) {
    runPlayScene(false, Conversation);
    askQuestion("FALSE|TRUE|Judge_Good.plist");
    NewInfoListLayer* list = window();
    tapTab(2);
    tapThumbnail(1);
    // Cleared only after the picking, because the tab and thumbnail taps play effects of their own
    // and the check at 0.28 seconds expects no effect at all.
    eng::Audio::shared().getHeadlessBackend()->clearRecords();
    tapUse();
    eng::MenuItem* button = special(list, NewInfoListLayer::kUseButtonName);
    // The button is disabled at once, which is what makes the second tap below harmless. The one
    // running action is the blink.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
    // A second tap while the verdict is on its way changes nothing.
    tapUse();
    // The two steps bracket the verdict: silence after 0.28 seconds of running, both sounds after
    // 0.28 + 0.04 = 0.32. Changing the delay in the game means moving both bounds.
    run(0.28);
    EXPECT_TRUE(eng::Audio::shared().getHeadlessBackend()->getRecords("playEffect").empty());
    run(0.04);
    std::vector<std::string> sounds;
    // Only the two button sounds are kept, in the order they were recorded, so other effects from
    // the same frames cannot upset the comparison.
    for (const auto& r : eng::Audio::shared().getHeadlessBackend()->getRecords("playEffect"))
        if (r.file == "SE_BTN_Decide.mp3" || r.file == "SE_BTN_Cancel.mp3") sounds.push_back(r.file);
    EXPECT_EQ(sounds, (std::vector<std::string>{"SE_BTN_Decide.mp3", "SE_BTN_Cancel.mp3"}));
    EXPECT_TRUE(button->isVisible()) << "the blink leaves the button shown";
}

TEST_F(InfoListJudgementTest, ClosingAJudgementListTypesThePreviousLineAgainButTheHeadersListDoesNot) {
    struct Case {
        const char* what;
        bool judgement;
        int lineAfter;
    };
    // Both rows start from line index 1. Closing the judgement list steps back to 0, so the player
    // meets the question again, while the header's list leaves the index at 1.
    const Case cases[] = {{"judgement list", true, 0}, {"header list", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runPlayScene(false, Conversation);
        // With an empty order the question opens nothing, and the list is opened by tapping the
        // HUD's header instead.
        askQuestion(c.judgement ? "TRUE|FALSE|Judge_Good.plist" : "");
        if (!c.judgement) {
            tap({93, 656});
            run(0.3);
        }
        ASSERT_NE(window(), nullptr);
        // Without this precondition an index of 0 after closing could simply mean that the
        // question was never reached.
        ASSERT_EQ(lineIndex(), 1);
        logLines.clear();
        tapClose();
        run(1.0);
        EXPECT_EQ(lineIndex(), c.lineAfter);
        EXPECT_EQ(hud->getLabel()->getString(), c.lineAfter ? "質問" : "前の行");
        EXPECT_EQ(logsMentioning("close from judgement list layre"), c.judgement ? 1u : 0u);
        EXPECT_EQ(hud->getModalLayer(), nullptr);
        TextEngine::getInstance()->resetTextEngine();
    }
}

// --- judgement files that lack what the verdict reads ---

TEST_F(InfoListJudgementTest, IncompleteJudgementFilesLogOnceAndNeverLeaveThePlayerStuck) {
    struct Case {
        const char* order;
        int thumbnail;  // in the case-related list: 0 a wrong item, 1 the answer
        const char* logged;
        std::vector<std::string> lines;  // empty: the question is typed again
    };
    // What remains in the file is still played. With no reaction lines the verdict line stands
    // alone, and with no verdict line the correct line plays by itself. When nothing is left to
    // play, the screenplay returns to the line before the question instead of stopping.
    const Case cases[] = {
        {"FALSE|TRUE|Judge_EmptyLines.plist", 1, "without lines: CorrectSCP, WrongSCP", {"verdict"}},
        {"FALSE|TRUE|Judge_NoSequence.plist", 1, "missing: JudgementSequence", {"correct one"}},
        {"FALSE|TRUE|Judge_NoSequence.plist", 0, "missing: JudgementSequence", {}},
        {"FALSE|TRUE|Judge_Missing.plist",
         1,
         "missing: CorrectList, CorrectItem, CorrectSCP, WrongSCP, JudgementSequence",
         {}},
        {"FALSE|TRUE|", 1, "\"使う\" asked for without a judgement file", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order + std::string(" ") + std::to_string(c.thumbnail));
        runPlayScene(false, Conversation);
        logLines.clear();
        askQuestion(c.order);
        // Checked before any item is picked, so the message has to come from opening the list and
        // not from the verdict.
        EXPECT_EQ(logsMentioning(c.logged), 1u);
        use(2, c.thumbnail);
        run(0.35);
        run(1.0);
        if (c.lines.empty()) {
            EXPECT_EQ(lineIndex(), 0) << "the line before the question, then the question again";
            EXPECT_EQ(line(), "前の行");
        } else {
            EXPECT_EQ(line(), c.lines[0]);
            // The line count shows that the script holds just the expected lines, with no blank
            // entry standing in for the missing part.
            EXPECT_EQ(TextEngine::getInstance()->getNumberOfLines(), int(c.lines.size()));
        }
        EXPECT_EQ(hud->getModalLayer(), nullptr);
        TextEngine::getInstance()->resetTextEngine();
    }
}

// --- the testimony's list ---

TEST_F(InfoListJudgementTest, TestimonyListClosesAndPresentsTheShownItemToTheCourt) {
    struct Case {
        const char* what;
        bool court;
        const char* reactions;  // null: none
        int thumbnail;
        const char* line;  // null: the typewriter is left alone
    };
    // Only a court that has reactions answers. In the last two rows the list still closes, but the
    // testimony stays on screen and the HUD keeps its mode.
    const Case cases[] = {
        {"the refuting item", true, "Reaction_Knife.plist", 1, "success line"},
        {"another item", true, "Reaction_Knife.plist", 0, "failure line"},
        {"a court without reactions", true, nullptr, 1, nullptr},
        {"outside a court", false, nullptr, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runPlayScene(c.court, Testimony);
        // The cast gives null outside a court, so a row may name reactions only when its court
        // flag is true.
        if (c.reactions) dynamic_cast<CourtScene*>(scene.get())->setReactionVec(c.reactions);
        TextEngine::getInstance()->initiateScreenplayWithVector({"証言"});
        run(1.0);
        tap({1200, 280});
        run(0.3);
        NewInfoListLayer* list = window();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->getIsStraight());
        EXPECT_NE(list->getChildByName(NewInfoListLayer::kCloseMenuName), nullptr);
        tapTab(2);
        tapThumbnail(c.thumbnail);
        EXPECT_TRUE(showsUse(list));
        tapUse();
        run(0.35);
        run(1.0);
        EXPECT_EQ(line(), c.line ? c.line : "証言");
        // Playing a reaction takes the HUD out of testimony mode into conversation. If nothing is
        // played, the mode must stay as it was.
        EXPECT_EQ(hud->getInterfaceMode(), c.line ? Conversation : Testimony);
        run(0.3);
        EXPECT_EQ(hud->getModalLayer(), nullptr);
        TextEngine::getInstance()->resetTextEngine();
    }
}

TEST_F(InfoListJudgementTest, TestimonyListClosesWithItsButtonAndTheTestimonyGoesOn) {
    runPlayScene(true, Testimony);
    TextEngine::getInstance()->initiateScreenplayWithVector({"証言一", "証言二"});
    run(1.0);
    // Calls the button's handler directly. The test above covers reaching the same list by a tap.
    hud->btnPushedStraight();
    run(0.3);
    tapClose();
    run(0.3);
    EXPECT_EQ(hud->getModalLayer(), nullptr);
    EXPECT_EQ(line(), "証言一");
    // This point is the HUD's Next button. The line moves on only if the closed list no longer
    // takes the touches.
    tap({1200, 80});
    run(1.0);
    EXPECT_EQ(line(), "証言二");
}

}  // namespace
