/*
 * Switches the target's visibility from the time alone, putting back the value saved at the start
 * when the action ends or stops.
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/actions/ActionHelpers.h"
#include "engine/scene/Node.h"

namespace eng {

RefPtr<Blink> Blink::create(float duration, int times) {
    RefPtr<Blink> a(new Blink());
    a->initWithDuration(action_helpers::checkedDuration(duration, "Blink"));
    if (times < 0) {
        log("Blink: expected a count of 0 or more, got %d; 0 used", times);
        times = 0;
    }
    a->_times = times;
    return a;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    // At t = 1 fmod can give 0, which would hide the target; a count of 0 must not reach the
    // division.
    if (t >= 1.f || t < 0.f || _times == 0) {
        _target->setVisible(_originalVisible);
        return;
    }
    float slice = 1.f / static_cast<float>(_times);
    float inSlice = std::fmod(t, slice);
    // With 2 blinks a slice is 0.5: t = 0.2 hides, t = 0.3 shows.
    _target->setVisible(inSlice > slice / 2);
}

void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

}  // namespace eng
