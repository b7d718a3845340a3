#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Waits; does nothing else.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    // Sets the wait of one that is not running, as create would, so that it can be run again.
    void resetDuration(float duration);
    void update(float t) override {}
    RefPtr<Action> clone() const override { return create(_duration); }
    RefPtr<Action> reverse() const override { return create(_duration); }
};

}  // namespace eng
