/*
 * Plays a list of actions one after another on a single timeline. Building the sequence records
 * when each step begins, and update() turns its fraction into seconds and walks forward from the
 * current step, starting, driving and stopping steps as the time passes them. The position only
 * moves forward until the next start or stop, so update() relies on startWithTarget() having reset
 * it.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/actions/ActionHelpers.h"

namespace eng {

RefPtr<Sequence> Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    RefPtr<Sequence> s(new Sequence());
    s->initWithActions(actions.begin(), actions.size());
    return s;
}

RefPtr<Sequence> Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    RefPtr<Sequence> s(new Sequence());
    s->initWithActions(actions.data(), actions.size());
    return s;
}

RefPtr<Sequence> Sequence::create(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    // The raw pointers are borrowed from `actions`, which keeps the steps alive until the new
    // sequence holds them itself.
    std::vector<FiniteTimeAction*> plain(actions.begin(), actions.end());
    return create(plain);
}

bool Sequence::initWithActions(FiniteTimeAction* const* actions, size_t count) {
    _actions.clear();
    _starts.clear();
    float total = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!actions[i]) {
            log("Sequence: expected an action as step %zu, got none; step skipped", i);
            continue;
        }
        _actions.emplace_back(actions[i]);
        // Kept in line with _actions, since skipped steps add to neither list. Durations 1, 0 and
        // 2 give starts 0, 1 and 1 and a total of 3.
        _starts.push_back(total);
        total += actions[i]->getDuration();
    }
    return initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::update(float t) {
    if (!_target) return;
    // The clock hands exactly 1 at the end, and so does an ease.
    const bool atEnd = t == 1.f;
    const float now = atEnd ? _duration : t * _duration;
    // An ease may push the time below 0; clamping it still lets instant steps at the head finish,
    // while `now` keeps the negative value for the step in progress.
    const float reached = std::max(now, 0.f);
    while (_current < _actions.size()) {
        FiniteTimeAction* step = _actions[_current];
        if (!_currentStarted) {
            step->startWithTarget(_target);
            _currentStarted = true;
        }
        const float start = _starts[_current];
        const float length = step->getDuration();
        const float end = start + length;
        // A timed step that ends with the sequence is finished only by the sequence's end.
        const bool endsWithSequence = length > 0 && end + kTimeEpsilon >= _duration;
        // With steps of 1 s and 2 s, t = 0.5 gives now = 1.5: the first step ends at 1 and is
        // finished, the second is 0.5 s in and gets 0.25. An instant step that is reached always
        // finishes, so `length` is not 0 in the division below.
        const bool finished = atEnd || (!endsWithSequence && reached + kTimeEpsilon >= end);
        if (!finished) {
            // Only timed steps get here: the time has reached the start of this one (a rounding
            // error just before it counts as its start; an ease swinging back goes below it).
            float into = now - start;
            if (into < 0 && into > -kTimeEpsilon) into = 0;
            step->update(into / length);
            return;
        }
        step->update(1.f);
        // By then stop() has stopped the step and moved _current to the end, so going on would
        // stop it a second time.
        if (!_target) return;  // the step stopped this sequence
        step->stop();
        ++_current;
        _currentStarted = false;
    }
}

void Sequence::stop() {
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    // Past the last step, so that update() has nothing to run until the sequence is started again.
    _current = _actions.size();
    ActionInterval::stop();
}

RefPtr<Action> Sequence::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(_actions.size());
    for (auto& a : _actions) {
        auto c = action_helpers::cloneAs<FiniteTimeAction>(a);
        // One step that cannot be copied makes the whole copy fail, rather than giving a shorter
        // sequence.
        if (!c) return nullptr;
        copies.push_back(std::move(c));
    }
    return create(copies);
}

RefPtr<Action> Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    reversed.reserve(_actions.size());
    // The index is unsigned, so it is tested before it is decremented; the body sees the last
    // index down to 0, and an empty list skips the loop.
    for (size_t i = _actions.size(); i-- > 0;) {
        auto r = action_helpers::reverseAs<FiniteTimeAction>(_actions[i]);
        if (!r) {
            log("Sequence: step %zu has no reverse; the sequence cannot be reversed", i);
            return nullptr;
        }
        reversed.push_back(std::move(r));
    }
    return create(reversed);
}

}  // namespace eng
