#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Base of the eases: runs a timed action over its own duration with its time bent by a curve
// f(t), where f(0) = 0 and f(1) = 1, so the eased action ends exactly on its end value. Some
// curves leave 0..1 in between (back and elastic overshoot); the inner action is driven there.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return _inner; }

    // The curve, for t strictly between 0 and 1.
    virtual float ease(float t) const = 0;

    // Second phase of creation; false (with one line in the log) when there is nothing to ease.
    bool initWithAction(ActionInterval* action, const char* name);

protected:
    RefPtr<ActionInterval> _inner;
};

// --- power curves; `rate` is the exponent ---

// f(t) = t^rate: starts slowly.
class EaseIn : public ActionEase {
public:
    static RefPtr<EaseIn> create(ActionInterval* action, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    // Approximately: the same exponent on the other end.
    RefPtr<Action> reverse() const override;

private:
    float _rate = 2;
};

// f(t) = t^(1/rate): starts fast, ends slowly.
class EaseOut : public ActionEase {
public:
    static RefPtr<EaseOut> create(ActionInterval* action, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

private:
    float _rate = 2;
};

// Slow at both ends: t^rate on the first half, mirrored on the second.
class EaseInOut : public ActionEase {
public:
    static RefPtr<EaseInOut> create(ActionInterval* action, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

private:
    float _rate = 2;
};

// --- quarter and half sine waves ---

class EaseSineIn : public ActionEase {
public:
    static RefPtr<EaseSineIn> create(ActionInterval* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

class EaseSineOut : public ActionEase {
public:
    static RefPtr<EaseSineOut> create(ActionInterval* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

class EaseSineInOut : public ActionEase {
public:
    static RefPtr<EaseSineInOut> create(ActionInterval* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

// --- back: pulls back before going, or overshoots before settling ---
// The overshoot constant 1.70158 makes the one-sided curves dip (or overshoot) by 10 % of the
// distance; the in-out curve is squeezed into half the time on each side, so it uses
// 1.70158 * 1.525, which again gives a 10 % swing at each end.

class EaseBackIn : public ActionEase {
public:
    static constexpr float kOvershoot = 1.70158f;
    static RefPtr<EaseBackIn> create(ActionInterval* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

class EaseBackOut : public ActionEase {
public:
    static constexpr float kOvershoot = 1.70158f;
    static RefPtr<EaseBackOut> create(ActionInterval* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

class EaseBackInOut : public ActionEase {
public:
    static constexpr float kOvershoot = 1.70158f * 1.525f;
    static RefPtr<EaseBackInOut> create(ActionInterval* action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

// --- elastic: a decaying spring; `period` is the length of one swing as a part of the action ---

class EaseElasticIn : public ActionEase {
public:
    static RefPtr<EaseElasticIn> create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

private:
    float _period = 0.3f;
};

class EaseElasticOut : public ActionEase {
public:
    static RefPtr<EaseElasticOut> create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

private:
    float _period = 0.3f;
};

class EaseElasticInOut : public ActionEase {
public:
    static RefPtr<EaseElasticInOut> create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

private:
    float _period = 0.3f;
};

}  // namespace eng
