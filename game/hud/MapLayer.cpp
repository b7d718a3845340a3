/*
 * Builds the floor map window from a sprite sheet in variants that share buildPicture: the move
 * map has buttons for rooms with an entry in the lines table, the presentation map has no room
 * buttons, and the judgement map lets every room be picked. Nodes are found again by name: "sp_"
 * plus the frame for pictures, the bare frame for buttons inside "menuPlace". A pick switches the
 * menus off, plays pulses through runPick, then closes the window and starts lines in TextEngine.
 * The move pick stores the new place at the tap; the judgement pick stores none and compares the
 * room with the correct one in its table.
 */
#include "game/hud/MapLayer.h"

#include <utility>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/hud/HudWidgets.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/ScreenplayLines.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kDecideSound = "SE_BTN_Decide.mp3";
constexpr const char* kCloseSound = "SE_BTN_Cancel.mp3";
// These two and the windows and doors overlays are not rooms; buildPicture treats every other
// frame of the sheet as a place.
constexpr const char* kBackgroundFrame = "tm_bg.png";
constexpr const char* kCorridorFrame = "tm_corridor.png";
// Serves twice: as the texture of the map's background sprite and as the splash over the scene
// after a move.
constexpr const char* kBackgroundPicture = "black.png";
constexpr const char* kFaceMarker = "FACES/face_Zefina_216.png";

constexpr const char* kPlaceFont = "FONTS/GenShinGothic-P-Medium.ttf";
constexpr float kPlaceFontSize = 16;
constexpr const char* kTitleFont = "FONTS/AozoraMinchoMedium.ttf";
constexpr float kTitleFontSize = 24;
constexpr const char* kPulseFont = "FONTS/AozoraMinchoRegular.ttf";
constexpr float kPulseFontSize = 128;
constexpr const char* kPointerFont = "FONTS/GenShinGothic-Monospace-Heavy.ttf";
constexpr float kPointerFontSize = 32;
constexpr const char* kToggleFont = "FONTS/GenShinGothic-P-Medium.ttf";
constexpr float kToggleFontSize = 32;

// The sheet's rectangles are measured in this picture; y turns upwards against its height, not
// the screen's.
constexpr float kPictureHeight = 720;
// The move map's buttons lose this much at their left and top edges, so neighbouring rooms keep
// a visible seam between them.
constexpr float kMoveMapInset = 2;
// The face marker: Zefina's face shrunk to a 32-pixel square, a little below the room's centre.
constexpr float kFaceMarkerSize = 32;
// Centred 24 lower, the 32-pixel face reaches from 8 to 40 below the room's centre, where the
// label sits.
constexpr float kFaceMarkerDrop = 24;
// "menuPlace" blinks: 1.0 s out, 1.0 s in.
constexpr float kPlaceBlinkSeconds = 1.0f;
// A pick's pulse: a ring grows from a tenth to one and a half, then fades.
constexpr float kPulseStartScale = 0.1f;
constexpr float kPulseEndScale = 1.5f;
constexpr float kPulseGrowSeconds = 0.2f;
// A ring lives for 0.4 s: 0.2 s of growth and 0.2 s of fading.
constexpr float kPulseFadeSeconds = 0.2f;
// Markers blink: 0.5 s out, 0.5 s in.
constexpr float kPointerBlinkSeconds = 0.5f;

// Title and legend along the top edge.
constexpr const char* kTitle = "旅館さくら湯　見取り図";
constexpr const char* kOutdoorLegend = "■　屋外";
constexpr const char* kIndoorLegend = "■　屋内";
constexpr float kLegendMargin = 16;
const eng::Color3B kOutdoorSquare(255, 0, 0);
const eng::Color3B kIndoorSquare(57, 20, 175);

// The windows and doors toggles: 128 x 64 buttons at the left edge, doors above windows.
constexpr float kToggleWidth = 128;
constexpr float kToggleHeight = 64;
constexpr float kToggleMargin = 16;
constexpr float kToggleBottom = 160;
struct ToggleRow {
    const char* frame;
    const char* caption;
    int normal, pressed, glow;
};
// The order runs from bottom to top on the screen, as setWindowsAndDoors goes up one row per
// entry.
const ToggleRow kToggles[] = {
    {MapLayer::kWindowsFrame, "窓", olb_orange_3, olb_orange_4, olb_lightblue_3},
    {MapLayer::kDoorsFrame, "ドア", ydb_yellow_3, ydb_yellow_4, ydb_yellow_3},
};

// Used on the move map: yellow for a room that can be entered, grey for the others.
const eng::Color4B kEnterableLabel(255, 255, 0, 255);
const eng::Color4B kClosedLabel(166, 166, 166, 255);

using hud_widgets::makeButton;
using hud_widgets::makeCaption;
using hud_widgets::menuAtOrigin;

bool isLayerFrame(const std::string& frame) {
    return frame == kBackgroundFrame || frame == kCorridorFrame || frame == MapLayer::kWindowsFrame ||
           frame == MapLayer::kDoorsFrame;
}

// The prefix keeps a picture's name apart from that of its button, which is the bare frame name.
// The toggles build the same name to find their overlay.
std::string spriteName(const std::string& frame) {
    return "sp_" + frame;
}

// A missing key and a value of another type both give an empty string, so a place without a name
// simply gets an empty label.
std::string stringField(const eng::ValueMap& map, const char* key) {
    const eng::Value* v = map.find(key);
    return v && v->isString() ? v->asString() : std::string();
}

}  // namespace

eng::RefPtr<MapLayer> MapLayer::createMap() {
    auto map = create();
    if (map) map->setupMap2();
    return map;
}

eng::RefPtr<MapLayer> MapLayer::createMapForPresentation() {
    auto map = create();
    if (map) map->setupMap3();
    return map;
}

eng::RefPtr<MapLayer> MapLayer::createMapForJudgement() {
    auto map = create();
    if (map) map->setupMap4Judgement();
    return map;
}

// Takes the centre and flips y: a rectangle at (100, 100) of size 200 x 60 gives x = 100 + 100 =
// 200 and y = 720 - (100 + 30) = 590.
eng::Vec2 MapLayer::getConvertedPositionFromSpriteRect(const eng::Rect& rect) {
    return eng::Vec2(rect.origin.x + rect.size.width / 2,
                     kPictureHeight - (rect.origin.y + rect.size.height / 2));
}

void MapLayer::setupMap2() {
    buildPicture(Variant::Move);
}

void MapLayer::setupMap3() {
    buildPicture(Variant::Presentation);
}

void MapLayer::setupMap4Judgement() {
    buildPicture(Variant::Judgement);
}

// The order of the steps matters: "menuPlace" has to exist before the loop fills it, and the face
// marker comes after the loop because it looks up a finished button.
void MapLayer::buildPicture(Variant variant) {
    setOpacity(kWindowOpacity);
    auto& files = eng::FileUtils::shared();
    // The cache lets sprites be made by frame name; the value map read next gives the rectangles
    // of the rooms.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kSheetFile);
    const eng::ValueMap sheet = files.getValueMapFromFile(kSheetFile);
    const eng::Value* framesValue = sheet.find("frames");
    // A reference into sheet, which therefore has to live as long as the loops below.
    const eng::ValueMap& frames = framesValue ? framesValue->asValueMap() : sheet;
    if (!framesValue || frames.empty())
        eng::log("floor map: expected frames in %s, found none; the map shows no picture", kSheetFile);
    const eng::ValueMap names = files.getValueMapFromFile(kPlaceNameFile);

    const bool isMove = variant == Variant::Move;
    const bool isPresentation = variant == Variant::Presentation;
    DataManager* data = DataManager::getInstance();
    eng::ValueMap scpMap, flags;
    bool doneMarks = false;
    if (isMove) {
        // Filled for the move map alone. In the other variants both tables stay empty, and no room
        // counts as enterable or done.
        scpMap = data->getMapSCPMap();
        flags = data->getMapFlags();
        // Both conditions are needed: this screenplay has to be the current one and its flag file
        // has to exist. Otherwise no label gets the mark, whatever the flags hold.
        doneMarks = GameManager::getInstance()->getSCPFileName() == kDoneMarkScreenplay &&
                    data->existMapFlag(kDoneMarkFlagFile);
        for (const auto& [frame, dict] : frames)
            if (!names.contains(frame)) eng::log("!!! %s is missing in nameMap", frame.c_str());
    } else {
        // The other variants name the missing places only: the layer frames have no label.
        for (const auto& [frame, dict] : frames)
            if (!isLayerFrame(frame) && !names.contains(frame))
                eng::log("!!! %s is missing in nameMap", frame.c_str());
    }

    eng::Menu* placeMenu = nullptr;
    if (!isPresentation) {
        // Left out of the presentation map, where placeMenu stays null and the loop therefore
        // makes no buttons.
        auto menu = menuAtOrigin();
        addChild(menu.get(), kPlaceMenuZ, "menuPlace");
        placeMenu = menu.get();
    }

    const eng::Size win = eng::Director::shared().getWinSize();
    UtilityManager* utility = UtilityManager::getInstance();
    for (const auto& [frame, dict] : frames) {
        auto sprite = eng::Sprite::createWithSpriteFrameName(frame);
        sprite->setPosition(win.width / 2, win.height / 2);
        sprite->setName(spriteName(frame));
        if (frame == kBackgroundFrame) {
            // The frame gives the sprite its place and name, but the picture shown is the one from
            // this file.
            sprite->setTexture(std::string(kBackgroundPicture));
            if (!isPresentation) sprite->setOpacity(kWindowOpacity);
            addChild(sprite.get(), kBackgroundZ);
            continue;
        }
        if (frame == kCorridorFrame) {
            sprite->setOpacity(kWindowOpacity);
            addChild(sprite.get(), kCorridorZ);
            continue;
        }
        if (frame == kWindowsFrame || frame == kDoorsFrame) {
            sprite->setOpacity(kWindowOpacity);
            // The presentation map starts with both overlays shown, the others with both hidden;
            // the toggles flip them from there.
            sprite->setVisible(isPresentation);
            addChild(sprite.get(), kOverlayZ);
            continue;
        }
        addChild(sprite.get(), kPlaceZ);

        // A place: its button (move and judgement maps) and its label.
        eng::Rect rect = eng::PropertyList::rectFromString(stringField(dict.asValueMap(), "sourceColorRect"));
        // Moves the left and top edges in and leaves the right and bottom ones where they were:
        // (100, 100) with 200 x 60 becomes (102, 102) with 198 x 58, still ending at 300 and 160.
        // The centre, and with it the label, shifts by 1 to the right and 1 down.
        if (isMove)
            rect = eng::Rect(rect.origin.x + kMoveMapInset, rect.origin.y + kMoveMapInset,
                             rect.size.width - kMoveMapInset, rect.size.height - kMoveMapInset);
        const eng::Vec2 at = getConvertedPositionFromSpriteRect(rect);
        // An entry under the frame's name is enough, even one that holds no lines.
        const bool enterable = isMove && scpMap.contains(frame);
        if (placeMenu && (!isMove || enterable)) {
            // This rectangle carries the size alone; the position is set below from the centre of
            // the frame.
            auto button = utility->createColoredMenuItem(eng::Rect(0, 0, rect.size.width, rect.size.height),
                                                         WHITE, BLACK);
            button->setOpacity(kPlaceButtonOpacity);
            button->setPosition(at);
            // The callbacks read the picked place back from this name, and addFaceMarker finds the
            // current room by it.
            button->setName(frame);
            if (isMove)
                button->setCallback([this](eng::Ref* sender) { placeBtnCallback(sender); });
            else
                button->setCallback([this](eng::Ref* sender) { placeBtnCallbackJudgement(sender); });
            placeMenu->addChild(button.get());
        }

        std::string text = stringField(names, frame.c_str());
        // Marks rooms that can be entered and whose flag is set; a room without a flag counts as
        // not done.
        if (doneMarks && enterable) {
            const eng::Value* done = flags.find(frame);
            if (done && done->asBool()) text = kDoneMark + text;
        }
        auto label = eng::Label::createWithTTF(text, kPlaceFont, kPlaceFontSize);
        if (isMove) label->setTextColor(enterable ? kEnterableLabel : kClosedLabel);
        label->setPosition(at);
        addChild(label.get(), kLabelZ);
    }

    if (placeMenu) {
        auto blink = eng::Sequence::create(
            {eng::FadeOut::create(kPlaceBlinkSeconds), eng::FadeIn::create(kPlaceBlinkSeconds)});
        placeMenu->runAction(eng::RepeatForever::create(blink.get()).get());
    }
    if (isMove) addFaceMarker();
    setTitleLabel();
    setWindowsAndDoors();
    if (isMove) {
        setupCloseBtn();
        // Kept so that disableMenus can switch the close button off together with the other menus.
        _closeBtnMenu = getCloseMenu();
    }
}

// The button of the current place gives the position and also shows that the room can be entered,
// so the marker depends on it.
void MapLayer::addFaceMarker() {
    const std::string place = DataManager::getInstance()->getPlace();
    auto* menu = getChildByName<eng::Menu>("menuPlace");
    eng::Node* button = menu && !place.empty() ? menu->getChildByName(place) : nullptr;
    if (!button) {
        // No place yet, or one this chapter's map cannot be entered at: there is no room to mark.
        eng::log("floor map: the current place \"%s\" has no button; no face marker shown", place.c_str());
        return;
    }
    auto face = eng::Sprite::create(kFaceMarker);
    const eng::Size size = face->getContentSize();
    // The axes are scaled separately, so a picture of another shape also ends up square: 128 x 160
    // gets 0.25 and 0.2. The test avoids a division by zero for a picture without size.
    if (size.width > 0 && size.height > 0)
        face->setScale(kFaceMarkerSize / size.width, kFaceMarkerSize / size.height);
    face->setPosition(button->getPosition() + eng::Vec2(0, -kFaceMarkerDrop));
    addChild(face.get(), kLabelZ);
}

// The title touches the top edge, and both legends share its y. The legends are laid out from the
// right, so the outdoor one has to be made first: its width decides where the indoor one ends.
void MapLayer::setTitleLabel() {
    const eng::Size win = eng::Director::shared().getWinSize();
    auto title = makeCaption(kTitle, kTitleFontSize, lgp_purple_1, kTitleFont);
    const float y = win.height - title->getContentSize().height / 2;
    title->setPosition(win.width / 2, y);
    addChild(title.get(), kLabelZ);

    auto legend = [this, y](const char* text, const eng::Color3B& square, float rightEdge) {
        auto label = eng::Label::createWithTTF(text, kTitleFont, kTitleFontSize);
        label->setTextColor(eng::Color4B::WHITE);
        // The first letter is the square itself; tinting it alone leaves the words white.
        if (eng::Sprite* first = label->getLetter(0)) first->setColor(square);
        const float width = label->getContentSize().width;
        label->setPosition(rightEdge - width / 2, y);
        addChild(label.get(), kLabelZ);
        return label;
    };
    auto outdoor = legend(kOutdoorLegend, kOutdoorSquare, win.width - kLegendMargin);
    // On a 1280 wide screen a legend 100 wide is centred at 1264 - 50 = 1214 and starts at 1164,
    // so the indoor legend ends at 1148.
    const float outdoorLeft = outdoor->getPositionX() - outdoor->getContentSize().width / 2;
    legend(kIndoorLegend, kIndoorSquare, outdoorLeft - kLegendMargin);
}

void MapLayer::setWindowsAndDoors() {
    auto menu = menuAtOrigin();
    addChild(menu.get(), kLabelZ, "menuUtil");
    // The windows button gets y = 160 + 32 = 192 and the doors button 192 + 64 + 16 = 272; both
    // stand at x = 64 + 16 = 80.
    float y = kToggleBottom + kToggleHeight / 2;
    for (const ToggleRow& row : kToggles) {
        const char* frame = row.frame;
        auto button = makeButton(kToggleWidth, kToggleHeight, row.normal, row.pressed,
                                 [this, frame](eng::Ref*) { toggleChild(frame); });
        button->setPosition(kToggleWidth / 2 + kToggleMargin, y);
        menu->addChild(button.get());
        auto caption = makeCaption(row.caption, kToggleFontSize, row.glow, kToggleFont);
        // The caption is a child of the layer and not of the button, so it needs the button's
        // position given to it.
        caption->setPosition(button->getPosition());
        addChild(caption.get(), kLabelZ);
        y += kToggleHeight + kToggleMargin;
    }
}

void MapLayer::toggleChild(const char* frame) {
    // A sheet without the overlay has nothing to toggle.
    if (eng::Node* overlay = getChildByName(spriteName(frame))) overlay->setVisible(!overlay->isVisible());
}

// Sets the state where toggleChild flips it, so a second call with the same value changes nothing.
// A missing overlay is skipped.
void MapLayer::setChildVisible(const char* frame, bool visible) {
    if (eng::Node* overlay = getChildByName(spriteName(frame))) overlay->setVisible(visible);
}

void MapLayer::visibleWindows(bool visible) {
    setChildVisible(kWindowsFrame, visible);
}

void MapLayer::visibleDoors(bool visible) {
    setChildVisible(kDoorsFrame, visible);
}

// The alpha of the colour passed in is replaced by 255, so the blink alone dims the arrow. The
// name is what removePointer needs later.
void MapLayer::addPointer(const eng::Vec2& position, const eng::Color4B& color, const std::string& name) {
    auto pointer = eng::Label::createWithTTF("↓", kPointerFont, kPointerFontSize);
    pointer->setTextColor(eng::Color4B(color.r, color.g, color.b, 255));
    pointer->setPosition(position);
    addChild(pointer.get(), kPointerZ, name);
    auto blink = eng::Sequence::create(
        {eng::FadeOut::create(kPointerBlinkSeconds), eng::FadeIn::create(kPointerBlinkSeconds)});
    pointer->runAction(eng::RepeatForever::create(blink.get()).get());
}

void MapLayer::removePointer(const std::string& name) {
    removeChildByName(name, true);
}

void MapLayer::disableMenus() {
    // A menu that was not built is skipped; the presentation map, for one, has no "menuPlace".
    for (const char* name : {"menuPlace", "menuUtil"})
        if (auto* menu = getChildByName<eng::Menu>(name)) menu->setEnabled(false);
    // Once a move is picked the story's place has changed: closing now would drop that place's
    // lines, so the close button goes off with the other menus.
    if (_closeBtnMenu) _closeBtnMenu->setEnabled(false);
}

// Each ring is a label of its own that removes itself at the end, so rings may overlap and none
// has to be tracked.
void MapLayer::addPulse(const eng::Vec2& at) {
    auto ring = eng::Label::createWithTTF("○", kPulseFont, kPulseFontSize);
    ring->setPosition(at);
    ring->setScale(kPulseStartScale);
    addChild(ring.get(), kLabelZ);
    ring->runAction(
        eng::Sequence::create({eng::ScaleTo::create(kPulseGrowSeconds, kPulseEndScale),
                               eng::FadeOut::create(kPulseFadeSeconds), eng::RemoveSelf::create()})
            .get());
}

// Chains a pulse and a wait kPulseCount times and calls finish after the last wait, not after the
// last ring starts. With 3 pulses 0.5 s apart, for example, rings would start at 0, 0.5 and 1.0 s
// and finish would run at 1.5 s.
void MapLayer::runPick(const eng::Vec2& at, std::function<void()> finish) {
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> steps;
    for (int i = 0; i < kPulseCount; ++i) {
        steps.push_back(eng::CallFunc::create([this, at] { addPulse(at); }));
        steps.push_back(eng::DelayTime::create(kPulseInterval));
    }
    steps.push_back(eng::CallFunc::create(std::move(finish)));
    runAction(eng::Sequence::create(steps).get());
}

void MapLayer::placeBtnCallback(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    const std::string place = button->getName();
    eng::Audio::shared().playEffect(kDecideSound);
    // Done before the pulses start, so that no second pick can begin while they run.
    disableMenus();
    eng::log("place btn %s is pushed", place.c_str());

    DataManager* data = DataManager::getInstance();
    // Picking the room the story is already in just closes the map: no place is stored, no pulse
    // shows and no lines start.
    if (place == data->getPlace()) {
        callToDelegate();
        return;
    }
    // Has to follow the comparison above, which needs the old place.
    data->setPlace(place);
    // The lines as the table holds them at the tap.
    const eng::ValueMap scpMap = data->getMapSCPMap();
    // A room without an entry gives an empty list, which is handed on like a full one.
    const eng::Value* lines = scpMap.find(place);
    ScreenplayLines picked = lines ? lines->asValueVector() : ScreenplayLines();
    runPick(button->getPosition(), [this, picked] {
        // The splash goes up before the HUD hides and changes mode, and the lines start last. If
        // the scene or the HUD is not there, just its own step is skipped and the lines still
        // start.
        callToDelegate();
        if (auto* scene = eng::Director::shared().getRunningSceneAs<MultiLayerScene>())
            scene->setSplash(kBackgroundPicture);
        if (InterfaceLayer* hud = InterfaceLayer::getRunningInterfaceLayer()) {
            hud->setVisible(false);
            // The mode change removes this window at once, under the splash.
            hud->changeMode(Conversation);
        }
        TextEngine::getInstance()->initiateScreenplayWithVector(picked);
    });
}

// Unlike the move pick, this stores no place and makes no exception for the current room: each
// picked room is compared with the correct one.
void MapLayer::placeBtnCallbackJudgement(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    const std::string place = button->getName();
    eng::Audio::shared().playEffect(kDecideSound);
    disableMenus();
    eng::log("btn call back 4 judgement");
    eng::log("place btn %s is pushed", place.c_str());

    const eng::ValueMap table = DataManager::getInstance()->getMapJudgementMap();
    // A missing "CorrectPlace" reads as an empty string here; the contains test below sends that
    // case to the fallback.
    const std::string correct = stringField(table, "CorrectPlace");
    const char* key = place == correct ? "CorrectSCP" : "WrongSCP";
    const eng::Value* chosen = table.find(key);
    const eng::Value* sequence = table.find("JudgementSequence");
    ScreenplayLines lines;
    // The chosen array must not be empty, because its first entry is overwritten below.
    if (!table.contains("CorrectPlace") || !sequence || !sequence->isString() || !chosen ||
        !chosen->isVector() || chosen->asValueVector().empty()) {
        eng::log(
            "floor map judgement: expected \"CorrectPlace\", \"JudgementSequence\" and a non-empty \"%s\" "
            "array in the judgement table; only the judgement sequence is played",
            key);
        // The fallback is a list of one line; a sequence that is missing or not text makes that
        // line empty.
        lines.push_back(eng::Value(stringField(table, "JudgementSequence")));
    } else {
        lines = chosen->asValueVector();
        // The first entry of the chosen array is a slot for the sequence: with "a, b, c" in the
        // table and sequence "s", the lines played are "s, b, c".
        lines[0] = *sequence;
    }
    runPick(button->getPosition(), [this, lines] {
        eng::Audio::shared().playEffect(kCloseSound);
        // The HUD takes this window away while one of the window's own actions is still running;
        // the extra reference keeps the layer alive until the callback returns.
        eng::RefPtr<MapLayer> keep(this);
        // The window's own delegate is asked first; the running HUD steps in when the delegate is
        // not an InterfaceLayer.
        if (auto* hud = dynamic_cast<InterfaceLayer*>(getDelegate()))
            hud->removeModalMapForJudgement();
        else if (InterfaceLayer* running = InterfaceLayer::getRunningInterfaceLayer())
            running->removeModalMapForJudgement();
        TextEngine::getInstance()->initiateScreenplayWithVector(lines);
    });
}
