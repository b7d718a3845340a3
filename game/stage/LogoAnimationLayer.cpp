/*
 * Plays short title animations over a scene, each built from labels and sprites added to this
 * layer and driven by timed action sequences. Three of them also move the whole running scene: two
 * through shakeSceneThenClear(), which plays the sound and empties the layer at the end, and
 * startQED() through its own bounce. startFukidashi() and startTessarine() use only their own
 * nodes, which remove themselves. The parts of an animation are not linked to each other, so
 * sounds, shakes and landings meet only because their durations add up; a change to one time
 * usually needs a change to another.
 */
#include "game/stage/LogoAnimationLayer.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/SideView.h"
#include "game/state/ColorManager.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kCombineSound = "iainuki1.mp3";
constexpr const char* kQEDSound = "SE_QED.mp3";
constexpr const char* kSurpriseSound = "SE_Tessarine.mp3";
constexpr const char* kMaleAttackVoice = "Voice_Dare_Attack.mp3";
constexpr const char* kFemaleAttackVoice = "Voice_Zefina_Attack.mp3";
constexpr const char* kDeliberationText = "審議";
constexpr const char* kSurpriseText = "!?";
constexpr const char* kWhitePicture = "white.png";
constexpr const char* kBalloonPicture = "fukidashi_720.png";

constexpr int kTitleOutline = 2;
constexpr int kBalloonOutline = 4;
const eng::Size kShadowOffset(2, -2);
constexpr float kFlashHalfSeconds = 0.1f;
constexpr float kSlamSeconds = 0.2f;

// The shake of the whole running scene: six moves of 0.1 s that end where they began.
const eng::Vec2 kShakeSteps[] = {{0, 8}, {0, -16}, {-8, 0}, {16, 0}, {0, 8}, {-8, 0}};
// Applies to each of the six moves, so a shake lasts 0.6 s. The offsets run through (0, 8), (0,
// -8), (-8, -8), (8, -8) and (8, 0) back to (0, 0).
constexpr float kShakeStepSeconds = 0.1f;

// Q.E.D.: the letters stand 160 apart; each sequence's waits before and after its landing.
constexpr float kQEDLetterGap = 160;
struct QEDLetterRow {
    const char* text;
    float dx;
    float waitBefore;
    float dropSeconds;
    float waitAfter;
};
// Landing times are waitBefore plus dropSeconds: 0.1, 0.8 and 1.4 s. With waitAfter added, the
// fades begin at 1.7, 1.8 and 1.8 s, so the three letters leave almost together and are gone by
// 2.0 s.
constexpr QEDLetterRow kQEDLetters[] = {
    {"Q.", -kQEDLetterGap, 0.0f, 0.1f, 1.6f},
    {"E.", 0, 0.6f, 0.2f, 1.0f},
    {"D.", kQEDLetterGap, 1.2f, 0.2f, 0.4f},
};
constexpr float kQEDFadeSeconds = 0.2f;
constexpr unsigned kQEDBeats = 3;
// With the two flash halves of 0.1 s this makes a beat of 0.6 s, the same length as one round of
// the scene's bounce in startQED(). Both must stay equal or flashes and bounces drift apart.
constexpr float kQEDFlashGap = 0.4f;
constexpr float kQEDBounceDelay = 0.2f;
constexpr float kQEDBounce = 8;

eng::Size visibleSize() {
    return eng::Director::shared().getWinSize();
}

void playSound(const std::string& file) {
    eng::Audio::shared().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

eng::RefPtr<eng::CallFunc> soundAction(const std::string& file) {
    // The name is captured by value because the sound plays later, when the caller's string may be
    // gone.
    return eng::CallFunc::create([file] { playSound(file); });
}

eng::RefPtr<eng::Label> titleLabel(const std::string& text, const char* font, bool shadow) {
    eng::RefPtr<eng::Label> label = eng::Label::createWithTTF(text, font, LogoAnimationLayer::kTitleFontSize);
    label->setTextColor(ColorManager::getInstance()->getColor(YELLOW));
    label->enableOutline(eng::Color4B::BLACK, kTitleOutline);
    if (shadow) label->enableShadow(eng::Color4B::BLACK, kShadowOffset);
    return label;
}

// Builds new actions on every call, so no two running shakes share an action object.
std::vector<eng::RefPtr<eng::FiniteTimeAction>> shakeSteps() {
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> steps;
    for (const eng::Vec2& step : kShakeSteps) steps.push_back(eng::MoveBy::create(kShakeStepSeconds, step));
    return steps;
}

eng::RefPtr<eng::FiniteTimeAction> backInOutMove(float seconds, const eng::Vec2& to) {
    // Back easing draws back a little before it leaves and overshoots the target before settling,
    // which gives the titles their slam.
    return eng::EaseBackInOut::create(eng::MoveTo::create(seconds, to));
}

}  // namespace

bool LogoAnimationLayer::init() {
    if (!eng::Layer::init()) return false;
    // Loaded ahead because the sound has to fall on the moment the labels meet, 0.2 s after the
    // start. startQED() preloads its own sound.
    eng::Audio::shared().preloadEffect(kCombineSound);
    return true;
}

// A full-screen white box that flashes once: 0.1 s in, 0.1 s out.
static void addWhiteFlash(eng::Node* layer) {
    const eng::Size screen = visibleSize();
    eng::RefPtr<eng::Sprite> flash = UtilityManager::getInstance()->createColoredSprite(
        eng::Rect(0, 0, screen.width, screen.height), WHITE);
    flash->setPosition(screen.width / 2, screen.height / 2);
    // Starts transparent so that the fade-in has something to raise. The sprite is not removed
    // after the flash; it goes when shakeSceneThenClear(), which both callers start, empties the
    // layer.
    flash->setOpacity(0);
    layer->addChild(flash);
    flash->runAction(eng::Sequence::create(
        {eng::FadeIn::create(kFlashHalfSeconds).get(), eng::FadeOut::create(kFlashHalfSeconds).get()}));
}

// The running scene waits, plays the sound, shakes, waits again and then clears the layer.
void LogoAnimationLayer::shakeSceneThenClear(float delay, const std::string& sound, float holdAfterShake) {
    // The scene runs the sequence, not this layer, so that everything on screen shakes. Without a
    // running scene there is no sound, shake or clearing.
    eng::Scene* scene = eng::Director::shared().getRunningScene();
    if (!scene) return;
    // The callback holds this reference, which keeps the layer alive until the sequence is
    // released, even if the layer has left the scene by then.
    eng::RefPtr<LogoAnimationLayer> self(this);
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> steps;
    steps.push_back(eng::DelayTime::create(delay));
    steps.push_back(soundAction(sound));
    for (eng::RefPtr<eng::FiniteTimeAction>& step : shakeSteps()) steps.push_back(step);
    steps.push_back(eng::DelayTime::create(holdAfterShake));
    // Removes every child the layer has at that moment, including those of another animation
    // started in the meantime.
    steps.push_back(eng::CallFunc::create([self] { self->removeAllChildren(true); }));
    scene->runAction(eng::Sequence::create(steps));
}

void LogoAnimationLayer::startCombineTwoLabels(const std::string& textA, const std::string& textB) {
    eng::log("start combine two labels");
    const eng::Size screen = visibleSize();
    const float w = screen.width;
    const float h = screen.height;
    eng::RefPtr<eng::Label> a = titleLabel(textA, kHeavyFont, true);
    eng::RefPtr<eng::Label> b = titleLabel(textB, kHeavyFont, true);
    const eng::Size sa = a->getContentSize();
    const eng::Size sb = b->getContentSize();
    // The labels start flush with the left and right screen edges, each centre half a label width
    // inside.
    a->setPosition(sa.width / 2, h / 2);
    b->setPosition(w - sb.width / 2, h / 2);
    addChild(a);
    addChild(b);
    addWhiteFlash(this);

    constexpr float kMeetHoldSeconds = 0.6f;
    // Each label stops half its own width from the middle, so the inner edges meet at w / 2
    // whatever the text lengths. With w = 1280 and widths 200 and 300, the centres go from 100 to
    // 540 and from 1130 to 790. After the hold, the first leaves over the top and the second below
    // the bottom, each just out of sight.
    a->runAction(eng::Sequence::create(
        {backInOutMove(kSlamSeconds, {w / 2 - sa.width / 2, h / 2}).get(),
         eng::DelayTime::create(kMeetHoldSeconds).get(),
         backInOutMove(kSlamSeconds, {w / 2 - sa.width / 2, h + sa.height / 2}).get()}));
    b->runAction(
        eng::Sequence::create({backInOutMove(kSlamSeconds, {w / 2 + sb.width / 2, h / 2}).get(),
                               eng::DelayTime::create(kMeetHoldSeconds).get(),
                               backInOutMove(kSlamSeconds, {w / 2 + sb.width / 2, -sb.height / 2}).get()}));
    // Equal to kSlamSeconds, so the sound falls on the meeting. The shake then runs from 0.2 to
    // 0.8 s, exactly the time the labels hold, and the layer is cleared at 1.8 s, after they have
    // left at 1.0 s.
    constexpr float kSoundDelay = 0.2f;
    constexpr float kHoldAfterShake = 1.0f;
    shakeSceneThenClear(kSoundDelay, kCombineSound, kHoldAfterShake);
}

CourtGraphicLayer* LogoAnimationLayer::findRunningCourtStage() {
    eng::Scene* scene = eng::Director::shared().getRunningScene();
    if (!scene) return nullptr;
    // Looks at direct children only and takes the first court stage found; one nested deeper is
    // not seen.
    for (const eng::RefPtr<eng::Node>& child : scene->getChildren())
        if (auto* stage = dynamic_cast<CourtGraphicLayer*>(child.get())) return stage;
    return nullptr;
}

void LogoAnimationLayer::startDeliberation() {
    // The voice belongs to whoever stands on the left of the court stage; without anyone there
    // the animation has no voice to choose, and a sting without its voice would be wrong.
    CourtGraphicLayer* stage = findRunningCourtStage();
    SideView* left = stage ? stage->getLeftChara() : nullptr;
    // Checked before anything is added, so a refused call leaves the layer and the scene
    // untouched.
    if (!left) {
        eng::log(
            "LogoAnimationLayer: the deliberation needs a court stage with a left side view, found %s; "
            "nothing shown",
            stage ? "an empty left place" : "no court stage");
        return;
    }
    const eng::Size screen = visibleSize();
    eng::RefPtr<eng::Label> label = titleLabel(kDeliberationText, kHeavyFont, false);
    label->setPosition(screen.width / 2, screen.height / 2);
    label->setOpacity(0);
    constexpr float kStartScale = 10;
    // Ten times its size and transparent at first; the label shrinks to normal size while it spins
    // and fades in.
    label->setScale(kStartScale);
    addChild(label);
    addWhiteFlash(this);

    constexpr float kSpinSeconds = 1.0f;
    constexpr float kSpinDegrees = 2048;
    constexpr float kHoldSeconds = 1.0f;
    label->runAction(eng::Sequence::create(
        {eng::Spawn::create(
             {eng::EaseElasticInOut::create(eng::FadeIn::create(kSpinSeconds)).get(),
              eng::EaseElasticInOut::create(eng::ScaleTo::create(kSpinSeconds, 1.0f)).get(),
              eng::EaseElasticInOut::create(eng::RotateBy::create(kSpinSeconds, kSpinDegrees)).get()})
             .get(),
         eng::DelayTime::create(kHoldSeconds).get(), eng::RemoveSelf::create(true).get()}));

    const Gender gender = UtilityManager::getInstance()->getGender(left->getCharaInt());
    // Every gender value other than MALE gets the female voice.
    const char* voice = gender == MALE ? kMaleAttackVoice : kFemaleAttackVoice;
    // Equal to kSpinSeconds, so voice and shake begin as the spin ends. The label removes itself
    // at 2.0 s, and the clearing at 2.6 s takes away what is left, such as the white flash.
    constexpr float kVoiceDelay = 1.0f;
    constexpr float kHoldAfterShake = 1.0f;
    shakeSceneThenClear(kVoiceDelay, voice, kHoldAfterShake);
}

void LogoAnimationLayer::startQED() {
    eng::Audio::shared().preloadEffect(kQEDSound);
    const eng::Size screen = visibleSize();
    const float w = screen.width;
    const float h = screen.height;

    // Collects the actions first and starts them together at the end. The node pointers stay valid
    // because the letters and the white picture are already children of this layer.
    std::vector<std::pair<eng::Node*, eng::RefPtr<eng::Action>>> sequences;
    for (const QEDLetterRow& row : kQEDLetters) {
        eng::RefPtr<eng::Label> letter = titleLabel(row.text, kHeavyFont, true);
        const float x = w / 2 + row.dx;
        // A full letter height above the top edge, so the letter is out of sight until it drops.
        letter->setPosition(x, h + letter->getContentSize().height);
        addChild(letter);
        std::vector<eng::RefPtr<eng::FiniteTimeAction>> steps;
        if (row.waitBefore > 0) steps.push_back(eng::DelayTime::create(row.waitBefore));
        steps.push_back(backInOutMove(row.dropSeconds, {x, h / 2}));
        // Comes right after the drop in the same sequence, so the sound follows each landing even
        // if the drop time changes.
        steps.push_back(soundAction(kQEDSound));
        steps.push_back(eng::DelayTime::create(row.waitAfter));
        steps.push_back(eng::FadeOut::create(kQEDFadeSeconds));
        sequences.emplace_back(letter.get(), eng::Sequence::create(steps));
    }
    eng::RefPtr<eng::Sprite> white = eng::Sprite::create(kWhitePicture);
    white->setPosition(w / 2, h / 2);
    white->setOpacity(0);
    addChild(white);
    sequences.emplace_back(
        white.get(), eng::Repeat::create(eng::Sequence::create({eng::FadeIn::create(kFlashHalfSeconds).get(),
                                                                eng::FadeOut::create(kFlashHalfSeconds).get(),
                                                                eng::DelayTime::create(kQEDFlashGap).get()}),
                                         kQEDBeats));
    // Without a running scene only the bounce is left out; letters, sounds and flashes still play.
    if (eng::Scene* scene = eng::Director::shared().getRunningScene()) {
        sequences.emplace_back(
            scene,
            eng::Repeat::create(eng::Sequence::create({eng::DelayTime::create(kQEDBounceDelay).get(),
                                                       eng::MoveBy::create(0.1f, {0, -kQEDBounce}).get(),
                                                       eng::MoveBy::create(0.2f, {0, 2 * kQEDBounce}).get(),
                                                       eng::MoveBy::create(0.1f, {0, -kQEDBounce}).get()}),
                                kQEDBeats));
    }
    // All five start in the same frame, so the letters, flashes and bounces keep their beat.
    for (auto& [node, action] : sequences) node->runAction(action);
}

void LogoAnimationLayer::startFukidashi(const std::string& text) {
    const eng::Size screen = visibleSize();
    // Balloon and text share one parent, so a single set of actions scales, fades and jolts both.
    // Only the label is tilted.
    eng::RefPtr<eng::Layer> group = eng::Layer::create();
    group->setContentSize(screen);
    constexpr float kStartScale = 0.9f;
    group->setScale(kStartScale);
    group->setOpacity(0);
    // The group's opacity fades the balloon and its text together.
    group->setCascadeOpacityEnabled(true);
    addChild(group);

    eng::RefPtr<eng::Sprite> balloon = eng::Sprite::create(kBalloonPicture);
    const eng::Vec2 at(screen.width / 4, screen.height / 2);
    balloon->setPosition(at);
    group->addChild(balloon);
    eng::RefPtr<eng::Label> label = eng::Label::createWithTTF(text, kBalloonFont, kTitleFontSize);
    label->setTextColor(eng::Color4B(255, 0, 0, 255));
    label->enableOutline(eng::Color4B::BLACK, kBalloonOutline);
    label->enableShadow(eng::Color4B::BLACK, kShadowOffset);
    constexpr float kTiltDegrees = -15;
    label->setRotation(kTiltDegrees);
    label->setPosition(at);
    group->addChild(label);

    constexpr float kPopSeconds = 0.1f;
    constexpr float kHoldSeconds = 1.0f;
    constexpr float kFadeSeconds = 0.5f;
    constexpr float kJolt = 8;
    constexpr float kJoltSeconds = 0.1f;
    // The steps follow one another: fade in until 0.1 s, grow from 0.9 to full size until 0.2 s,
    // hold until 1.2 s, fade out until 1.7 s, then remove the group with its children.
    eng::RefPtr<eng::Action> show = eng::Sequence::create(
        {eng::FadeIn::create(kPopSeconds).get(),
         eng::EaseElasticInOut::create(eng::ScaleTo::create(kPopSeconds, 1.0f)).get(),
         eng::DelayTime::create(kHoldSeconds).get(), eng::FadeOut::create(kFadeSeconds).get(),
         eng::RemoveSelf::create(true).get()});
    eng::RefPtr<eng::Action> jolt = eng::Sequence::create(
        {eng::DelayTime::create(kPopSeconds).get(), eng::MoveBy::create(kJoltSeconds, {kJolt, 0}).get(),
         eng::MoveBy::create(kJoltSeconds, {-kJolt, 0}).get(),
         eng::MoveBy::create(kJoltSeconds, {0, kJolt}).get(),
         eng::MoveBy::create(kJoltSeconds, {0, -kJolt}).get(), eng::DelayTime::create(kJoltSeconds).get()});
    // The two actions run side by side without disturbing each other, since one changes opacity
    // and scale and the other position. The jolt is over after 0.6 s, long before the group is
    // removed.
    group->runAction(show);
    group->runAction(jolt);
}

void LogoAnimationLayer::startTessarine() {
    const eng::Size screen = visibleSize();
    constexpr int kFontOutline = 2;
    eng::RefPtr<eng::Label> label = eng::Label::createWithTTF(
        eng::TTFConfig(kSurpriseFont, kTitleFontSize, false, kFontOutline), kSurpriseText);
    label->setTextColor(eng::Color4B::WHITE);
    label->enableOutline(eng::Color4B::BLACK);
    label->setPosition(screen.width / 2, screen.height / 2);
    label->setOpacity(0);
    addChild(label);
    constexpr float kFadeSeconds = 0.5f;
    constexpr float kHoldSeconds = 1.0f;
    // Takes 2.0 s in all, and then the label removes itself, so no clearing of the layer is
    // needed.
    label->runAction(eng::Sequence::create(
        {eng::FadeIn::create(kFadeSeconds).get(), eng::DelayTime::create(kHoldSeconds).get(),
         eng::FadeOut::create(kFadeSeconds).get(), eng::RemoveSelf::create(true).get()}));
    // Plays at once, while the label is still transparent and beginning its half-second fade-in.
    playSound(kSurpriseSound);
}
