#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "game/hud/SelectionLayer.h"
#include "game/state/ColorManager.h"
#include "tests/game/SelectionTestSupport.h"

namespace {

constexpr const char* kHall = "Conv_Hall.plist";
constexpr const char* kReadMark = "（済）　";

// The texts of the labels a window holds, in the order they were added.
std::vector<std::string> labelsOf(const eng::Node* window) {
    std::vector<std::string> texts;
    for (const auto& child : window->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child.get())) texts.push_back(label->getString());
    return texts;
}

const eng::Label* labelWithText(const eng::Node* window, const std::string& text) {
    for (const auto& child : window->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child.get()); label && label->getString() == text)
            return label;
    return nullptr;
}

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

}  // namespace

class SelectionLayerTest : public SelectionTest {
  protected:
    // The HUD in ChooseAction with "話す", the conversation made current, the list opened by a tap.
    SelectionLayer* openTopicsByTalk() {
        DataManager::getInstance()->prepareConvMap(kHall);
        makeActionHud(1);
        tap({472, 88});
        step(kSlide);
        return openWindow<SelectionLayer>();
    }
    // The list opened again, as a topic's "ReturnToConvSel" does.
    SelectionLayer* reopenTopics() {
        run("ReturnToConvSel", "");
        step(kSlide);
        return openWindow<SelectionLayer>();
    }
};

TEST_F(SelectionLayerTest, TopicListShowsAvailableTopicsInFileOrderWithTheirCaptionsAndCloseButton) {
    SelectionLayer* list = openTopicsByTalk();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(timesPlayed(kMenuSound), 1u);
    EXPECT_EQ(logsMentioning("btn pushed talk"), 1u);
    EXPECT_EQ(list->getPosition(), eng::Vec2(640, 360));
    // "噂" waits for its trigger.
    ASSERT_EQ(list->getChoiceButtons().size(), 2u);
    EXPECT_EQ(list->getChoiceButtons()[0]->getPosition(), eng::Vec2(640, 600));
    EXPECT_EQ(list->getChoiceButtons()[1]->getPosition(), eng::Vec2(640, 480));
    EXPECT_EQ(list->getChoiceButtons()[0]->getContentSize(), eng::Size(560, 88));
    EXPECT_EQ(labelsOf(list), (std::vector<std::string>{"天気", "夕食", "閉じる"}));
    const eng::Label* caption = labelWithText(list, "天気");
    EXPECT_EQ(caption->getPosition(), eng::Vec2(640, 600));
    EXPECT_EQ(caption->getFontFile(), "FONTS/GenShinGothic-P-Medium.ttf");
    EXPECT_EQ(caption->getTextColor(), eng::Color4B::WHITE);
    EXPECT_EQ(caption->getEffects().glowColor, ColorManager::getInstance()->getColor(olb_orange_1));
    EXPECT_EQ(otherMenus(list, list->getMenu()).size(), 1u) << "the close button";
    EXPECT_EQ(logsMentioning("kv.first = "), 3u);

    // Closing changes nothing: the HUD stays at the actions, the topics unread.
    tap({80, 80});
    step(kSlide);
    EXPECT_EQ(hud->getModalLayer(), nullptr);
    EXPECT_EQ(hud->getInterfaceMode(), ChooseAction);
    EXPECT_FALSE(topicFlag(workingCopy(kHall), "天気", "isRead"));
}

// A pick marks the topic read, makes its trigger available in the working copy, switches the HUD
// to Conversation and plays the topic; the next opening shows the mark and the new topic, and the
// read topic can be picked again.
TEST_F(SelectionLayerTest, TopicPickMarksItReadUnlocksItsTriggerAndCanBeReadAgain) {
    SelectionLayer* list = openTopicsByTalk();
    ASSERT_NE(list, nullptr);
    tap({640, 600});
    EXPECT_EQ(timesPlayed(kDecideSound), 1u);
    EXPECT_FALSE(list->getMenu()->isEnabled());
    EXPECT_EQ(list->getChoiceButtons()[0]->getNumberOfRunningActions(), 1u) << "the blink";
    step(0.45);
    EXPECT_EQ(hud->getInterfaceMode(), ChooseAction) << "nothing acts before half a second";
    EXPECT_EQ(timesPlayed(kCancelSound), 0u);
    step(0.1);
    EXPECT_EQ(timesPlayed(kCancelSound), 1u);
    EXPECT_EQ(hud->getInterfaceMode(), Conversation);
    EXPECT_EQ(hud->getModalLayer(), nullptr) << "the mode change took the sliding window at once";
    EXPECT_EQ(currentLine(), "<Speaker|Hikari>雪がやみませんね。");
    eng::ValueMap saved = workingCopy(kHall);
    EXPECT_TRUE(topicFlag(saved, "天気", "isRead"));
    EXPECT_TRUE(topicFlag(saved, "噂", "isAvailable"));
    EXPECT_FALSE(topicFlag(saved, "噂", "isRead"));

    list = reopenTopics();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getChoiceButtons().size(), 3u);
    EXPECT_EQ(labelsOf(list), (std::vector<std::string>{"天気", kReadMark, "噂", "夕食", "閉じる"}));
    const eng::Label* mark = labelWithText(list, kReadMark);
    EXPECT_FLOAT_EQ(mark->getPositionX(), 360 + 16 + mark->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(mark->getPositionY(), 600);

    tap({640, 600});
    step(kAct);
    EXPECT_EQ(currentLine(), "<Speaker|Hikari>雪がやみませんね。") << "a read topic plays again";
    saved = workingCopy(kHall);
    EXPECT_TRUE(topicFlag(saved, "天気", "isRead"));
    EXPECT_FALSE(topicFlag(saved, "夕食", "isRead"));
}

TEST_F(SelectionLayerTest, TwoQuickTapsOnTwoTopicsCountOnlyTheFirst) {
    ASSERT_NE(openTopicsByTalk(), nullptr);
    tap({640, 600});
    tap({640, 480});
    step(kAct);
    EXPECT_EQ(timesPlayed(kDecideSound), 1u);
    EXPECT_EQ(currentLine(), "<Speaker|Hikari>雪がやみませんね。");
    const eng::ValueMap saved = workingCopy(kHall);
    EXPECT_TRUE(topicFlag(saved, "天気", "isRead"));
    EXPECT_FALSE(topicFlag(saved, "夕食", "isRead"));
}

// Closing in the half second after a pick used to leave the pick to act on a window that was
// gone; the close button is off from the pick on, and the pick acts once.
TEST_F(SelectionLayerTest, CloseButtonIsOffDuringThePendingPick) {
    SelectionLayer* list = openTopicsByTalk();
    ASSERT_NE(list, nullptr);
    tap({640, 480});
    const std::vector<eng::Menu*> close = otherMenus(list, list->getMenu());
    ASSERT_EQ(close.size(), 1u);
    EXPECT_FALSE(close[0]->isEnabled());
    tap({80, 80});
    step(0.3);
    EXPECT_EQ(timesPlayed(kCancelSound), 0u) << "the close button did not close";
    EXPECT_EQ(hud->getModalLayer(), list);
    step(0.25);
    EXPECT_EQ(timesPlayed(kCancelSound), 1u);
    EXPECT_EQ(hud->getInterfaceMode(), Conversation);
    EXPECT_EQ(currentLine(), "<Speaker|Hikari>今夜は鍋です。");
    EXPECT_TRUE(topicFlag(workingCopy(kHall), "夕食", "isRead"));
}

TEST_F(SelectionLayerTest, ReturnToConvSelEndsTheScreenplayThenReopensTheListAtTheActions) {
    DataManager::getInstance()->prepareConvMap(kHall);
    makeHud(Conversation);
    EXPECT_EQ(run("ReturnToConvSel", "ignored"), std::vector<int>{EndScreenplay});
    EXPECT_EQ(modesAtAnswer, std::vector<int>{Conversation}) << "the answer comes before the mode change";
    EXPECT_EQ(hud->getInterfaceMode(), ChooseAction);
    auto* list = openWindow<SelectionLayer>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getChoiceButtons().size(), 2u);
}

// A reaction choice: no close button, the HUD keeps its mode and its message box.
TEST_F(SelectionLayerTest, ReactionChoicePlaysItsLinesInTheHudsCurrentMode) {
    makeHud(Testimony);
    eng::Label* label = hud->getLabel();
    EXPECT_EQ(run("Selection", "Reaction_Cup.plist"), std::vector<int>{ContinueTyping});
    step(kSlide);
    auto* choice = openWindow<SelectionLayer>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(labelsOf(choice), (std::vector<std::string>{"認める", "とぼける"}));
    EXPECT_TRUE(otherMenus(choice, choice->getMenu()).empty()) << "no close button";
    tap({640, 480});
    step(kAct);
    EXPECT_EQ(hud->getInterfaceMode(), Testimony);
    EXPECT_EQ(hud->getLabel(), label);
    EXPECT_EQ(currentLine(), "<Speaker|Ageo>何のことだ。");
    EXPECT_EQ(timesPlayed(kCancelSound), 1u);
    step(kSlide);
    EXPECT_EQ(hud->getModalLayer(), nullptr);
    EXPECT_FALSE(exists(autoPath("conv_Reaction_Cup.plist"))) << "a reaction file is never written";
}

// A reaction choice without a choice to tap would cover the screen for good: it is not opened,
// and the screenplay goes on.
TEST_F(SelectionLayerTest, ReactionChoiceWithNothingAvailableIsNotOpened) {
    struct Case {
        const char* file;
        const char* alsoLogged;
    };
    const Case cases[] = {
        {"Reaction_None.plist", "in Reaction_None.plist, choice \"壊れ\" is not a dictionary; not shown"},
        {"Reaction_Missing.plist", "Reaction_Missing.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        makeHud(Conversation);
        logLines.clear();
        EXPECT_EQ(run("Selection", c.file), std::vector<int>{ContinueTyping});
        EXPECT_EQ(hud->getModalLayer(), nullptr);
        EXPECT_EQ(logsMentioning("offers no available choice; no window opened, the screenplay goes on"), 1u);
        EXPECT_GE(logsMentioning(c.alsoLogged), 1u);
    }
}

// Entries that are not dictionaries or lack "isAvailable" are left out; a topic without "isRead",
// "trigger" or "scp" is shown, and its pick closes the list and plays nothing. One line for each.
TEST_F(SelectionLayerTest, BadTopicEntriesAreLoggedAndDoNotCrash) {
    DataManager::getInstance()->prepareConvMap("Conv_Broken.plist");
    makeActionHud(1);
    hud->btnPushedTalk();
    step(kSlide);
    auto* list = openWindow<SelectionLayer>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(labelsOf(list), (std::vector<std::string>{"台詞なし", "正常", "閉じる"}));
    const char* expected[] = {
        "in Conv_Broken.plist, topic \"文字だけ\" is not a dictionary; not shown",
        "in Conv_Broken.plist, topic \"可否なし\" has no \"isAvailable\"; not shown",
        "in Conv_Broken.plist, topic \"台詞なし\" has no \"scp\" lines; its pick plays nothing",
        "in Conv_Broken.plist, topic \"台詞なし\" has no \"isRead\"; read as false",
        "in Conv_Broken.plist, topic \"台詞なし\" has no \"trigger\"; read as empty",
    };
    for (const char* line : expected) EXPECT_EQ(logsMentioning(line), 1u) << line;

    tap({640, 600});
    step(kAct);
    EXPECT_EQ(timesPlayed(kCancelSound), 1u);
    EXPECT_FALSE(TextEngine::getInstance()->isTyping());
    EXPECT_EQ(hud->getInterfaceMode(), ChooseAction) << "nothing to play: the player stays at the actions";
    EXPECT_TRUE(topicFlag(workingCopy("Conv_Broken.plist"), "台詞なし", "isRead"));
    step(kSlide);
    EXPECT_EQ(hud->getModalLayer(), nullptr);
}

// Up to five choices stand where they always have; from six on they stand in columns, every one
// whole on screen, none on another or on the close button.
TEST_F(SelectionLayerTest, EveryChoiceOfALongListStandsWholeOnScreen) {
    for (int i = 0; i < 5; ++i) {
        const SelectionLayer::ChoicePlace place = SelectionLayer::choicePlace(i, 5);
        EXPECT_EQ(place.centre, eng::Vec2(640, 600 - 120 * i));
        EXPECT_EQ(place.width, 560);
    }
    const eng::Rect screen(0, 0, 1280, 720);
    const eng::Rect closeButton(16, 16, 128, 128);
    for (int count = 6; count <= 16; ++count) {
        SCOPED_TRACE(count);
        std::vector<eng::Rect> rects;
        for (int i = 0; i < count; ++i) {
            const SelectionLayer::ChoicePlace place = SelectionLayer::choicePlace(i, count);
            const eng::Rect r(place.centre.x - place.width / 2, place.centre.y - 44, place.width, 88);
            EXPECT_TRUE(screen.containsPoint({r.getMinX(), r.getMinY()}) &&
                        screen.containsPoint({r.getMaxX(), r.getMaxY()}))
                << i;
            EXPECT_FALSE(overlaps(r, closeButton)) << i;
            for (const eng::Rect& other : rects) EXPECT_FALSE(overlaps(r, other)) << i;
            rects.push_back(r);
        }
    }

    // Seven choices built: the last one, in the second column, can be picked.
    makeHud(Conversation);
    run("Selection", "Reaction_Seven.plist");
    step(kSlide);
    auto* choice = openWindow<SelectionLayer>();
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->getChoiceButtons().size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(choice->getChoiceButtons()[static_cast<size_t>(i)]->getPosition(),
                  SelectionLayer::choicePlace(i, 7).centre);
    tap(SelectionLayer::choicePlace(6, 7).centre);
    step(kAct);
    EXPECT_EQ(currentLine(), "答え7");
}
