/*
 * Builds an examine screen from a sprite sheet and a file of records keyed by frame name, then
 * turns touches into examined areas. The mode, background name and records are set first; the
 * build then adds the pictures and, for each usable area, a hidden box with its own touch
 * listener. Moves update one inside flag per area in _detectVec, and these flags together decide
 * the pointer's colour and when the notification goes. A release over the owning area blinks its
 * box and, after a delay run on the HUD, hands its lines to TextEngine. _areas, _detectVec and the
 * box tags share one index and must change together.
 */
#include "game/hud/InvestigationLayer.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "engine/input/EventDispatcher.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/DataManager.h"

namespace {

// The code here tests for kJudgementMode alone, so a layer with another mode value behaves as an
// investigation: it shows examined marks and writes flags.
constexpr int kInvestigationMode = 0;
constexpr int kJudgementMode = 1;

constexpr const char* kDecideSound = "SE_BTN_Decide.mp3";

// The pointer: a circle and two lines through it, blue while the finger is over nothing.
struct PointerPart {
    const char* name;
    const char* blue;
    const char* red;
};
constexpr PointerPart kCircle = {"circle", "Selection_Circle_Blue.png", "Selection_Circle_Red.png"};
constexpr PointerPart kLineHorizontal = {"lineHorizontal", "Selection_Line_Horizontal_Blue.png",
                                         "Selection_Line_Horizontal_Red.png"};
constexpr PointerPart kLineVertical = {"lineVertical", "Selection_Line_Vertical_Blue.png",
                                       "Selection_Line_Vertical_Red.png"};
constexpr float kPulseScale = 1.5f;
// One pulse is two of these halves, 0.4 s in all: up to 1.5, then back to 1.0.
constexpr float kPulseHalfSeconds = 0.2f;

// Z order inside the layer.
constexpr int kBackgroundZ = 0;
// Boxes lie above all pictures of the sheet, so a lit box covers its area. The pointer, the
// notification bar and the hint share the top level, above the boxes.
constexpr int kAreaPictureZ = 1;
constexpr int kBoxZ = 3;
constexpr int kPointerZ = 4;

// 196 of 255 is about 77 percent: the white box lights the area while the picture still shows
// through.
constexpr uint8_t kBoxOpacity = 196;
constexpr float kBlinkSeconds = 0.3f;
// Three blinks in 0.3 s take 0.1 s each. The total equals kExamineDelaySeconds, so the blinking
// ends about when the lines start; a change to one calls for a change to the other.
constexpr int kBlinkTimes = 3;

// The notification bar hangs 16 below the top edge; the hint stands 16 above the bottom edge.
constexpr const char* kNotificationFont = "FONTS/AozoraMinchoMedium.ttf";
constexpr float kNotificationSize = 48;
constexpr const char* kHintFont = "FONTS/AozoraMinchoRegular.ttf";
constexpr float kHintSize = 32;
constexpr int kOutlineSize = 4;
constexpr float kEdgeMargin = 16;
constexpr const char* kHintText = "画面をタッチしたまま移動、気になるところで指を離して下さい。";
constexpr float kHintShowSeconds = 2.0f;
constexpr float kHintFadeSeconds = 1.0f;

// Sheet rectangles are measured in the 1280 x 720 picture from its top-left corner.
constexpr float kPictureHeight = 720;

eng::EventDispatcher& events() {
    return eng::Director::shared().getEventDispatcher();
}

eng::RefPtr<eng::Label> outlinedLabel(const std::string& text, const char* font, float size) {
    auto label = eng::Label::createWithTTF(text, font, size);
    label->setTextColor(eng::Color4B::WHITE);
    label->enableOutline(eng::Color4B::BLACK, kOutlineSize);
    return label;
}

}  // namespace

// --- creation ---

eng::RefPtr<InvestigationLayer> InvestigationLayer::createInvLayer(std::string sheet, std::string areaFile,
                                                                   std::string bgFrameName) {
    // The flag file has to be ready before the build, because setSeparatedSprites2 ends by reading
    // the flag of each area.
    DataManager::getInstance()->prepareInvFlagFile(sheet);
    auto layer = create();
    if (!layer) return nullptr;
    // The mode, the background name and the records go in before setSeparatedSprites2, which needs
    // all three: the name picks the frame that gets no box, the records fill the areas, and the
    // mode decides whether flags are read.
    layer->setInvMode(kInvestigationMode);
    layer->setbgFrameName(std::move(bgFrameName));
    layer->_invSCPMap = eng::FileUtils::shared().getValueMapFromFile(areaFile);
    layer->setSeparatedSprites2(sheet);
    return layer;
}

eng::RefPtr<InvestigationLayer> InvestigationLayer::createInvLayerForJudgement(std::string sheet,
                                                                               std::string areaFile,
                                                                               std::string bgFrameName) {
    // The same build without prepareInvFlagFile: in this mode refreshExaminedFlags returns at once
    // and examine leaves the flags alone.
    auto layer = create();
    if (!layer) return nullptr;
    layer->setInvMode(kJudgementMode);
    layer->setbgFrameName(std::move(bgFrameName));
    layer->_invSCPMap = eng::FileUtils::shared().getValueMapFromFile(areaFile);
    layer->setSeparatedSprites2(sheet);
    return layer;
}

// The factories fill in the sheet, mode and records only after create(), so this sets up just the
// parts that need no data.
bool InvestigationLayer::init() {
    if (!eng::Layer::init()) return false;
    _visibleSize = eng::Director::shared().getWinSize();
    _centerPos = eng::Vec2(_visibleSize.width / 2, _visibleSize.height / 2);
    _detectVec.clear();
    prepareResponses();
    prepareEventListener();
    prepareNotificationBar();
    return true;
}

// Makes the pointer sprites blue and hidden. _pointerRed is set to false to match:
// setPointerPictures compares against it and would skip a needed change if the two disagreed.
void InvestigationLayer::prepareResponses() {
    auto make = [this](const PointerPart& part) {
        auto sprite = eng::Sprite::create(part.blue);
        sprite->setName(part.name);
        sprite->setPosition(_centerPos);
        sprite->setVisible(false);
        addChild(sprite.get(), kPointerZ);
        // The layer holds the sprite as its child, so the plain pointer stays good after the local
        // reference is gone.
        return sprite.get();
    };
    _circle = make(kCircle);
    _lineHorizontal = make(kLineHorizontal);
    _lineVertical = make(kLineVertical);
    _pointerRed = false;
}

// The layer's own listener just moves and shows the pointer; examining is left to the listeners of
// the areas.
void InvestigationLayer::prepareEventListener() {
    auto listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch) {
        traceTouchesMove(toLayer(touch));
        makeVisibleResponses(true);
        // One pulse at a time, also when a second finger comes down.
        _circle->stopActionByTag(kCircleAnimateTag);
        _circle->runAction(getCircleAnimate().get());
        return true;
    };
    listener->onTouchMoved = [this](eng::Touch* touch) { traceTouchesMove(toLayer(touch)); };
    // Ended and cancelled touches share this step. The circle keeps the scale at which the pulse
    // stopped, and the next pulse starts from there.
    auto release = [this](eng::Touch*) {
        _circle->stopActionByTag(kCircleAnimateTag);
        makeVisibleResponses(false);
    };
    listener->onTouchEnded = release;
    listener->onTouchCancelled = release;
    events().addListenerWithSceneGraphPriority(listener.get(), this);
}

void InvestigationLayer::prepareNotificationBar() {
    // The placeholder serves to measure the height of a line; the real text comes later from
    // areaTouchMoved. For a height of 60 on a 720 high screen the centre is at 720 - 30 - 16 =
    // 674, which puts the top edge at 704.
    auto bar = outlinedLabel("AAAAA", kNotificationFont, kNotificationSize);
    const float height = bar->getContentSize().height;
    bar->setPosition(_visibleSize.width / 2, _visibleSize.height - height / 2 - kEdgeMargin);
    bar->setVisible(false);
    addChild(bar.get(), kPointerZ);
    _notificationBar = bar.get();
}

eng::RefPtr<eng::Action> InvestigationLayer::getCircleAnimate() {
    auto pulse = eng::Sequence::create({eng::ScaleTo::create(kPulseHalfSeconds, kPulseScale).get(),
                                        eng::ScaleTo::create(kPulseHalfSeconds, 1.0f).get()});
    eng::RefPtr<eng::Action> forever = eng::RepeatForever::create(pulse.get());
    // The tag lets the touch handlers stop the pulse without keeping a pointer to the action.
    forever->setTag(kCircleAnimateTag);
    return forever;
}

// Takes the centre in sheet coordinates, then flips y, because screen y grows upwards. A rectangle
// at (100, 200) of size 300 x 40 gives x = 100 + 150 = 250 and y = 720 - (200 + 20) = 500.
eng::Vec2 InvestigationLayer::getConvertedPositionFromSpriteRect(const eng::Rect& rect) {
    return eng::Vec2(rect.origin.x + rect.size.width / 2,
                     kPictureHeight - (rect.origin.y + rect.size.height / 2));
}

// --- the picture and its areas ---

void InvestigationLayer::setSeparatedSprites2(const std::string& sheet) {
    // Kept for later: examine saves and reloads the flags under this name.
    _sheetFile = sheet;
    // The sheet is read in two forms: the cache lets sprites be made by frame name, and the value
    // map below gives the rectangles.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
    const eng::ValueMap sheetMap = eng::FileUtils::shared().getValueMapFromFile(sheet);
    const eng::ValueMap& frames = sheetMap.at("frames").asValueMap();
    eng::log("_bgFrameName = %s", _bgFrameName.c_str());
    if (frames.empty())
        eng::log("investigation layer: expected a \"frames\" dictionary in %s, found none; no areas",
                 sheet.c_str());

    // The next free area index. It grows just when addArea succeeds: with the background, a bad
    // frame and a good frame in that order, the good one gets 0, which is also its place in
    // _areas.
    int count = 0;
    for (const auto& [frameName, frame] : frames) {
        eng::log("Investigation separated frames : kv.first = %s", frameName.c_str());
        auto sprite = eng::Sprite::createWithSpriteFrameName(frameName);
        // Pictures all sit at the screen centre; where an area lies on the screen is worked out
        // from its rectangle when its box is made.
        sprite->setPosition(_centerPos);
        sprite->setName(frameName);
        const bool background = frameName == _bgFrameName;
        addChild(sprite.get(), background ? kBackgroundZ : kAreaPictureZ);
        // Entered before addArea can refuse the frame, so that the picture of a left-out area can
        // still be removed by name.
        _pictures[frameName] = sprite.get();
        if (background) continue;
        if (addArea(sheet, frameName, frame, count)) ++count;
    }
    _frameProperties.clear();
    // Comes after the loop, since it fills in the examined field of the finished areas.
    refreshExaminedFlags();
    addHintLabel();
}

// Checks come first and additions after: each refusal returns before _detectVec, _areas or the
// layer's children change, so a bad frame leaves no half-made area and its index goes to the next
// one.
bool InvestigationLayer::addArea(const std::string& sheet, const std::string& frameName,
                                 const eng::Value& frame, int index) {
    _frameProperties = frame.asValueMap();
    std::string rectText;
    // Either key holds the rectangle as text; "sourceColorRect" wins when a frame has both.
    if (const eng::Value* source = _frameProperties.find("sourceColorRect")) {
        eng::log("old sprite sheet");
        rectText = source->asString();
    } else if (const eng::Value* texture = _frameProperties.find("textureRect")) {
        eng::log("! new sprite sheet need to remake v2 sprite sheet ");
        rectText = texture->asString();
    } else {
        eng::log(
            "investigation layer: expected \"sourceColorRect\" or \"textureRect\" in frame \"%s\" of %s, "
            "found neither; the area is left out",
            frameName.c_str(), sheet.c_str());
        return false;
    }
    eng::log("sp_rect_str = %s", rectText.c_str());
    const eng::Rect rect = eng::PropertyList::rectFromString(rectText);
    if (rect.size.width <= 0 || rect.size.height <= 0) {
        eng::log(
            "investigation layer: expected a rectangle with an area in frame \"%s\" of %s, found \"%s\"; "
            "the area is left out",
            frameName.c_str(), sheet.c_str(), rectText.c_str());
        return false;
    }
    const eng::Value& record = _invSCPMap.at(frameName);
    const eng::ValueMap& fields = record.asValueMap();
    const eng::Value* notification = fields.find("notification");
    const eng::Value* script = fields.find("script");
    // "secondSCP" is optional and so is not tested here; examine falls back to "script" without
    // it.
    if (!record.isMap() || !notification || !script || !script->isVector()) {
        eng::log(
            "investigation layer: expected a record with \"notification\" and a \"script\" array for "
            "frame \"%s\" of %s, found %s; the area is left out",
            frameName.c_str(), sheet.c_str(), record.isMap() ? "an incomplete record" : "none");
        return false;
    }

    auto box = eng::LayerColor::create(eng::Color4B::WHITE, rect.size.width, rect.size.height);
    // Placed by its centre, like the sprites.
    box->setIgnoreAnchorPointForPosition(false);
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(getConvertedPositionFromSpriteRect(rect));
    box->setOpacity(kBoxOpacity);
    box->setVisible(false);
    box->setName("box_" + frameName);
    // Grows together with _areas below. The index passed in has to equal the size before this
    // push, or the handlers would set another area's flag.
    _detectVec.push_back(false);
    eng::log("count = %d", index);
    // indexOfBox reads the area index back from this tag. The listeners capture the box and not
    // the index, because removeArea moves later indices down.
    box->setTag(index);
    addChild(box.get(), kBoxZ);

    Area area;
    area.frameName = frameName;
    area.box = box.get();
    area.notification = notification->asString();
    // Joined once here, so that a move over the area just picks one of two ready strings.
    area.examinedNotification = std::string(kExaminedPrefix) + area.notification;
    _areas.push_back(std::move(area));

    // Every area hears every touch, before the layer's own listener, and passes it on.
    eng::Node* node = box.get();
    auto listener = eng::TouchListener::create();
    listener->setSwallowTouches(false);
    // Returning true keeps the rest of this touch coming even when it began outside the box;
    // otherwise a finger could not be dragged onto the area.
    listener->onTouchBegan = [this, node](eng::Touch* touch) {
        areaTouchBegan(node, toLayer(touch));
        return true;
    };
    listener->onTouchMoved = [this, node](eng::Touch* touch) { areaTouchMoved(node, toLayer(touch)); };
    listener->onTouchCancelled = [this, node](eng::Touch*) { areaTouchCancelled(node); };
    listener->onTouchEnded = [this, node](eng::Touch* touch) { areaTouchEnded(node, toLayer(touch)); };
    // Bound to the box as its target, so that one area can be paused without the others.
    events().addListenerWithSceneGraphPriority(listener.get(), node);
    return true;
}

// Shows for 2 s, fades for 1 s and then removes itself, so the layer keeps no pointer to it.
void InvestigationLayer::addHintLabel() {
    auto hint = outlinedLabel(kHintText, kHintFont, kHintSize);
    hint->setPosition(_visibleSize.width / 2, hint->getContentSize().height / 2 + kEdgeMargin);
    addChild(hint.get(), kPointerZ);
    hint->runAction(
        eng::Sequence::create({eng::DelayTime::create(kHintShowSeconds).get(),
                               eng::FadeOut::create(kHintFadeSeconds).get(), eng::RemoveSelf::create().get()})
            .get());
}

// Copies the flags into the areas, so that a drag need not ask DataManager on each move. It runs
// after the build and when the layer appears again; in between, examine updates the copy of its
// own area.
void InvestigationLayer::refreshExaminedFlags() {
    if (_invMode == kJudgementMode) return;
    const eng::ValueMap flags = DataManager::getInstance()->getInvFlagMap();
    // A frame the flag file does not hold has not been examined yet.
    for (Area& area : _areas) area.examined = flags.at(area.frameName).asBool();
}

// --- the pointer ---

eng::Vec2 InvestigationLayer::toLayer(const eng::Touch* touch) const {
    // The bounds of the boxes are in the layer's coordinates, so a touch is brought there before
    // it is compared with them.
    return convertToNodeSpace(touch->getLocation());
}

// The circle follows both axes, the horizontal line just y and the vertical line just x, so the
// lines stay centred on the screen and cross at the finger.
void InvestigationLayer::traceTouchesMove(eng::Vec2 p) {
    _circle->setPosition(p);
    _lineHorizontal->setPosition(_visibleSize.width / 2, p.y);
    _lineVertical->setPosition(p.x, _visibleSize.height / 2);
}

void InvestigationLayer::makeVisibleResponses(bool visible) {
    _circle->setVisible(visible);
    _lineHorizontal->setVisible(visible);
    _lineVertical->setVisible(visible);
}

void InvestigationLayer::setPointerPictures(bool red) {
    // Only on a change: a drag over one area must not reload the pictures on every move. The names
    // are made once, so that a drag across areas touches no heap.
    if (red == _pointerRed) return;
    _pointerRed = red;
    static const std::string names[2][3] = {
        {kCircle.blue, kLineHorizontal.blue, kLineVertical.blue},
        {kCircle.red, kLineHorizontal.red, kLineVertical.red},
    };
    const std::string* picked = names[red ? 1 : 0];
    _circle->setTexture(picked[0]);
    _lineHorizontal->setTexture(picked[1]);
    _lineVertical->setTexture(picked[2]);
}

// One flag is enough for red. When the finger goes from area 0 to area 1 and area 0 hears the move
// first, no flag is set for a moment and the bar hides, then area 1 brings both back. In the other
// order flag 1 is already set and nothing flickers.
void InvestigationLayer::checkResponseState() {
    if (_detectVec.empty()) return;
    for (bool inside : _detectVec) {
        if (inside) {
            setPointerPictures(true);
            return;
        }
    }
    setPointerPictures(false);
    _notificationBar->setVisible(false);
}

// --- touches of the areas ---

int InvestigationLayer::indexOfBox(const eng::Node* box) const {
    // Comparing the pointer matters as well as the range: a removed box keeps its old tag, which
    // may by then belong to the area that moved down into its place. Such a box gives -1 and the
    // handlers do nothing.
    const int index = box->getTag();
    if (index < 0 || static_cast<size_t>(index) >= _areas.size() || _areas[index].box != box) return -1;
    return index;
}

// Walks in index order and stops at the first hit: if boxes 1 and 3 both contain p, the answer is
// 1.
int InvestigationLayer::areaAt(eng::Vec2 p) const {
    for (size_t i = 0; i < _areas.size(); ++i)
        if (_areas[i].box->getBoundingBox().containsPoint(p)) return static_cast<int>(i);
    return -1;
}

void InvestigationLayer::areaTouchBegan(eng::Node* box, eng::Vec2 p) {
    const int index = indexOfBox(box);
    if (index < 0) return;
    _detectVec[index] = box->getBoundingBox().containsPoint(p);
}

void InvestigationLayer::areaTouchMoved(eng::Node* box, eng::Vec2 p) {
    const int index = indexOfBox(box);
    if (index < 0) return;
    if (box->getBoundingBox().containsPoint(p)) {
        // Set for a covered area too: the flag says that the finger is inside the box, not that
        // the area owns the point, and the pointer is red either way.
        _detectVec[index] = true;
        if (areaAt(p) == index) {
            const Area& area = _areas[index];
            box->setVisible(true);
            const bool examined = _invMode != kJudgementMode && area.examined;
            _notificationBar->setString(examined ? area.examinedNotification : area.notification);
            _notificationBar->setVisible(true);
        } else {
            // An area earlier in the sheet lies over this point and takes it.
            box->setVisible(false);
        }
    } else {
        // The notification is not hidden here, because another area may just have put its own text
        // there. checkResponseState hides it when no flag is left.
        _detectVec[index] = false;
        box->setVisible(false);
    }
    checkResponseState();
}

void InvestigationLayer::areaTouchCancelled(eng::Node* box) {
    const int index = indexOfBox(box);
    if (index < 0) return;
    _notificationBar->setVisible(false);
    _detectVec[index] = false;
}

void InvestigationLayer::areaTouchEnded(eng::Node* box, eng::Vec2 p) {
    const int index = indexOfBox(box);
    if (index < 0) return;
    eng::log("on touch ended");
    _notificationBar->setVisible(false);
    _detectVec[index] = false;
    // The release point decides, not the path: a finger dragged in from elsewhere examines the
    // area where it lifts, and so does a tap without a move. A covered area stops here, as areaAt
    // names the one above it.
    if (!box->getBoundingBox().containsPoint(p) || areaAt(p) != index) return;
    // One examination at a time: its lines are on their way.
    if (_examinationPending) return;
    examine(static_cast<size_t>(index));
}

void InvestigationLayer::examine(size_t index) {
    Area& area = _areas[index];
    // Keeps this box from being examined again while it blinks and its lines play; appearInvLayer
    // wakes it.
    events().pauseListenersForTarget(area.box);
    eng::log("containsPoint");
    eng::Audio::shared().playEffect(kDecideSound, false, 1.0f, 0.0f, 1.0f);
    area.box->runAction(eng::Blink::create(kBlinkSeconds, kBlinkTimes).get());

    const eng::ValueMap& record = _invSCPMap.at(area.frameName).asValueMap();
    // A copy, because "secondSCP" may replace it below and the delayed step then takes it over.
    ScreenplayLines lines = record.at("script").asValueVector();
    if (_invMode == kJudgementMode) {
        eng::log("Judgement");
        for (const eng::Value& line : lines) eng::log("scpVec each : %s", line.asString().c_str());
    } else {
        DataManager* data = DataManager::getInstance();
        // Read before the update below. Afterwards the flag would be true on the first visit too,
        // and "secondSCP" would play straight away.
        const bool wasExamined = data->getInvFlagMap().at(area.frameName).asBool();
        if (!wasExamined) {
            // Written at the release, before the lines start.
            data->updateCurrentInvFlag(area.frameName, true);
            data->saveInvFlagMap(_sheetFile);
            data->loadInvFlagMap(_sheetFile);
        }
        // Keeps the area's copy in step with the game state, so its notification carries the
        // prefix without waiting for a refresh.
        area.examined = true;
        if (const eng::Value* second = record.find("secondSCP"); second && wasExamined) {
            if (second->isVector())
                lines = second->asValueVector();
            else
                eng::log(
                    "investigation layer: expected an array under \"secondSCP\" of \"%s\"; \"script\" played",
                    area.frameName.c_str());
        }
    }

    auto* hud = dynamic_cast<InterfaceLayer*>(getParent());
    if (!hud) {
        eng::log("investigation layer: an examined area's lines found the layer out of its HUD; not played");
        // Returns before _examinationPending is set, so the other areas can still be examined.
        return;
    }
    // The wait runs on the HUD, not on this layer: the lines still play when the layer leaves the
    // HUD meanwhile (a mode change, its removal, a new picture), and go with the HUD should the
    // scene itself go. The step keeps the layer alive until it has run.
    _examinationPending = true;
    eng::RefPtr<InvestigationLayer> keep(this);
    auto handOver = eng::CallFunc::create([keep, hud, lines = std::move(lines)] {
        keep->_examinationPending = false;
        handOverLines(hud, lines);
    });
    eng::Director::shared().getActionManager().addAction(
        eng::Sequence::create({eng::DelayTime::create(kExamineDelaySeconds).get(), handOver.get()}).get(),
        hud, false);
}

// Takes the HUD as an argument and uses no member, because the examined layer may have left the
// HUD when the delay ends. The lines start last, once any mode change is done.
void InvestigationLayer::handOverLines(InterfaceLayer* hud, const ScreenplayLines& lines) {
    hud->visibleInvestigationlayer(false);
    // From ChooseAction the lines need a message box; the mode change removes the layer.
    if (hud->getInterfaceMode() == ChooseAction) hud->changeMode(Conversation);
    TextEngine::getInstance()->initiateScreenplayWithVector(lines);
}

// Hands over at once: no delay, no blink and no flag written.
void InvestigationLayer::playScript(ScreenplayLines lines) {
    auto* hud = dynamic_cast<InterfaceLayer*>(getParent());
    if (!hud) {
        eng::log("investigation layer: an examined area's lines found the layer out of its HUD; not played");
        return;
    }
    handOverLines(hud, lines);
}

// --- showing, hiding, removing ---

void InvestigationLayer::setListenersPaused(bool paused) {
    auto& dispatcher = events();
    auto apply = [&](const eng::Node* node) {
        if (paused)
            dispatcher.pauseListenersForTarget(node);
        else
            dispatcher.resumeListenersForTarget(node);
    };
    // The layer and each box are separate listener targets, so all of them have to be switched.
    apply(this);
    for (const Area& area : _areas) apply(area.box);
}

void InvestigationLayer::hideInvLayer() {
    setVisible(false);
    setListenersPaused(true);
}

void InvestigationLayer::appearInvLayer() {
    setVisible(true);
    setListenersPaused(false);
    // The screenplay may have changed the flags while the layer was hidden.
    refreshExaminedFlags();
}

int InvestigationLayer::indexOfArea(const std::string& frameName) const {
    for (size_t i = 0; i < _areas.size(); ++i)
        if (_areas[i].frameName == frameName) return static_cast<int>(i);
    return -1;
}

void InvestigationLayer::removeArea(const std::string& frameName) {
    // Only what the sheet made goes: the pointer, the notification bar, the boxes and the hint are
    // the layer's own and are still used, whatever their names.
    const auto picture = _pictures.find(frameName);
    if (picture == _pictures.end()) {
        eng::log(
            "investigation layer: expected the name of a frame of %s to remove, found \"%s\"; "
            "nothing removed",
            _sheetFile.c_str(), frameName.c_str());
        return;
    }
    removeChild(picture->second, true);
    _pictures.erase(picture);
    const int index = indexOfArea(frameName);
    // The background, or an area left out for bad data: it had its picture only.
    if (index < 0) return;
    eng::log("before erase : _detectVec.size() = %lu", static_cast<unsigned long>(_detectVec.size()));
    // Fetched before the erase, after which _areas[index] is the next area or past the end.
    eng::Node* box = _areas[index].box;
    _detectVec.erase(_detectVec.begin() + index);
    _areas.erase(_areas.begin() + index);
    // Closes the gap in the tags: taking area 1 out of 0, 1, 2, 3 turns tag 2 into 1 and 3 into 2,
    // in step with the shifted entries of _areas and _detectVec.
    for (Area& area : _areas)
        if (area.box->getTag() > index) area.box->setTag(area.box->getTag() - 1);
    eng::log("after erase : _detectVec.size() = %lu", static_cast<unsigned long>(_detectVec.size()));
    removeChild(box, true);
}
