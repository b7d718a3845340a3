#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Runs an action with its clock scaled: at speed 2 it takes half the time. The speed may change
// while it runs.
class Speed : public Action {
public:
    static RefPtr<Speed> create(Action* action, float speed);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _inner->isDone(); }
    void stop() override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    Action* getInnerAction() const { return _inner; }

private:
    RefPtr<Action> _inner;
    float _speed = 1;
};

}  // namespace eng
