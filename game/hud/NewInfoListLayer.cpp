/*
 * Shows the obtained entries of four tabbed lists as a scrolling strip of thumbnails, with a
 * detail panel above it, and lets the player present one entry as an answer. The create functions
 * build the list layers first, then the shared buttons, then open the first list. Tapping a
 * thumbnail stores its key and index in _itemKey and _selectedIndex, which the detail and use
 * buttons read later. Using an entry sets _isLeaving, waits for the button to blink, then goes one
 * of three ways: to the court, to the prepared judgement, or back to the previous line. Widgets
 * are found again by name, so the names given while building must match those looked up later.
 */
#include "game/hud/NewInfoListLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/hud/HudWidgets.h"
#include "game/hud/ScrollMenu.h"
#include "game/hud/ScrollMenuView.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/CourtScene.h"
#include "game/stage/ItemCard.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kCaptionFont = "FONTS/GenShinGothic-P-Medium.ttf";
constexpr const char* kHeavyFont = "FONTS/GenShinGothic-P-Heavy.ttf";

constexpr const char* kTabSound = "SE_BTN_List_Select.mp3";
constexpr const char* kItemSound = "SE_BTN_Item_Select.mp3";
constexpr const char* kOpenSound = "SE_BTN_Menu_Open.mp3";
constexpr const char* kCancelSound = "SE_BTN_Cancel.mp3";
constexpr const char* kDecideSound = "SE_BTN_Decide.mp3";

constexpr const char* kBackdrop = "black.png";
constexpr const char* kDetailPrefix = "Big_";
// People whose key holds this are shown as a wide picture, like the other lists.
constexpr const char* kDeadMarker = "Dead_";
constexpr uint8_t kPanelOpacity = 196;
// List types are plain indexes into kListColors, kTabCaptions and _listLayers; this one is the
// list a new window opens with.
constexpr int kPeopleList = 0;
// Also the upper bound of the clearing loop in btnCloseCallback, which therefore covers lists 0 to
// 2.
constexpr int kPhotoList = 3;
// The mention window of a presented item stands on the right.
constexpr int kMentionRight = 1;

// The colours of a list: default (D) and reverse (R), the tab's faces and its caption's glow.
struct ListColors {
    // The two base colours are starting points: the code adds offsets to them (d + 2 for the side
    // bar, d + 3 and d + 4 for the thumbnail faces, r + 3 for the selection), so the ids following
    // a base must be shades of the same colour. The three tab colours are used as they stand.
    int defaultColor;
    int reverseColor;
    int tabNormal;
    int tabPressed;
    int tabGlow;
};
// Rows follow the list type, in the same order as kTabCaptions. A missing row would still compile,
// but be filled with zeros.
constexpr ListColors kListColors[NewInfoListLayer::kListCount] = {
    {ydb_yellow_1, ydb_darkblue_1, ydb_yellow_3, ydb_yellow_4, ydb_darkblue_3},
    {olb_orange_1, olb_lightblue_1, olb_orange_3, olb_orange_4, olb_lightblue_3},
    {rg_red_1, rg_green_1, rg_red_3, rg_red_4, rg_green_3},
    {lgp_purple_1, lgp_lightgreen_1, lgp_purple_2, lgp_purple_3, lgp_purple_3},
};

bool isListType(int type) {
    return type >= 0 && type < NewInfoListLayer::kListCount;
}

// The detail panel is the item card, with a bar on its left.
struct PanelBar {
    // x and y are the bar's centre; shade is added to the list's default colour.
    float width, height, x, y;
    int shade;
};
// Spans x 275 to 291 and y 292 to 704. Its left edge meets the right edge of the tab column and
// its height equals four tabs of 103, so the tab sizes and this bar have to change together.
constexpr PanelBar kSideBar = {16, 412, 283, 498, 2};

// The strip: its background, the bar below it, and the thumbnails in it.
constexpr float kStripX = 640, kStripY = 226;
constexpr float kStripBarHeight = 16;
constexpr float kStripBarY = 154;
// The picture is 8 points smaller than its box, which leaves a 4 point rim of the face colour.
// That rim is what shows the pressed state.
constexpr float kThumbnailBox = 96;
constexpr float kThumbnailPicture = 88;
// The first thumbnail's centre in the strip's content.
constexpr float kThumbnailFirstX = 16 + 48;
constexpr float kThumbnailY = 16 + 48;
// The selection frame: 16 points around a thumbnail.
constexpr float kSelectionSide = 128;

// Tabs: a column left of the panel, from the top.
constexpr float kTabWidth = 85, kTabHeight = 103;
// The centre of the topmost tab: 652.5 + 103 / 2 puts its upper edge at 704, level with the side
// bar. The following tabs go down by one tab height, to 549.5, 446.5 and 343.5.
constexpr float kTabX = 232.5f, kTabTopY = 652.5f;
constexpr float kTabCaptionSize = 24;
constexpr const char* kTabCaptions[NewInfoListLayer::kListCount] = {"人物\n情報", "気に\nなる", "事件\n関連",
                                                                    "写真"};

// "詳細" and "使う": right of the panel, beside the picture and beside the texts.
constexpr float kSpecialWidth = 128, kSpecialHeight = 208;
constexpr float kSpecialX = 1053;
// The buttons are 208 high, so they cover y 496 to 704 and 288 to 496 and touch without
// overlapping.
constexpr float kDetailY = 600, kUseY = 392;
constexpr float kSpecialCaptionSize = 32;

// Close buttons: the window's at the bottom left, the large picture's at the bottom right.
constexpr float kCloseSize = 128;
constexpr float kCloseCaptionSize = 32;
constexpr float kDetailCloseX = 1280 - 16 - 64, kDetailCloseY = 16 + 64;

using hud_widgets::makeButton;
using hud_widgets::menuAtOrigin;
using hud_widgets::playSound;

// The window's captions are centred line by line: the tabs' take two lines.
eng::RefPtr<eng::Label> centredCaption(const std::string& text, const char* font, float size, int glow) {
    auto label = hud_widgets::makeCaption(text, size, glow, font);
    label->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    return label;
}

// A text of an entry; a missing key reads as empty text.
std::string entryText(const eng::ValueMap& entry, const char* key) {
    const eng::Value* value = entry.find(key);
    return value ? value->asString() : std::string();
}

// A missing key counts as false, so an entry without "Obtained" stays out of the strip and one
// without "Details" gets no large picture.
bool entryFlag(const eng::ValueMap& entry, const char* key) {
    const eng::Value* value = entry.find(key);
    return value && value->asBool();
}

// A listener that takes every touch reaching `owner` while it is shown, so nothing behind reacts.
void blockTouchesBehind(eng::Node* owner) {
    // The visibility test matters here because the list layers lie on top of one another: a hidden
    // list declines the touch and leaves it to the shown one. The owner is held as a plain
    // pointer, so the listener must not outlive it.
    eng::RefPtr<eng::TouchListener> listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [owner](eng::Touch*) { return owner->isVisibleInHierarchy(); };
    eng::Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(listener, owner);
}

// The keys every judgement file holds.
constexpr const char* kJudgementKeys[] = {"CorrectList", "CorrectItem", "CorrectSCP", "WrongSCP",
                                          "JudgementSequence"};

}  // namespace

// --- creation ---

eng::RefPtr<NewInfoListLayer> NewInfoListLayer::createInfoLayer() {
    // The order matters: setupListLayers resets _currentList to kNoList, without which switchList
    // could take the first list for the one already open and return early. The buttons exist
    // before switchList, which switches the use button off.
    eng::RefPtr<NewInfoListLayer> layer = create();
    if (!layer) return nullptr;
    layer->setupListLayers();
    layer->setupButtonLayer();
    layer->switchList(kPeopleList);
    layer->setIsJudgement(false);
    return layer;
}

// Builds the plain window first, then adds what the caller asked for. A non-empty judgementFile is
// what turns on judgement mode, whatever useBtn says; without useBtn, though, the use button stays
// hidden after a tap on a thumbnail.
eng::RefPtr<NewInfoListLayer> NewInfoListLayer::createInfoLayer(bool closeBtn, bool useBtn,
                                                                const std::string& judgementFile) {
    eng::RefPtr<NewInfoListLayer> layer = createInfoLayer();
    if (!layer) return nullptr;
    layer->setIsNeededUseBtn(useBtn);
    layer->setJudgementMap(judgementFile.empty()
                               ? eng::ValueMap()
                               : eng::FileUtils::shared().getValueMapFromFile(judgementFile));
    layer->setIsJudgement(!judgementFile.empty());
    if (closeBtn) layer->setupCloseBtn();
    if (!judgementFile.empty())
        layer->checkJudgementMap(judgementFile);
    else if (useBtn)
        eng::log(
            "info list: \"使う\" asked for without a judgement file; using an item closes the list and "
            "types the previous line again");
    return layer;
}

// The variant for answering a testimony: isStraight is tested first in btnUseCallback, so a used
// entry goes to presentToCourt and no judgement map is needed.
eng::RefPtr<NewInfoListLayer> NewInfoListLayer::createStraightInfoLayer() {
    eng::RefPtr<NewInfoListLayer> layer = createInfoLayer();
    if (!layer) return nullptr;
    layer->setIsStraight(true);
    layer->setIsNeededUseBtn(true);
    layer->setupCloseBtn();
    return layer;
}

// Reports problems in the log and changes nothing, so the window still opens with an incomplete
// file. A file lacking CorrectItem and WrongSCP, for example, logs "missing: CorrectItem,
// WrongSCP; without lines: none".
void NewInfoListLayer::checkJudgementMap(const std::string& file) const {
    std::string missing;
    for (const char* key : kJudgementKeys)
        if (!JudgementMap.contains(key)) missing += std::string(missing.empty() ? "" : ", ") + key;
    std::string empty;
    // An absent array is already listed as missing, so it is not counted again as empty.
    for (const char* key : {"CorrectSCP", "WrongSCP"}) {
        const eng::Value* lines = JudgementMap.find(key);
        if (lines && lines->asValueVector().empty()) empty += std::string(empty.empty() ? "" : ", ") + key;
    }
    if (missing.empty() && empty.empty()) return;
    eng::log(
        "info list: expected a judgement file %s with CorrectList, CorrectItem, CorrectSCP, WrongSCP and "
        "JudgementSequence, lines in both arrays; missing: %s; without lines: %s",
        file.c_str(), missing.empty() ? "none" : missing.c_str(), empty.empty() ? "none" : empty.c_str());
}

// --- building ---

void NewInfoListLayer::setupListLayers() {
    // No list is open yet; any valid type passed to switchList now differs from the current one.
    _currentList = kNoList;
    const eng::Size win = eng::Director::shared().getWinSize();
    eng::RefPtr<eng::Sprite> backdrop = loadPicture(kBackdrop, "the backdrop");
    if (backdrop) {
        backdrop->setPosition(win.width / 2, win.height / 2);
        backdrop->setOpacity(kPanelOpacity);
        addChild(backdrop, kListZ);
    }
    // The layers are created in a loop of their own because prepareBG and prepareScrollView2 fetch
    // theirs through getTargetLayer, which reads _listLayers. The array holds plain pointers; the
    // window owns the layers as children.
    for (int type = 0; type < kListCount; ++type) {
        eng::RefPtr<eng::Layer> layer = eng::Layer::create();
        addChild(layer, kListZ);
        blockTouchesBehind(layer.get());
        _listLayers[type] = layer.get();
    }
    for (int type = 0; type < kListCount; ++type) {
        prepareBG(type);
        prepareScrollView2(type);
    }
}

void NewInfoListLayer::prepareBG(int type) {
    eng::Layer* layer = getTargetLayer(type);
    if (!layer) return;
    const int d = getDefaultColorByListType(type);
    const int r = getReverseColorByListType(type);
    ItemCard::addBoxes(layer, d, r, kPanelOpacity);
    eng::RefPtr<eng::Sprite> bar = UtilityManager::getInstance()->createColoredSprite(
        eng::Rect(0, 0, kSideBar.width, kSideBar.height), d + kSideBar.shade);
    bar->setPosition(kSideBar.x, kSideBar.y);
    layer->addChild(bar);
    // The labels are created empty, once per list. updateContentView2 and resetContentView then
    // find them by name and change just their strings.
    ItemCard::addTexts(layer, [](const char*) { return std::string(); });
}

// Builds the strip once, from the entries obtained at this moment; an entry obtained while the
// window is open does not appear in it.
void NewInfoListLayer::prepareScrollView2(int type) {
    eng::Layer* layer = getTargetLayer(type);
    if (!layer) return;
    const eng::ValueMap items = getItemMap(type);
    UtilityManager* utility = UtilityManager::getInstance();
    const int d = getDefaultColorByListType(type);
    const int r = getReverseColorByListType(type);

    eng::RefPtr<eng::Sprite> background =
        utility->createColoredSprite(eng::Rect(0, 0, kStripWidth, kStripHeight), d);
    background->setOpacity(kPanelOpacity);
    background->setPosition(kStripX, kStripY);
    layer->addChild(background);
    eng::RefPtr<eng::Sprite> bar =
        utility->createColoredSprite(eng::Rect(0, 0, kStripWidth, kStripBarHeight), d + 3);
    bar->setOpacity(kPanelOpacity);
    bar->setPosition(kStripX, kStripBarY);
    layer->addChild(bar);

    std::vector<eng::RefPtr<eng::MenuItemSprite>> buttons;
    for (const auto& [key, value] : items) {
        const eng::ValueMap& entry = value.asValueMap();
        // Skipped entries take no slot: the index n below counts the buttons made so far, so the
        // thumbnails stand without gaps.
        if (!entryFlag(entry, "Obtained")) continue;
        const int n = static_cast<int>(buttons.size());
        eng::RefPtr<eng::Sprite> faces[2];
        // A node can have one parent, so the normal and the pressed face each load their own copy
        // of the picture.
        for (int face = 0; face < 2; ++face) {
            faces[face] =
                utility->createColoredSprite(eng::Rect(0, 0, kThumbnailBox, kThumbnailBox), d + 3 + face);
            eng::RefPtr<eng::Sprite> picture =
                loadPicture(entryText(entry, "Image"), "the thumbnail of " + key);
            // Without a picture the coloured box remains, and the entry can still be tapped.
            if (!picture) continue;
            // The centred square of the picture, as high as the picture (as wide, should it be
            // taller than wide).
            const eng::Size size = picture->getContentSize();
            // A 640 x 480 picture gives side 480, the rectangle (80, 0, 480, 480) and a scale of
            // 88 / 480, about 0.18. Side cannot be zero here, as loadPicture rejects pictures
            // without width or height.
            const float side = std::min(size.width, size.height);
            picture->setTextureRect(eng::Rect((size.width - side) / 2, (size.height - side) / 2, side, side));
            picture->setScale(kThumbnailPicture / side);
            picture->setPosition(kThumbnailBox / 2, kThumbnailBox / 2);
            faces[face]->addChild(picture);
        }
        eng::RefPtr<eng::MenuItemSprite> button = eng::MenuItemSprite::create(
            faces[0].get(), faces[1].get(), [this](eng::Ref* sender) { thumbnailTapped(sender); });
        button->setPosition(kThumbnailFirstX + kThumbnailStep * n, kThumbnailY);
        // The tag and the name are how the button tells thumbnailTapped which entry it stands for:
        // its index in the strip and its key in the item map.
        button->setTag(n);
        button->setName(key);
        buttons.push_back(button);
        // The flag is remembered as it was when the strip was built. The detail button follows
        // this copy, while the panel's texts are read afresh at each tap.
        _detailsAtBuild[type][key] = entryFlag(entry, "Details");
    }
    const int count = static_cast<int>(buttons.size());
    // Summed over the lists, as offersAWayOut needs to know whether there is anything at all to
    // tap.
    _thumbnailCount += count;
    // Rounds up to whole pages, with one page as the minimum so that an empty list still has a
    // full-width container. One entry more than kThumbnailsPerPage gives two pages.
    const int pages = std::max(1, (count + kThumbnailsPerPage - 1) / kThumbnailsPerPage);

    // Plain pointers for the menu's interface; the buttons vector keeps the items alive until the
    // menu has been created from them.
    std::vector<eng::MenuItem*> items_(buttons.begin(), buttons.end());
    eng::RefPtr<ScrollMenu> menu = ScrollMenu::createWithArray(items_);
    menu->setPosition(0, 0);
    eng::RefPtr<ScrollMenuView> view = ScrollMenuView::create(menu.get());
    view->setIgnoreAnchorPointForPosition(false);
    view->setAnchorPoint({0.5f, 0.5f});
    view->setViewSize(eng::Size(kStripWidth, kStripHeight));
    view->setInnerContainerSize(eng::Size(kStripWidth * static_cast<float>(pages), kStripHeight));
    view->setPosition(kStripX, kStripY);
    view->setDirection(eng::ScrollView::Direction::Horizontal);
    view->setBounceable(true);
    view->setName(kStripName);
    layer->addChild(view);

    // The frame is a child of the scrolling container, so it moves with the thumbnails. Since the
    // menu stands at (0, 0), a button's position can be copied to it unchanged.
    eng::RefPtr<eng::Sprite> selection =
        utility->createColoredSprite(eng::Rect(0, 0, kSelectionSide, kSelectionSide), r + 3);
    selection->setVisible(false);
    view->getContainer()->addChild(selection, 0, kSelectionName);
}

void NewInfoListLayer::setupButtonLayer() {
    eng::RefPtr<eng::Layer> layer = eng::Layer::create();
    addChild(layer, kButtonLayerZ);
    // Set before the two calls below, which add their menus and captions to this layer.
    _buttonLayer = layer.get();
    setupSwitchButtons();
    setupSpecialButtons();
}

void NewInfoListLayer::setupSwitchButtons() {
    std::vector<eng::RefPtr<eng::MenuItemSprite>> tabs;
    for (int type = 0; type < kListCount; ++type) {
        const ListColors& colors = kListColors[type];
        // The type is captured by value, so the callback keeps its own list number after the loop
        // has moved on.
        eng::RefPtr<eng::MenuItemSprite> tab =
            makeButton(kTabWidth, kTabHeight, colors.tabNormal, colors.tabPressed,
                       [this, type](eng::Ref*) { tabTapped(type); });
        tab->setPosition(kTabX, kTabTopY - kTabHeight * static_cast<float>(type));
        tabs.push_back(tab);
    }
    std::vector<eng::MenuItem*> items(tabs.begin(), tabs.end());
    _buttonLayer->addChild(menuAtOrigin(items), 0, kTabMenuName);
    for (int type = 0; type < kListCount; ++type) {
        eng::RefPtr<eng::Label> caption =
            centredCaption(kTabCaptions[type], kCaptionFont, kTabCaptionSize, kListColors[type].tabGlow);
        caption->setPosition(tabs[size_t(type)]->getPosition());
        _buttonLayer->addChild(caption);
    }
}

// The captions are siblings of the menu, not children of the buttons, so hiding a button does not
// hide its text; enableDetailBtn and enableUseBtn switch both. They start off because nothing is
// selected yet.
void NewInfoListLayer::setupSpecialButtons() {
    eng::RefPtr<eng::MenuItemSprite> detail =
        makeButton(kSpecialWidth, kSpecialHeight, lgp_lightgreen_3, lgp_lightgreen_4,
                   [this](eng::Ref* sender) { btnDetailCallback(sender); });
    detail->setPosition(kSpecialX, kDetailY);
    detail->setName(kDetailButtonName);
    eng::RefPtr<eng::MenuItemSprite> use =
        makeButton(kSpecialWidth, kSpecialHeight, lgp_purple_3, lgp_purple_4,
                   [this](eng::Ref* sender) { btnUseCallback(sender); });
    use->setPosition(kSpecialX, kUseY);
    use->setName(kUseButtonName);
    _buttonLayer->addChild(menuAtOrigin({detail.get(), use.get()}), 0, kSpecialMenuName);

    eng::RefPtr<eng::Label> detailCaption =
        centredCaption("詳細", kHeavyFont, kSpecialCaptionSize, lgp_purple_3);
    detailCaption->setPosition(detail->getPosition());
    _buttonLayer->addChild(detailCaption, 0, kDetailCaptionName);
    eng::RefPtr<eng::Label> useCaption =
        centredCaption("使う", kHeavyFont, kSpecialCaptionSize, lgp_lightgreen_3);
    useCaption->setPosition(use->getPosition());
    _buttonLayer->addChild(useCaption, 0, kUseCaptionName);
    enableDetailBtn(false);
    enableUseBtn(false);
}

// Takes the place of the frame's version so that the tap goes through btnCloseCallback instead of
// straight to callToDelegate. The frame's version is not called, so getCloseMenu() stays null for
// this window; the menu is found under kCloseMenuName.
void NewInfoListLayer::setupCloseBtn() {
    eng::RefPtr<eng::MenuItemSprite> button = makeButton(kCloseSize, kCloseSize, lgp_purple_4, lgp_purple_5,
                                                         [this](eng::Ref*) { btnCloseCallback(); });
    button->setPosition(kCloseBtnCentre, kCloseBtnCentre);
    addChild(menuAtOrigin({button.get()}), kOwnCloseBtnZ, kCloseMenuName);
    eng::RefPtr<eng::Label> caption =
        centredCaption("閉じる", kCaptionFont, kCloseCaptionSize, lgp_lightgreen_4);
    caption->setPosition(button->getPosition());
    addChild(caption, kOwnCloseBtnZ);
    _hasCloseBtn = true;
}

// The use button appears after a thumbnail has been tapped, so it counts as an exit just when
// there is at least one thumbnail. A window without a close button and with empty lists returns
// false even if isNeededUseBtn is set.
bool NewInfoListLayer::offersAWayOut() const {
    return _hasCloseBtn || (isNeededUseBtn && _thumbnailCount > 0);
}

// --- lists and panel ---

void NewInfoListLayer::tabTapped(int type) {
    playSound(kTabSound);
    switchList(type);
    // switchList leaves the detail button alone, and returns before touching the use button when
    // the tab is already open, so both are switched off here.
    enableDetailBtn(false);
    enableUseBtn(false);
}

// Does nothing for the open list or a type out of range. A list is cleared as it opens, so coming
// back to one shows an empty panel with no selection.
void NewInfoListLayer::switchList(int type) {
    if (type == _currentList || !isListType(type)) return;
    _currentList = type;
    resetContentView(type);
    enableUseBtn(false);
    for (int other = 0; other < kListCount; ++other) {
        const bool shown = other == type;
        _listLayers[other]->setLocalZOrder(shown ? kShownListZ : kListZ);
        // Visibility also decides which list's listener takes touches, so exactly one layer may be
        // shown.
        _listLayers[other]->setVisible(shown);
    }
}

void NewInfoListLayer::thumbnailTapped(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    eng::Layer* layer = getTargetLayer(_currentList);
    // Once an item has been used or the window is closing, further taps are ignored and the
    // selection stays as it was.
    if (!button || !layer || _isLeaving) return;
    playSound(kItemSound);
    _selectedIndex = button->getTag();
    _itemKey = button->getName();
    if (eng::Node* strip = layer->getChildByName(kStripName)) {
        auto* view = static_cast<eng::ScrollView*>(strip);
        if (eng::Node* selection = view->getContainer()->getChildByName(kSelectionName)) {
            selection->setPosition(button->getPosition());
            selection->setVisible(true);
        }
    }
    // Looked up with find, so a key without a remembered flag leaves the detail button off and
    // adds no entry to the map.
    const auto& details = _detailsAtBuild[_currentList];
    const auto found = details.find(_itemKey);
    enableDetailBtn(found != details.end() && found->second);
    enableUseBtn(isNeededUseBtn);
    updateContentView2(_currentList, button->getName());
}

// Fills the panel from the current item data. A key that is not in the map reads as an empty
// entry, which blanks the texts and leaves the picture's place empty.
void NewInfoListLayer::updateContentView2(int type, const std::string& key) {
    eng::Layer* layer = getTargetLayer(type);
    if (!layer) return;
    _itemKey = key;
    const eng::ValueMap items = getItemMap(type);
    const eng::Value* found = items.find(key);
    const eng::ValueMap entry = found ? found->asValueMap() : eng::ValueMap();
    // The old picture goes before the new one is loaded; otherwise a failed load would leave the
    // previous entry's picture beside the new texts.
    layer->removeChildByName(kPanelPictureName, true);
    if (eng::RefPtr<eng::Sprite> picture = loadPicture(entryText(entry, "Image"), "the picture of " + key)) {
        // The flag is true for a key of the people list without the marker. A people key such as
        // "Dead_X", or any key of the other lists, passes false.
        ItemCard::fitPicture(picture, type == kPeopleList && key.find(kDeadMarker) == std::string::npos);
        picture->setName(kPanelPictureName);
        layer->addChild(picture);
    }
    for (const ItemCard::Text& part : ItemCard::texts())
        if (auto* label = layer->getChildByName<eng::Label>(part.name))
            label->setString(entryText(entry, part.key));
}

// Clears what is shown but keeps _itemKey and _selectedIndex, which still name the last entry
// tapped. The buttons acting on them therefore have to be hidden when a list is switched.
void NewInfoListLayer::resetContentView(int type) {
    eng::Layer* layer = getTargetLayer(type);
    if (!layer) return;
    layer->removeChildByName(kPanelPictureName, true);
    for (const ItemCard::Text& part : ItemCard::texts())
        if (auto* label = layer->getChildByName<eng::Label>(part.name)) label->setString("");
    if (eng::Node* strip = layer->getChildByName(kStripName))
        if (eng::Node* selection =
                static_cast<eng::ScrollView*>(strip)->getContainer()->getChildByName(kSelectionName))
            selection->setVisible(false);
}

// Hides as well as disables the button, and its caption with it. Before setupButtonLayer has run
// there is nothing to switch and the call returns.
void NewInfoListLayer::enableDetailBtn(bool enabled) {
    if (!_buttonLayer) return;
    if (eng::Node* menu = _buttonLayer->getChildByName(kSpecialMenuName))
        if (auto* button = menu->getChildByName<eng::MenuItem>(kDetailButtonName)) {
            button->setVisible(enabled);
            button->setEnabled(enabled);
        }
    if (eng::Node* caption = _buttonLayer->getChildByName(kDetailCaptionName)) caption->setVisible(enabled);
}

void NewInfoListLayer::enableUseBtn(bool enabled) {
    if (!_buttonLayer) return;
    if (eng::Node* menu = _buttonLayer->getChildByName(kSpecialMenuName))
        if (auto* button = menu->getChildByName<eng::MenuItem>(kUseButtonName)) {
            button->setVisible(enabled);
            button->setEnabled(enabled);
        }
    if (eng::Node* caption = _buttonLayer->getChildByName(kUseCaptionName)) caption->setVisible(enabled);
}

// --- the large picture ---

void NewInfoListLayer::btnDetailCallback(eng::Ref* sender) {
    eng::log("itemKey = %s", _itemKey.c_str());
    playSound(kOpenSound);
    const eng::Size win = eng::Director::shared().getWinSize();
    eng::RefPtr<eng::Layer> overlay = eng::Layer::create();
    overlay->setContentSize(win);
    // Stops touches from reaching the list behind, so the selection cannot change while the large
    // picture is open.
    blockTouchesBehind(overlay.get());
    addChild(overlay, kDetailOverlayZ, kDetailOverlayName);
    if (eng::RefPtr<eng::Sprite> backdrop = loadPicture(kBackdrop, "the backdrop")) {
        backdrop->setPosition(win.width / 2, win.height / 2);
        overlay->addChild(backdrop);
    }
    // A picture that cannot be loaded still leaves the backdrop and the close button, so the
    // player has a way back to the list.
    if (eng::RefPtr<eng::Sprite> picture = getDetailSprite(_currentList, _itemKey)) {
        picture->setPosition(win.width / 2, win.height / 2);
        picture->setScale(kDetailScale);
        overlay->addChild(picture);
    }
    eng::RefPtr<eng::MenuItemSprite> close =
        makeButton(kCloseSize, kCloseSize, lgp_lightgreen_3, lgp_lightgreen_4,
                   [this](eng::Ref* button) { closeDetailOverlay(button); });
    close->setOpacity(kPanelOpacity);
    close->setPosition(kDetailCloseX, kDetailCloseY);
    overlay->addChild(menuAtOrigin({close.get()}));
    eng::RefPtr<eng::Label> caption = centredCaption("閉じる", kCaptionFont, kCloseCaptionSize, lgp_purple_3);
    caption->setPosition(close->getPosition());
    overlay->addChild(caption);
}

void NewInfoListLayer::closeDetailOverlay(eng::Ref* sender) {
    // Disabled first, so that a second tap cannot start the closing again.
    if (auto* button = dynamic_cast<eng::MenuItem*>(sender)) button->setEnabled(false);
    playSound(kCancelSound);
    // The reference keeps the overlay alive through the three steps below, the last of which takes
    // it from its parent.
    eng::RefPtr<eng::Node> overlay = getChildByName(kDetailOverlayName);
    if (!overlay) return;
    eng::Director::shared().getEventDispatcher().removeListenersForTarget(overlay.get(), false);
    overlay->removeAllChildren(true);
    removeChild(overlay.get(), true);
}

eng::RefPtr<eng::Sprite> NewInfoListLayer::getDetailSprite(int type, const std::string& key) {
    // Nothing is appended to the key: the key "X" asks for exactly "Big_X", so a file extension
    // has to be part of the key.
    return loadPicture(kDetailPrefix + key, "the large picture of " + key);
}

// --- presenting ---

void NewInfoListLayer::btnUseCallback(eng::Ref* sender) {
    if (_isLeaving) return;
    // Raised before the blink starts: for its whole length a second use, a thumbnail tap or the
    // close button would otherwise interfere with the pending verdict.
    _isLeaving = true;
    if (auto* button = dynamic_cast<eng::MenuItem*>(sender)) {
        button->setEnabled(false);
        button->runAction(eng::Blink::create(kUseBlinkSeconds, kUseBlinks));
    }
    // The item shown now is the one presented, whatever the finger does in the meantime.
    const int list = _currentList;
    const std::string key = _itemKey;
    const int index = _selectedIndex;
    // The delay equals the length of the blink, so the verdict comes when the blinking ends.
    // Straight mode is tested before judgement mode and wins should both be set.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kUseBlinkSeconds).get(), eng::CallFunc::create([this, list, key, index] {
                                                             // The verdict may take this window away while it
                                                             // runs.
                                                             eng::RefPtr<NewInfoListLayer> keep(this);
                                                             if (isStraight)
                                                                 presentToCourt(key);
                                                             else if (!isJudgement)
                                                                 closeAndRetypePreviousLine();
                                                             else
                                                                 judge(list, key, index);
                                                         }).get()}));
}

// Puts the judgement line in front of the chosen answer. With CorrectSCP = [a, b, c] and the
// sequence S the result is [S, b, c]; without a sequence it is [b, c]. An empty or absent array
// gives [S], and with no sequence either the result is empty, which judge handles separately.
ScreenplayLines NewInfoListLayer::verdictLines(bool correct) const {
    const eng::Value* found = JudgementMap.find(correct ? "CorrectSCP" : "WrongSCP");
    ScreenplayLines lines = found ? found->asValueVector() : ScreenplayLines();
    const eng::Value* sequence = JudgementMap.find("JudgementSequence");
    if (sequence) {
        if (lines.empty())
            lines.emplace_back(sequence->asString());
        else
            lines[0] = eng::Value(sequence->asString());
    } else if (!lines.empty()) {
        // Line 0 only holds the place of the judgement line.
        lines.erase(lines.begin());
    }
    return lines;
}

// An answer is correct when both the list number and the key match. If CorrectList or CorrectItem
// is absent, every answer counts as wrong.
void NewInfoListLayer::judge(int list, const std::string& key, int selectedIndex) {
    playSound(kDecideSound);
    eng::log("current list = %d", list);
    eng::log("current item = %d", selectedIndex);
    const eng::Value* correctList = JudgementMap.find("CorrectList");
    const eng::Value* correctItem = JudgementMap.find("CorrectItem");
    const bool correct =
        correctList && correctItem && list == correctList->asInt() && key == correctItem->asString();
    const ScreenplayLines lines = verdictLines(correct);
    // Starting the screenplay with nothing to play would leave the story without a next line, so
    // the question is repeated instead.
    if (lines.empty()) {
        eng::log("info list: the judgement has no lines to play for the %s item; the question is asked again",
                 correct ? "correct" : "wrong");
        closeAndRetypePreviousLine();
        return;
    }
    for (size_t i = 0; i < lines.size(); ++i)
        eng::log("modified scpVec.at(%zu) = %s", i, lines[i].asString().c_str());

    // The map is returned by value and entry points into it, so it needs a named local that lives
    // as long as entry is used.
    const eng::ValueMap items = getItemMap(list);
    const eng::Value* entry = items.find(key);
    const std::string image = entry ? entryText(entry->asValueMap(), "Image") : std::string();
    // The picture is an extra: with another kind of scene or no loadable image, the verdict's
    // lines are played all the same.
    if (auto* scene = eng::Director::shared().getRunningSceneAs<MultiLayerScene>())
        if (eng::RefPtr<eng::Sprite> picture = loadPicture(image, "the picture of " + key))
            scene->presentMentionWindow(picture.get(), kMentionRight);

    TextEngine::getInstance()->initiateScreenplayWithVector(lines);
    callToDelegate();
}

// A true result from startStraight means this function does not ask for the window to be closed;
// in the other cases it does.
void NewInfoListLayer::presentToCourt(const std::string& key) {
    playSound(kDecideSound);
    auto* court = eng::Director::shared().getRunningSceneAs<CourtScene>();
    // Outside a court there is nobody to present to; and should the court have no answer for the
    // line, the list closes all the same, so the testimony goes on.
    if (!court || !court->startStraight(key)) callToDelegate();
}

// The shared way back to the question, for a use without a judgement and for a judgement without
// lines. Nothing of this object is read after the closing call.
void NewInfoListLayer::closeAndRetypePreviousLine() {
    callToDelegate();
    TextEngine::getInstance()->playPreviousLine();
}

void NewInfoListLayer::btnCloseCallback() {
    // An item on its way to the verdict takes the list with it.
    if (_isLeaving) return;
    // Also blocks the use button and the thumbnails, which test the same flag.
    _isLeaving = true;
    for (int type = 0; type < kPhotoList; ++type) resetContentView(type);
    callToDelegate();
    // Leaving a judgement unanswered types its question again, since the story cannot go on
    // without a verdict. In the other modes the window just closes.
    if (isJudgement) {
        eng::log("close from judgement list layre");
        TextEngine::getInstance()->playPreviousLine();
    }
}

// --- lookups ---

eng::Layer* NewInfoListLayer::getTargetLayer(int type) const {
    // Returns null for kNoList and for numbers out of range; callers test for it before using the
    // layer.
    return isListType(type) ? _listLayers[type] : nullptr;
}

eng::ValueMap NewInfoListLayer::getItemMap(int type) const {
    return DataManager::getInstance()->getItemMapFromType(type);
}

int NewInfoListLayer::getDefaultColorByListType(int type) {
    // An unknown type falls back to the first list's colours, so the result is a valid base for
    // the offsets added to it.
    return isListType(type) ? kListColors[type].defaultColor : kListColors[0].defaultColor;
}

int NewInfoListLayer::getReverseColorByListType(int type) {
    return isListType(type) ? kListColors[type].reverseColor : kListColors[0].reverseColor;
}

// Returns null unless the file exists and yields a texture with a real size, so callers can divide
// by that size. An empty name is treated like a missing file.
eng::RefPtr<eng::Sprite> NewInfoListLayer::loadPicture(const std::string& file, const std::string& what) {
    eng::RefPtr<eng::Sprite> picture;
    if (!file.empty() && eng::FileUtils::shared().isFileExist(file)) picture = eng::Sprite::create(file);
    if (picture && picture->getTexture() && picture->getContentSize().width > 0 &&
        picture->getContentSize().height > 0)
        return picture;
    // insert reports true the first time a name is seen, so a missing file is logged once per
    // window, with the description of whoever asked first. The two faces of a thumbnail, for
    // example, produce one message.
    if (_reportedPictures.insert(file).second)
        eng::log("info list: expected the picture \"%s\" for %s, found none; its place stays empty",
                 file.c_str(), what.c_str());
    return nullptr;
}
