/*
 * Two interval actions that drive ProgressBar::setPercentage() by linear interpolation.
 * startWithTarget() has to run before update(): it looks up the bar and, for ProgressTo, reads the
 * starting value. Without a bar, update() does nothing.
 */
#include "engine/widgets/ProgressTo.h"

#include "engine/actions/ActionHelpers.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

// A null target gives null without a log line.
ProgressBar* barOf(Node* target, const char* action) {
    auto* bar = dynamic_cast<ProgressBar*>(target);
    if (!bar && target)
        log("%s: expected a progress bar as target, found another node; nothing moves", action);
    return bar;
}

}  // namespace

// --- ProgressTo ---

RefPtr<ProgressTo> ProgressTo::create(float duration, float percent) {
    RefPtr<ProgressTo> a(new ProgressTo());
    a->initWithDuration(action_helpers::checkedDuration(duration, "progress to"));
    a->_to = percent;
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _bar = barOf(target, "progress to");
    // Read at start, not in create(), so the action continues from whatever an earlier one left:
    // from 20 to 80, t = 0.5 gives 50.
    _from = _bar ? _bar->getPercentage() : 0.f;
}

void ProgressTo::update(float t) {
    if (_bar) _bar->setPercentage(_from + (_to - _from) * t);
}

// --- ProgressFromTo ---

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    RefPtr<ProgressFromTo> a(new ProgressFromTo());
    a->initWithDuration(action_helpers::checkedDuration(duration, "progress from to"));
    a->_from = fromPercent;
    a->_to = toPercent;
    return a;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _bar = barOf(target, "progress from to");
}

void ProgressFromTo::update(float t) {
    // setPercentage() clamps, so going from 0 to 150 reaches 100 at t = 2/3 and stays there.
    if (_bar) _bar->setPercentage(_from + (_to - _from) * t);
}

}  // namespace eng
