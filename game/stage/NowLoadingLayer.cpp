/*
 * Covers the screen with a backdrop and a bar that climbs one percent a frame. init runs setup,
 * which builds the parts as children, claims touches and starts the blinking. Later progress goes
 * through makeProgress, which finds the bar by name, brings the target into range and swaps the
 * bar's running ProgressStep for a new one. The bar's own percentage is the only record of
 * progress, so a new climb begins where the last one stood.
 */
#include "game/stage/NowLoadingLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kMediumFont = "FONTS/GenShinGothic-P-Medium.ttf";
constexpr const char* kHeavyFont = "FONTS/GenShinGothic-P-Heavy.ttf";
constexpr const char* kCaptionFont = "FONTS/AozoraMinchoMedium.ttf";
// Applied to the labels, the bar and the boxes, but not to the backdrop or the caption.
constexpr uint8_t kPartOpacity = 196;
// Distance of every part from the screen edge it sits at.
constexpr float kMargin = 16;
// The bar along the top edge.
constexpr float kBarHeight = 8;
// The blinking boxes: size, and the step from one box to the next (box width + gap).
constexpr float kBoxWidth = 38.8f;
constexpr float kBoxHeight = 24;
// 54.8 - 38.8 leaves a gap of 16, the same as the margin.
constexpr float kBoxStep = 54.8f;

// One percent a frame towards the target; done on it.
class ProgressStep : public eng::Action {
  public:
    explicit ProgressStep(float target) : target(target) {}
    bool isDone() const override { return done; }
    // The elapsed time is ignored: each call moves the bar by one percent, so the climb's duration
    // depends on the frame rate.
    void step(float) override {
        auto* bar = dynamic_cast<eng::ProgressBar*>(_target);
        if (!bar) {
            done = true;
            return;
        }
        // Read from the bar at each step instead of being kept here. From 10 to a target of 12.5
        // the bar shows 11, then 12, then lands on 12.5; without the landing it would swing
        // between 12 and 13 and never be done.
        const float current = bar->getPercentage();
        // Within one step of the target (a target between whole percents, or below the bar):
        // land on it rather than running past it.
        if (std::fabs(target - current) <= 1.f) {
            bar->setPercentage(target);
            done = true;
            return;
        }
        bar->setPercentage(current + (target > current ? 1.f : -1.f));
    }

  private:
    float target;
    bool done = false;
};

eng::RefPtr<eng::Label> makeLabel(const std::string& text, const char* font, float size) {
    return eng::Label::createWithTTF(text, font, size);
}

}  // namespace

bool NowLoadingLayer::init() {
    if (!eng::Layer::init()) return false;
    setup();
    return true;
}

// Expects an empty layer: a second call would add another full set of children under the same
// names.
void NowLoadingLayer::setup() {
    const eng::Size visible = eng::Director::shared().getWinSize();
    const float w = visible.width, h = visible.height;
    setContentSize(visible);
    // With the anchor respected and set to the middle, the position given to this layer is that of
    // its centre.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});

    eng::RefPtr<eng::TouchListener> listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from the listeners behind this
    // layer.
    listener->onTouchBegan = [](eng::Touch*) { return true; };
    eng::Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(listener, this);

    UtilityManager* utility = UtilityManager::getInstance();
    eng::RefPtr<eng::Sprite> backdrop = utility->createColoredSprite(eng::Rect(0, 0, w, h), BLACK);
    backdrop->setPosition(w / 2, h / 2);
    addChild(backdrop);

    eng::RefPtr<eng::Label> subtitle = makeLabel(kSubtitleText, kMediumFont, 24);
    subtitle->setOpacity(kPartOpacity);
    const eng::Size subSize = subtitle->getContentSize();
    subtitle->setPosition(subSize.width / 2 + kMargin, subSize.height / 2 + kMargin);
    addChild(subtitle);

    eng::RefPtr<eng::Label> title = makeLabel(kTitleText, kHeavyFont, 32);
    title->setOpacity(kPartOpacity);
    const eng::Size titleSize = title->getContentSize();
    // The subtitle reaches from kMargin up to kMargin plus its height, so the title's lower edge
    // rests directly on its top.
    title->setPosition(titleSize.width / 2 + kMargin, subSize.height + kMargin + titleSize.height / 2);
    addChild(title);

    eng::RefPtr<eng::Sprite> barPicture =
        utility->createColoredSprite(eng::Rect(0, 0, w, kBarHeight), olb_orange_3);
    barPicture->setOpacity(kPartOpacity);
    eng::RefPtr<eng::ProgressBar> bar = eng::ProgressBar::create(barPicture);
    bar->setPercentage(0);
    bar->setPosition(w / 2, h - kBarHeight / 2);
    addChild(bar, 0, kProgressBarName);

    eng::RefPtr<eng::Label> caption = makeLabel(DataManager::getInstance()->getCapStr(), kCaptionFont, 16);
    caption->setColor(ColorManager::getInstance()->getColor(YELLOW).rgb());
    caption->setPosition(w / 2, caption->getContentSize().height / 2 + kMargin);
    addChild(caption, 0, kCaptionName);

    for (int i = 0; i < kBoxCount; ++i) {
        eng::RefPtr<eng::Sprite> box =
            utility->createColoredSprite(eng::Rect(0, 0, kBoxWidth, kBoxHeight), olb_lightblue_1 + i);
        box->setOpacity(kPartOpacity);
        // Boxes are placed from the right edge inwards: box 4 is centred at w - 35.4 and box 0 at
        // w - 254.6, so box 4 ends exactly at the margin.
        box->setPosition(w - kMargin - kBoxWidth / 2 - kBoxStep * float(kBoxCount - 1 - i),
                         subtitle->getPositionY());
        addChild(box, 0, "sp" + std::to_string(i));
        // The wave: box i starts its cycle 0.1 x i s after the layer begins running.
        eng::RefPtr<eng::Action> blink = eng::RepeatForever::create(eng::Sequence::create(
            {eng::FadeOut::create(kBoxFadeSeconds).get(), eng::DelayTime::create(kBoxFadeSeconds).get(),
             eng::FadeIn::create(kBoxFadeSeconds).get(), eng::DelayTime::create(kBoxFadeSeconds).get()}));
        // The callback keeps a counted reference to the blink until it starts, but only a plain
        // pointer to the box, which relies on the box staying a child of this layer. One full
        // blink cycle takes 4 x 0.3 = 1.2 s.
        eng::Sprite* held = box;
        runAction(eng::Sequence::create(
            {eng::DelayTime::create(kBoxWaveSeconds * float(i)).get(),
             eng::CallFunc::create([held, blink] { held->runAction(blink.get()); }).get()}));
    }

    eng::RefPtr<eng::Label> loading = makeLabel(kLoadingText, kHeavyFont, 32);
    loading->setColor(ColorManager::getInstance()->getColor(olb_lightblue_3).rgb());
    loading->setOpacity(kPartOpacity);
    loading->setPosition(w - kMargin - loading->getContentSize().width / 2, title->getPositionY());
    addChild(loading);
}

eng::ProgressBar* NowLoadingLayer::getProgressBar() const {
    return getChildByName<eng::ProgressBar>(kProgressBarName);
}

void NowLoadingLayer::makeProgress(float target) {
    eng::ProgressBar* bar = getProgressBar();
    if (!bar) return;
    // Written as a negated range test so that NaN, which fails every comparison, also enters the
    // branch. It becomes 0 explicitly because clamp would pass it through; 150 becomes 100 and -5
    // becomes 0.
    if (!(target >= 0.f && target <= 100.f)) {
        const float clamped = std::isnan(target) ? 0.f : std::clamp(target, 0.f, 100.f);
        eng::log("NowLoadingLayer: expected a progress of 0 to 100 percent, found %g; %g used",
                 double(target), double(clamped));
        target = clamped;
    }
    // Two climbs running together would both move the bar in the same frame, and with different
    // targets could pull against each other.
    bar->stopAllActions();
    eng::RefPtr<eng::Action> climb(new ProgressStep(target));
    bar->runAction(climb.get());
}
