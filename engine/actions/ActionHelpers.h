#pragma once

#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"

// Small pieces shared by the action classes; not meant for game code.
namespace eng::action_helpers {

// A copy of `a` as T; null when `a` is null or cannot be copied.
template <class T>
RefPtr<T> cloneAs(const Action* a) {
    if (!a) return nullptr;
    RefPtr<Action> c = a->clone();
    return RefPtr<T>(dynamic_cast<T*>(c.get()));
}

// The reverse of `a` as T; null when `a` is null or has no reverse.
template <class T>
RefPtr<T> reverseAs(const Action* a) {
    if (!a) return nullptr;
    RefPtr<Action> r = a->reverse();
    return RefPtr<T>(dynamic_cast<T*>(r.get()));
}

// Durations often come from data; a negative or undefined one is taken as 0.
inline float checkedDuration(float d, const char* action) {
    if (std::isnan(d) || d < 0) {
        log("%s: expected a duration of 0 s or more, got %g; 0 used", action, static_cast<double>(d));
        return 0;
    }
    return d;
}

}  // namespace eng::action_helpers
