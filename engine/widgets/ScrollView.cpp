/*
 * Scrolls an inner container by changing its position, called the offset, in response to touches,
 * glides, animated jumps and spring-back. The moves go through applyOffset(), which also tells the
 * delegate. One scheduled step() handles one mode per frame, in the order tracking, animating,
 * gliding, spring-back; it unschedules itself when none is left, so code that starts a mode has to
 * call startMotion(). y grows upwards, so the top of the content shows at the smallest y offset
 * and the bottom at the largest.
 */
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

constexpr const char* kStepKey = "ScrollView.step";
// Glide: speed falls by e^-kDeceleration per second; below kStopSpeed (points/s) it stops.
constexpr float kDeceleration = 3.f;
constexpr float kStopSpeed = 10.f;
// A glide that runs past an end is braked hard, then springs back.
constexpr float kOvershootBrake = 25.f;
// Spring back: the distance past the end falls by e^-kBounceRate per second, snapping when close.
constexpr float kBounceRate = 10.f;
constexpr float kBounceSnap = 0.5f;
// Past an end, the content follows the finger at this fraction of its travel.
constexpr float kOvershootDrag = 0.5f;

// One axis of a drag: follows the finger, resisting (or stopping) beyond [lo, hi].
float dragAxis(float off, float d, float lo, float hi, bool bounce) {
    float n = off + d;
    // The test on d lets a finger pull content back from beyond the end at full speed.
    if (n > hi && d > 0) {
        // Only the part beyond the end is halved. With hi = 0, a travel of 30 from -10 gives n =
        // 20 and then 0 + 20 * 0.5 = 10; a further travel of 10 gives 10 + 10 * 0.5 = 15.
        float base = std::max(off, hi);
        return bounce ? base + (n - base) * kOvershootDrag : hi;
    }
    if (n < lo && d < 0) {
        float base = std::min(off, lo);
        return bounce ? base + (n - base) * kOvershootDrag : lo;
    }
    return n;
}

}  // namespace

void ScrollContainer::setContentSize(const Size& size) {
    Size old = getContentSize();
    Node::setContentSize(size);
    if (_owner && !(old == size)) _owner->containerSizeChanged(old, size);
}

ScrollView::~ScrollView() {
    // The container may outlive the view through another reference and must not call back into it.
    if (_container) _container->detachOwner();
}

RefPtr<ScrollView> ScrollView::create() {
    return eng::create<ScrollView>();
}

RefPtr<ScrollView> ScrollView::create(const Size& viewSize) {
    RefPtr<ScrollView> v = create();
    if (v) v->setViewSize(viewSize);
    return v;
}

bool ScrollView::init() {
    _container = RefPtr<ScrollContainer>(new ScrollContainer(this));
    _container->setAnchorPoint({0, 0});
    addChild(_container);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Size old = getContentSize();
    Node::setContentSize(size);
    if (!_container) return;
    // Keep the content's top at the same distance below the view's top.
    Vec2 off = getContentOffset();
    // A view growing from 100 to 150 moves the offset up by 50, the same as its top edge.
    off.y += size.height - old.height;
    applyOffset(clampOffset(off));
}

void ScrollView::setInnerContainerSize(const Size& size) {
    if (_container) _container->setContentSize(size);
}

const Size& ScrollView::getInnerContainerSize() const {
    return _container->getContentSize();
}

void ScrollView::containerSizeChanged(const Size& oldSize, const Size& newSize) {
    Vec2 off = getContentOffset();
    off.y += oldSize.height - newSize.height;  // top edge stays; the left edge stays anyway
    applyOffset(clampOffset(off));
    onContainerResized();
}

Vec2 ScrollView::getContentOffset() const {
    return _container ? _container->getPosition() : Vec2();
}

// The y value is where the tops of content and view meet. Content 300 high in a view of 100 gives
// -200; content 60 high gives 40, and then the maximum is 40 too, so short content is pinned to
// the top.
Vec2 ScrollView::getMinContainerOffset() const {
    const Size& view = getViewSize();
    const Size& content = getInnerContainerSize();
    return {std::min(0.f, view.width - content.width), view.height - content.height};
}

Vec2 ScrollView::getMaxContainerOffset() const {
    const Size& view = getViewSize();
    const Size& content = getInnerContainerSize();
    return {0.f, std::max(0.f, view.height - content.height)};
}

Vec2 ScrollView::clampOffset(Vec2 off) const {
    Vec2 lo = getMinContainerOffset(), hi = getMaxContainerOffset();
    return {std::clamp(off.x, lo.x, hi.x), std::clamp(off.y, lo.y, hi.y)};
}

bool ScrollView::isOutOfRange() const {
    Vec2 off = getContentOffset();
    return !(clampOffset(off) == off);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    _gliding = false;
    _velocity = {};
    Vec2 target = clampOffset(offset);
    if (!animated) {
        _animating = false;
        applyOffset(target);
        return;
    }
    _animating = true;
    _animFrom = getContentOffset();
    _animTo = target;
    _animElapsed = 0;
    startMotion();
}

void ScrollView::scrollToTop(bool animated) {
    setContentOffset({getContentOffset().x, getMinContainerOffset().y}, animated);
}

void ScrollView::scrollToBottom(bool animated) {
    setContentOffset({getContentOffset().x, getMaxContainerOffset().y}, animated);
}

void ScrollView::applyOffset(Vec2 offset) {
    // Returning early when nothing changes keeps scrollViewDidScroll() from firing on frames
    // without movement.
    if (!_container || _container->getPosition() == offset) return;
    _container->setPosition(offset);
    onScrolled();
}

void ScrollView::onScrolled() {
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

Vec2 ScrollView::projectOnDirection(Vec2 v) const {
    switch (_direction) {
        case Direction::Vertical:
            return {0, v.y};
        case Direction::Horizontal:
            return {v.x, 0};
        case Direction::Both:
            break;
    }
    return v;
}

bool ScrollView::exceedsDragThreshold(Vec2 from, Vec2 to) const {
    // Only travel along the scroll direction counts: in a vertical view a purely sideways swipe
    // has length 0.
    return projectOnDirection(to - from).length() > kDragThreshold;
}

Rect ScrollView::getViewRectInWorld() const {
    const Size& s = getViewSize();
    return getNodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
}

bool ScrollView::isInsideClippingAncestors(const Node* node, Vec2 worldPoint) {
    // Starts at the parent, so the node's own rectangle is left to the caller; onTouchBegan()
    // tests that separately. This keeps an inner view from reacting where an outer one has clipped
    // it away.
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
        auto* view = dynamic_cast<const ScrollView*>(n);
        if (view && view->isClippingToBounds() && !view->getViewRectInWorld().containsPoint(worldPoint))
            return false;
    }
    return true;
}

void ScrollView::setTouchEnabled(bool on) {
    _touchEnabled = on;
    if (!on && _tracking) endTracking();
}

// --- touch ---

void ScrollView::onEnter() {
    Node::onEnter();
    if (!_listener) registerListener();
}

void ScrollView::cleanup() {
    Node::cleanup();  // removes our listener and schedule
    // Cleared so that the next onEnter() registers a new listener.
    _listener = nullptr;
    _tracking = false;
    _gliding = false;
    _animating = false;
}

void ScrollView::registerListener() {
    _listener = TouchListener::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t) {
        // A handler can run delegate code that drops the last reference to this view; keep holds
        // it alive until the handler returns. The same goes for the three below.
        RefPtr<ScrollView> keep(this);
        return onTouchBegan(t);
    };
    _listener->onTouchMoved = [this](Touch* t) {
        RefPtr<ScrollView> keep(this);
        onTouchMoved(t);
    };
    _listener->onTouchEnded = [this](Touch* t) {
        RefPtr<ScrollView> keep(this);
        onTouchEnded(t);
    };
    _listener->onTouchCancelled = [this](Touch* t) {
        RefPtr<ScrollView> keep(this);
        onTouchCancelled(t);
    };
    Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(_listener, this);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!_touchEnabled || _tracking || !isVisibleInHierarchy()) return false;
    Vec2 p = touch->getLocation();
    if (!getViewRectInWorld().containsPoint(p) || !isInsideClippingAncestors(this, p)) return false;
    beginTracking(p);
    return true;
}

void ScrollView::takeOverTouch(Touch* touch) {
    if (_tracking || !_touchEnabled) return;
    // Tracking begins where the touch began, so the move that follows covers the whole travel so
    // far and the content catches up with the finger at once.
    beginTracking(touch->getStartLocation());
    onTouchMoved(touch);
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!_tracking) return;
    Vec2 p = touch->getLocation();
    Vec2 delta = projectOnDirection(p - _lastTouch);
    _lastTouch = p;
    if (!_touchMoved && exceedsDragThreshold(_touchStart, p)) _touchMoved = true;
    // Several moves can arrive within a frame; their sum is what step() divides by dt.
    _movedSinceStep += delta;
    moveBy(delta);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (_tracking) endTracking();
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (!_tracking) return;
    // Has to come before endTracking(), which decides on gliding from _velocity.
    _velocity = {};  // a cancelled touch does not fling
    endTracking();
}

void ScrollView::beginTracking(Vec2 worldPoint) {
    _tracking = true;
    _touchMoved = false;
    _touchStart = _lastTouch = worldPoint;
    _movedSinceStep = {};
    _velocity = {};
    _gliding = false;
    _animating = false;
    startMotion();  // samples the finger's speed every frame
}

void ScrollView::endTracking() {
    _tracking = false;
    _gliding = _inertia && _velocity.length() >= kStopSpeed;
    if (!_gliding) _velocity = {};
    // Needed even without a glide, as the content may have been dragged past an end and has to
    // spring back.
    startMotion();
}

void ScrollView::moveBy(Vec2 delta) {
    Vec2 off = getContentOffset();
    Vec2 lo = getMinContainerOffset(), hi = getMaxContainerOffset();
    applyOffset({dragAxis(off.x, delta.x, lo.x, hi.x, _bounceable),
                 dragAxis(off.y, delta.y, lo.y, hi.y, _bounceable)});
}

// --- motion ---

void ScrollView::startMotion() {
    if (!isScheduled(kStepKey)) schedule([this](float dt) { step(dt); }, 0, kStepKey);
}

void ScrollView::step(float dt) {
    // The finger's speed is travel divided by dt, so a frame of no length has to be skipped.
    if (dt <= 0) return;
    if (_tracking) {
        // The finger's speed over the last frame; a finger that rested for a frame gives zero.
        _velocity = _movedSinceStep / dt;
        _movedSinceStep = {};
        return;
    }
    if (_animating) {
        _animElapsed += dt;
        float t = std::min(1.f, _animElapsed / kAnimatedScrollDuration);
        // Fast at first, slowing to a stop: half the time covers 1 - 0.5 * 0.5 = 0.75 of the way.
        float eased = 1.f - (1.f - t) * (1.f - t);
        applyOffset(_animFrom + (_animTo - _animFrom) * eased);
        if (t >= 1.f) _animating = false;
    } else if (_gliding) {
        Vec2 off = getContentOffset() + _velocity * dt;
        Vec2 lo = getMinContainerOffset(), hi = getMaxContainerOffset();
        float* pos[2] = {&off.x, &off.y};
        float* vel[2] = {&_velocity.x, &_velocity.y};
        float los[2] = {lo.x, lo.y}, his[2] = {hi.x, hi.y};
        for (int a = 0; a < 2; ++a) {
            bool outside = *pos[a] < los[a] || *pos[a] > his[a];
            if (!outside) continue;
            if (_bounceable) {
                *vel[a] *= std::exp(-kOvershootBrake * dt);
            } else {
                *pos[a] = std::clamp(*pos[a], los[a], his[a]);
                *vel[a] = 0;
            }
        }
        _velocity = _velocity * std::exp(-kDeceleration * dt);
        applyOffset(off);
        // If the glide ends past an end of the content, the schedule stays and the spring-back
        // branch takes over on the next frame.
        if (_velocity.length() < kStopSpeed) {
            _gliding = false;
            _velocity = {};
        }
    } else if (isOutOfRange()) {
        Vec2 off = getContentOffset();
        Vec2 target = clampOffset(off);
        if (!_bounceable) {
            applyOffset(target);
        } else {
            // The exponential makes the shrinking independent of the frame rate: over 0.1 seconds
            // the factor is e^-1, so 40 points past the end become about 14.7.
            Vec2 past = (off - target) * std::exp(-kBounceRate * dt);
            // The decay alone only creeps towards zero; snapping puts the content exactly on the
            // end, so that isOutOfRange() turns false and the schedule can stop.
            if (std::abs(past.x) < kBounceSnap) past.x = 0;
            if (std::abs(past.y) < kBounceSnap) past.y = 0;
            applyOffset(target + past);
        }
    }
    if (!_tracking && !_animating && !_gliding && !isOutOfRange()) unschedule(kStepKey);
}

// --- drawing ---

void ScrollView::visit(Renderer& r, const Affine& parentWorld) {
    if (!isVisible()) return;
    if (!_clipping) {
        Node::visit(r, parentWorld);
        return;
    }
    const Size& s = getViewSize();
    Affine world = parentWorld * getNodeToParentTransform();
    // The clip has to be popped once the children are drawn, or it would also cut nodes visited
    // later.
    r.pushClip(world.applyRect(Rect(0, 0, s.width, s.height)));
    Node::visit(r, parentWorld);
    r.popClip();
}

}  // namespace eng
