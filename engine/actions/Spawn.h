#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

// Runs its actions side by side, all started together; its duration is the longest of theirs.
// A shorter action finishes at its own end; instant ones run on the first tick.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::initializer_list<FiniteTimeAction*> actions);
    static RefPtr<Spawn> create(const std::vector<FiniteTimeAction*>& actions);
    static RefPtr<Spawn> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Stops every action not finished yet.
    void stop() override;
    RefPtr<Action> clone() const override;
    // Each action reversed, side by side, the shorter ones delayed so that all end together;
    // null when one of them has no reverse.
    RefPtr<Action> reverse() const override;

    size_t getActionCount() const { return _actions.size(); }

private:
    bool initWithActions(FiniteTimeAction* const* actions, size_t count);

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<char> _finished;
    bool _started = false;
};

}  // namespace eng
