#include "engine/actions/MoveActions.h"

#include <cmath>

#include "engine/actions/ActionHelpers.h"
#include "engine/scene/Node.h"

namespace eng {

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    RefPtr<MoveBy> a(new MoveBy());
    a->initWithDuration(action_helpers::checkedDuration(duration, "MoveBy"));
    a->_delta = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

namespace {

// One coordinate of a relative move. Whatever moved the node since the last step (another move,
// the game) shifts the start; a coordinate the move does not change is left exactly as it is, so
// that moves along different axes never disturb each other, even by a rounding error.
float moveAxis(float now, float& start, float previous, float delta, float t) {
    if (delta == 0) return now;
    if (now != previous) start += now - previous;
    return start + delta * t;
}

}  // namespace

void MoveBy::update(float t) {
    if (!_target) return;
    const Vec2 now = _target->getPosition();
    Vec2 next(moveAxis(now.x, _start.x, _previous.x, _delta.x, t),
              moveAxis(now.y, _start.y, _previous.y, _delta.y, t));
    _target->setPosition(next);
    _previous = next;
}

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    RefPtr<MoveTo> a(new MoveTo());
    a->initWithDuration(action_helpers::checkedDuration(duration, "MoveTo"));
    a->_end = position;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    if (!_target) return;
    _target->setPosition(t == 1.f ? _end : _start + (_end - _start) * t);
}

RefPtr<JumpBy> JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    RefPtr<JumpBy> a(new JumpBy());
    a->initWithDuration(action_helpers::checkedDuration(duration, "JumpBy"));
    a->_delta = delta;
    a->_height = height;
    a->_jumps = jumps > 0 ? jumps : 1;
    return a;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    const Vec2 now = _target->getPosition();
    // Height of the hop in progress: a parabola that is 0 at both ends of every hop.
    const float hop = std::fmod(t * static_cast<float>(_jumps), 1.f);
    const float lift = t == 1.f ? 0.f : _height * 4.f * hop * (1.f - hop);
    if (now.y != _previous.y) _start.y += now.y - _previous.y;
    Vec2 next(moveAxis(now.x, _start.x, _previous.x, _delta.x, t), _start.y + _delta.y * t + lift);
    _target->setPosition(next);
    _previous = next;
}

}  // namespace eng
