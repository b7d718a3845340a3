/*
 * Keeps a tree of reference-counted children and carries transforms, look, life-cycle events and
 * drawing through it. A parent owns its children, and a child's pointer back is cleared on removal
 * or when the parent dies. Entering and leaving resume or pause a node's actions, schedules and
 * listeners in the Director's managers, then pass on to the children; cleanup removes them for
 * good. Geometry setters store a value and mark the transform dirty, and it is rebuilt when next
 * read. Drawing follows z order, then arrival.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {
// One counter serves the whole program and only grows, so of two siblings the higher number
// arrived later.
uint64_t g_nextArrival = 1;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}  // namespace

RefPtr<Node> Node::create() { return eng::create<Node>(); }

Node::Node() = default;

Node::~Node() {
    // Children may outlive this node if someone else holds them; they must not point back.
    for (auto& c : _children) c->_parent = nullptr;
    auto& d = Director::shared();
    d.getScheduler().unscheduleAllForTarget(this);
    d.getEventDispatcher().removeListenersForTarget(this, false);
    // No action can still run on it (each holds its target), but it may be marked as paused.
    d.getActionManager().removeAllActionsFromTarget(this);
}

// --- hierarchy ---

void Node::addChild(Node* child) { addChild(child, child ? child->_localZ : 0); }

void Node::addChild(Node* child, int localZ) { insertChild(child, localZ); }

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child) return;
    // Set before insertion, because insertChild may call the child's onEnter, which can then read
    // the tag.
    child->_tag = tag;
    insertChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, std::string_view name) {
    if (!child) return;
    child->_name = name;
    insertChild(child, localZ);
}

void Node::insertChild(Node* child, int z) {
    if (!child || child == this) return;
    if (child->_parent) {
        log("node: a child that already has a parent was added again; ignored");
        return;
    }
    _children.emplace_back(child);
    child->_parent = this;
    child->_localZ = z;
    child->_arrival = g_nextArrival++;
    _drawOrderDirty = true;
    // List, parent, z and arrival are set by now, so an onEnter that looks up its parent or adds
    // siblings meets a complete link.
    if (_running) {
        child->onEnter();
        // During the entry transition the hook comes with the parent's, when the transition ends.
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(size_t index, bool doCleanup) {
    RefPtr<Node> child = _children[index];  // alive until this returns
    // Exit and cleanup run while the child is still linked, so its handlers can reach the parent
    // and the scene.
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    child->_parent = nullptr;
    // The exit and cleanup calls may have added or removed siblings: find the child again.
    auto it = std::find_if(_children.begin(), _children.end(),
                           [&](const RefPtr<Node>& c) { return c.get() == child.get(); });
    // A handler may already have removed the child; then there is nothing left to erase.
    if (it != _children.end()) _children.erase(it);
    _drawOrderDirty = true;
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) return;
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() == child) {
            // The search stops after this call, since detachChild changes the list being walked.
            detachChild(i, doCleanup);
            return;
        }
    }
}

void Node::removeChildByName(std::string_view name, bool doCleanup) {
    removeChild(getChildByName(name), doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) { removeChild(getChildByTag(tag), doCleanup); }

void Node::removeAllChildren(bool doCleanup) {
    // Handlers see an empty list and cannot disturb the loop below; a child they add goes into the
    // new list and stays.
    auto children = std::move(_children);  // the references keep them alive while they exit
    _children.clear();
    _drawOrderDirty = true;
    for (auto& c : children) {
        if (c->_running) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (doCleanup) c->cleanup();
        c->_parent = nullptr;
    }
}

void Node::removeFromParent(bool doCleanup) {
    if (_parent) _parent->removeChild(this, doCleanup);
}

// Searches direct children only; where names repeat, the one added first wins, whatever its z
// order.
Node* Node::getChildByName(std::string_view name) const {
    for (auto& c : _children)
        if (c->_name == name) return c.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (auto& c : _children)
        if (c->_tag == tag) return c.get();
    return nullptr;
}

// Returns a cached list of plain pointers, sorted again only after a change. The reference stays
// tied to this node, and a later call may rebuild its contents.
const std::vector<Node*>& Node::getChildrenInDrawOrder() const {
    if (_drawOrderDirty || _drawOrder.size() != _children.size()) {
        _drawOrder.clear();
        _drawOrder.reserve(_children.size());
        for (auto& c : _children) _drawOrder.push_back(c.get());
        std::stable_sort(_drawOrder.begin(), _drawOrder.end(), [](const Node* a, const Node* b) {
            if (a->_localZ != b->_localZ) return a->_localZ < b->_localZ;
            return a->_arrival < b->_arrival;
        });
        _drawOrderDirty = false;
    }
    return _drawOrder;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // Null when the topmost node is not a Scene, as in a branch that has not been added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    _localZ = z;
    // A fresh arrival number puts the node in front of siblings with equal z, even if z did not
    // change. With two children at z 1, setting the first to 1 again draws it after the second.
    _arrival = g_nextArrival++;
    if (_parent) _parent->_drawOrderDirty = true;
}

// --- geometry ---

void Node::setPosition(const Vec2& p) {
    _position = p;
    _transformDirty = true;
}
void Node::setAnchorPoint(const Vec2& a) {
    _anchor = a;
    _transformDirty = true;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchor = ignore;
    _transformDirty = true;
}
void Node::setContentSize(const Size& s) {
    _contentSize = s;
    _transformDirty = true;
}
void Node::setScaleX(float s) {
    _scaleX = s;
    _transformDirty = true;
}
void Node::setScaleY(float s) {
    _scaleY = s;
    _transformDirty = true;
}
void Node::setRotation(float degrees) {
    _rotation = degrees;
    _transformDirty = true;
}

const Affine& Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        // parent <- translate(position) * rotate(-rotation) * scale * translate(-anchorInPoints)
        float rad = -_rotation * kDegToRad;
        float cs = std::cos(rad), sn = std::sin(rad);
        Vec2 anchorPts = _ignoreAnchor ? Vec2() : Vec2(_anchor.x * _contentSize.width,
                                                        _anchor.y * _contentSize.height);
        Affine t;
        t.a = cs * _scaleX;
        t.b = sn * _scaleX;
        t.c = -sn * _scaleY;
        t.d = cs * _scaleY;
        // Chosen so that the anchor lands exactly on the position. With position (100, 50), size
        // 40 x 20, anchor (0.5, 0.5), scale 2 and no rotation, tx = 100 - 2 * 20 = 60 and ty = 50
        // - 2 * 10 = 30.
        t.tx = _position.x - (t.a * anchorPts.x + t.c * anchorPts.y);
        t.ty = _position.y - (t.b * anchorPts.x + t.d * anchorPts.y);
        _transform = t;
        _transformDirty = false;
    }
    return _transform;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each ancestor's transform goes on the left, so a point passes through this node's own first
    // and the root's last. The product is worked out anew on every call.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's coordinates and covers this node's content size; children that
    // stick out do not count.
    return getNodeToParentTransform().applyRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- look ---

uint8_t Node::getDisplayedOpacity() const {
    unsigned op = _opacity;
    // Climbs until a parent does not cascade. Division rounds down at each step: 200 under a
    // cascading parent of 128 gives 200 * 128 / 255 = 100.
    for (const Node* n = this; n->_parent && n->_parent->_cascadeOpacity; n = n->_parent)
        op = op * n->_parent->_opacity / 255;
    return static_cast<uint8_t>(op);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = _color.r, g = _color.g, b = _color.b;
    // The flag tested is the parent's, so a node's own setting affects its children, not itself. A
    // white parent changes nothing.
    for (const Node* n = this; n->_parent && n->_parent->_cascadeColor; n = n->_parent) {
        const Color3B& pc = n->_parent->_color;
        r = r * pc.r / 255;
        g = g * pc.g / 255;
        b = b * pc.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

bool Node::isVisibleInHierarchy() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

// --- life cycle ---

void Node::onEnter() {
    _running = true;
    // onExit does not clear this, so a node that enters again starts its transition afresh here.
    _transitionFinished = false;
    auto& d = Director::shared();
    d.getActionManager().resumeTarget(this);
    d.getScheduler().resumeTarget(this);
    d.getEventDispatcher().resumeListenersForTarget(this);
    // Copy: an onEnter may add or remove siblings.
    auto children = _children;
    // The test skips children that a handler removed, and those that insertChild already entered
    // because this node is running.
    for (auto& c : children)
        if (c->_parent == this && !c->_running) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    auto children = _children;
    for (auto& c : children)
        if (c->_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto children = _children;
    for (auto& c : children)
        if (c->_parent == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit handler is not entered into a node that is
    // leaving.
    _running = false;
    auto& d = Director::shared();
    d.getActionManager().pauseTarget(this);
    d.getScheduler().pauseTarget(this);
    d.getEventDispatcher().pauseListenersForTarget(this);
    auto children = _children;
    for (auto& c : children)
        if (c->_parent == this && c->_running) c->onExit();
}

// Where onExit pauses, this removes, for the whole branch below. A child removed without cleanup
// keeps its paused actions and schedules, which resume if it is added to a running parent again.
void Node::cleanup() {
    auto& d = Director::shared();
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getScheduler().unscheduleAllForTarget(this);
    d.getEventDispatcher().removeListenersForTarget(this, false);
    auto children = _children;
    for (auto& c : children) c->cleanup();
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action is added paused, and onEnter resumes it.
    Director::shared().getActionManager().addAction(action, this, !_running);
    return action;
}
void Node::stopAllActions() { Director::shared().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::shared().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::shared().getActionManager().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) {
    Director::shared().getActionManager().removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::shared().getActionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::shared().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// --- schedules ---

void Node::schedule(ScheduleCallback cb, float interval, std::string key) {
    // The interval also fills the place where scheduleOnce passes its delay, so the first call
    // waits one interval too.
    Director::shared().getScheduler().schedule(std::move(cb), this, interval, -1, interval, !_running,
                                               std::move(key));
}
void Node::scheduleOnce(ScheduleCallback cb, float delay, std::string key) {
    Director::shared().getScheduler().schedule(std::move(cb), this, 0, 0, delay, !_running, std::move(key));
}
void Node::unschedule(std::string_view key) { Director::shared().getScheduler().unschedule(key, this); }
void Node::unscheduleAllCallbacks() { Director::shared().getScheduler().unscheduleAllForTarget(this); }
bool Node::isScheduled(std::string_view key) const {
    return Director::shared().getScheduler().isScheduled(key, this);
}

// --- drawing ---

void Node::visit(Renderer& r, const Affine& parentWorld) {
    // Returning here skips the children as well, so hiding a node hides its branch.
    if (!_visible) return;
    Affine world = parentWorld * getNodeToParentTransform();
    // The list holds plain pointers, so nothing called below may remove a child of this node while
    // the loops run.
    const auto& order = getChildrenInDrawOrder();
    size_t i = 0;
    // Children with negative z go behind the node and the others in front: z values -1, 0 and 2
    // draw as -1, the node, 0, 2. The list is sorted, so one index serves both loops.
    for (; i < order.size() && order[i]->_localZ < 0; ++i) order[i]->visit(r, world);
    r.drawNode(*this, world);
    for (; i < order.size(); ++i) order[i]->visit(r, world);
}

}  // namespace eng
