/*
 * Builds a wait; create goes through resetDuration, so a new wait and a reused one get the same
 * duration check.
 */
#include "engine/actions/DelayTime.h"

#include "engine/actions/ActionHelpers.h"

namespace eng {

RefPtr<DelayTime> DelayTime::create(float duration) {
    RefPtr<DelayTime> a(new DelayTime());
    a->resetDuration(duration);
    return a;
}

void DelayTime::resetDuration(float duration) {
    initWithDuration(action_helpers::checkedDuration(duration, "DelayTime"));
}

}  // namespace eng
