#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Turns the target to an angle (degrees, clockwise) the short way round and ends with the
// rotation set to exactly that angle.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _end); }

private:
    float _end = 0;
    float _start = 0;
    float _turn = 0;
};

// Turns the target by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _delta); }
    RefPtr<Action> reverse() const override { return create(_duration, -_delta); }

private:
    float _delta = 0;
    float _start = 0;
};

}  // namespace eng
