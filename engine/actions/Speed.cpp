/*
 * Wraps an action and multiplies the frame time it receives. Start and stop are passed straight
 * through, and the wrapper keeps no clock of its own, so a changed speed takes effect from the
 * next step.
 */
#include "engine/actions/Speed.h"

#include "engine/actions/ActionHelpers.h"

namespace eng {

RefPtr<Speed> Speed::create(Action* action, float speed) {
    if (!action) {
        log("Speed: expected an action, got none");
        return nullptr;
    }
    // Written as a negation so that NaN is rejected too. A speed of 0 is accepted and holds the
    // action still.
    if (!(speed >= 0)) {
        log("Speed: expected a speed of 0 or more, got %g; 1 used", static_cast<double>(speed));
        speed = 1;
    }
    RefPtr<Speed> s(new Speed());
    s->_inner = action;
    s->_speed = speed;
    return s;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::step(float dt) {
    if (_target) _inner->step(dt * _speed);
}

void Speed::stop() {
    if (_target) _inner->stop();
    Action::stop();
}

RefPtr<Action> Speed::clone() const {
    RefPtr<Action> c = _inner->clone();
    return c ? create(c, _speed) : nullptr;
}

RefPtr<Action> Speed::reverse() const {
    RefPtr<Action> r = _inner->reverse();
    return r ? create(r, _speed) : nullptr;
}

}  // namespace eng
