#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

class Node;

// Runs every action of the game, in the order the actions were added. Targets are nodes; a node
// that is not in a scene (a game-wide manager) can own running actions here too. While an action
// steps, the manager keeps it and its target alive, so a callback may remove either.
class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        RefPtr<Node> target;
        bool paused = false;
    };
    void compact();

    std::vector<Entry> _entries;
    std::vector<Node*> _pausedTargets;
    int _updating = 0;
    bool _needsCompact = false;
    // Room for the actions one compaction drops, kept so that a frame in which an action ends
    // allocates nothing; a compaction run from inside another (a dropped action's node going)
    // uses a list of its own.
    std::vector<RefPtr<Action>> _dropped;
    bool _dropping = false;
};

}  // namespace eng
