/*
 * Keeps timers in one vector and fires them from update() in the order they were added. Callbacks
 * may change the list while it is being walked, so removal only marks a timer and the outermost
 * update erases the marked ones at its end; unscheduleAll outside an update clears at once. Timers
 * added by a callback wait for the next update.
 */
#include "engine/director/Scheduler.h"

#include <algorithm>

namespace eng {

void Scheduler::schedule(Callback cb, Node* target, float interval, int repeats, float delay, bool paused,
                         std::string key) {
    for (auto& t : _timers) {
        if (!t.removed && t.target == target && t.key == key) {
            // Rescheduling an existing key updates its timing.
            t.cb = std::make_shared<const Callback>(std::move(cb));
            t.interval = interval;
            t.delay = delay;
            t.repeatsLeft = repeats;
            t.elapsed = 0;
            t.firstCall = true;
            return;
        }
    }
    Timer t;
    t.cb = std::make_shared<const Callback>(std::move(cb));
    t.target = target;
    t.key = std::move(key);
    t.interval = interval;
    t.delay = delay;
    t.repeatsLeft = repeats;
    t.paused = paused;
    _timers.push_back(std::move(t));
}

void Scheduler::unschedule(std::string_view key, const Node* target) {
    for (auto& t : _timers) {
        if (!t.removed && t.target == target && t.key == key) {
            t.removed = true;
            _needsCompact = true;
        }
    }
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (auto& t : _timers) {
        if (!t.removed && t.target == target) {
            t.removed = true;
            _needsCompact = true;
        }
    }
}

void Scheduler::unscheduleAll() {
    for (auto& t : _timers) t.removed = true;
    _needsCompact = !_timers.empty();
    if (_needsCompact && !_updating) {
        _timers.clear();
        _needsCompact = false;
    }
}

bool Scheduler::isScheduled(std::string_view key, const Node* target) const {
    return std::any_of(_timers.begin(), _timers.end(),
                       [&](const Timer& t) { return !t.removed && t.target == target && t.key == key; });
}

void Scheduler::pauseTarget(const Node* target) {
    for (auto& t : _timers)
        if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(const Node* target) {
    for (auto& t : _timers)
        if (t.target == target) t.paused = false;
}

void Scheduler::update(float dt) {
    // A count, not a flag: an update called from a callback must not erase timers under the outer
    // loop.
    ++_updating;
    const size_t count = _timers.size();
    for (size_t i = 0; i < count; ++i) {
        if (_timers[i].removed || _timers[i].paused) continue;
        _timers[i].elapsed += dt;
        // Fire as often as the elapsed time allows (at most once per frame for interval 0).
        for (int guard = 0; guard < 1000; ++guard) {
            Timer& t = _timers[i];
            if (t.removed) break;
            float due = t.firstCall ? t.delay : t.interval;
            // With delay and interval 0.1, a frame of 0.25 s fires twice and leaves 0.05 for the
            // next; after 1000 calls the loop stops until the next update.
            if (t.elapsed + 1e-5f < due) break;
            // After its first call an every-frame timer uses up all its elapsed time at once, so
            // it builds no backlog.
            float fired = t.interval > 0 || t.firstCall ? std::max(due, 0.f) : t.elapsed;
            t.elapsed -= fired;
            if (t.interval <= 0 && !t.firstCall) t.elapsed = 0;
            t.firstCall = false;
            // Tested before the decrement: repeats 2 arrives here as 2, 1 and 0, which makes three
            // calls.
            bool last = t.repeatsLeft == 0;
            if (t.repeatsLeft > 0) --t.repeatsLeft;
            // Held by a second reference, not copied (a copy of a large closure allocates): the
            // timer may be removed, rescheduled or the vector grow inside the call.
            std::shared_ptr<const Callback> cb = t.cb;
            float interval = t.interval;
            // Marked before the call, so the callback may schedule the same key again as a new
            // timer.
            if (last) {
                t.removed = true;
                _needsCompact = true;
            }
            if (*cb) (*cb)(interval > 0 ? interval : dt);
            // Read through the index again, since the callback may have grown the vector and left
            // t dangling.
            if (last || _timers[i].interval <= 0) break;
        }
    }
    --_updating;
    if (_needsCompact && !_updating) {
        std::erase_if(_timers, [](const Timer& t) { return t.removed; });
        _needsCompact = false;
    }
}

}  // namespace eng
