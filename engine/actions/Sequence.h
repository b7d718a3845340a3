#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

// Runs its steps one after another; its duration is the sum of theirs.
//
// Time is split exactly: a frame that crosses the end of a step finishes that step (t = 1) and
// hands the rest of the frame to the next one, so one frame may finish several short steps.
// Instant steps run when the time reaches them: those at the head on the sequence's first tick,
// those between timed steps when the time passes the step before them.
//
// Under an ease that swings back (back, elastic) the step in progress is driven below 0 rather
// than returning to an earlier step, so no step ever runs twice; under one that overshoots the
// end, the last timed step is driven past 1 and finished at the sequence's real end.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::initializer_list<FiniteTimeAction*> actions);
    static RefPtr<Sequence> create(const std::vector<FiniteTimeAction*>& actions);
    static RefPtr<Sequence> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Stops the step in progress.
    void stop() override;
    RefPtr<Action> clone() const override;
    // The reversed steps in reverse order; null when one of them has no reverse.
    RefPtr<Action> reverse() const override;

    size_t getActionCount() const { return _actions.size(); }
    // Gives a sequence that is not running its steps again, as create would (a step's duration may
    // have changed), keeping the lists' room: a wait run over and over allocates nothing.
    void setSteps(std::initializer_list<FiniteTimeAction*> actions) {
        initWithActions(actions.begin(), actions.size());
    }

private:
    bool initWithActions(FiniteTimeAction* const* actions, size_t count);

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<float> _starts;  // start time of each step within the sequence
    size_t _current = 0;         // the step in progress; the ones before it are finished
    bool _currentStarted = false;
};

}  // namespace eng
