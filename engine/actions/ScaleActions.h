#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Scales the target to the given factors, ending exactly on them.
class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _endX, _endY); }

protected:
    float _endX = 1, _endY = 1;
    float _startX = 1, _startY = 1;
};

// Multiplies the target's scale by the given factors; the reverse divides by them.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float factor);
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override { return create(_duration, _factorX, _factorY); }
    RefPtr<Action> reverse() const override;

private:
    float _factorX = 1, _factorY = 1;
};

}  // namespace eng
