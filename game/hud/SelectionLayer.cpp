/*
 * Builds a pop-up list from a property list and carries out the player's pick. setup2 loads the
 * entries, filters them and hands each available one to addChoice, which stores a Choice and its
 * button under the same index. A button calls pick, which locks the window and schedules act with
 * that index. act closes the window, records the topic's progress and starts the lines. The two
 * vectors must therefore stay parallel for as long as the window lives.
 */
#include "game/hud/SelectionLayer.h"

#include <algorithm>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/hud/HudWidgets.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kBackdrop = "black.png";
constexpr uint8_t kBackdropOpacity = 196;
constexpr const char* kCaptionFont = "FONTS/GenShinGothic-P-Medium.ttf";
constexpr float kCaptionSize = 32;
constexpr const char* kReadMark = "（済）　";
constexpr const char* kDecideSound = "SE_BTN_Decide.mp3";
// Shorter than kPickActSeconds (0.5), so the blinking is over before the window closes.
constexpr float kBlinkSeconds = 0.3f;
constexpr int kBlinkTimes = 3;

// The first choice's centre: 32 below the top of a 632-high band centred on the screen.
constexpr float kFirstChoiceOffset = 316 - 32 - 44;
constexpr float kChoiceStep = 120;
// The read mark stands this far inside the button's left edge.
constexpr float kReadMarkInset = 16;
// Columns of a long list: between x 160 and 1120, clear of the close button (x 16-144), 32 apart.
constexpr float kColumnsLeft = 160;
constexpr float kColumnsSpan = 960;
constexpr float kColumnGap = 32;
// A caption in a narrow column keeps this much of the button free at each side.
constexpr float kCaptionMargin = 16;

const char* kindName(int kind) {
    return kind == SelectionLayer::kTopicList ? "topic" : "choice";
}

}  // namespace

eng::RefPtr<SelectionLayer> SelectionLayer::createSelectionLayerForSelection2(
    const std::string& convFileName) {
    auto layer = create();
    if (layer) layer->setup2(convFileName, kTopicList);
    return layer;
}

eng::RefPtr<SelectionLayer> SelectionLayer::createSelectionLayerForReaction(
    const std::string& reactionFileName) {
    auto layer = create();
    if (layer) layer->setup2(reactionFileName, kReactionChoice);
    return layer;
}

// Both divisions round up. Seven choices give (7 + 4) / 5 = 2 columns and (7 + 1) / 2 = 4 rows,
// each (960 - 32) / 2 = 464 wide. Index 5 then falls in column 1, row 1, with its centre at x 160
// + 232 + 496 = 888 and y 480 on a 720-high screen. A count of zero or less takes the
// single-column branch, so there is no division by zero.
SelectionLayer::ChoicePlace SelectionLayer::choicePlace(int index, int count) {
    const eng::Size win = eng::Director::shared().getWinSize();
    const float top = win.height / 2 + kFirstChoiceOffset;
    if (count <= kRowsPerColumn) return {{win.width / 2, top - kChoiceStep * index}, kChoiceWidth};
    const int columns = (count + kRowsPerColumn - 1) / kRowsPerColumn;
    const int rows = (count + columns - 1) / columns;
    const float width = (kColumnsSpan - kColumnGap * (columns - 1)) / columns;
    const int column = index / rows;
    const int row = index % rows;
    return {{kColumnsLeft + width / 2 + (width + kColumnGap) * column, top - kChoiceStep * row}, width};
}

void SelectionLayer::setup2(const std::string& fileName, int kind) {
    _fileName = fileName;
    _kind = kind;
    const eng::Size win = eng::Director::shared().getWinSize();

    auto backdrop = eng::Sprite::create(kBackdrop);
    backdrop->setOpacity(kBackdropOpacity);
    backdrop->setPosition(win.width / 2, win.height / 2);
    addChild(backdrop.get());

    auto menu = hud_widgets::menuAtOrigin();
    addChild(menu.get());
    _menu = menu.get();

    eng::ValueMap source;
    if (kind == kTopicList) {
        DataManager* data = DataManager::getInstance();
        // The map is prepared before it is fetched, as getConvMap takes no file name and relies on
        // this call to select the conversation.
        data->prepareConvMap(fileName);
        source = data->getConvMap();
    } else {
        source = eng::FileUtils::shared().getValueMapFromFile(fileName);
    }
    for (const auto& [key, value] : source) eng::log("kv.first = %s", key.c_str());

    // Which entries are shown, first: the layout depends on how many there are.
    std::vector<std::pair<std::string, const eng::ValueMap*>> shown;
    // The list keeps pointers into `source`, so that map must stay unchanged until the addChoice
    // loop below has copied what it needs.
    for (const auto& [key, value] : source) {
        if (!value.isMap()) {
            eng::log("SelectionLayer: in %s, %s \"%s\" is not a dictionary; not shown", fileName.c_str(),
                     kindName(kind), key.c_str());
            continue;
        }
        const eng::ValueMap& entry = value.asValueMap();
        const eng::Value* available = entry.find("isAvailable");
        if (!available) {
            eng::log("SelectionLayer: in %s, %s \"%s\" has no \"isAvailable\"; not shown", fileName.c_str(),
                     kindName(kind), key.c_str());
            continue;
        }
        if (available->asBool()) shown.emplace_back(key, &entry);
    }
    const int count = static_cast<int>(shown.size());
    for (int i = 0; i < count; ++i) addChoice(shown[i].first, *shown[i].second, i, count);

    if (kind == kTopicList) setupCloseBtn();
}

// Reads one entry, then adds its button, caption and optional read mark. Missing fields fall back
// to defaults and are logged, so the choice is still shown. `index` and `count` serve the layout
// alone; the index used by the pick is taken from _choices.
void SelectionLayer::addChoice(const std::string& key, const eng::ValueMap& entry, int index, int count) {
    Choice choice;
    choice.key = key;
    const eng::Value* scp = entry.find("scp");
    if (scp && scp->isVector() && !scp->asValueVector().empty()) {
        choice.lines = scp->asValueVector();
        choice.hasLines = true;
    } else {
        eng::log("SelectionLayer: in %s, %s \"%s\" has no \"scp\" lines; its pick plays nothing",
                 _fileName.c_str(), kindName(_kind), key.c_str());
    }
    bool isRead = false;
    if (_kind == kTopicList) {
        if (const eng::Value* read = entry.find("isRead"))
            isRead = read->asBool();
        else
            eng::log("SelectionLayer: in %s, topic \"%s\" has no \"isRead\"; read as false",
                     _fileName.c_str(), key.c_str());
        if (const eng::Value* trigger = entry.find("trigger"))
            choice.trigger = trigger->asString();
        else
            eng::log("SelectionLayer: in %s, topic \"%s\" has no \"trigger\"; read as empty",
                     _fileName.c_str(), key.c_str());
    }

    const ChoicePlace place = choicePlace(index, count);
    // Taken before the push below, this is the index the new choice and its button will both have.
    const size_t slot = _choices.size();
    auto button = hud_widgets::makeButton(place.width, kChoiceHeight, olb_lightblue_4, olb_lightblue_5,
                                          [this, slot](eng::Ref*) { pick(slot); });
    // Leaving before either vector grows keeps them parallel. The place of this choice then stays
    // empty, since the others are laid out by their own index.
    if (!button) return;
    button->setPosition(place.centre);
    _menu->addChild(button.get());
    _buttons.push_back(button.get());
    _choices.push_back(std::move(choice));

    auto caption = hud_widgets::makeCaption(key, kCaptionSize, olb_orange_1, kCaptionFont);
    caption->setPosition(place.centre);
    // Only the narrow columns of a long list need it: a caption wider than its button shrinks.
    const float room = place.width - 2 * kCaptionMargin;
    // With three columns a button is about 298.7 wide and leaves about 266.7 of room, so a caption
    // 400 wide is scaled to about 0.67.
    if (count > kRowsPerColumn && caption->getContentSize().width > room)
        caption->setScale(room / caption->getContentSize().width);
    addChild(caption.get());

    if (isRead) {
        auto mark = hud_widgets::makeCaption(kReadMark, kCaptionSize, olb_orange_1, kCaptionFont);
        // The position is a centre, hence the half width of the mark: on a 560-wide button centred
        // at x 640 the left edge is 360 and the mark starts at 376.
        mark->setPosition(
            place.centre.x - place.width / 2 + kReadMarkInset + mark->getContentSize().width / 2,
            place.centre.y);
        addChild(mark.get());
    }
}

// Gives the feedback at once and leaves the effect to act, which runs on a timer of this layer
// rather than of the button.
void SelectionLayer::pick(size_t index) {
    if (index >= _buttons.size()) return;
    // One pick: the list and the close button go off together, so nothing else can act on this
    // window in the half second before it acts.
    _menu->setEnabled(false);
    if (eng::Menu* close = getCloseMenu()) close->setEnabled(false);
    eng::Audio::shared().playEffect(kDecideSound);
    _buttons[index]->runAction(eng::Blink::create(kBlinkSeconds, kBlinkTimes).get());
    auto later = eng::Sequence::create({eng::DelayTime::create(kPickActSeconds).get(),
                                        eng::CallFunc::create([this, index] { act(index); }).get()});
    eng::Director::shared().getActionManager().addAction(later.get(), this, false);
}

void SelectionLayer::act(size_t index) {
    // Copies: the mode change below removes this window and everything it holds.
    const Choice choice = _choices[index];
    const std::string file = _fileName;
    const int kind = _kind;

    callToDelegate();
    // Progress is written before the check for lines, so a topic that plays nothing is still
    // marked read and still opens its trigger. The first write goes to the picked topic, the
    // second to the topic its trigger names.
    if (kind == kTopicList) {
        DataManager* data = DataManager::getInstance();
        data->updateCurrentConvMap(file, choice.key, "isRead", true);
        if (!choice.trigger.empty()) data->updateCurrentConvMap(file, choice.trigger, "isAvailable", true);
    }
    // Nothing to play: the HUD stays as it is, so the player can go on from where the list was.
    if (!choice.hasLines) return;
    if (kind == kTopicList)
        if (InterfaceLayer* hud = InterfaceLayer::getRunningInterfaceLayer()) hud->changeMode(Conversation);
    TextEngine::getInstance()->initiateScreenplayWithVector(choice.lines);
}
