/*
 * Plays several actions at the same time on the same target. All of them are started together, and
 * each update() converts the shared fraction to seconds and then to a fraction of each action's
 * own length. A flag per action records which ones have been finished and stopped, so that neither
 * update() nor stop() touches them again in that run.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/ActionHelpers.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"

namespace eng {

RefPtr<Spawn> Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    RefPtr<Spawn> s(new Spawn());
    s->initWithActions(actions.begin(), actions.size());
    return s;
}

RefPtr<Spawn> Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    RefPtr<Spawn> s(new Spawn());
    s->initWithActions(actions.data(), actions.size());
    return s;
}

RefPtr<Spawn> Spawn::create(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> plain(actions.begin(), actions.end());
    return create(plain);
}

bool Spawn::initWithActions(FiniteTimeAction* const* actions, size_t count) {
    _actions.clear();
    float longest = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!actions[i]) {
            log("Spawn: expected an action as item %zu, got none; item skipped", i);
            continue;
        }
        _actions.emplace_back(actions[i]);
        longest = std::max(longest, actions[i]->getDuration());
    }
    // One flag per kept action; null items are left out of both lists, so the indices match.
    _finished.assign(_actions.size(), 0);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(_finished.begin(), _finished.end(), 0);
    for (auto& a : _actions) a->startWithTarget(target);
    _started = true;
}

void Spawn::update(float t) {
    if (!_target) return;
    const bool atEnd = t == 1.f;
    const float now = atEnd ? _duration : t * _duration;
    // The clamped time decides what has finished, so instant actions finish even when an ease
    // gives a negative t; the unclamped `now` drives the rest.
    const float reached = std::max(now, 0.f);
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions[i];
        const float length = a->getDuration();
        // The longest actions finish only with the spawn (an overshooting ease drives them past 1).
        const bool endsWithSpawn = length > 0 && length + kTimeEpsilon >= _duration;
        // With lengths 1 and 3, t = 0.5 gives now = 1.5: the first action is finished and the
        // second gets 1.5 / 3 = 0.5. An action of length 0 is always finished here, so it never
        // reaches the division below.
        const bool finished = atEnd || (!endsWithSpawn && reached + kTimeEpsilon >= length);
        if (!finished) {
            a->update(now / length);
            continue;
        }
        a->update(1.f);
        // The flag of this action is still 0 at that point, so stop() has already stopped it along
        // with the other unfinished ones.
        if (!_target) return;  // an action stopped this spawn
        a->stop();
        _finished[i] = 1;
    }
}

void Spawn::stop() {
    // Keeps a spawn that was never started, or was already stopped, from stopping its actions.
    if (_started) {
        for (size_t i = 0; i < _actions.size(); ++i)
            if (!_finished[i]) _actions[i]->stop();
        _started = false;
    }
    ActionInterval::stop();
}

RefPtr<Action> Spawn::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(_actions.size());
    for (auto& a : _actions) {
        auto c = action_helpers::cloneAs<FiniteTimeAction>(a);
        if (!c) return nullptr;
        copies.push_back(std::move(c));
    }
    return create(copies);
}

RefPtr<Action> Spawn::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    reversed.reserve(_actions.size());
    for (size_t i = 0; i < _actions.size(); ++i) {
        auto r = action_helpers::reverseAs<FiniteTimeAction>(_actions[i]);
        if (!r) {
            log("Spawn: item %zu has no reverse; the spawn cannot be reversed", i);
            return nullptr;
        }
        // Played backwards, a shorter action ends with the spawn, so it waits first.
        const float wait = _duration - _actions[i]->getDuration();
        // With lengths 1 and 3, the shorter action waits 2 s and then runs for 1 s, ending at 3. A
        // wait within the epsilon is dropped.
        if (wait > kTimeEpsilon) r = Sequence::create({DelayTime::create(wait), r});
        reversed.push_back(std::move(r));
    }
    return create(reversed);
}

}  // namespace eng
