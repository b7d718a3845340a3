/*
 * Drives a timed action along a curve: ActionEase passes start, stop and each step on to the inner
 * action, with t replaced by what the subclass's ease returns. Each create goes through makeEase,
 * which ties the ease to the inner action and its duration, and then stores a checked rate or
 * period where the curve has one. clone and reverse wrap a clone or the reverse of the inner
 * action in a new ease. A one-sided curve reverses into its opposite, an in-out curve into its own
 * kind.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>

#include "engine/actions/ActionHelpers.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979323846f;

using action_helpers::cloneAs;
using action_helpers::reverseAs;

// create(...) of every ease: null (with one line in the log) when there is nothing to ease.
template <class E, class... Args>
RefPtr<E> makeEase(ActionInterval* action, const char* name, Args... args) {
    RefPtr<E> e(new E(args...));
    // The null returned here is why the create methods that set a rate or period test the result
    // first.
    if (!e->initWithAction(action, name)) return nullptr;
    return e;
}

float elasticIn(float t, float period) {
    const float shift = period / 4;
    t -= 1;
    // The quarter-period shift puts the sine at -1 when t is 1, so the curve reaches 1 there. At t
    // = 0 and period 0.3 it gives about -0.0005, not 0; ActionEase::update hides that by not
    // calling ease at the ends.
    return -std::pow(2.f, 10 * t) * std::sin((t - shift) * 2 * kPi / period);
}

float elasticOut(float t, float period) {
    const float shift = period / 4;
    // Equals 1 - elasticIn(1 - t), so the two curves are mirror images. It is 0 at t = 0 and, with
    // period 0.3, about 1.0005 at t = 1.
    return std::pow(2.f, -10 * t) * std::sin((t - shift) * 2 * kPi / period) + 1;
}

}  // namespace

// --- base ---

bool ActionEase::initWithAction(ActionInterval* action, const char* name) {
    if (!action) {
        log("%s: expected a timed action to ease, got none", name);
        return false;
    }
    _inner = action;
    // Taking over the inner duration makes one pass of the ease cover exactly one pass of the
    // action.
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action must be started too, on the same target, because update drives it directly.
    _inner->startWithTarget(target);
}

void ActionEase::update(float t) {
    if (!_target) return;
    // The ends are passed on exactly: an eased action ends on its end value.
    _inner->update(t == 0.f || t == 1.f ? t : ease(t));
}

void ActionEase::stop() {
    // The inner action is stopped only while the ease has a target, and before the base class's
    // own stop.
    if (_target) _inner->stop();
    ActionInterval::stop();
}

// --- power ---

namespace {
float checkedRate(float rate, const char* name) {
    // Written as a negation so that NaN is refused as well as 0 and negative rates. The fallback
    // of 1 makes the power curves linear, and EaseOut can divide by the result.
    if (!(rate > 0)) {
        log("%s: expected a rate above 0, got %g; 1 used", name, static_cast<double>(rate));
        return 1;
    }
    return rate;
}
}  // namespace

RefPtr<EaseIn> EaseIn::create(ActionInterval* action, float rate) {
    auto e = makeEase<EaseIn>(action, "EaseIn");
    if (e) e->_rate = checkedRate(rate, "EaseIn");
    return e;
}
// With rate 2, t = 0.5 gives 0.25, a quarter of the way at half time.
float EaseIn::ease(float t) const { return std::pow(t, _rate); }
RefPtr<Action> EaseIn::clone() const { return create(cloneAs<ActionInterval>(_inner), _rate); }
// With rate 2 at t = 0.5 the EaseOut gives 0.71, where an exact mirror would give 0.75.
RefPtr<Action> EaseIn::reverse() const { return EaseOut::create(reverseAs<ActionInterval>(_inner), _rate); }

RefPtr<EaseOut> EaseOut::create(ActionInterval* action, float rate) {
    auto e = makeEase<EaseOut>(action, "EaseOut");
    if (e) e->_rate = checkedRate(rate, "EaseOut");
    return e;
}
float EaseOut::ease(float t) const { return std::pow(t, 1 / _rate); }
RefPtr<Action> EaseOut::clone() const { return create(cloneAs<ActionInterval>(_inner), _rate); }
RefPtr<Action> EaseOut::reverse() const { return EaseIn::create(reverseAs<ActionInterval>(_inner), _rate); }

RefPtr<EaseInOut> EaseInOut::create(ActionInterval* action, float rate) {
    auto e = makeEase<EaseInOut>(action, "EaseInOut");
    if (e) e->_rate = checkedRate(rate, "EaseInOut");
    return e;
}
float EaseInOut::ease(float t) const {
    // Doubling t gives each half its own 0..1 range. With rate 2, t = 0.25 gives 0.125 and t =
    // 0.75 gives 0.875, so the curve is its own mirror image and reverse can keep the type.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, _rate);
    return 1 - 0.5f * std::pow(2 - t, _rate);
}
RefPtr<Action> EaseInOut::clone() const { return create(cloneAs<ActionInterval>(_inner), _rate); }
RefPtr<Action> EaseInOut::reverse() const {
    return create(reverseAs<ActionInterval>(_inner), _rate);
}

// --- sine ---

RefPtr<EaseSineIn> EaseSineIn::create(ActionInterval* action) { return makeEase<EaseSineIn>(action, "EaseSineIn"); }
// At t = 0.5 this gives 0.293 and EaseSineOut 0.707; they add up to 1, so here the reverse is an
// exact mirror.
float EaseSineIn::ease(float t) const { return 1 - std::cos(t * kPi / 2); }
RefPtr<Action> EaseSineIn::clone() const { return create(cloneAs<ActionInterval>(_inner)); }
RefPtr<Action> EaseSineIn::reverse() const { return EaseSineOut::create(reverseAs<ActionInterval>(_inner)); }

RefPtr<EaseSineOut> EaseSineOut::create(ActionInterval* action) {
    return makeEase<EaseSineOut>(action, "EaseSineOut");
}
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }
RefPtr<Action> EaseSineOut::clone() const { return create(cloneAs<ActionInterval>(_inner)); }
RefPtr<Action> EaseSineOut::reverse() const { return EaseSineIn::create(reverseAs<ActionInterval>(_inner)); }

RefPtr<EaseSineInOut> EaseSineInOut::create(ActionInterval* action) {
    return makeEase<EaseSineInOut>(action, "EaseSineInOut");
}
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }
RefPtr<Action> EaseSineInOut::clone() const { return create(cloneAs<ActionInterval>(_inner)); }
RefPtr<Action> EaseSineInOut::reverse() const { return create(reverseAs<ActionInterval>(_inner)); }

// --- back ---

RefPtr<EaseBackIn> EaseBackIn::create(ActionInterval* action) { return makeEase<EaseBackIn>(action, "EaseBackIn"); }
float EaseBackIn::ease(float t) const {
    const float s = kOvershoot;
    // Negative until t passes s / (s + 1), about 0.63, with the lowest point of -0.1 near t =
    // 0.42.
    return t * t * ((s + 1) * t - s);
}
RefPtr<Action> EaseBackIn::clone() const { return create(cloneAs<ActionInterval>(_inner)); }
RefPtr<Action> EaseBackIn::reverse() const { return EaseBackOut::create(reverseAs<ActionInterval>(_inner)); }

RefPtr<EaseBackOut> EaseBackOut::create(ActionInterval* action) {
    return makeEase<EaseBackOut>(action, "EaseBackOut");
}
float EaseBackOut::ease(float t) const {
    const float s = kOvershoot;
    // Moves t to -1..0 so that the same cubic runs backwards from the end: t = 0.5 gives 1.088,
    // against -0.088 for EaseBackIn.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
RefPtr<Action> EaseBackOut::clone() const { return create(cloneAs<ActionInterval>(_inner)); }
RefPtr<Action> EaseBackOut::reverse() const { return EaseBackIn::create(reverseAs<ActionInterval>(_inner)); }

RefPtr<EaseBackInOut> EaseBackInOut::create(ActionInterval* action) {
    return makeEase<EaseBackInOut>(action, "EaseBackInOut");
}
float EaseBackInOut::ease(float t) const {
    const float s = kOvershoot;
    t *= 2;
    if (t < 1) return t * t * ((s + 1) * t - s) / 2;
    // The second half now runs from -1 to 0, as in EaseBackOut; t = 0.75 becomes -0.5 and gives
    // about 1.1.
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}
RefPtr<Action> EaseBackInOut::clone() const { return create(cloneAs<ActionInterval>(_inner)); }
RefPtr<Action> EaseBackInOut::reverse() const { return create(reverseAs<ActionInterval>(_inner)); }

// --- elastic ---

namespace {
float checkedPeriod(float period, const char* name) {
    // The period is a divisor in both elastic curves, so 0 must not get through; NaN fails this
    // test too.
    if (!(period > 0)) {
        log("%s: expected a period above 0, got %g; 0.3 used", name, static_cast<double>(period));
        return 0.3f;
    }
    return period;
}
}  // namespace

RefPtr<EaseElasticIn> EaseElasticIn::create(ActionInterval* action, float period) {
    auto e = makeEase<EaseElasticIn>(action, "EaseElasticIn");
    if (e) e->_period = checkedPeriod(period, "EaseElasticIn");
    return e;
}
float EaseElasticIn::ease(float t) const { return elasticIn(t, _period); }
RefPtr<Action> EaseElasticIn::clone() const { return create(cloneAs<ActionInterval>(_inner), _period); }
RefPtr<Action> EaseElasticIn::reverse() const {
    return EaseElasticOut::create(reverseAs<ActionInterval>(_inner), _period);
}

RefPtr<EaseElasticOut> EaseElasticOut::create(ActionInterval* action, float period) {
    auto e = makeEase<EaseElasticOut>(action, "EaseElasticOut");
    if (e) e->_period = checkedPeriod(period, "EaseElasticOut");
    return e;
}
float EaseElasticOut::ease(float t) const { return elasticOut(t, _period); }
RefPtr<Action> EaseElasticOut::clone() const { return create(cloneAs<ActionInterval>(_inner), _period); }
RefPtr<Action> EaseElasticOut::reverse() const {
    return EaseElasticIn::create(reverseAs<ActionInterval>(_inner), _period);
}

RefPtr<EaseElasticInOut> EaseElasticInOut::create(ActionInterval* action, float period) {
    auto e = makeEase<EaseElasticInOut>(action, "EaseElasticInOut");
    if (e) e->_period = checkedPeriod(period, "EaseElasticInOut");
    return e;
}
// Each half is the one-sided curve squeezed into half the time and half the height.
float EaseElasticInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * elasticIn(t, _period);
    // Both halves meet at 0.5, as elasticIn is 1 at its end and elasticOut is 0 at its start.
    return 0.5f * elasticOut(t - 1, _period) + 0.5f;
}
RefPtr<Action> EaseElasticInOut::clone() const { return create(cloneAs<ActionInterval>(_inner), _period); }
RefPtr<Action> EaseElasticInOut::reverse() const {
    return create(reverseAs<ActionInterval>(_inner), _period);
}

}  // namespace eng
