/*
 * Puts an InterfaceLayer into each of its modes and checks what it builds, where things stand and
 * how it answers calls and taps. A test gets a HUD from makeHud, changes it through its own
 * methods or through injected touches, steps the Director's clock, and then reads the scene graph,
 * the sound records and the log lines. The HUD, TextEngine and DataManager are tied together: the
 * HUD hands its label, Next button and itself to the typewriter, and takes action flags and phone
 * lines from stored state. Since those singletons and the sound records carry over from one HUD to
 * the next, loops clear the records and tests that start lines reset the engine.
 */
#include <string>
#include <vector>

#include "engine/widgets/Menu.h"
#include "game/hud/ConfigLayer.h"
#include "game/hud/ModalLayer.h"
#include "game/state/DataManager.h"
#include "tests/game/HudTestSupport.h"

namespace {

// Next and the transparent Next both play this sound, so its count stands for the number of taps
// that advanced the text.
constexpr const char* kNextSound = "SE_BTN_Message2.mp3";
// Shared by the header's menu button and by the look and objection actions; the phone action and
// the two answer buttons stay silent.
constexpr const char* kMenuSound = "SE_BTN_Menu_Open.mp3";

// A missing node counts as not shown, so a false in a table accepts both an element that was not
// built and one that was built hidden.
bool shown(const eng::Node* node) {
    return node && node->isVisible();
}

}  // namespace

// A false in the table has two strengths. Columns compared with nullptr demand that the element
// was not built; columns read through shown() also accept a hidden one. So Conversation must have
// no Prev button at all, while its name plate may exist as long as it is invisible.
TEST_F(HudTest, EachModeBuildsItsOwnElements) {
    struct Case {
        int mode;
        // The rows below fill these by position and all are bool, so a swapped or inserted field
        // still compiles and silently checks the wrong element.
        bool message, next, transparentNext, header, backlog, prev, testimonyButtons, plateShown;
    };
    const Case cases[] = {
        {ChooseAction, false, false, false, true, false, false, false, false},
        {Conversation, true, true, true, true, true, false, false, false},
        {Event, true, true, true, false, false, false, false, false},
        {Testimony, true, true, false, true, false, true, true, true},
        {ChooseActionTalkOnly, false, false, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        InterfaceLayer* layer = makeHud(c.mode);
        EXPECT_EQ(layer->getInterfaceMode(), c.mode);
        EXPECT_EQ(layer->getLabel() != nullptr, c.message);
        EXPECT_EQ(layer->getBtnNext() != nullptr, c.next);
        EXPECT_EQ(layer->getBtnNextTransparent() != nullptr, c.transparentNext);
        EXPECT_EQ(shown(layer->getChildByName("HeaderMenu")), c.header);
        EXPECT_EQ(shown(layer->getChildByName("HeaderLabelLeft")), c.header);
        EXPECT_EQ(shown(layer->getChildByName("menuBacklog")), c.backlog);
        EXPECT_EQ(layer->getBtnPrev() != nullptr, c.prev);
        EXPECT_EQ(layer->getBtnFunny() != nullptr, c.testimonyButtons);
        EXPECT_EQ(layer->getBtnStraight() != nullptr, c.testimonyButtons);
        EXPECT_EQ(shown(layer->getNamePlate()), c.plateShown);
        EXPECT_EQ(shown(layer->getLabelNamePlate()), c.plateShown);
        // Dare's window waits for the screenplay in every mode that has one.
        EXPECT_FALSE(shown(layer->getDareWin()));
        // The typewriter is a singleton pointing into the current HUD, so each mode with a message
        // box has to hand over its own new label and button. Modes without a box have nothing to
        // compare.
        if (c.message) {
            EXPECT_EQ(TextEngine::getInstance()->getLabelMessage(), layer->getLabel());
            EXPECT_EQ(TextEngine::getInstance()->getBtnNext(), layer->getBtnNext());
            EXPECT_EQ(TextEngine::getInstance()->getDelegate(), layer);
        }
    }
}

// The layer comes straight from its factory instead of makeHud, so that it is seen as created,
// before anything shows it, and so that clearing the local pointer can destroy it.
TEST_F(HudTest, NewHudIsHiddenAndTheTypewritersDelegate) {
    auto layer = InterfaceLayer::createInterfaceLayer(Conversation);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(TextEngine::getInstance()->getDelegate(), layer.get());
    EXPECT_EQ(logsMentioning("InterfaceLayer init()"), 1u);
    // A HUD that goes away while still the delegate takes itself off the typewriter.
    layer = nullptr;
    // Without this the singleton would keep a pointer to a destroyed HUD and call it on the next
    // line.
    EXPECT_EQ(TextEngine::getInstance()->getDelegate(), nullptr);
}

// Two modes are needed because neither shows everything: Testimony has Prev, the answer buttons
// and a visible plate, Conversation has the backlog button. The box height follows from the line
// height: 112 holds two lines of 56.
TEST_F(HudTest, LayoutOfTheMessageBoxAndButtons) {
    InterfaceLayer* layer = makeHud(Testimony);
    EXPECT_EQ(layer->getLabel()->getPosition(), eng::Vec2(640, 68));
    EXPECT_EQ(layer->getLabel()->getDimensions(), eng::Size(634, 112));
    EXPECT_FLOAT_EQ(layer->getLabel()->getLineHeight(), 56);
    EXPECT_EQ(layer->getNamePlate()->getPosition(), eng::Vec2(369, 160));
    EXPECT_EQ(layer->getBtnNext()->getPosition(), eng::Vec2(1200, 80));
    EXPECT_EQ(layer->getTriangleRight()->getPosition(), eng::Vec2(1196, 76));
    EXPECT_EQ(layer->getBtnPrev()->getPosition(), eng::Vec2(80, 80));
    EXPECT_EQ(layer->getBtnFunny()->getPosition(), eng::Vec2(80, 280));
    EXPECT_EQ(layer->getBtnStraight()->getPosition(), eng::Vec2(1200, 280));
    // This replaces the Testimony HUD, so the pointer in layer must not be used from here on; the
    // fixture's hud member holds the new one.
    makeHud(Conversation);
    EXPECT_EQ(hud->getBtnBacklog()->getPosition(), eng::Vec2(911, 160));
    EXPECT_EQ(hud->getDareWin()->getPosition(), eng::Vec2(219, 88));
}

// The transparent Next takes taps anywhere no other button takes; Testimony has none, so only
// Next itself advances the text there.
TEST_F(HudTest, TapOnEmptyScreenAdvancesOnlyWhereTheTransparentNextExists) {
    struct Case {
        int mode;
        // Sounds expected from the tap on empty screen alone, before Next itself is tapped.
        size_t nextSounds;
    };
    for (const Case& c : {Case{Conversation, 1}, Case{Event, 1}, Case{Testimony, 0}}) {
        SCOPED_TRACE(c.mode);
        makeHud(c.mode);
        // The count has to start at zero for each mode, since the previous case has already left
        // its own sounds in the records.
        eng::Audio::shared().getHeadlessBackend()->clearRecords();
        tap({640, 400});
        EXPECT_EQ(timesPlayed(kNextSound), c.nextSounds);
        tap({1200, 80});
        // Exactly one more, although the point also lies on the transparent Next where that
        // exists: Conversation must reach 2, and 3 would mean that both buttons took the same
        // touch.
        EXPECT_EQ(timesPlayed(kNextSound), c.nextSounds + 1);
    }
}

// The two points are the ones that give one sound each on a visible Conversation HUD, so a count
// of zero shows that neither Next nor the transparent Next reacts while the layer is hidden.
TEST_F(HudTest, HiddenHudTakesNoTaps) {
    makeHud(Conversation)->setVisible(false);
    tap({1200, 80});
    tap({640, 400});
    EXPECT_EQ(timesPlayed(kNextSound), 0u);
}

// Disabling works in two ways: both Next buttons stay in place but refuse taps, while header,
// backlog and issue label become invisible. Both have to be undone by the enabling call.
TEST_F(HudTest, BtnEnableTogglesNextHeaderBacklogAndIssueLabel) {
    InterfaceLayer* layer = makeHud(Conversation);
    // The test supplies this label itself; btnEnable has to find it among the children by the name
    // "lblIssue".
    auto issue = eng::Label::createWithTTF("issue", "FONTS/none.ttf", 24);
    layer->addChild(issue.get(), 2, "lblIssue");

    layer->btnEnable(false);
    EXPECT_FALSE(layer->getBtnNext()->isEnabled());
    EXPECT_FALSE(layer->getBtnNextTransparent()->isEnabled());
    // The arrow's pulse is a running action, so a disabled Next must have stopped it as well.
    EXPECT_EQ(layer->getTriangleRight()->getNumberOfRunningActions(), 0u);
    for (const char* name :
         {"HeaderMenu", "HeaderLabelLeft", "HeaderLabelRight", "menuBacklog", "lblBacklog", "lblIssue"})
        EXPECT_FALSE(layer->getChildByName(name)->isVisible()) << name;
    // The point lies under Next and under the transparent Next, so one silent tap covers both
    // disabled buttons.
    tap({1200, 80});
    EXPECT_EQ(timesPlayed(kNextSound), 0u);

    layer->btnEnable(true);
    EXPECT_TRUE(layer->getBtnNext()->isEnabled());
    EXPECT_TRUE(layer->getBtnNextTransparent()->isEnabled());
    for (const char* name :
         {"HeaderMenu", "HeaderLabelLeft", "HeaderLabelRight", "menuBacklog", "lblBacklog", "lblIssue"})
        EXPECT_TRUE(layer->getChildByName(name)->isVisible()) << name;
    // Enabling twice keeps one pulse, not two fighting over the arrow.
    layer->btnEnable(true);
    EXPECT_EQ(layer->getTriangleRight()->getNumberOfRunningActions(), 1u);
}

// The arrow fades from 255 to 0 in one second, which puts it near 128 after half a second. A step
// of 1/30 s changes it by 255 / 30 = 8.5, so the tolerance of 12 forgives about one step.
TEST_F(HudTest, NextArrowPulsesWhileEnabledAndFreezesWhenDisabled) {
    InterfaceLayer* layer = makeHud(Event);
    eng::Label* arrow = layer->getTriangleRight();
    // Switching off and on again starts the pulse afresh, so the times below count from a known
    // point.
    layer->enableBtnNext(false);
    layer->enableBtnNext(true);
    eng::Director::shared().advance(0.5);
    EXPECT_NEAR(arrow->getOpacity(), 128, 12);
    eng::Director::shared().advance(0.5);
    EXPECT_NEAR(arrow->getOpacity(), 0, 12);
    // Stops partway through a fade, so that freezing can be told from a reset to full or zero
    // opacity.
    eng::Director::shared().advance(0.25);
    layer->enableBtnNext(false);
    const uint8_t frozen = arrow->getOpacity();
    eng::Director::shared().advance(1.0);
    EXPECT_EQ(arrow->getOpacity(), frozen);
}

// Prev and the two answer buttons have to follow the same btnEnable call as Next, and the left
// arrow has a pulse of its own that must stop and come back as a single action.
TEST_F(HudTest, BtnEnableInTestimonySwitchesPrevAndTheAnswerButtons) {
    InterfaceLayer* layer = makeHud(Testimony);
    layer->btnEnable(false);
    EXPECT_FALSE(layer->getBtnPrev()->isEnabled());
    EXPECT_FALSE(layer->getBtnFunny()->isEnabled());
    EXPECT_FALSE(layer->getBtnStraight()->isEnabled());
    EXPECT_EQ(layer->getTriangleLeft()->getNumberOfRunningActions(), 0u);
    layer->btnEnable(true);
    EXPECT_TRUE(layer->getBtnPrev()->isEnabled());
    EXPECT_TRUE(layer->getBtnFunny()->isEnabled());
    EXPECT_TRUE(layer->getBtnStraight()->isEnabled());
    EXPECT_EQ(layer->getTriangleLeft()->getNumberOfRunningActions(), 1u);
}

// Prev is hidden by moving it past the left edge to x -64 with its arrow, so the button still
// exists and its getter stays valid; showing it again means putting it back at 80.
TEST_F(HudTest, VisibleBtnPrevMovesPrevOffScreenOnlyInTestimony) {
    InterfaceLayer* layer = makeHud(Testimony);
    layer->visibleBtnPrev(false);
    EXPECT_EQ(layer->getBtnPrev()->getPosition(), eng::Vec2(-64, 80));
    EXPECT_EQ(layer->getTriangleLeft()->getPosition(), eng::Vec2(-64, 80));
    layer->visibleBtnPrev(true);
    EXPECT_EQ(layer->getBtnPrev()->getPosition(), eng::Vec2(80, 80));
}

// A mode change rebuilds the HUD's children, so everything laid over the old mode has to go with
// them. The action flags must survive, because a later ChooseAction builds its buttons from them.
TEST_F(HudTest, ModeChangeRemovesWindowHeartsAndIssueLabelButKeepsActionFlags) {
    InterfaceLayer* layer = makeHud(Conversation);
    layer->prepareActionButtonVec({true, true, false, false, false, false});
    auto window = ModalLayer::create();
    // The window pointer keeps its own reference, so the window can still be examined after the
    // HUD has let it go.
    layer->registerModal(window.get());
    layer->setupHearts(3);
    auto issue = eng::Label::createWithTTF("issue", "FONTS/none.ttf", 24);
    layer->addChild(issue.get(), 2, "lblIssue");
    eng::Director::shared().advance(0.1);

    EXPECT_TRUE(layer->changeMode(Event));
    EXPECT_EQ(logsMentioning("change interface mode"), 1u);
    // At once, without the slide.
    EXPECT_EQ(window->getParent(), nullptr);
    // A leftover slide action would go on working on a window that is no longer in the scene.
    EXPECT_EQ(window->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layer->getModalLayer(), nullptr);
    EXPECT_TRUE(layer->getOpenWindows().empty());
    EXPECT_EQ(layer->getChildByName("heart_0"), nullptr);
    EXPECT_EQ(layer->getChildByName("lblIssue"), nullptr);
    // Event has no header, so a surviving HeaderMenu would be a remnant of Conversation.
    EXPECT_EQ(layer->getChildByName("HeaderMenu"), nullptr);
    EXPECT_EQ(layer->getActionButtonVec(), (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(layer->getInterfaceMode(), Event);
    // The old label went with the old mode; the typewriter must already point at the new one
    // before the next line is typed.
    EXPECT_EQ(TextEngine::getInstance()->getLabelMessage(), layer->getLabel());
}

// The bad numbers are both neighbours of the valid range 0 to 4 and one far outside it. An
// unchanged child count and the same label pointer show that the HUD was not torn down and
// rebuilt.
TEST_F(HudTest, ModeOutsideTheTableIsLoggedAndKeepsTheCurrentMode) {
    InterfaceLayer* layer = makeHud(Conversation);
    const size_t children = layer->getChildrenCount();
    eng::Label* label = layer->getLabel();
    for (int bad : {-1, 5, 99}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(layer->changeMode(bad));
        layer->setupWithMode(bad);
        EXPECT_EQ(layer->getInterfaceMode(), Conversation);
        EXPECT_EQ(layer->getChildrenCount(), children);
        EXPECT_EQ(layer->getLabel(), label);
    }
    // Three bad numbers, each given to changeMode and to setupWithMode, make 3 x 2 = 6 lines. The
    // creation below uses a bad number too, so it has to come after this count.
    EXPECT_EQ(logsMentioning("expected 0-4"), 6u);
    auto empty = InterfaceLayer::createInterfaceLayer(7);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getInterfaceMode(), ChooseAction);
    // Creation still yields a layer whose mode reads ChooseAction, but none of that mode's
    // elements are built.
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

// The box stays 128 high for both fonts: it holds two normal lines of 64, or one big line of 96,
// which is centred vertically and so needs a different y. An empty word gives the normal font.
TEST_F(HudTest, ChangeFontSizeSetsTheBigOrTheNormalMessageFont) {
    struct Case {
        const char* word;
        float size, lineHeight, boxHeight, y;
        eng::TextVAlignment vAlign;
    };
    const Case cases[] = {
        {"BIG", 96, 96, 128, 72, eng::TextVAlignment::CENTER},
        {"NORMAL", 48, 64, 128, 64, eng::TextVAlignment::TOP},
        {"", 48, 64, 128, 64, eng::TextVAlignment::TOP},
    };
    InterfaceLayer* layer = makeHud(Conversation);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        layer->changeFontSize(c.word);
        eng::Label* label = layer->getLabel();
        EXPECT_FLOAT_EQ(label->getFontSize(), c.size);
        EXPECT_EQ(label->getFontFile(), "FONTS/AozoraMinchoRegular.ttf");
        EXPECT_FLOAT_EQ(label->getLineHeight(), c.lineHeight);
        EXPECT_EQ(label->getDimensions(), eng::Size(634, c.boxHeight));
        EXPECT_EQ(label->getPosition(), eng::Vec2(640, c.y));
        EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlignment::LEFT);
        EXPECT_EQ(label->getVerticalAlignment(), c.vAlign);
    }
}

// Mode 0 centres the text in green, mode 1 sets it left in white.
TEST_F(HudTest, ChangeLabelModeSwitchesNarrationAndSpeech) {
    InterfaceLayer* layer = makeHud(Conversation);
    layer->changeLabelMode(0);
    EXPECT_EQ(layer->getLabel()->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(layer->getLabel()->getTextColor(), eng::Color4B(0, 255, 0, 255));
    // An unknown number is tried while the green text is on, so falling back to white would be
    // noticed.
    layer->changeLabelMode(7);
    EXPECT_EQ(layer->getLabel()->getTextColor(), eng::Color4B(0, 255, 0, 255));
    layer->changeLabelMode(1);
    EXPECT_EQ(layer->getLabel()->getHorizontalAlignment(), eng::TextHAlignment::LEFT);
    EXPECT_EQ(layer->getLabel()->getTextColor(), eng::Color4B::WHITE);
}

// ChooseAction has no plate label, so setting a name has to build both plate and label, show them
// and hand the label to the typewriter, which otherwise would still hold none.
TEST_F(HudTest, NameStringInAModeWithoutPlateBuildsAVisiblePlate) {
    InterfaceLayer* layer = makeHud(ChooseAction);
    ASSERT_EQ(layer->getLabelNamePlate(), nullptr);
    layer->setNameString("ゼフィナ");
    ASSERT_NE(layer->getLabelNamePlate(), nullptr);
    EXPECT_EQ(layer->getLabelNamePlate()->getString(), "ゼフィナ");
    EXPECT_TRUE(layer->getNamePlate()->isVisible());
    EXPECT_TRUE(layer->getLabelNamePlate()->isVisible());
    EXPECT_EQ(TextEngine::getInstance()->getLabelNamePlate(), layer->getLabelNamePlate());
}

// Heart 0 is the rightmost and each next one stands one width further left. With a width of 40 the
// centres would lie at x 1244, 1204 and 1164. The row's top edge is at 720 - 112 = 608.
TEST_F(HudTest, HeartsStandRightToLeftUnderTheRightHeader) {
    InterfaceLayer* layer = makeHud(Conversation);
    layer->setupHearts(3);
    EXPECT_EQ(DataManager::getInstance()->getHeartCount(), 3);
    eng::Node* first = layer->getChildByName("heart_0");
    ASSERT_NE(first, nullptr);
    const eng::Size size = first->getContentSize();
    // With a width of zero all hearts would share one place and the position formula would still
    // hold, so the test stops here.
    ASSERT_GT(size.width, 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* heart = layer->getChildByName<eng::Label>("heart_" + std::to_string(i));
        ASSERT_NE(heart, nullptr);
        EXPECT_EQ(heart->getParent(), layer);
        EXPECT_EQ(heart->getLocalZOrder(), 0);
        EXPECT_EQ(heart->getString(), "♥");
        EXPECT_EQ(heart->getOpacity(), 196);
        EXPECT_FLOAT_EQ(heart->getPositionX(), 1280 - 16 - size.width / 2 - size.width * i);
        EXPECT_FLOAT_EQ(heart->getPositionY(), 720 - 112 - size.height / 2);
    }
    EXPECT_EQ(layer->getChildByName("heart_3"), nullptr);
}

// Buttons close up over flags that are off: flags 0 and 2 give places 472 and 632, 160 apart, not
// a gap where flag 1 would be. The place therefore doesn't tell the action, and the tag has to.
TEST_F(HudTest, ActionButtonsStandInFlagOrderAndTheTagPicksTheHandler) {
    InterfaceLayer* layer = makeHud(Conversation);
    layer->prepareActionButtonVec({true, false, true, false, false, false});
    // Flags alone build nothing; the buttons appear when ChooseAction is set up.
    layer->changeMode(ChooseAction);
    eng::Director::shared().advance(1.0 / 30);
    // The action menus carry no name, which is what sets them apart from named menus such as
    // HeaderMenu among the HUD's children.
    std::vector<eng::Node*> buttons;
    for (const auto& child : layer->getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child.get()); menu && menu->getName().empty())
            for (const auto& item : menu->getChildren()) buttons.push_back(item.get());
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->getPosition(), eng::Vec2(472, 88));
    EXPECT_EQ(buttons[0]->getTag(), ACTION_MOVE);
    EXPECT_EQ(buttons[1]->getPosition(), eng::Vec2(632, 88));
    EXPECT_EQ(buttons[1]->getTag(), ACTION_INVESTIGATION);

    // "見る" at the second place runs the look action: Conversation with the back button above.
    tap({632, 88});
    EXPECT_EQ(timesPlayed(kMenuSound), 1u);
    EXPECT_EQ(layer->getInterfaceMode(), Conversation);
    ASSERT_NE(layer->getChildByName("menuClose"), nullptr);
    EXPECT_EQ(layer->getChildByName("menuClose")->getLocalZOrder(), 3);
    EXPECT_NE(layer->getChildByName("lblClose"), nullptr);
}

// Unlike other mode changes, this mode writes its own flags with just the talk action set. Going
// back to ChooseAction does not restore the six prepared before.
TEST_F(HudTest, TalkOnlyModeReplacesThePreparedFlags) {
    InterfaceLayer* layer = makeHud(Conversation);
    layer->prepareActionButtonVec({true, true, true, true, true, true});
    layer->changeMode(ChooseActionTalkOnly);
    EXPECT_EQ(layer->getActionButtonVec(), (std::vector<bool>{false, true, false, false, false, false}));
    layer->changeMode(ChooseAction);
    EXPECT_EQ(layer->getActionButtonVec(), (std::vector<bool>{false, true, false, false, false, false}));
}

// The captions stand in the order of the action flags and must match ACTION_BUTTON_COUNT, or the
// loop would read past the array. An index just outside at either end gives an empty text.
TEST_F(HudTest, ActionCaptionsByIndex) {
    const char* captions[] = {"移動する", "話す", "見る", "反論する", "電話する", "人物選択"};
    for (int i = 0; i < ACTION_BUTTON_COUNT; ++i) EXPECT_EQ(InterfaceLayer::getActionString(i), captions[i]);
    EXPECT_EQ(InterfaceLayer::getActionString(-1), "");
    EXPECT_EQ(InterfaceLayer::getActionString(6), "");
}

// The phone lines must be stored before the tap, because the action starts them at once and moves
// the HUD to Conversation, where there is a message box to type into.
TEST_F(HudTest, PhoneActionStartsThePhoneLinesInConversationWithoutSound) {
    eng::ValueVector phone;
    phone.emplace_back("もしもし");
    DataManager::getInstance()->setPhoneSCPVec(phone);
    InterfaceLayer* layer = makeHud(ChooseAction);
    layer->prepareActionButtonVec(false, false, false, false, true, false);
    // Setting the same mode again is needed here: the HUD was built before the flags were given,
    // so its buttons have to be rebuilt.
    layer->changeMode(ChooseAction);
    eng::Director::shared().advance(1.0 / 30);
    // The phone is the fifth flag, but as the sole button it stands at the first place.
    tap({472, 88});
    EXPECT_EQ(timesPlayed(kMenuSound), 0u);
    EXPECT_EQ(layer->getInterfaceMode(), Conversation);
    EXPECT_EQ(TextEngine::getInstance()->getCurrentLine(), "もしもし");
    // The engine outlives the HUD, so the line just started must not carry over to other tests.
    TextEngine::getInstance()->resetTextEngine();
}

TEST_F(HudTest, MenuButtonPlaysItsSoundAndOpensTheInGameMenu) {
    InterfaceLayer* layer = makeHud(Conversation);
    tap({1187, 656});
    EXPECT_EQ(timesPlayed(kMenuSound), 1u);
    EXPECT_NE(dynamic_cast<ConfigLayer*>(layer->getModalLayer()), nullptr);
}

// The typewriter types into the HUD's label and switches the HUD's buttons: off while a line
// types, on at its end; Next then starts the following line.
TEST_F(HudTest, TypewriterTypesIntoTheMessageLabelAndSwitchesTheButtons) {
    InterfaceLayer* layer = makeHud(Conversation);
    TextEngine::getInstance()->initiateScreenplayWithVector({"はじめ", "つぎ"});
    // Short enough that the first line is still being typed, which is when the buttons must be
    // off.
    eng::Director::shared().advance(0.06);
    EXPECT_FALSE(layer->getBtnNext()->isEnabled());
    EXPECT_FALSE(layer->getChildByName("HeaderMenu")->isVisible());
    EXPECT_FALSE(layer->getChildByName("menuBacklog")->isVisible());
    eng::Director::shared().advance(1.0);
    EXPECT_EQ(layer->getLabel()->getString(), "はじめ");
    EXPECT_TRUE(layer->getBtnNext()->isEnabled());
    EXPECT_TRUE(layer->getChildByName("HeaderMenu")->isVisible());
    EXPECT_EQ(layer->getTriangleRight()->getNumberOfRunningActions(), 1u);

    tap({1200, 80});
    EXPECT_EQ(timesPlayed(kNextSound), 1u);
    eng::Director::shared().advance(1.0);
    EXPECT_EQ(layer->getLabel()->getString(), "つぎ");
    TextEngine::getInstance()->resetTextEngine();
}

// The HUD's side of the investigation layer: its back button follows the layer's visibility, and
// a tap on it returns to ChooseAction.
TEST_F(HudTest, InvestigationBackButtonFollowsTheLayerAndReturnsToChooseAction) {
    InterfaceLayer* layer = makeHud(Conversation);
    // With no investigation layer present yet, this call has to pass without harm.
    layer->visibleInvestigationlayer(false);
    // A plain node is enough, because the HUD finds its investigation layer by the name "invLayer"
    // and not by its type.
    auto stand = eng::Node::create();
    layer->addChild(stand.get(), InterfaceLayer::kInvestigationZ, "invLayer");
    layer->setInvBtnClose();
    eng::Director::shared().advance(1.0 / 30);
    EXPECT_EQ(layer->getInvLayer(), stand.get());

    layer->visibleInvestigationlayer(false);
    EXPECT_FALSE(layer->getChildByName("menuClose")->isVisible());
    EXPECT_FALSE(layer->getChildByName("lblClose")->isVisible());
    // The back button still exists at this point but is invisible, so the tap must neither sound
    // nor leave the mode.
    tap({80, 80});
    EXPECT_EQ(timesPlayed("SE_BTN_Cancel.mp3"), 0u);

    layer->visibleInvestigationlayer(true);
    EXPECT_TRUE(layer->getChildByName("menuClose")->isVisible());
    tap({80, 80});
    EXPECT_EQ(timesPlayed("SE_BTN_Cancel.mp3"), 1u);
    EXPECT_EQ(layer->getInterfaceMode(), ChooseAction);
    // The return to ChooseAction is a mode change, which clears away the layer and its button with
    // it.
    EXPECT_EQ(layer->getInvLayer(), nullptr);
    EXPECT_EQ(layer->getChildByName("menuClose"), nullptr);
}

// Removal takes three nodes by name and must leave the rest of the HUD, here its label, in place.
TEST_F(HudTest, RemoveInvestigationLayerTakesTheLayerAndItsBackButton) {
    InterfaceLayer* layer = makeHud(Conversation);
    layer->addChild(eng::Node::create().get(), InterfaceLayer::kInvestigationZ, "invLayer");
    layer->setInvBtnClose();
    layer->removeInvestigationLayer();
    for (const char* name : {"invLayer", "menuClose", "lblClose"})
        EXPECT_EQ(layer->getChildByName(name), nullptr) << name;
    EXPECT_NE(layer->getLabel(), nullptr);
    // A second removal finds nothing and simply has to return.
    layer->removeInvestigationLayer();
}

// The HUD is hidden by growing to three times its size in 0.6 s and returns the same way. The
// extra 1/30 s lets the last step finish; after just 0.3 s the scale must still be on its way.
TEST_F(HudTest, HideAndAppearInterfacesZoomTheWholeHud) {
    InterfaceLayer* layer = makeHud(Conversation);
    layer->hideInterfaces();
    eng::Director::shared().advance(0.6 + 1.0 / 30);
    EXPECT_FLOAT_EQ(layer->getScale(), 3);
    layer->appearInterfaces();
    eng::Director::shared().advance(0.3);
    EXPECT_NE(layer->getScale(), 1);
    eng::Director::shared().advance(0.3 + 1.0 / 30);
    EXPECT_FLOAT_EQ(layer->getScale(), 1);
}

// The fixture's scene is no court scene, so the left answer button can only log its complaint,
// while the right one and the objection action open the info list.
TEST_F(HudTest, AnswerButtonsPlayNoSoundOfTheirOwnButTheObjectionActionDoes) {
    struct Case {
        const char* name;
        int mode;
        std::vector<bool> actions;
        eng::Vec2 at;
        size_t menuSounds;
        const char* logged;  // null: the info list opens
    };
    const Case cases[] = {
        {"ボケる outside a court scene", Testimony, {}, {80, 280}, 0, "needs a court scene"},
        {"ツッコむ", Testimony, {}, {1200, 280}, 0, nullptr},
        {"反論する", ChooseAction, {false, false, false, true, false, false}, {472, 88}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfaceLayer* layer = makeHud(Conversation);
        layer->prepareActionButtonVec(c.actions);
        // The flags were given after the HUD was built, so the mode has to be set after them for
        // the buttons to exist.
        layer->changeMode(c.mode);
        eng::Director::shared().advance(1.0 / 30);
        // Sounds and log lines of the set-up are dropped here, so that the counts below belong to
        // the tap alone.
        eng::Audio::shared().getHeadlessBackend()->clearRecords();
        logLines.clear();
        tap(c.at);
        EXPECT_EQ(timesPlayed(kMenuSound), c.menuSounds);
        // The total must equal the menu sounds, so a different sound played by the button would
        // fail too.
        EXPECT_EQ(eng::Audio::shared().getHeadlessBackend()->getRecords("playEffect").size(), c.menuSounds);
        if (c.logged)
            EXPECT_EQ(logsMentioning(c.logged), 1u);
        else
            EXPECT_NE(layer->getModalLayer(), nullptr);
    }
}
