/*
 * Advances an interval action by one frame, giving update() exactly 1 once time is within
 * kTimeEpsilon of the duration.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace eng {

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = dt;
    } else {
        _elapsed += dt;
    }
    float t = _duration > 0 ? _elapsed / _duration : 1.f;
    if (_elapsed + kTimeEpsilon >= _duration) t = 1.f;
    update(std::clamp(t, 0.f, 1.f));
}

}  // namespace eng
