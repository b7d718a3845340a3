#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Makes the target disappear and reappear `times` times over the duration: each of the equal
// slices is hidden for its first half and shown for its second. At its end, and when stopped
// part-way, the target gets back the visibility it had when the blink started.
class Blink : public ActionInterval {
public:
    static RefPtr<Blink> create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override { return create(_duration, _times); }
    RefPtr<Action> reverse() const override { return clone(); }

private:
    int _times = 1;
    bool _originalVisible = true;
};

}  // namespace eng
