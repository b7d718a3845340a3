/*
 * Fades opacity or colour by reading the target's value at the start and blending from it to a
 * fixed end value on each step. FadeIn and FadeOut only choose the end value and the reverse;
 * their stepping is FadeTo's.
 */
#include "engine/actions/FadeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionHelpers.h"
#include "engine/scene/Node.h"

namespace eng {
namespace {

// One 8-bit channel between a and b; eases that overshoot are held inside 0..255.
uint8_t mix(uint8_t a, uint8_t b, float t) {
    // Worked in float so that a falling channel and an overshooting t survive until the clamp: 200
    // to 100 at 0.25 gives 175, and 0 to 255 at 1.1 gives 280.5, held at 255.
    float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    RefPtr<FadeTo> a(new FadeTo());
    a->initWithDuration(action_helpers::checkedDuration(duration, "FadeTo"));
    a->_end = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(t == 1.f ? _end : mix(_start, _end, t));
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    RefPtr<FadeIn> a(new FadeIn());
    a->initWithDuration(action_helpers::checkedDuration(duration, "FadeIn"));
    a->_end = 255;
    return a;
}
// The reverse fades to 0, not back to the opacity the target had before the FadeIn.
RefPtr<Action> FadeIn::reverse() const { return FadeOut::create(_duration); }

RefPtr<FadeOut> FadeOut::create(float duration) {
    RefPtr<FadeOut> a(new FadeOut());
    a->initWithDuration(action_helpers::checkedDuration(duration, "FadeOut"));
    a->_end = 0;
    return a;
}
RefPtr<Action> FadeOut::reverse() const { return FadeIn::create(_duration); }

RefPtr<TintTo> TintTo::create(float duration, const Color3B& color) {
    RefPtr<TintTo> a(new TintTo());
    a->initWithDuration(action_helpers::checkedDuration(duration, "TintTo"));
    a->_end = color;
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    if (t == 1.f) {
        _target->setColor(_end);
        return;
    }
    // The channels are rounded and clamped separately, so an overshooting ease may hold one at its
    // limit while the others go on.
    _target->setColor({mix(_start.r, _end.r, t), mix(_start.g, _end.g, t), mix(_start.b, _end.b, t)});
}

}  // namespace eng
