#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Runs an action `times` times in a row; its duration is that many times the action's. Time is
// split between the rounds like between the steps of a sequence; an instant action repeated is
// run `times` times on the first tick.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Stops the round in progress.
    void stop() override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    FiniteTimeAction* getInnerAction() const { return _inner; }
    unsigned getTimes() const { return _times; }

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 0;
    unsigned _done = 0;  // finished rounds
    bool _innerStarted = false;
};

// Runs an action again and again until it is stopped. Time left over when a round ends goes to
// the next round, so a repeated short sequence keeps its average rate whatever the frame length
// (a 0.05 s round on a 1/30 s clock runs three rounds in 0.15 s). A round that takes no time
// (an instant action, a sequence of instants) runs exactly once a frame.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    // Stops the round in progress.
    void stop() override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    FiniteTimeAction* getInnerAction() const { return _inner; }

private:
    RefPtr<FiniteTimeAction> _inner;
    ActionInterval* _innerInterval = nullptr;  // _inner when it is timed (it has leftover time)
};

}  // namespace eng
