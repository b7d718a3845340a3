/*
 * Builds each cut from screen-centred frame pictures laid over one another and animates them frame
 * by frame. nextCut() takes the cut at currentCut from cutTable, runs it and moves the index on;
 * nothing here advances on a timer. The cuts share the layer's child list, where later pictures
 * cover earlier ones, and cuts 2 and 3 find their pictures there by the names cut 1 gave them.
 * Cuts 4 and 5 both clear, build, flash and then play the sound.
 */
#include "game/stage/EventLayerZavedaMurder.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kShowerBackground = "bg_shower";
constexpr const char* kShowerFigure = "zaveda_shower";
constexpr const char* kNoticeSound = "SE_Tessarine.mp3";
constexpr const char* kFlashSound = "SE_Black_BG_Instant.mp3";
// The still time between the glances of cut 3.
constexpr float kNoticePauseSeconds = 1.0f;

// "<prefix><i><suffix>" for i = 1 .. count.
std::vector<std::string> numberedFrames(const std::string& prefix, int count, const std::string& suffix) {
    // The number is not padded, so the prefix carries the zero: "mist0" with count 3 gives
    // mist01.png to mist03.png, but a tenth frame would become mist010.png.
    std::vector<std::string> frames;
    for (int i = 1; i <= count; ++i) frames.push_back(prefix + std::to_string(i) + suffix);
    return frames;
}

// One bare pass, which cut 3 can string into a sequence with pauses; getAnimateAction() returns
// its pass already wrapped in a repeat.
eng::RefPtr<eng::Animate> framesOnce(const std::vector<std::string>& frames) {
    eng::RefPtr<eng::Animation> animation = eng::Animation::create();
    animation->setDelayPerUnit(EventLayerZavedaMurder::kFrameSeconds);
    for (const std::string& frame : frames) animation->addSpriteFrameWithName(frame);
    return eng::Animate::create(animation);
}

}  // namespace

// Array order is play order. Raising kCutCount without adding an entry would leave a null member
// pointer for nextCut() to call.
const EventLayerZavedaMurder::Cut EventLayerZavedaMurder::cutTable[kCutCount] = {
    &EventLayerZavedaMurder::cut1_ZavedaShower, &EventLayerZavedaMurder::cut2_ShadowAppear,
    &EventLayerZavedaMurder::cut3_ZavedaNotice, &EventLayerZavedaMurder::cut4_KillerAppear,
    &EventLayerZavedaMurder::cut5_ZavedaPanic,
};

bool EventLayerZavedaMurder::init() {
    if (!eng::Layer::init()) return false;
    currentCut = 0;
    return true;
}

void EventLayerZavedaMurder::nextCut() {
    eng::log("next cut");
    // Valid indexes are 0 to 4. After the fifth cut currentCut stays at 5, so each further call
    // logs cut 6 and returns.
    if (currentCut < 0 || currentCut >= kCutCount) {
        eng::log("EventLayerZavedaMurder: expected a cut of 1 to %d, found cut %d; nothing played", kCutCount,
                 currentCut + 1);
        return;
    }
    // Taken out of the table first: GCC's bounds sanitizer misreads a member call made straight
    // through an indexed table.
    const auto cut = cutTable[currentCut];
    (this->*cut)();
    // Moved on only after the cut has run: inside a cut, getCurrentCut() still gives that cut's
    // own index.
    ++currentCut;
}

eng::RefPtr<eng::Action> EventLayerZavedaMurder::getAnimateAction(const std::vector<std::string>& frames,
                                                                  float delay, int loops) {
    eng::RefPtr<eng::Animation> animation = eng::Animation::create();
    animation->setDelayPerUnit(delay);
    for (const std::string& frame : frames) animation->addSpriteFrameWithName(frame);
    eng::RefPtr<eng::Animate> animate = eng::Animate::create(animation);
    // Every negative count loops for ever, not just -1. The test has to come before the cast,
    // which would turn -1 into a huge round count.
    if (loops < 0) return eng::RepeatForever::create(animate);
    return eng::Repeat::create(animate, unsigned(loops));
}

eng::Node* EventLayerZavedaMurder::addPicture(const std::string& frame, const char* name) {
    eng::RefPtr<eng::Sprite> picture = eng::Sprite::createWithSpriteFrameName(frame);
    const eng::Size screen = eng::Director::shared().getWinSize();
    picture->setPosition(screen.width / 2, screen.height / 2);
    if (name)
        addChild(picture, 0, name);
    else
        addChild(picture);
    return picture;
}

// Leaves currentCut and the layer's own actions alone, so a shake started by flashWhite() is not
// stopped here.
void EventLayerZavedaMurder::clearCut() {
    for (const eng::RefPtr<eng::Node>& child : getChildren()) child->stopAllActions();
    removeAllChildren(true);
}

void EventLayerZavedaMurder::cut1_ZavedaShower() {
    addPicture("background01.png", kShowerBackground);
    addPicture("zaveda1.png", kShowerFigure);
    addPicture("mist01.png")
        ->runAction(getAnimateAction(numberedFrames("mist0", 3, ".png"), kFrameSeconds, -1));
    addPicture("shower01.png")
        ->runAction(getAnimateAction(numberedFrames("shower0", 3, ".png"), kFrameSeconds, -1));
}

// Runs four frames once, 0.4 s in all, on the picture already in place, so the figure, mist and
// shower stay above it. Without that picture nothing plays, yet nextCut() still counts the cut.
void EventLayerZavedaMurder::cut2_ShadowAppear() {
    if (eng::Node* background = getChildByName(kShowerBackground))
        background->runAction(getAnimateAction(numberedFrames("background0", 4, ".png"), kFrameSeconds, 1));
}

void EventLayerZavedaMurder::cut3_ZavedaNotice() {
    if (eng::Node* figure = getChildByName(kShowerFigure)) {
        const std::vector<std::string> glance = numberedFrames("zaveda", 3, ".png");
        // One round is two glances of 0.3 s, a 1 s pause, a third glance and another pause, 2.9 s
        // in all, repeated until cut 4 clears the layer. The temporaries live until the whole
        // statement ends, which keeps the get() pointers valid.
        figure->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {framesOnce(glance).get(), framesOnce(glance).get(),
             eng::DelayTime::create(kNoticePauseSeconds).get(), framesOnce(glance).get(),
             eng::DelayTime::create(kNoticePauseSeconds).get()})));
    }
    eng::Audio::shared().playEffect(kNoticeSound);
}

void EventLayerZavedaMurder::cut4_KillerAppear() {
    clearCut();
    addPicture("killer_background.png");
    addPicture("killer_mist_1.png")
        ->runAction(getAnimateAction(numberedFrames("killer_mist_", 3, ".png"), kFrameSeconds, -1));
    // Has to follow the pictures: the white is added on top, so it hides the change of scene
    // before it fades.
    flashWhite();
    eng::Audio::shared().playEffect(kFlashSound);
}

void EventLayerZavedaMurder::cut5_ZavedaPanic() {
    clearCut();
    addPicture("Zaveda_panic_background.png");
    addPicture("Zaveda_panic_character.png");
    addPicture("Zaveda_panic_mist01.png")
        ->runAction(getAnimateAction(numberedFrames("Zaveda_panic_mist0", 3, ".png"), kFrameSeconds, -1));
    addPicture("Zaveda_panic_shower01.png")
        ->runAction(getAnimateAction(numberedFrames("Zaveda_panic_shower0", 3, ".png"), kFrameSeconds, -1));
    flashWhite();
    eng::Audio::shared().playEffect(kFlashSound);
}

void EventLayerZavedaMurder::flashWhite() {
    const eng::Size screen = eng::Director::shared().getWinSize();
    eng::RefPtr<eng::LayerColor> white =
        eng::LayerColor::create(eng::Color4B::WHITE, screen.width, screen.height);
    // The anchor must count and sit in the middle, or the screen-centre position would not make
    // the white cover the screen.
    white->setIgnoreAnchorPointForPosition(false);
    white->setAnchorPoint({0.5f, 0.5f});
    white->setPosition(screen.width / 2, screen.height / 2);
    addChild(white);
    white->runAction(eng::FadeOut::create(kFlashFadeSeconds));
    // The shake runs on the global action manager so that it does not depend on the layer's own
    // pause state.
    eng::RefPtr<eng::Action> shake =
        eng::Sequence::create({eng::MoveBy::create(kShakeStepSeconds, {kShakeStep, 0}).get(),
                               eng::MoveBy::create(kShakeStepSeconds, {-kShakeStep, 0}).get(),
                               eng::MoveBy::create(kShakeStepSeconds, {0, kShakeStep}).get(),
                               eng::MoveBy::create(kShakeStepSeconds, {0, -kShakeStep}).get()});
    // The target is the layer, so pictures and white shake together. The moves cancel out, 16
    // right and back, then 16 up and back, in 0.2 s.
    eng::Director::shared().getActionManager().addAction(shake.get(), this, false);
}
