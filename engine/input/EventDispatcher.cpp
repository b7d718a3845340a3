/*
 * Delivers touches and named events to registered listeners. A beginning touch is offered to the
 * listeners in a freshly computed order, and those that accept it are stored as a claim under the
 * touch id; later phases look up that claim and skip the ordering. Removal only marks a listener,
 * and compact erases the marked ones once no dispatch is running, so callbacks may add or remove
 * listeners while a dispatch is under way.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {

// Numbers every node of the tree in drawing order.
void numberInDrawOrder(Node* n, std::unordered_map<const Node*, size_t>& order, size_t& next) {
    // Children with a negative z-order are numbered before the node, the others after it. A node
    // with children at z -1 and 2 gets number 1, between 0 and 2. The split relies on the children
    // being sorted by z-order.
    const auto& kids = n->getChildrenInDrawOrder();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(kids[i], order, next);
    order[n] = next++;
    for (; i < kids.size(); ++i) numberInDrawOrder(kids[i], order, next);
}

// Counts a node as its own descendant, since the walk starts at n itself.
bool isDescendantOf(const Node* n, const Node* ancestor) {
    for (const Node* p = n; p; p = p->getParent())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

const char* EventDispatcher::touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

void EventDispatcher::addListenerWithSceneGraphPriority(TouchListener* l, Node* node) {
    if (!l || !node) return;
    l->_node = node;
    l->_removed = false;
    // A listener added before its node runs starts paused and gets no new touches until
    // resumeListenersForTarget clears the flag.
    l->_paused = !node->isRunning();
    l->_order = _nextOrder++;
    _touchListeners.emplace_back(l);
}

void EventDispatcher::addListenerWithFixedPriority(TouchListener* l, int priority) {
    if (!l) return;
    l->_node = nullptr;
    l->_removed = false;
    l->_paused = false;
    l->_fixedPriority = priority;
    l->_order = _nextOrder++;
    _touchListeners.emplace_back(l);
}

void EventDispatcher::removeListener(TouchListener* l) {
    if (!l) return;
    // The mark takes effect at once, even inside a dispatch, because the delivery loops test it
    // before each callback. The list entry may go later.
    l->_removed = true;
    compact();
}

void EventDispatcher::removeListenersForTarget(const Node* node, bool recursive) {
    for (auto& l : _touchListeners) {
        if (!l->_node) continue;
        if (l->_node == node || (recursive && isDescendantOf(l->_node, node))) {
            l->_removed = true;
            // The node is not owned and may be destroyed before compact erases this entry, so the
            // pointer is dropped now.
            l->_node = nullptr;
        }
    }
    compact();
}

void EventDispatcher::pauseListenersForTarget(const Node* node, bool recursive) {
    for (auto& l : _touchListeners)
        if (l->_node && (l->_node == node || (recursive && isDescendantOf(l->_node, node))))
            l->_paused = true;
}

void EventDispatcher::resumeListenersForTarget(const Node* node, bool recursive) {
    for (auto& l : _touchListeners)
        if (l->_node && (l->_node == node || (recursive && isDescendantOf(l->_node, node))))
            l->_paused = false;
}

bool EventDispatcher::hasListenersForTarget(const Node* node) const {
    return std::any_of(_touchListeners.begin(), _touchListeners.end(),
                       [&](const RefPtr<TouchListener>& l) { return !l->_removed && l->_node == node; });
}

void EventDispatcher::removeAllListeners() {
    for (auto& l : _touchListeners) {
        l->_removed = true;
        l->_node = nullptr;
    }
    for (auto& l : _customListeners) l->_removed = true;
    compact();
}

// Fills out with raw pointers. They stay valid through a touch dispatch because compact erases
// nothing from the owning list until the dispatch counter is back at zero.
void EventDispatcher::collectOrdered(std::vector<TouchListener*>& out) {
    out.clear();
    std::unordered_map<const Node*, size_t> order;
    size_t next = 0;
    if (Scene* s = Director::shared().getRunningScene()) numberInDrawOrder(s, order, next);

    struct Item {
        TouchListener* l;
        int group;      // 0: fixed priority < 0, 1: scene graph, 2: fixed priority >= 0
        long long key;  // ascending within the group
    };
    std::vector<Item> items;
    for (auto& l : _touchListeners) {
        if (l->_removed || l->_paused || !l->_enabled) continue;
        if (l->_node) {
            auto it = order.find(l->_node);
            // A node without a number is not in the running scene's tree.
            if (it == order.end() || !l->_node->isRunning()) continue;
            // Front-most first: higher drawing number first.
            items.push_back({l.get(), 1, -static_cast<long long>(it->second)});
        } else {
            // Fixed priorities -5, 0 and 3 give the order -5, then the scene's nodes, then 0 and
            // 3: zero already counts as after the scene.
            items.push_back({l.get(), l->_fixedPriority < 0 ? 0 : 2, l->_fixedPriority});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.key != b.key) return a.key < b.key;
        return a.l->_order < b.l->_order;
    });
    for (auto& i : items) out.push_back(i.l);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    // A counter rather than a flag, because a callback may dispatch again; only the outermost call
    // brings it back to zero and lets compact work.
    ++_dispatching;
    if (phase == TouchPhase::Began) {
        // A new touch with an id still claimed ends the stale one first.
        std::erase_if(_claims, [id](const Claim& c) { return c.touchId == id; });
        Claim claim;
        claim.touchId = id;
        claim.touch.setTouchInfo(id, location, true);
        std::vector<TouchListener*> ordered;
        collectOrdered(ordered);
        for (TouchListener* l : ordered) {
            if (l->_removed || !l->onTouchBegan) continue;
            RefPtr<TouchListener> keep(l);
            if (l->onTouchBegan(&claim.touch)) {
                claim.listeners.emplace_back(l);
                // A claimer that does not swallow lets the search go on, so one touch can have
                // several claimers.
                if (l->_swallow) break;
            }
        }
        // A touch nobody accepted leaves no claim, and its later phases find nothing to deliver
        // to.
        if (!claim.listeners.empty()) _claims.push_back(std::move(claim));
    } else {
        auto it =
            std::find_if(_claims.begin(), _claims.end(), [id](const Claim& c) { return c.touchId == id; });
        if (it != _claims.end()) {
            // Works on a copy, since a callback may begin or cancel touches and so change _claims,
            // which would invalidate the iterator.
            Claim claim = *it;
            // The last phase drops the claim before the callbacks run, so a nested dispatch with
            // the same id does not find it again.
            if (phase != TouchPhase::Moved) _claims.erase(it);
            claim.touch.setTouchInfo(id, location, false);
            for (auto& l : claim.listeners) {
                if (l->_removed) continue;
                switch (phase) {
                    case TouchPhase::Moved:
                        if (l->onTouchMoved) l->onTouchMoved(&claim.touch);
                        break;
                    case TouchPhase::Ended:
                        if (l->onTouchEnded) l->onTouchEnded(&claim.touch);
                        break;
                    case TouchPhase::Cancelled:
                        if (l->onTouchCancelled) l->onTouchCancelled(&claim.touch);
                        break;
                    default:
                        break;
                }
            }
            if (phase == TouchPhase::Moved) {
                // Searches again because the callbacks may have moved or removed the claim.
                // Storing the touch back makes this location the previous one of the next move.
                auto again = std::find_if(_claims.begin(), _claims.end(),
                                          [id](const Claim& c) { return c.touchId == id; });
                if (again != _claims.end()) again->touch = claim.touch;
            }
        }
    }
    --_dispatching;
    compact();
}

void EventDispatcher::cancelAllTouches() {
    // The claims are taken out first, so a callback that starts a new touch adds to an empty list
    // and does not disturb this loop.
    auto claims = std::move(_claims);
    _claims.clear();
    for (auto& c : claims)
        for (auto& l : c.listeners)
            if (!l->_removed && l->onTouchCancelled) l->onTouchCancelled(&c.touch);
}

void EventDispatcher::addCustomListener(CustomEventListener* l, int fixedPriority) {
    if (!l) return;
    l->_priority = fixedPriority;
    l->_order = _nextOrder++;
    l->_removed = false;
    _customListeners.emplace_back(l);
}

void EventDispatcher::removeCustomListener(CustomEventListener* l) {
    if (!l) return;
    l->_removed = true;
    compact();
}

void EventDispatcher::removeCustomListeners(const std::string& eventName) {
    for (auto& l : _customListeners)
        if (l->_eventName == eventName) l->_removed = true;
    compact();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    ++_dispatching;
    // A snapshot with owning references: listeners added by a callback do not get this event, and
    // removed ones stay alive but are skipped below. All targets share the one event object, so a
    // change made by one is seen by the next.
    std::vector<RefPtr<CustomEventListener>> targets;
    for (auto& l : _customListeners)
        if (!l->_removed && l->_eventName == eventName) targets.push_back(l);
    std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) {
        return a->_priority != b->_priority ? a->_priority < b->_priority : a->_order < b->_order;
    });
    CustomEvent ev{eventName, userData};
    for (auto& l : targets)
        if (!l->_removed && l->_callback) l->_callback(ev);
    --_dispatching;
    compact();
}

void EventDispatcher::compact() {
    // Erasing during a dispatch could destroy a listener whose callback is running or still due.
    if (_dispatching) return;
    std::erase_if(_touchListeners, [](const RefPtr<TouchListener>& l) { return l->_removed; });
    std::erase_if(_customListeners, [](const RefPtr<CustomEventListener>& l) { return l->_removed; });
}

}  // namespace eng
