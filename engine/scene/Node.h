#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class Renderer;
class Scene;

// A node of the scene graph. The parent owns its children (it holds a reference to each); any
// other pointer to a node (a field naming a child, a listener's target) does not own it.
//
// Drawing order: children sorted by local z, equal z in order of arrival (later above). Arrival is
// renewed when a child's z changes, so it counts as the newest among its equal-z siblings. Lookup
// by name or tag looks at direct children only and returns the earliest-added match, whatever z.
class Node : public Ref {
public:
    // The tag of a node that was never given one; no game code uses it.
    static constexpr int kInvalidTag = INT_MIN;

    static RefPtr<Node> create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- hierarchy ---
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ, std::string_view name);
    // Removal with cleanup stops the child's actions, schedules and listeners, all the way down.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // Children in the order they were added.
    const std::vector<RefPtr<Node>>& getChildren() const { return _children; }
    // Children in drawing order (sorted by z, then arrival).
    const std::vector<Node*>& getChildrenInDrawOrder() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    Scene* getScene() const;

    // --- identity ---
    const std::string& getName() const { return _name; }
    void setName(std::string_view name) { _name = name; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    int getLocalZOrder() const { return _localZ; }
    void setLocalZOrder(int z);

    // --- geometry ---
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(x, _position.y); }
    void setPositionY(float y) { setPosition(_position.x, y); }
    const Vec2& getAnchorPoint() const { return _anchor; }
    virtual void setAnchorPoint(const Vec2& a);
    // When off (layers, scenes), the anchor does not move the node: its origin sits at its position.
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setContentSize(const Size& s);
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getScale() const { return _scaleX; }
    void setScale(float s) { setScaleX(s), setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx), setScaleY(sy); }
    void setScaleX(float s);
    void setScaleY(float s);
    // Degrees, clockwise positive.
    float getRotation() const { return _rotation; }
    void setRotation(float degrees);

    // Transform from this node's space into its parent's space.
    const Affine& getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- look ---
    bool isVisible() const { return _visible; }
    virtual void setVisible(bool v) { _visible = v; }
    uint8_t getOpacity() const { return _opacity; }
    virtual void setOpacity(uint8_t o) { _opacity = o; }
    const Color3B& getColor() const { return _color; }
    virtual void setColor(const Color3B& c) { _color = c; }
    // With cascade on, a node's opacity (colour) multiplies into its children's displayed values.
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeOpacityEnabled(bool on) { _cascadeOpacity = on; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    void setCascadeColorEnabled(bool on) { _cascadeColor = on; }
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    // Visible itself and through every ancestor.
    bool isVisibleInHierarchy() const;

    // --- life cycle ---
    bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, schedules and touch listeners of this node and its descendants.
    virtual void cleanup();

    // --- actions (on the director's action manager; paused while the node is not running) ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- schedules (repeating callbacks; interval 0 means every frame) ---
    using ScheduleCallback = std::function<void(float dt)>;
    void schedule(ScheduleCallback cb, float interval, std::string key);
    void scheduleOnce(ScheduleCallback cb, float delay, std::string key);
    void unschedule(std::string_view key);
    void unscheduleAllCallbacks();
    bool isScheduled(std::string_view key) const;

    // --- drawing ---
    virtual void visit(Renderer& r, const Affine& parentWorld);

    // Sequence number of arrival; orders equal-z siblings.
    uint64_t getOrderOfArrival() const { return _arrival; }

protected:
    void markTransformDirty() { _transformDirty = true; }

private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);

    std::vector<RefPtr<Node>> _children;
    mutable std::vector<Node*> _drawOrder;
    mutable bool _drawOrderDirty = false;
    Node* _parent = nullptr;

    std::string _name;
    int _tag = kInvalidTag;
    int _localZ = 0;
    uint64_t _arrival = 0;

    Vec2 _position;
    Vec2 _anchor;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _ignoreAnchor = false;
    mutable Affine _transform;
    mutable bool _transformDirty = true;

    bool _visible = true;
    uint8_t _opacity = 255;
    Color3B _color = Color3B::WHITE;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;

    bool _running = false;
    bool _transitionFinished = false;  // onEnterTransitionDidFinish came since the last onEnter
};

}  // namespace eng
