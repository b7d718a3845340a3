#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    for (auto& e : _entries)
        if (e.action.get() == action && e.target) return;  // already running
    if (isTargetPaused(target)) paused = true;
    action->startWithTarget(target);
    _entries.push_back({RefPtr<Action>(action), RefPtr<Node>(target), paused});
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : _entries) {
        if (e.action.get() == action && e.target) {
            e.target = nullptr;
            _needsCompact = true;
            break;
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : _entries) {
        if (e.target.get() == target && e.action->getTag() == tag) {
            e.target = nullptr;
            _needsCompact = true;
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (auto& e : _entries) {
        if (e.target.get() == target && e.action->getTag() == tag) {
            e.target = nullptr;
            _needsCompact = true;
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    for (auto& e : _entries) {
        if (e.target.get() == target) {
            e.target = nullptr;
            _needsCompact = true;
        }
    }
    std::erase(_pausedTargets, target);
    compact();
}

void ActionManager::removeAllActions() {
    // Clearing a target can destroy it, and its destructor removes its actions: the list must not
    // shrink under this loop.
    ++_updating;
    for (auto& e : _entries) e.target = nullptr;
    --_updating;
    _needsCompact = true;
    _pausedTargets.clear();
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (auto& e : _entries)
        if (e.target.get() == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (auto& e : _entries)
        if (e.target.get() == target) ++n;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& e : _entries)
        if (e.target) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (!isTargetPaused(target)) _pausedTargets.push_back(target);
    for (auto& e : _entries)
        if (e.target.get() == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    std::erase(_pausedTargets, target);
    for (auto& e : _entries)
        if (e.target.get() == target) e.paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return std::find(_pausedTargets.begin(), _pausedTargets.end(), target) != _pausedTargets.end();
}

void ActionManager::update(float dt) {
    ++_updating;
    // Actions added while this runs wait for the next frame.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (!_entries[i].target || _entries[i].paused) continue;
        // Hold the action and its target: a callback may remove either, or the target's parent.
        RefPtr<Action> action = _entries[i].action;
        RefPtr<Node> target = _entries[i].target;
        action->step(dt);
        // The vector may have grown; index i still names the same entry.
        Entry& e = _entries[i];
        if (e.target && e.action.get() == action.get() && action->isDone()) {
            action->stop();
            e.target = nullptr;
            _needsCompact = true;
        }
    }
    --_updating;
    compact();
}

void ActionManager::compact() {
    if (_updating || !_needsCompact) return;
    // Dropping an action can drop the last reference to a node, whose destructor comes back here to
    // remove its own actions. So the dropped actions are released only once the list is whole again.
    std::vector<RefPtr<Action>> inner;
    std::vector<RefPtr<Action>>& dropped = _dropping ? inner : _dropped;
    const bool outermost = !_dropping;
    for (auto& e : _entries)
        if (!e.target && e.action) dropped.push_back(std::move(e.action));
    std::erase_if(_entries, [](const Entry& e) { return !e.target; });
    _needsCompact = false;
    if (!outermost) return;
    _dropping = true;
    dropped.clear();
    _dropping = false;
}

}  // namespace eng
