/*
 * Runs one action several times over, either a set number of times on a timeline of its own or
 * endlessly, frame by frame. Both classes drive a single inner action through start, update or
 * step, and stop, restarting that same object for each round instead of copying it. Repeat is
 * handed a fraction of its whole duration and works out which round that falls in, while
 * RepeatForever passes raw frame time on and carries over what a round did not use.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>

#include "engine/actions/ActionHelpers.h"

namespace eng {

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: expected an action to repeat, got none");
        return nullptr;
    }
    RefPtr<Repeat> r(new Repeat());
    r->_inner = action;
    r->_times = times;
    // The inner duration is read once here. With `times` 0 the duration is 0 and update() has no
    // round to run.
    r->initWithDuration(action->getDuration() * static_cast<float>(times));
    return r;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _done = 0;
    _innerStarted = false;
}

void Repeat::update(float t) {
    if (!_target) return;
    const bool atEnd = t == 1.f;
    const float now = atEnd ? _duration : t * _duration;
    const float reached = std::max(now, 0.f);
    const float length = _inner->getDuration();
    while (_done < _times) {
        if (!_innerStarted) {
            _inner->startWithTarget(_target);
            _innerStarted = true;
        }
        // With a 0.5 s action run 3 times (1.5 s in all), t = 0.5 gives now = 0.75: round 0
        // finishes, then round 1 starts at 0.5 and gets 0.25 / 0.5 = 0.5.
        const float start = length * static_cast<float>(_done);
        // The last timed round is finished only by the repeat's end (see Sequence).
        const bool lastRound = length > 0 && _done + 1 == _times;
        // A round of length 0 always counts as finished here, so the division by `length` below
        // never sees 0. At the end all remaining rounds are finished in this one call.
        const bool finished = atEnd || (!lastRound && reached + kTimeEpsilon >= start + length);
        if (!finished) {
            float into = now - start;
            if (into < 0 && into > -kTimeEpsilon) into = 0;  // rounding just before the round
            _inner->update(into / length);
            return;
        }
        _inner->update(1.f);
        if (!_target) return;  // the round stopped this repeat
        _inner->stop();
        ++_done;
        _innerStarted = false;
    }
}

void Repeat::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    // With every round counted as done, update() finds nothing to run until the next start.
    _done = _times;
    ActionInterval::stop();
}

RefPtr<Action> Repeat::clone() const {
    auto c = action_helpers::cloneAs<FiniteTimeAction>(_inner);
    return c ? create(c, _times) : nullptr;
}

RefPtr<Action> Repeat::reverse() const {
    auto r = action_helpers::reverseAs<FiniteTimeAction>(_inner);
    return r ? create(r, _times) : nullptr;
}

RefPtr<RepeatForever> RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log("RepeatForever: expected an action to repeat, got none");
        return nullptr;
    }
    RefPtr<RepeatForever> r(new RepeatForever());
    r->_inner = action;
    // Stays null for an action that is not an ActionInterval; step() then takes the leftover as 0.
    r->_innerInterval = dynamic_cast<ActionInterval*>(action);
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    _inner->step(dt);
    // The target is checked again each time because the inner step may have stopped this action.
    // With a 0.1 s round and a 0.25 s frame, the leftovers are 0.15 and then 0.05, so two rounds
    // end and the third is left 0.05 s in.
    while (_target && _inner->isDone()) {
        const float left = _innerInterval ? _innerInterval->getOverflow() : 0.f;
        _inner->stop();
        _inner->startWithTarget(_target);
        // A round that takes no time waits for the next frame, or it would never stop.
        if (_inner->getDuration() <= ActionInterval::kTimeEpsilon || left <= 0) break;
        _inner->step(left);
    }
}

void RepeatForever::stop() {
    if (_target) _inner->stop();
    Action::stop();
}

RefPtr<Action> RepeatForever::clone() const {
    auto c = action_helpers::cloneAs<FiniteTimeAction>(_inner);
    return c ? create(c) : nullptr;
}

RefPtr<Action> RepeatForever::reverse() const {
    auto r = action_helpers::reverseAs<FiniteTimeAction>(_inner);
    return r ? create(r) : nullptr;
}

}  // namespace eng
