/*
 * Turns a node over time, either to a given angle or by a given amount. Both actions read the
 * node's rotation when they start and compute each frame from that value and t, so rounding errors
 * do not add up from frame to frame.
 */
#include "engine/actions/RotateActions.h"

#include <cmath>

#include "engine/actions/ActionHelpers.h"
#include "engine/scene/Node.h"

namespace eng {

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    RefPtr<RotateTo> a(new RotateTo());
    a->initWithDuration(action_helpers::checkedDuration(duration, "RotateTo"));
    a->_end = degrees;
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // The shortest turn, within half a circle either way.
    _turn = std::remainder(_end - _start, 360.f);
}

void RotateTo::update(float t) {
    if (!_target) return;
    // The end angle is set directly, since start plus turn may be a full circle away from it: 350
    // + 20 is 370, not 10.
    _target->setRotation(t == 1.f ? _end : _start + _turn * t);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    RefPtr<RotateBy> a(new RotateBy());
    a->initWithDuration(action_helpers::checkedDuration(duration, "RotateBy"));
    a->_delta = degrees;
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

}  // namespace eng
