#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace eng {

class Node;

// One-by-one touch listener: began claims the touch by returning true; moved, ended and cancelled
// then go only to the claimer. A swallowing listener that claims keeps the touch from the
// listeners below it.
class TouchListener : public Ref {
  public:
    static RefPtr<TouchListener> create() { return RefPtr<TouchListener>(new TouchListener()); }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool s) { _swallow = s; }
    bool isSwallowTouches() const { return _swallow; }
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    Node* getNode() const { return _node; }

  private:
    friend class EventDispatcher;
    TouchListener() = default;
    bool _swallow = false;
    bool _enabled = true;
    bool _paused = false;
    bool _removed = false;
    Node* _node = nullptr;   // not owned; the node removes its listeners in cleanup/destruction
    int _fixedPriority = 0;  // used when _node is null: lower first (negative before the scene)
    uint64_t _order = 0;     // registration order, breaks ties
};

// A named event with a payload pointer, delivered to custom listeners by fixed priority.
struct CustomEvent {
    std::string name;
    void* userData = nullptr;
};

class CustomEventListener : public Ref {
  public:
    static RefPtr<CustomEventListener> create(std::string eventName,
                                              std::function<void(CustomEvent&)> callback) {
        auto l = RefPtr<CustomEventListener>(new CustomEventListener());
        l->_eventName = std::move(eventName);
        l->_callback = std::move(callback);
        return l;
    }
    const std::string& getEventName() const { return _eventName; }

  private:
    friend class EventDispatcher;
    CustomEventListener() = default;
    std::string _eventName;
    std::function<void(CustomEvent&)> _callback;
    int _priority = 0;
    uint64_t _order = 0;
    bool _removed = false;
};

// Delivers touches to listeners in scene-graph priority (front-most first: reverse drawing order,
// a node's children above it before the node itself) and custom events to their listeners.
// Listeners of nodes that are not in the running scene, or that are paused, get nothing. Whether a
// node is visible does not matter here: widgets check that themselves.
class EventDispatcher {
  public:
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    // "began", "moved", "ended" or "cancelled", for traces and logs.
    static const char* touchPhaseName(TouchPhase phase);

    void addListenerWithSceneGraphPriority(TouchListener* l, Node* node);
    void addListenerWithFixedPriority(TouchListener* l, int priority);
    void removeListener(TouchListener* l);
    void removeListenersForTarget(const Node* node, bool recursive);
    // Pause and resume the listeners of this node only (children are not touched).
    void pauseListenersForTarget(const Node* node, bool recursive = false);
    void resumeListenersForTarget(const Node* node, bool recursive = false);
    bool hasListenersForTarget(const Node* node) const;
    // Every touch and custom listener, of nodes or not.
    void removeAllListeners();

    void addCustomListener(CustomEventListener* l, int fixedPriority);
    void removeCustomListener(CustomEventListener* l);
    void removeCustomListeners(const std::string& eventName);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Entry points of the host and the tests; locations in design coordinates.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    // Cancels every claimed touch (used when the scene changes under a finger).
    void cancelAllTouches();

  private:
    struct Claim {
        int touchId;
        std::vector<RefPtr<TouchListener>> listeners;
        Touch touch;
    };
    void collectOrdered(std::vector<TouchListener*>& out);
    void compact();

    std::vector<RefPtr<TouchListener>> _touchListeners;
    std::vector<RefPtr<CustomEventListener>> _customListeners;
    std::vector<Claim> _claims;
    uint64_t _nextOrder = 1;
    int _dispatching = 0;
};

}  // namespace eng
