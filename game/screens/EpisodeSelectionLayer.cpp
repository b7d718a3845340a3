/*
 * Shows a scrolling list of chapters in a panel and starts the one that is picked. The layer is
 * both data source and delegate of its table, so the table calls back into it for row count, row
 * size, row content and touches. One string ties the steps together: an entry of episodeList looks
 * up the title, becomes the cell's name, and is read back from the touched cell to form the
 * screenplay's file name. Picking a row and closing the panel both switch the list off first, so
 * only one of them takes effect.
 */
#include "game/screens/EpisodeSelectionLayer.h"

#include <string>

#include "engine/actions/Blink.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/IntermediateScene.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kEpisodeList = "EpisodeList.plist";
constexpr const char* kEpisodeNameList = "EpisodeNameList.plist";
constexpr const char* kCaptionFont = "FONTS/GenShinGothic-P-Heavy.ttf";
constexpr const char* kRowFont = "FONTS/GenShinGothic-P-Medium.ttf";
constexpr float kFontSize = 32;

// Margin of the backdrop and the list from the screen's edges.
constexpr float kMargin = 16;
constexpr uint8_t kBackdropOpacity = 196;
// A row's box leaves this much of the list's width free, and this much of the row's height
// between rows.
constexpr float kRowBoxWidthCut = 32;
// With rows 96 high this leaves a gap of 8 between boxes.
constexpr float kRowBoxHeight = 88;
// Where a row's title starts inside the row.
constexpr float kRowTextX = 64;
constexpr float kRowTextY = 16;
constexpr float kCloseSize = 144;
// Pick: the row's box blinks this many times over this long.
constexpr float kBlinkSeconds = 0.3f;
constexpr int kBlinkTimes = 3;

}  // namespace

eng::RefPtr<EpisodeSelectionLayer> EpisodeSelectionLayer::create() {
    return eng::create<EpisodeSelectionLayer>();
}

EpisodeSelectionLayer::~EpisodeSelectionLayer() = default;

bool EpisodeSelectionLayer::init() {
    if (!eng::Layer::init()) return false;
    auto& files = eng::FileUtils::shared();
    // Both lists must be loaded before the table asks for its rows, since the data source methods
    // read them directly.
    episodeList = files.getValueVectorFromFile(kEpisodeList);
    episodeNameMap = files.getValueMapFromFile(kEpisodeNameList);

    // As large as the screen and anchored at its centre: placed at the screen's centre, its own
    // coordinates are the screen's.
    const eng::Size win = eng::Director::shared().getWinSize();
    setContentSize(win);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Closing fades the layer itself; without the cascade the backdrop, list and button would stay
    // opaque until they vanish.
    setCascadeOpacityEnabled(true);

    UtilityManager* utility = UtilityManager::getInstance();
    eng::RefPtr<eng::Sprite> backdrop = utility->createColoredSprite(
        eng::Rect(0, 0, win.width - 2 * kMargin, win.height - 2 * kMargin), olb_lightblue_5);
    backdrop->setOpacity(kBackdropOpacity);
    backdrop->setPosition(win.width / 2, win.height / 2);
    addChild(backdrop);

    eng::RefPtr<eng::TableView> table =
        eng::TableView::create(this, eng::Size(kListWidth, win.height - 2 * kMargin));
    if (!table) return false;
    // No field holds the table: tableCellTouched and btnPushedClose find it by this name, so all
    // three strings must agree.
    table->setName("tableView");
    table->setDirection(eng::ScrollView::Direction::Vertical);
    table->setDelegate(this);
    // Centres the list across the screen: at a width of 1280 its left edge is at (1280 - 722) / 2
    // = 279.
    table->setPosition((win.width - kListWidth) / 2, kMargin);
    addChild(table);

    eng::RefPtr<eng::MenuItemSprite> close = utility->createCombinationColoredMenuItem(
        eng::Rect(0, 0, kCloseSize, kCloseSize), ydb_yellow_3, ydb_yellow_4);
    close->setPosition(kMargin + kCloseSize / 2, kMargin + kCloseSize / 2);
    close->setCallback([this](eng::Ref* sender) { btnPushedClose(sender); });
    eng::RefPtr<eng::Menu> menu = eng::Menu::create({close.get()});
    // With the menu at the origin the button's coordinates are the layer's own, so the caption, a
    // child of the layer and not of the menu, can copy the button's position.
    menu->setPosition(0, 0);
    addChild(menu);

    eng::RefPtr<eng::Label> caption = eng::Label::createWithTTF("閉じる", kCaptionFont, kFontSize);
    caption->setPosition(close->getPosition());
    addChild(caption);

    // Below the list and the button in the touch order: whatever they do not take stops here.
    _touchGuard = eng::TouchListener::create();
    _touchGuard->setSwallowTouches(true);
    _touchGuard->onTouchBegan = [](eng::Touch*) { return true; };
    eng::Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(_touchGuard, this);

    // Comes last, once the lists, the delegate and the geometry the rows depend on are in place.
    table->reloadData();
    return true;
}

void EpisodeSelectionLayer::cleanup() {
    // The guard is null if init stopped before creating it, and is reset here, so a repeated
    // cleanup does nothing more.
    if (_touchGuard) {
        eng::Director::shared().getEventDispatcher().removeListener(_touchGuard);
        _touchGuard = nullptr;
    }
    eng::Layer::cleanup();
}

eng::Size EpisodeSelectionLayer::tableCellSizeForIndex(eng::TableView* table, size_t) {
    return eng::Size(table->getViewSize().width, kRowHeight);
}

size_t EpisodeSelectionLayer::numberOfCellsInTableView(eng::TableView*) {
    return episodeList.size();
}

eng::RefPtr<eng::TableViewCell> EpisodeSelectionLayer::tableCellAtIndex(eng::TableView* table, size_t idx) {
    // An index past the list gives no cell instead of reading outside the vector.
    if (idx >= episodeList.size()) return nullptr;
    const std::string key = episodeList[idx].asString();
    eng::RefPtr<eng::TableViewCell> cell = eng::TableViewCell::create();
    // The name carries the key to tableCellTouched, which receives the cell but no index.
    cell->setName(key);

    const float width = table->getViewSize().width;
    eng::RefPtr<eng::Sprite> box = UtilityManager::getInstance()->createCombinationColoredSprite(
        eng::Rect(0, 0, width - kRowBoxWidthCut, kRowBoxHeight), olb_orange_1);
    box->setName("bg");
    // Box and title are placed from the cell's lower left corner, so the spare width and height
    // fall at the right and the top. In a list 722 wide the box is 722 - 32 = 690 wide.
    box->setAnchorPoint(eng::Vec2(0, 0));
    box->setPosition(0, 0);
    cell->addChild(box);

    // A key without a title still gets a row, with empty text, and can still be picked, because
    // picking uses the cell's name and not the label.
    const eng::Value* title = episodeNameMap.find(key);
    if (!title)
        eng::log("EpisodeSelectionLayer: expected a title for \"%s\" in %s, found none", key.c_str(),
                 kEpisodeNameList);
    eng::RefPtr<eng::Label> label =
        eng::Label::createWithTTF(title ? title->asString() : std::string(), kRowFont, kFontSize);
    label->setTextColor(eng::Color4B::BLACK);
    label->setAnchorPoint(eng::Vec2(0, 0));
    label->setPosition(kRowTextX, kRowTextY);
    cell->addChild(label);
    return cell;
}

void EpisodeSelectionLayer::tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) {
    // Done before anything else, so that a second tap during the 1.0 s fade cannot prepare and
    // enter another screenplay.
    if (auto* list = getChildByName<eng::TableView>("tableView"))
        list->setTouchEnabled(false);
    else if (table)
        table->setTouchEnabled(false);
    eng::Audio::shared().playEffect("SE_BTN_Decide.mp3", false, 1.0f, 0.0f, 1.0f);
    eng::Audio::shared().stopBackgroundMusic();

    const std::string key = cell->getName();
    eng::log("cell %s is touched", key.c_str());
    if (eng::Node* box = cell->getChildByName("bg"))
        box->runAction(eng::Blink::create(kBlinkSeconds, kBlinkTimes));

    DataManager* data = DataManager::getInstance();
    // The order matters: the items are prepared for this key first and the item maps saved
    // afterwards, so what is saved includes them. All of it is finished before the scene is
    // replaced.
    data->removeAutoSavedFiles();
    data->prepareNeededItemsProduction(key);
    data->saveItemMaps();
    eng::log("->end item preparation");

    const std::string fileName = key + ".plist";
    // The key alone decides the kind of scene, by a case-sensitive search anywhere in the name. A
    // key "scp_a" gives "scp_a.plist" and goes to startEpisode; "trial_a" gives "trial_a.plist"
    // and goes to startCourt.
    if (fileName.find("scp") != std::string::npos) {
        eng::log("start episode : filename = %s", fileName.c_str());
        startEpisode(fileName);
    } else {
        eng::log("start court : filename = %s", fileName.c_str());
        startCourt(fileName);
    }
}

void EpisodeSelectionLayer::startEpisode(const std::string& scpFileName) {
    // The first parameter is the only difference between the two entries: 0 here for the adventure
    // scene, 1 in startCourt for the court scene.
    eng::Director::shared().replaceScene(IntermediateScene::createIMScene(IntermediateParams(0, scpFileName)),
                                         kLeaveFade);
}

void EpisodeSelectionLayer::startCourt(const std::string& scpFileName) {
    eng::Director::shared().replaceScene(IntermediateScene::createIMScene(IntermediateParams(1, scpFileName)),
                                         kLeaveFade);
}

void EpisodeSelectionLayer::btnPushedClose(eng::Ref* sender) {
    eng::Audio::shared().playEffect("SE_BTN_Cancel.mp3", false, 1.0f, 0.0f, 1.0f);
    // Button and list are both switched off, so that during the fade neither a second press can
    // start another close nor a row be picked.
    if (auto* button = dynamic_cast<eng::MenuItem*>(sender)) button->setEnabled(false);
    if (auto* list = getChildByName<eng::TableView>("tableView")) list->setTouchEnabled(false);
    // The layer removes itself once it is invisible, with cleanup, which also takes the touch
    // guard out of the dispatcher. Until then the guard keeps touches from the screen below.
    runAction(
        eng::Sequence::create({eng::FadeOut::create(kCloseFade).get(), eng::RemoveSelf::create(true).get()}));
}
