#include "engine/actions/DelayTime.h"

#include "engine/actions/ActionHelpers.h"

namespace eng {

RefPtr<DelayTime> DelayTime::create(float duration) {
    RefPtr<DelayTime> a(new DelayTime());
    a->initWithDuration(action_helpers::checkedDuration(duration, "DelayTime"));
    return a;
}

}  // namespace eng
