#pragma once

#include "engine/actions/Action.h"
#include "engine/widgets/ProgressBar.h"

namespace eng {

// Moves a ProgressBar's percentage to a target over a duration, from where it stands when the
// action starts. On any other target it does nothing (and says so in the log once).
class ProgressTo : public ActionInterval {
  public:
    static RefPtr<ProgressTo> create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _to); }

  protected:
    ProgressBar* _bar = nullptr;
    float _from = 0, _to = 0;
};

// Moves a ProgressBar's percentage from one value to another over a duration.
class ProgressFromTo : public ActionInterval {
  public:
    static RefPtr<ProgressFromTo> create(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _from, _to); }
    RefPtr<Action> reverse() const override { return create(_duration, _to, _from); }

  private:
    ProgressBar* _bar = nullptr;
    float _from = 0, _to = 0;
};

}  // namespace eng
