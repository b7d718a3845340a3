/*
 * Builds the HUD for one interface mode at a time and runs its windows. A mode number picks a
 * builder from a table; the builder adds child nodes, keeps plain pointers to some of them and
 * registers the labels and the Next button with TextEngine. changeMode forgets those pointers,
 * removes the children and builds afresh. Windows enter through modalMovePushUp and leave through
 * modalMovePopDown, dropWindow and forgetWindow, with `_openWindows`, `_closingWindows` and
 * `_modal` recording what is shown. Button taps mostly lead to TextEngine or to a window.
 */
#include "game/hud/InterfaceLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"
#include "game/hud/BackLogLayer.h"
#include "game/hud/ConfigLayer.h"
#include "game/hud/HudWidgets.h"
#include "game/hud/InvestigationLayer.h"
#include "game/hud/MapLayer.h"
#include "game/hud/NewInfoListLayer.h"
#include "game/hud/PeopleSelectionLayer.h"
#include "game/hud/SelectionLayer.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/CourtScene.h"
#include "game/stage/Dare.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kMessageFont = "FONTS/AozoraMinchoRegular.ttf";
constexpr const char* kNameFont = "FONTS/AozoraMinchoMedium.ttf";
constexpr const char* kArrowFont = "FONTS/GenShinGothic-Monospace-Heavy.ttf";

constexpr const char* kNextSound = "SE_BTN_Message2.mp3";
constexpr const char* kMenuOpenSound = "SE_BTN_Menu_Open.mp3";
constexpr const char* kCancelSound = "SE_BTN_Cancel.mp3";

// The message label as a freshly built box has it, and the two sizes "TextSize" switches to.
struct MessageFontRow {
    float fontSize;
    float lineHeight;
    float boxHeight;
    // The label's position above the bottom of the screen; x is mid-screen in all rows.
    float y;
    eng::TextVAlignment vAlign;
};
constexpr float kMessageLabelWidth = 634;
// Two lines of 56 fill the height of 112.
constexpr MessageFontRow kMessageFresh = {48, 56, 112, 68, eng::TextVAlignment::TOP};
// Two lines of 64 fill the height of 128, so the spacing is wider than in a fresh box although the
// font size is the same.
constexpr MessageFontRow kMessageNormal = {48, 64, 128, 64, eng::TextVAlignment::TOP};
// One line of 96 fits into 128, so it is centred vertically instead of starting at the top.
constexpr MessageFontRow kMessageBig = {96, 96, 128, 72, eng::TextVAlignment::CENTER};

// Name plate: a box on the message box's top edge, its left edge on the box's left edge.
constexpr float kNamePlateWidth = 156;
constexpr float kNamePlateHeight = 32;
constexpr float kNameFontSize = 24;
// Next, Prev and the window close button: 128-pixel squares 16 from the screen's corner.
constexpr float kCornerButtonSize = 128;
constexpr float kCornerMargin = 16;
constexpr float kArrowFontSize = 64;
// The arrows sit a little left of and below their button's centre, which looks centred in the font.
constexpr float kArrowNudge = 4;
constexpr uint8_t kArrowPulseOpacity = 128;
// Dare's window: left of the message box, standing on the screen's bottom edge.
constexpr float kDareWinWidth = 144;
constexpr float kDareWinHeight = 176;
constexpr float kDarePortraitY = 80;
// Header buttons: top corners of the screen.
constexpr float kHeaderWidth = 154;
constexpr float kHeaderHeight = 96;
constexpr float kCaptionSize = 32;
// Testimony buttons "ボケる" and "ツッコむ": above Prev / Next.
constexpr float kTestimonyButtonY = 216 + 64;
// Action buttons: 144-pixel squares 16 apart, the first one's left edge at W/2 - 240.
constexpr float kActionButtonSize = 144;
constexpr float kActionButtonStep = 160;
// Distance from mid-screen to the first button's centre: 240 to its left edge, less half of 144,
// is 168.
constexpr float kActionButtonFirstOffset = 168;
// Half the button's height plus a margin of 16 from the bottom of the screen.
constexpr float kActionButtonY = 72 + 16;
// Hearts: right to left under the right header button.
constexpr float kHeartFontSize = 16;
// Measured down from the top edge: the margin of 16 and the header button's height of 96.
constexpr float kHeartTop = 16 + 96;
// The whole HUD zooms out of the way and back.
constexpr float kHideScale = 3;
constexpr float kHideSeconds = 0.6f;

constexpr int kDareBasic = 0;

eng::Size winSize() {
    return eng::Director::shared().getWinSize();
}

using hud_widgets::makeButton;
using hud_widgets::makeCaption;
using hud_widgets::menuAtOrigin;
using hud_widgets::playSound;

}  // namespace

// The row's position is the mode number, because setupWithMode indexes the table with it. Moving a
// row without its mode constant would build the wrong HUD.
const InterfaceLayer::ModeRow InterfaceLayer::interfaceTable[INTERFACE_MODE_COUNT] = {
    {"ChooseAction", &InterfaceLayer::setupChooseAction},
    {"Conversation", &InterfaceLayer::setupConversation},
    {"Event", &InterfaceLayer::setupEvent},
    {"Testimony", &InterfaceLayer::setupTestimony},
    {"ChooseActionTalkOnly", &InterfaceLayer::setupChoooseActionTalkOnly},
};

// The row's position is both the index into the action flags and the tag of the button made for
// that flag. Flag 1, for instance, makes the button captioned from row 1, and its tap runs
// btnPushedTalk. A new order here has to be matched in prepareActionButtonVec.
const InterfaceLayer::ActionRow InterfaceLayer::actionTable[ACTION_BUTTON_COUNT] = {
    {"移動する", &InterfaceLayer::btnPushedMove},
    {"話す", &InterfaceLayer::btnPushedTalk},
    {"見る", &InterfaceLayer::btnPushedInvestigation},
    {"反論する", &InterfaceLayer::btnPushedStraightAction},
    {"電話する", &InterfaceLayer::btnPushedPhoneCall},
    {"人物選択", &InterfaceLayer::btnPushedPeopleSelection},
};

// --- creation ---

eng::RefPtr<InterfaceLayer> InterfaceLayer::createInterfaceLayer(int mode) {
    auto layer = create();
    if (!layer) return nullptr;
    // An invalid mode is logged and builds nothing, so the caller then gets an empty layer, not
    // null.
    layer->setupWithMode(mode);
    return layer;
}

// Asks a MultiLayerScene for its HUD first and otherwise takes the first InterfaceLayer among the
// running scene's children. The result is null while no scene runs or none is found.
InterfaceLayer* InterfaceLayer::getRunningInterfaceLayer() {
    eng::Scene* scene = eng::Director::shared().getRunningScene();
    if (!scene) return nullptr;
    if (auto* play = dynamic_cast<MultiLayerScene*>(scene); play && play->getInterfaceLayer())
        return play->getInterfaceLayer();
    // Direct children are searched, nothing deeper. A MultiLayerScene without a HUD of its own
    // ends up here too.
    for (const auto& child : scene->getChildren())
        if (auto* hud = dynamic_cast<InterfaceLayer*>(child.get())) return hud;
    return nullptr;
}

InterfaceLayer::~InterfaceLayer() {
    // init handed the engine a plain pointer to this layer, so the tie has to be cut before the
    // layer is gone.
    TextEngine::getInstance()->clearDelegate(this);
}

bool InterfaceLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::log("InterfaceLayer init()");
    TextEngine::getInstance()->setDelegate(this);
    clearElementReferences();
    _interfaceMode = ChooseAction;
    // Building a mode does not turn the layer visible, so whoever puts it into a scene has to show
    // it.
    setVisible(false);
    return true;
}

// Forgets the elements and windows without removing a node. The pointers own nothing; the child
// list keeps the nodes alive, so this belongs together with removing the children.
void InterfaceLayer::clearElementReferences() {
    _labelMessage = nullptr;
    _labelNamePlate = nullptr;
    _triangleRight = nullptr;
    _triangleLeft = nullptr;
    _btnNext = nullptr;
    _btnPrev = nullptr;
    _btnFunny = nullptr;
    _btnStraight = nullptr;
    _btnNextTransparent = nullptr;
    _btnBacklog = nullptr;
    _modal = nullptr;
    _dareWin = nullptr;
    _namePlate = nullptr;
    _dare = nullptr;
    // A new mode gets a fresh try at the portrait.
    _dareUnavailable = false;
    _openWindows.clear();
    _closingWindows.clear();
    _mapForPresentation = nullptr;
    _mapForJudgement = nullptr;
}

// --- modes ---

void InterfaceLayer::setupWithMode(int mode) {
    // A bad number leaves the mode and the elements on screen as they are.
    if (!isValidMode(mode)) {
        eng::log("interface mode: expected 0-4, found %d; mode %d kept", mode, _interfaceMode);
        return;
    }
    // The builder adds to whatever is there. Clearing the old elements is changeMode's part, and a
    // second call without it would stack two sets.
    _interfaceMode = mode;
    const ModeBuilder builder = interfaceTable[mode].builder;
    (this->*builder)();
}

bool InterfaceLayer::changeMode(int mode) {
    // Checked before anything is torn down, so a refused mode leaves the screen intact.
    if (!isValidMode(mode)) {
        eng::log("change interface mode: expected 0-4, found %d; mode %d kept", mode, _interfaceMode);
        return false;
    }
    eng::log("change interface mode");
    _interfaceMode = ChooseAction;
    // The pointers go before the nodes do, since removing the children may free what they point
    // to.
    clearElementReferences();
    // Everything goes: the old mode's elements, an open or closing window (without its slide), the
    // investigation layer, the issue label and the hearts.
    removeAllChildren(true);
    setupWithMode(mode);
    return true;
}

// The flags are not touched by a mode change, so those prepared beforehand decide which buttons
// appear. With none prepared there are no action buttons.
void InterfaceLayer::setupChooseAction() {
    setHeaderButtons();
    setActionButtons(_actionButtonVec);
}

// Order matters at the end: setDare takes its x from the window made by setDareWin, and the two
// hide calls skip null pointers, so they must come after the elements exist.
void InterfaceLayer::setupConversation() {
    setHeaderButtons();
    setMessageBox();
    setNamePlate();
    setBtnNext();
    setBtnNextTransparent();
    setBtnBacklog();
    setDareWin();
    setDare();
    hideDareWin();
    hideNamePlate();
}

// The conversation's elements without the header buttons and the backlog button.
void InterfaceLayer::setupEvent() {
    setMessageBox();
    setNamePlate();
    setBtnNext();
    setBtnNextTransparent();
    setDareWin();
    setDare();
    hideDareWin();
    hideNamePlate();
}

// No full-screen Next here, so a tap beside the buttons does not advance the text. Dare's window
// is not built either; the first dareStart... call brings it in through ensureDare.
void InterfaceLayer::setupTestimony() {
    setHeaderButtons();
    setMessageBox();
    setNamePlate();
    setBtnNext();
    setBtnPrev();
    setBtnFunny();
    setBtnStraight();
}

// The flags stay stored, so a later ChooseAction shows the same single button until others are
// prepared.
void InterfaceLayer::setupChoooseActionTalkOnly() {
    setHeaderButtons();
    prepareActionButtonVec(false, true, false, false, false, false);
    setActionButtons(_actionButtonVec);
}

// --- the typewriter's buttons ---

void InterfaceLayer::btnEnable(bool enabled) {
    if (_btnNext) enableBtnNext(enabled);
    // The issue label is not made by the mode builders; it is looked up by name and may be absent.
    if (auto* issue = getChildByName("lblIssue")) issue->setVisible(enabled);
    // Prev and the two testimony buttons are built by setupTestimony alone.
    if (_interfaceMode == Testimony) {
        if (_btnPrev) enableBtnPrev(enabled);
        if (_btnFunny) _btnFunny->setEnabled(enabled);
        if (_btnStraight) _btnStraight->setEnabled(enabled);
    }
    visibleHeaderBtns(enabled);
}

void InterfaceLayer::visibleBtnPrev(bool visible) {
    // Prev is shown and hidden by moving it, which leaves its enabled state and its pulse as they
    // were.
    if (_interfaceMode != Testimony) return;
    if (visible)
        appearBtnPrev();
    else
        hideBtnPrev();
}

// The corner button and the full-screen one are switched together; otherwise a tap on the open
// screen could still advance the text while Next is off. The pulsing arrow shows the same state.
void InterfaceLayer::enableBtnNext(bool enabled) {
    if (_btnNext) _btnNext->setEnabled(enabled);
    if (_btnNextTransparent) _btnNextTransparent->setEnabled(enabled);
    if (!_triangleRight) return;
    if (enabled)
        startTriangleRight();
    else
        stopTriangleRight();
}

namespace {

// FadeTo starts from the label's current opacity: a fresh arrow first drops from 255 to 128, then
// to 0, and from then on swings between 0 and 128.
eng::RefPtr<eng::Action> arrowPulse() {
    auto pulse =
        eng::Sequence::create({eng::FadeTo::create(InterfaceLayer::kTrianglePulseSeconds, kArrowPulseOpacity),
                               eng::FadeTo::create(InterfaceLayer::kTrianglePulseSeconds, 0)});
    return eng::RepeatForever::create(pulse.get());
}

}  // namespace

void InterfaceLayer::startTriangleRight() {
    if (!_triangleRight) return;
    // One pulse at a time: a second start while it pulses would stack two fades on one label.
    _triangleRight->stopAllActions();
    _triangleRight->runAction(arrowPulse().get());
}

// The arrow keeps the opacity it had reached when the fade was stopped, and the next start goes on
// from there.
void InterfaceLayer::stopTriangleRight() {
    if (_triangleRight) _triangleRight->stopAllActions();
}

void InterfaceLayer::startTriangleLeft() {
    if (!_triangleLeft) return;
    // One pulse at a time, as with the right arrow.
    _triangleLeft->stopAllActions();
    _triangleLeft->runAction(arrowPulse().get());
}

void InterfaceLayer::stopTriangleLeft() {
    if (_triangleLeft) _triangleLeft->stopAllActions();
}

// --- message box and name plate ---

void InterfaceLayer::setMessageBox() {
    const eng::Size win = winSize();
    auto box = UtilityManager::getInstance()->createColoredSprite(
        eng::Rect(0, 0, kMessageBoxWidth, kMessageBoxHeight), BLACK);
    box->setOpacity(kBoxOpacity);
    // Half its height above the bottom edge, so the box stands on it.
    box->setPosition(win.width / 2, kMessageBoxHeight / 2);
    addChild(box.get(), kElementZ);

    // The label has the same z as the box and is added after it, so it is drawn on top.
    auto label = eng::Label::createWithTTF("", kMessageFont, kMessageFresh.fontSize,
                                           eng::Size(kMessageLabelWidth, kMessageFresh.boxHeight),
                                           eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
    // Japanese text has no spaces to break at, so a line may end after any character.
    label->setLineBreakWithoutSpace(true);
    label->setLineHeight(kMessageFresh.lineHeight);
    label->setTextColor(eng::Color4B::WHITE);
    label->setPosition(win.width / 2, kMessageFresh.y);
    addChild(label.get(), kElementZ);
    _labelMessage = label.get();
    // Registered anew with each box, because a mode change removes the label the engine was given
    // before.
    TextEngine::getInstance()->registerLabelMessage(_labelMessage);
}

void InterfaceLayer::setNamePlate() {
    const eng::Size win = winSize();
    auto plate = UtilityManager::getInstance()->createColoredSprite(
        eng::Rect(0, 0, kNamePlateWidth, kNamePlateHeight), lgp_purple_3);
    plate->setOpacity(kBoxOpacity);
    // The centre is half a plate, 78, to the right of the message box's left edge and 16 above its
    // top edge.
    plate->setPosition(win.width / 2 - kMessageBoxWidth / 2 + kNamePlateWidth / 2,
                       kMessageBoxHeight + kNamePlateHeight / 2);
    addChild(plate.get(), kElementZ);
    _namePlate = plate.get();

    // As large as the plate in width and on the same centre, so left-aligned text begins at the
    // plate's left edge.
    auto label =
        eng::Label::createWithTTF("", kNameFont, kNameFontSize, eng::Size(kNamePlateWidth, kNameFontSize),
                                  eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER);
    label->setTextColor(eng::Color4B::WHITE);
    label->setPosition(plate->getPosition());
    addChild(label.get(), kElementZ);
    _labelNamePlate = label.get();
    TextEngine::getInstance()->registerLabelNamePlate(_labelNamePlate);
}

void InterfaceLayer::setBtnNext() {
    const eng::Size win = winSize();
    // The tap captures nothing from this layer; it reaches the text through the engine's
    // singleton.
    auto button = makeButton(kCornerButtonSize, kCornerButtonSize, lgp_purple_4, lgp_purple_5, [](eng::Ref*) {
        playSound(kNextSound);
        TextEngine::getInstance()->playNextLine();
    });
    // The centre is 16 + 64 = 80 from the right and from the bottom edge.
    button->setPosition(win.width - kCornerMargin - kCornerButtonSize / 2,
                        kCornerMargin + kCornerButtonSize / 2);
    addChild(menuAtOrigin({button.get()}).get(), kElementZ);
    _btnNext = button.get();

    auto arrow = makeCaption("→", kArrowFontSize, lgp_lightgreen_4, kArrowFont);
    // The label gets the button's full size first, so that the centred alignment has a square to
    // centre the arrow in.
    arrow->setDimensions(kCornerButtonSize, kCornerButtonSize);
    arrow->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    arrow->setPosition(button->getPosition() + eng::Vec2(-kArrowNudge, -kArrowNudge));
    addChild(arrow.get(), kElementZ);
    _triangleRight = arrow.get();

    // Has to follow the assignments of `_btnNext` and `_triangleRight`: with either still null its
    // part would be skipped and the arrow would not pulse. The full-screen button may not exist
    // yet, which enableBtnNext allows for.
    enableBtnNext(true);
    TextEngine::getInstance()->registerBtnNext(_btnNext);
}

void InterfaceLayer::setBtnNextTransparent() {
    const eng::Size win = winSize();
    // As large as the screen and centred on it, so it covers all of it.
    auto button = UtilityManager::getInstance()->createColoredMenuItem(eng::Rect(0, 0, win.width, win.height),
                                                                       lgp_lightgreen_1, lgp_lightgreen_2);
    button->setCallback([](eng::Ref*) {
        playSound(kNextSound);
        TextEngine::getInstance()->playNextLine();
    });
    // Invisible but still taking taps: a tap anywhere no button above takes advances the text.
    button->setOpacity(0);
    button->setPosition(win.width / 2, win.height / 2);
    // Its z has to stay below that of the visible buttons, or it would take their taps.
    addChild(menuAtOrigin({button.get()}).get(), kTransparentNextZ);
    _btnNextTransparent = button.get();
}

void InterfaceLayer::changeLabelMode(int mode) {
    // Mode 0 is centred green text, mode 1 the usual left-aligned white. Other numbers change
    // nothing, and the look holds until the next call or a new message box.
    if (!_labelMessage) return;
    if (mode == 0) {
        _labelMessage->setHorizontalAlignment(eng::TextHAlignment::CENTER);
        _labelMessage->setTextColor(eng::Color4B(0, 255, 0, 255));
    } else if (mode == 1) {
        _labelMessage->setHorizontalAlignment(eng::TextHAlignment::LEFT);
        _labelMessage->setTextColor(eng::Color4B::WHITE);
    }
}

void InterfaceLayer::changeFontSize(const std::string& word) {
    if (!_labelMessage) return;
    // Any word but "BIG" gives the normal size. That row is not the fresh one: the line height
    // becomes 64 instead of 56, and the fresh values return when the box is built again.
    const MessageFontRow& row = word == "BIG" ? kMessageBig : kMessageNormal;
    _labelMessage->setTTFConfig(eng::TTFConfig(kMessageFont, row.fontSize));
    _labelMessage->setLineHeight(row.lineHeight);
    // Also undoes the centring of label mode 0, but leaves its green colour.
    _labelMessage->setAlignment(eng::TextHAlignment::LEFT, row.vAlign);
    _labelMessage->setDimensions(kMessageLabelWidth, row.boxHeight);
    _labelMessage->setPosition(winSize().width / 2, row.y);
}

void InterfaceLayer::setNameString(const std::string& text) {
    // A name can arrive in a mode that built no plate, so the plate is made on demand.
    // setMessageString, by contrast, drops the text when there is no message label.
    if (!_labelNamePlate) setNamePlate();
    _labelNamePlate->setString(text);
}

void InterfaceLayer::setMessageString(const std::string& text) {
    if (_labelMessage) _labelMessage->setString(text);
}

void InterfaceLayer::appearNamePlate() {
    // Plate and label are siblings under the layer, so hiding one would not hide the other.
    if (_namePlate) _namePlate->setVisible(true);
    if (_labelNamePlate) _labelNamePlate->setVisible(true);
}

void InterfaceLayer::hideNamePlate() {
    if (_namePlate) _namePlate->setVisible(false);
    if (_labelNamePlate) _labelNamePlate->setVisible(false);
}

// --- Dare's window ---

void InterfaceLayer::setDareWin() {
    auto box = UtilityManager::getInstance()->createColoredSprite(
        eng::Rect(0, 0, kDareWinWidth, kDareWinHeight), lgp_purple_3);
    box->setOpacity(kBoxOpacity);
    // The window's right edge touches the message box's left edge: its centre lies half the
    // window's width, 72, beyond it.
    box->setPosition(winSize().width / 2 - kMessageBoxWidth / 2 - kDareWinWidth / 2, kDareWinHeight / 2);
    addChild(box.get(), kElementZ);
    _dareWin = box.get();
}

void InterfaceLayer::setDare() {
    auto dare = Dare::createDare(kDareBasic);
    if (!dare) {
        // Without its sheet the window stays empty; asking again on every typed character would
        // only load the missing sheet again.
        eng::log("InterfaceLayer: Dare's portrait could not be made; the window stays empty");
        _dareUnavailable = true;
        return;
    }
    // Without the window the same formula is used, so the portrait stands where the window would.
    const float x =
        _dareWin ? _dareWin->getPositionX() : winSize().width / 2 - kMessageBoxWidth / 2 - kDareWinWidth / 2;
    dare->setPosition(x, kDarePortraitY);
    addChild(dare.get(), kElementZ);
    _dare = dare.get();
    _dare->startAnimBlink();
}

// Returns the portrait, building it and its window on first need. The result is null once a build
// has failed, and the callers test for that.
Dare* InterfaceLayer::ensureDare() {
    if (_dare || _dareUnavailable) return _dare;
    // A window and portrait made here are visible at once; hiding them is done by the mode
    // builders that want it.
    if (!_dareWin) setDareWin();
    setDare();
    return _dare;
}

void InterfaceLayer::appearDareWin() {
    if (_dare) _dare->setVisible(true);
    if (_dareWin) _dareWin->setVisible(true);
}

void InterfaceLayer::hideDareWin() {
    if (_dare) _dare->setVisible(false);
    if (_dareWin) _dareWin->setVisible(false);
}

// This and the three calls after it may be the first to need the portrait, for example in a
// testimony, so they go through ensureDare instead of reading `_dare`.
void InterfaceLayer::dareStartBlink() {
    if (Dare* dare = ensureDare()) dare->startAnimBlink();
}

void InterfaceLayer::dareStartMouth() {
    if (Dare* dare = ensureDare()) dare->startAnimMouth();
}

void InterfaceLayer::dareStartChangeExp(int expression) {
    if (Dare* dare = ensureDare()) dare->startAnimChangeExp(expression);
}

void InterfaceLayer::dareStopAnimation() {
    if (Dare* dare = ensureDare()) dare->stopAnim();
}

void InterfaceLayer::removeDare() {
    // The window stays, and `_dareUnavailable` is left alone, so the next animation call puts a
    // new portrait into it.
    if (_dare) removeChild(_dare, true);
    _dare = nullptr;
}

// --- the whole HUD ---

void InterfaceLayer::hideInterfaces() {
    // At three times the size the elements near the edges are pushed off the screen. Nothing is
    // removed or disabled, and appearInterfaces brings the scale back to 1.
    runAction(eng::EaseBackInOut::create(eng::ScaleTo::create(kHideSeconds, kHideScale).get()).get());
}

void InterfaceLayer::appearInterfaces() {
    runAction(eng::EaseBackInOut::create(eng::ScaleTo::create(kHideSeconds, 1).get()).get());
}

// --- investigation layer ---

void InterfaceLayer::addInvestigationLayerFromFile(const std::string& sheet, const std::string& areaFile,
                                                   const std::string& bgFrame) {
    // The temporary reference lives until the call has returned, by which time addChild holds the
    // layer. The same goes for the other `.get()` calls on a freshly created window or layer.
    addInvestigationLayerWithoutBackButton(InvestigationLayer::createInvLayer(sheet, areaFile, bgFrame).get(),
                                           sheet);
}

void InterfaceLayer::addInvestigationLayerForJudgement(const std::string& sheet, const std::string& areaFile,
                                                       const std::string& bgFrame) {
    addInvestigationLayerWithoutBackButton(
        InvestigationLayer::createInvLayerForJudgement(sheet, areaFile, bgFrame).get(), sheet);
}

void InterfaceLayer::addInvestigationLayerWithoutBackButton(InvestigationLayer* layer,
                                                            const std::string& sheet) {
    // A null layer passes this test and is turned away in addInvestigationLayer, which leaves the
    // old picture in place. A layer without areas takes the old picture away.
    if (layer && layer->getDetectVec().empty()) {
        // It takes every touch, and nothing leads out of it but an examination: without an area the
        // story could never go on. The picture it was to replace goes all the same.
        eng::log(
            "InterfaceLayer: expected an area to examine in the investigation sheet %s, found none; "
            "the picture is not shown, the screenplay goes on",
            sheet.c_str());
        if (auto* old = getChildByName("invLayer")) removeChild(old, true);
        return;
    }
    addInvestigationLayer(layer);
}

void InterfaceLayer::addInvestigationLayer(InvestigationLayer* layer) {
    if (!layer) return;
    // One picture at a time: a second one would lie over the first while every operation still
    // found the first.
    if (auto* old = getChildByName("invLayer")) {
        eng::log("InterfaceLayer: an investigation layer is already open; it is replaced");
        removeChild(old, true);
    }
    // The name is the only handle: removal, visibility and the close button look the layer up by
    // "invLayer", and no member points to it.
    addChild(layer, kInvestigationZ, "invLayer");
}

void InterfaceLayer::removeInvestigationLayer() {
    // The close menu and its caption are siblings of the layer, not its children, so they have to
    // go by name too. Missing ones are skipped.
    for (const char* name : {"invLayer", "menuClose", "lblClose"})
        if (auto* child = getChildByName(name)) removeChild(child, true);
}

void InterfaceLayer::visibleInvestigationlayer(bool visible) {
    eng::Node* child = getChildByName("invLayer");
    // Without the layer the close button and its caption keep their state as well.
    if (!child) return;
    if (auto* layer = dynamic_cast<InvestigationLayer*>(child)) {
        if (visible)
            layer->appearInvLayer();
        else
            layer->hideInvLayer();
    }
    auto& events = eng::Director::shared().getEventDispatcher();
    if (auto* caption = getChildByName("lblClose")) caption->setVisible(visible);
    // The listeners are paused along with the hiding, so that the unseen button takes no taps, and
    // resumed when it is shown.
    if (auto* menu = getChildByName("menuClose")) {
        menu->setVisible(visible);
        if (visible)
            events.resumeListenersForTarget(menu);
        else
            events.pauseListenersForTarget(menu);
    }
}

eng::Node* InterfaceLayer::getInvLayer() const {
    return getChildByName("invLayer");
}

// --- header, backlog, testimony buttons ---

void InterfaceLayer::setHeaderButtons() {
    const eng::Size win = winSize();
    // The centre is 16 + 48 = 64 below the top edge.
    const float y = win.height - kCornerMargin - kHeaderHeight / 2;
    auto left = makeButton(kHeaderWidth, kHeaderHeight, lgp_lightgreen_4, lgp_lightgreen_5,
                           [this](eng::Ref*) { btnPushedHeaderLeft(); });
    left->setPosition(kCornerMargin + kHeaderWidth / 2, y);
    auto right = makeButton(kHeaderWidth, kHeaderHeight, lgp_lightgreen_4, lgp_lightgreen_5,
                            [this](eng::Ref*) { btnPushedHeaderRight(); });
    right->setPosition(win.width - kCornerMargin - kHeaderWidth / 2, y);
    // Both buttons share one menu, so a single name is enough for visibleHeaderBtns to hide them;
    // the captions are separate children with their own names.
    addChild(menuAtOrigin({left.get(), right.get()}).get(), kElementZ, "HeaderMenu");

    auto leftCaption = makeCaption("情報", kCaptionSize, lgp_purple_4);
    leftCaption->setPosition(left->getPosition());
    addChild(leftCaption.get(), kElementZ, "HeaderLabelLeft");
    auto rightCaption = makeCaption("メニュー", kCaptionSize, lgp_purple_4);
    rightCaption->setPosition(right->getPosition());
    addChild(rightCaption.get(), kElementZ, "HeaderLabelRight");
}

void InterfaceLayer::visibleHeaderBtns(bool visible) {
    // Names that are absent are skipped: the backlog button exists in Conversation alone, and
    // Event has no header buttons.
    for (const char* name :
         {"HeaderMenu", "HeaderLabelLeft", "HeaderLabelRight", "menuBacklog", "lblBacklog"})
        if (auto* child = getChildByName(name)) child->setVisible(visible);
}

void InterfaceLayer::setBtnBacklog() {
    const eng::Size win = winSize();
    auto button = makeButton(kNamePlateWidth, kNamePlateHeight, lgp_purple_4, lgp_purple_5,
                             [this](eng::Ref*) { btnPushedBacklog(); });
    // The mirror image of the name plate: the same size on the same edge, with its right side
    // flush with the message box's right side.
    button->setPosition(win.width / 2 + kMessageBoxWidth / 2 - kNamePlateWidth / 2,
                        kMessageBoxHeight + kNamePlateHeight / 2);
    addChild(menuAtOrigin({button.get()}).get(), kElementZ, "menuBacklog");
    _btnBacklog = button.get();

    // Made directly and not with makeCaption, because this caption has the name plate's font and
    // no glow.
    auto caption = eng::Label::createWithTTF("読み返す", kNameFont, kNameFontSize);
    caption->setTextColor(eng::Color4B::WHITE);
    caption->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    caption->setPosition(button->getPosition());
    addChild(caption.get(), kElementZ, "lblBacklog");
}

void InterfaceLayer::setBtnPrev() {
    auto button = makeButton(kCornerButtonSize, kCornerButtonSize, lgp_purple_4, lgp_purple_5,
                             [this](eng::Ref*) { btnPushedPrev(); });
    button->setPosition(kCornerMargin + kCornerButtonSize / 2, kCornerMargin + kCornerButtonSize / 2);
    addChild(menuAtOrigin({button.get()}).get(), kElementZ);
    _btnPrev = button.get();

    auto arrow = makeCaption("←", kArrowFontSize, lgp_lightgreen_4, kArrowFont);
    arrow->setPosition(button->getPosition());
    addChild(arrow.get(), kElementZ);
    _triangleLeft = arrow.get();
    // Comes last, because the pulse needs `_triangleLeft`.
    enableBtnPrev(true);
}

// Switches the button and the pulse of its arrow together, as enableBtnNext does on the right.
void InterfaceLayer::enableBtnPrev(bool enabled) {
    if (!_btnPrev) return;
    _btnPrev->setEnabled(enabled);
    if (enabled)
        startTriangleLeft();
    else
        stopTriangleLeft();
}

void InterfaceLayer::hideBtnPrev() {
    if (!_btnPrev) return;
    // Wholly off the left edge.
    _btnPrev->setPosition(-kCornerButtonSize / 2, kCornerMargin + kCornerButtonSize / 2);
    // The arrow is a child of the layer, not of the button, so it has to be moved along. At x =
    // -64 a width of 128 ends exactly at the screen's edge.
    if (_triangleLeft) _triangleLeft->setPosition(_btnPrev->getPosition());
}

void InterfaceLayer::appearBtnPrev() {
    if (!_btnPrev) return;
    // The same place as in setBtnPrev; a change to one has to be made in the other.
    _btnPrev->setPosition(kCornerMargin + kCornerButtonSize / 2, kCornerMargin + kCornerButtonSize / 2);
    if (_triangleLeft) _triangleLeft->setPosition(_btnPrev->getPosition());
}

void InterfaceLayer::setBtnFunny() {
    auto button = makeButton(kCornerButtonSize, kCornerButtonSize, olb_orange_4, olb_orange_5,
                             [this](eng::Ref*) { btnPushedFunny(); });
    // In the same column as Prev, with its centre at a height of 280.
    button->setPosition(kCornerMargin + kCornerButtonSize / 2, kTestimonyButtonY);
    addChild(menuAtOrigin({button.get()}).get(), kElementZ);
    _btnFunny = button.get();
    auto caption = makeCaption("ボケる", kCaptionSize, olb_lightblue_4);
    caption->setPosition(button->getPosition());
    addChild(caption.get(), kElementZ);
}

void InterfaceLayer::setBtnStraight() {
    auto button = makeButton(kCornerButtonSize, kCornerButtonSize, olb_orange_4, olb_orange_5,
                             [this](eng::Ref*) { btnPushedStraight(); });
    // In the same column as Next and level with the button on the left.
    button->setPosition(winSize().width - kCornerMargin - kCornerButtonSize / 2, kTestimonyButtonY);
    addChild(menuAtOrigin({button.get()}).get(), kElementZ);
    _btnStraight = button.get();
    auto caption = makeCaption("ツッコむ", kCaptionSize, olb_lightblue_4);
    caption->setPosition(button->getPosition());
    addChild(caption.get(), kElementZ);
}

// --- action buttons ---

void InterfaceLayer::prepareActionButtonVec(const std::vector<bool>& flags) {
    // Stored for the next time the buttons are built; those already on screen do not change.
    _actionButtonVec = flags;
}

void InterfaceLayer::prepareActionButtonVec(bool move, bool talk, bool investigation, bool straight,
                                            bool phone, bool people) {
    // The order of the rows in actionTable, not that of the screen.
    _actionButtonVec = {move, talk, investigation, straight, phone, people};
}

void InterfaceLayer::setActionButtons(const std::vector<bool>& flags) {
    // Added while still empty and filled in the loop, so with no flag set an empty menu remains,
    // which does no harm to the layout.
    auto menu = menuAtOrigin({});
    addChild(menu.get(), kElementZ);
    const float firstX = winSize().width / 2 - kActionButtonFirstOffset;
    // Counts the buttons placed, apart from the flag index, so that unset flags leave no gap. With
    // flags 0 and 2 set, the second button stands 160 to the right of the first and still carries
    // tag 2.
    int shown = 0;
    // Flags after the sixth name no button.
    const size_t count = std::min(flags.size(), static_cast<size_t>(ACTION_BUTTON_COUNT));
    for (size_t i = 0; i < count; ++i) {
        if (!flags[i]) continue;
        auto button = makeButton(kActionButtonSize, kActionButtonSize, ydb_darkblue_4, ydb_darkblue_5,
                                 [this](eng::Ref* sender) { btnPushedActionButton(sender); });
        // The flag's index, not the place on screen: btnPushedActionButton finds the handler by
        // it.
        button->setTag(static_cast<int>(i));
        button->setPosition(firstX + kActionButtonStep * shown, kActionButtonY);
        menu->addChild(button.get());
        auto caption = makeCaption(getActionString(static_cast<int>(i)), kCaptionSize, ydb_yellow_4);
        caption->setPosition(button->getPosition());
        addChild(caption.get(), kElementZ);
        ++shown;
    }
}

void InterfaceLayer::btnPushedActionButton(eng::Ref* button) {
    auto* item = dynamic_cast<eng::Node*>(button);
    // A sender that is no node gets -1 and is refused by the range check, which keeps the table
    // from being read outside its rows.
    const int tag = item ? item->getTag() : -1;
    if (tag < 0 || tag >= ACTION_BUTTON_COUNT) {
        eng::log("action button: expected a tag 0-5, found %d", tag);
        return;
    }
    const ActionHandler handler = actionTable[tag].handler;
    (this->*handler)();
}

std::string InterfaceLayer::getActionString(int index) {
    // An index outside the table gives an empty caption.
    if (index < 0 || index >= ACTION_BUTTON_COUNT) return "";
    return actionTable[index].caption;
}

// --- button handlers ---

void InterfaceLayer::playMenuOpenSound() {
    playSound(kMenuOpenSound);
}

void InterfaceLayer::btnPushedMove() {
    playMenuOpenSound();
    openWindow(MapLayer::createMap(), "floor map");
}

void InterfaceLayer::btnPushedTalk() {
    eng::log("btn pushed talk");
    playMenuOpenSound();
    const std::string conversation = DataManager::getInstance()->getConvFileName();
    // registerModal ignores a null window without a message, unlike openWindow, which logs it.
    registerModal(SelectionLayer::createSelectionLayerForSelection2(conversation).get());
}

void InterfaceLayer::btnPushedInvestigation() {
    playMenuOpenSound();
    // The layer must come before the close button: setInvestigationLayer changes the mode, and
    // that would remove a button added earlier.
    setInvestigationLayer();
    setInvBtnClose();
}

void InterfaceLayer::btnPushedStraightAction() {
    playMenuOpenSound();
    // Opens the same list as the testimony's own button, preceded by the menu sound.
    btnPushedStraight();
}

void InterfaceLayer::btnPushedPhoneCall() {
    const eng::ValueVector phone = DataManager::getInstance()->getPhoneSCPVec();
    ScreenplayLines lines;
    for (const eng::Value& line : phone) lines.push_back(line.asString());
    // The mode comes first, because Conversation builds and registers the labels and the Next
    // button that the screenplay then uses.
    changeMode(Conversation);
    TextEngine::getInstance()->initiateScreenplayWithVector(lines);
}

void InterfaceLayer::btnPushedPeopleSelection() {
    playMenuOpenSound();
    const eng::ValueMap people = DataManager::getInstance()->getPeopleSelectionSCPMap();
    registerModal(PeopleSelectionLayer::createPeopleSelectionLayer(people).get());
}

void InterfaceLayer::btnPushedHeaderLeft() {
    playMenuOpenSound();
    openWindow(NewInfoListLayer::createInfoLayer(true, false, ""), "info list");
}

void InterfaceLayer::btnPushedHeaderRight() {
    playMenuOpenSound();
    openWindow(ConfigLayer::createConfigModal(), "in-game menu");
}

void InterfaceLayer::btnPushedBacklog() {
    playMenuOpenSound();
    openWindow(BackLogLayer::createBackLogLayer(DataManager::getInstance()->getBacklogVec()), "backlog");
}

void InterfaceLayer::btnPushedPrev() {
    TextEngine::getInstance()->playPreviousLine();
}

void InterfaceLayer::btnPushedFunny() {
    // Null unless the running scene is a CourtScene; the tap then does nothing but log.
    auto* court = eng::Director::shared().getRunningSceneAs<CourtScene>();
    if (!court) {
        eng::log("InterfaceLayer: \"ボケる\" needs a court scene; the running scene is not one");
        return;
    }
    court->startFunny();
}

void InterfaceLayer::btnPushedStraight() {
    // The testimony's list: with a close button, and "使う" presenting the item to the court.
    openWindow(NewInfoListLayer::createStraightInfoLayer(), "info list");
}

void InterfaceLayer::recallConvSelModal() {
    // Goes through the button's own handler, so the sound plays and the conversation's file name
    // is read again.
    btnPushedTalk();
}

void InterfaceLayer::setInvestigationLayer() {
    // First of all, since it removes all children and would take the new layer with them.
    changeMode(Conversation);
    DataManager* data = DataManager::getInstance();
    data->prepareInvFlagFile(data->getInvSheetName());
    // "戻る" comes with this layer, so it may be shown also without an area to examine.
    addInvestigationLayer(InvestigationLayer::createInvLayer(data->getInvSheetName(), data->getInvSCPName(),
                                                             data->getbgFrameName())
                              .get());
}

void InterfaceLayer::setInvBtnClose() {
    auto button = makeButton(kCornerButtonSize, kCornerButtonSize, ydb_yellow_4, ydb_yellow_5,
                             [this](eng::Ref*) { onInvBtnClose(); });
    // Prev's corner, which is free because setInvestigationLayer has switched to Conversation, a
    // mode without Prev.
    button->setPosition(kCornerMargin + kCornerButtonSize / 2, kCornerMargin + kCornerButtonSize / 2);
    // The z of the investigation layer; being added after it, the button lies on top.
    addChild(menuAtOrigin({button.get()}).get(), kInvestigationZ, "menuClose");
    auto caption = makeCaption("戻る", kCaptionSize, ydb_darkblue_4);
    caption->setPosition(button->getPosition());
    addChild(caption.get(), kInvestigationZ, "lblClose");
}

void InterfaceLayer::onInvBtnClose() {
    // The layer may be missing; the cast then gives null and the tests below allow for it.
    auto* layer = dynamic_cast<InvestigationLayer*>(getChildByName("invLayer"));
    // An examined area's lines are on their way: going back now would leave them without a layer.
    if (layer && layer->isExaminationPending()) return;
    // After the check above, so that a refused tap makes no sound.
    playSound(kCancelSound);
    if (layer && layer->getInvMode() == 1) {
        // A judgement: the question is asked again.
        removeInvestigationLayer();
        // The removal comes first: the repeated line may open a layer of its own, which a later
        // removal would take away.
        TextEngine::getInstance()->playPreviousLine();
        return;
    }
    // Without the layer there is nothing to go back from but the look mode itself.
    changeMode(ChooseAction);
}

// --- windows ---

void InterfaceLayer::openWindow(eng::RefPtr<ModalLayer> window, const char* what) {
    if (!window) {
        eng::log("InterfaceLayer: the %s window could not be built; none opened", what);
        return;
    }
    // A plain pointer; the parameter keeps the window alive until modalMovePushUp has added it as
    // a child.
    _modal = window.get();
    modalMovePushUp();
}

void InterfaceLayer::addMordalInfoList(bool closeBtn, bool useBtn, const std::string& judgementFile) {
    eng::RefPtr<NewInfoListLayer> list = NewInfoListLayer::createInfoLayer(closeBtn, useBtn, judgementFile);
    // As with the screenplay's choices: a window that nothing could close is not opened at all.
    if (list && !list->offersAWayOut()) {
        eng::log(
            "InterfaceLayer: expected an info list with a close button or \"使う\" on an obtained "
            "item, found neither (judgement file \"%s\"); no window opened, the screenplay goes on",
            judgementFile.c_str());
        return;
    }
    // A null list passes the test above and is reported by openWindow.
    openWindow(list, "info list");
}

void InterfaceLayer::addMordalMapForPresentation() {
    openMapForPresentation(MapLayer::createMapForPresentation().get());
}

void InterfaceLayer::openMapForPresentation(ModalLayer* map) {
    if (!map) return;
    // One presentation map at a time: the new one replaces the one shown, so that a removal finds
    // the map on screen. One already sliding out finishes on its own.
    if (ModalLayer* shown = _mapForPresentation; shown && shown != map && !isClosing(shown)) {
        eng::log("InterfaceLayer: a presentation map is already shown; it is replaced");
        // Goes at once, without sliding out, as the new map takes its place.
        dropWindow(shown);
    }
    registerModal(map);
    if (!isOpenWindow(map)) return;
    // Only after registerModal, since opening adds the window at kElementZ.
    map->setLocalZOrder(kPresentationMapZ);
    _mapForPresentation = map;
}

void InterfaceLayer::openMapForJudgement(ModalLayer* map) {
    if (!map) return;
    registerModal(map);
    if (!isOpenWindow(map)) return;
    // Set after opening for the same reason as with the presentation map.
    map->setLocalZOrder(kJudgementMapZ);
    _mapForJudgement = map;
}

void InterfaceLayer::removeMordalMapForPresentation() {
    ModalLayer* map = _mapForPresentation;
    if (!map) {
        eng::log("InterfaceLayer: no presentation map to remove");
        return;
    }
    map->setLocalZOrder(kElementZ);
    // `_mapForPresentation` stays set until the slide has ended and forgetWindow clears it. A
    // second request in that time finds the map already closing and changes nothing.
    modalMovePopDown(map);
}

void InterfaceLayer::addModalMapForJudgement() {
    openMapForJudgement(MapLayer::createMapForJudgement().get());
}

void InterfaceLayer::removeModalMapForJudgement() {
    ModalLayer* map = _mapForJudgement;
    if (!map) {
        eng::log("InterfaceLayer: no judgement map to remove");
        return;
    }
    map->setLocalZOrder(kElementZ);
    // Here too the pointer is cleared at the end of the slide, not now.
    modalMovePopDown(map);
}

void InterfaceLayer::visibleMapWindows(bool visible) {
    // The map has to be the current window; while another one is open over it, the call is logged
    // and has no effect.
    if (auto* map = dynamic_cast<MapLayer*>(_modal))
        map->visibleWindows(visible);
    else
        eng::log("InterfaceLayer: windows of the floor map: the current window is not a floor map");
}

void InterfaceLayer::visibleMapDoors(bool visible) {
    if (auto* map = dynamic_cast<MapLayer*>(_modal))
        map->visibleDoors(visible);
    else
        eng::log("InterfaceLayer: doors of the floor map: the current window is not a floor map");
}

void InterfaceLayer::registerModal(ModalLayer* window) {
    if (!window) return;
    // Set before the push. A window that is already open therefore becomes the current one again
    // without sliding in a second time.
    _modal = window;
    modalMovePushUp();
}

bool InterfaceLayer::isOpenWindow(const ModalLayer* window) const {
    // Compares addresses and does not look into the window, so it can also be asked about one that
    // is gone.
    return std::find(_openWindows.begin(), _openWindows.end(), window) != _openWindows.end();
}

// A closing window is in both lists until its slide has ended, so isOpenWindow is still true for
// it.
bool InterfaceLayer::isClosing(const ModalLayer* window) const {
    return std::find(_closingWindows.begin(), _closingWindows.end(), window) != _closingWindows.end();
}

void InterfaceLayer::modalMovePushUp() {
    ModalLayer* window = _modal;
    if (!window) return;
    if (isOpenWindow(window)) {
        eng::log("InterfaceLayer: that window is already open");
        return;
    }
    const eng::Size win = winSize();
    // Starts half a screen below the bottom edge: with a height of 640 it moves from y = -320 to
    // 320, so a screen-sized window begins just out of sight.
    window->setPosition(win.width / 2, -win.height / 2);
    addChild(window, kElementZ);
    // Opening order, newest last; forgetWindow relies on it to choose the next current window.
    _openWindows.push_back(window);
    window->runAction(
        eng::EaseBackInOut::create(
            eng::MoveTo::create(kWindowSlideSeconds, eng::Vec2(win.width / 2, win.height / 2)).get())
            .get());
    // The window asks for its closing through callFromModalLayer, so without the delegate its
    // request would not arrive here.
    window->setDelegate(this);
}

// Without an argument the current window is meant; the overload closes the window that is named,
// even when another lies over it.
void InterfaceLayer::callFromModalLayer() {
    modalMovePopDown();
}

void InterfaceLayer::callFromModalLayer(ModalLayer* window) {
    modalMovePopDown(window);
}

void InterfaceLayer::modalMovePopDown() {
    if (!_modal) {
        eng::log("InterfaceLayer: no window to close");
        return;
    }
    modalMovePopDown(_modal);
}

void InterfaceLayer::modalMovePopDown(ModalLayer* window) {
    // Turns away null and windows that have already been dropped, before anything is read from
    // them.
    if (!window || !isOpenWindow(window)) {
        eng::log("InterfaceLayer: asked to close a window that is not open here");
        return;
    }
    // A second request while it slides out changes nothing: it goes once.
    if (isClosing(window)) return;
    // Recorded before the slide starts, so that a further request is stopped by the check above.
    _closingWindows.push_back(window);
    const eng::Size win = winSize();
    auto slide = eng::EaseBackInOut::create(
        eng::MoveTo::create(kWindowSlideSeconds, eng::Vec2(win.width / 2, -win.height / 2)).get());
    // The action runs on the window itself and goes with it, so a mode change during the slide
    // also removes this callback and its plain pointer.
    auto done = eng::CallFunc::create([this, window] { dropWindow(window); });
    // The window may still be sliding in; that movement would pull against the one sliding out.
    window->stopAllActions();
    window->runAction(eng::Sequence::create({slide.get(), done.get()}).get());
}

void InterfaceLayer::dropWindow(ModalLayer* window) {
    // The delegate goes first, so that taking the contents apart cannot call back into this layer.
    window->removeDelegate();
    window->removeAllChildren(true);
    // Must precede removeChild, which may free the window: from then on the lists and pointers no
    // longer lead to it.
    forgetWindow(window);
    removeChild(window, true);
}

void InterfaceLayer::forgetWindow(ModalLayer* window) {
    // A window dropped without a slide is not in the closing list; erasing it there changes
    // nothing.
    std::erase(_openWindows, window);
    std::erase(_closingWindows, window);
    if (_mapForPresentation == window) _mapForPresentation = nullptr;
    if (_mapForJudgement == window) _mapForJudgement = nullptr;
    // Dropping a window behind the current one leaves the current one as it is.
    if (_modal != window) return;
    // The newest window still on screen and not on its way out becomes the current one again.
    _modal = nullptr;
    // Searched from the newest. With A, B and C opened in turn, B sliding out and C dropped, A
    // becomes current; if none qualifies, `_modal` stays null.
    for (auto it = _openWindows.rbegin(); it != _openWindows.rend(); ++it)
        if (!isClosing(*it)) {
            _modal = *it;
            break;
        }
}

// --- hearts ---

void InterfaceLayer::setupHearts(int n) {
    // The count is brought into range, not refused: -1 gives no hearts, and anything above
    // kMaxHearts gives kMaxHearts.
    if (n < 0 || n > kMaxHearts) {
        eng::log("PrepareHeart: expected 0-%d hearts, found %d; %d used", kMaxHearts, n,
                 std::clamp(n, 0, kMaxHearts));
        n = std::clamp(n, 0, kMaxHearts);
    }
    const eng::Size win = winSize();
    for (int i = 0; i < n; ++i) {
        auto heart = eng::Label::createWithTTF("♥", kArrowFont, kHeartFontSize);
        heart->setTextColor(eng::Color4B(255, 0, 0, 255));
        heart->setOpacity(kBoxOpacity);
        heart->setName("heart_" + std::to_string(i));
        const eng::Size size = heart->getContentSize();
        // Heart 0 is the rightmost. With a screen width of 960 and a heart 16 wide, heart 0 is
        // centred at 936 and heart 1 at 920, so they touch without a gap.
        heart->setPosition(win.width - kCornerMargin - size.width / 2 - size.width * i,
                           win.height - kHeartTop - size.height / 2);
        addChild(heart.get());
    }
    // Stored after the clamping, so the saved count matches the hearts shown. A later mode change
    // removes the labels but does not write this count.
    DataManager::getInstance()->setHeartCount(n);
}
