#pragma once

#include <climits>

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Base of every timed action. The action manager calls step(dt) once a frame; an action that is
// done is stopped and removed. Concrete actions implement update(t) with t in [0, 1].
class Action : public Ref {
public:
    static constexpr int kInvalidTag = INT_MIN;

    virtual void startWithTarget(Node* target) { _target = target; _originalTarget = target; }
    virtual void stop() { _target = nullptr; }
    virtual bool isDone() const { return true; }
    virtual void step(float dt) {}
    virtual void update(float t) {}

    // A fresh copy that can be run on another target; null for actions that cannot be copied.
    virtual RefPtr<Action> clone() const { return nullptr; }
    // The action that undoes this one; null where there is none.
    virtual RefPtr<Action> reverse() const { return nullptr; }

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
};

// An action with a duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }

protected:
    float _duration = 0;
};

// Runs over its duration. The first step after start charges that frame's time, so an action run
// at time T has seen exactly n frames of time after n ticks. Small float error is absorbed so that
// 0.1 s is done after three frames of 1/30 s.
class ActionInterval : public FiniteTimeAction {
public:
    static constexpr float kTimeEpsilon = 1e-5f;

    bool initWithDuration(float d) {
        _duration = d;
        _elapsed = 0;
        _firstTick = true;
        return true;
    }
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        _elapsed = 0;
        _firstTick = true;
    }
    bool isDone() const override { return _elapsed + kTimeEpsilon >= _duration; }
    void step(float dt) override;
    float getElapsed() const { return _elapsed; }
    // Time past the duration charged by the last step (what a repeat or sequence carries over).
    float getOverflow() const { return _elapsed > _duration ? _elapsed - _duration : 0.f; }

protected:
    float _elapsed = 0;
    bool _firstTick = true;
};

// Takes no time: its effect happens on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        _done = false;
    }
    bool isDone() const override { return _done; }
    void step(float dt) override {
        _done = true;
        update(1);
    }

protected:
    bool _done = false;
};

}  // namespace eng
