#pragma once

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace eng {

class ScrollView;

// Told whenever the content of a scroll view moves (drag, inertia, bounce, or set from code).
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
};

// The content node of a ScrollView: tells its view when it is resized, so that the view keeps the
// content's top edge in place.
class ScrollContainer : public Node {
  public:
    explicit ScrollContainer(ScrollView* owner) : _owner(owner) {}
    void setContentSize(const Size& size) override;
    void detachOwner() { _owner = nullptr; }

  private:
    ScrollView* _owner;  // the view that made us; cleared when it goes
};

// A window (the view, of getViewSize()) onto a larger content container (getContainer(), of
// getInnerContainerSize()) that the player drags.
//
// Coordinates: the view's own origin is its bottom-left corner; the container's origin sits at the
// content offset in the view. Children go into the container, in content coordinates. Resizing
// the container keeps its top edge where it was, so a fresh view shows the top of its content.
// Offsets range from getMinContainerOffset() (the content's right / top end shown) to
// getMaxContainerOffset() (the left / bottom end shown); content smaller than the view sits at the
// view's left and top.
//
// Touch: the view claims a touch that begins inside its rectangle (and inside every clipping scroll
// view around it) when it and all its ancestors are visible and touch is enabled, and swallows it.
// The content follows the finger along the scroll direction; past an end it follows at half speed
// when bouncing is on, else it stops at the end. A touch counts as a drag once it has moved more
// than kDragThreshold from where it went down (isTouchMoved()); a shorter one is a tap. Buttons
// in the content get each touch first (they are drawn above the view); see Menu for how a drag
// that starts on a button reaches the view.
//
// After release: with inertia on, the content glides on at the finger's last speed (measured
// per frame) and slows down; with bouncing on, content left past an end springs back. All motion
// runs on a schedule of the view itself, stepped by the Director clock, and stops when settled.
//
// Drawing: when clipping to bounds (the default) the backend clips the view's children to the
// view's world rectangle (Renderer::pushClip), and touches outside it reach nothing inside.
class ScrollView : public Node {
  public:
    enum class Direction { Vertical, Horizontal, Both };

    // Finger travel (design points) that turns a touch into a drag.
    static constexpr float kDragThreshold = 5.f;
    // Time of an animated setContentOffset.
    static constexpr float kAnimatedScrollDuration = 0.2f;

    static RefPtr<ScrollView> create();
    static RefPtr<ScrollView> create(const Size& viewSize);
    ~ScrollView() override;
    bool init() override;

    void setDirection(Direction d) { _direction = d; }
    Direction getDirection() const { return _direction; }

    // The view's size is its own content size: setContentSize on the view sets the window.
    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;

    // The scrolled content. Its setContentSize keeps its top edge in place (see above).
    Node* getContainer() const { return _container.get(); }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;

    // Moves the content to `offset` (clamped to the range), at once or over
    // kAnimatedScrollDuration; stops any glide or bounce.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 getMinContainerOffset() const;
    Vec2 getMaxContainerOffset() const;
    // Scrolls so that the top (bottom) of the content shows.
    void scrollToTop(bool animated = false);
    void scrollToBottom(bool animated = false);

    void setBounceable(bool on) { _bounceable = on; }
    bool isBounceable() const { return _bounceable; }
    void setInertiaEnabled(bool on) { _inertia = on; }
    bool isInertiaEnabled() const { return _inertia; }
    void setClippingToBounds(bool on) { _clipping = on; }
    bool isClippingToBounds() const { return _clipping; }
    // Turning touch off during a drag ends the drag (the content settles as after a release).
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return _touchEnabled; }

    void setDelegate(ScrollViewDelegate* d) { _delegate = d; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    bool isTrackingTouch() const { return _tracking; }
    // The current touch has gone past kDragThreshold.
    bool isTouchMoved() const { return _touchMoved; }
    // Content moving on its own (glide, bounce or animated offset).
    bool isMoving() const { return _gliding || _animating || (!_tracking && isOutOfRange()); }
    // Current glide speed in points per second.
    Vec2 getVelocity() const { return _velocity; }

    // The view's rectangle in world (design) coordinates.
    Rect getViewRectInWorld() const;
    // True when `worldPoint` lies inside every clipping ScrollView that holds `node` (node itself
    // excluded). Widgets in scrolled content use it so that the hidden part of the content takes
    // no touches.
    static bool isInsideClippingAncestors(const Node* node, Vec2 worldPoint);
    // Whether the travel from `from` to `to` along this view's direction exceeds kDragThreshold.
    bool exceedsDragThreshold(Vec2 from, Vec2 to) const;

    // Starts a drag with a touch that another widget claimed (a button the finger went down on):
    // the drag counts from the touch's start, so the content catches up with the finger. Later
    // phases of that touch come through onTouchMoved / onTouchEnded / onTouchCancelled.
    void takeOverTouch(Touch* touch);

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    void visit(Renderer& r, const Affine& parentWorld) override;
    void onEnter() override;
    void cleanup() override;

  protected:
    // Called after every change of the content offset; tells the delegate. Subclasses that follow
    // the offset (the table view) hook in here.
    virtual void onScrolled();
    // The container was resized; the offset has been adjusted already.
    virtual void onContainerResized() {}
    void containerSizeChanged(const Size& oldSize, const Size& newSize);

  private:
    friend class ScrollContainer;

    void registerListener();
    void beginTracking(Vec2 worldPoint);
    void endTracking();
    void moveBy(Vec2 delta);
    // Sets the container position, telling onScrolled when it changed.
    void applyOffset(Vec2 offset);
    Vec2 clampOffset(Vec2 offset) const;
    bool isOutOfRange() const;
    Vec2 projectOnDirection(Vec2 v) const;
    void startMotion();
    void step(float dt);

    // Our child; also held here so that a stray removeAllChildren cannot leave it dangling.
    RefPtr<ScrollContainer> _container;
    RefPtr<TouchListener> _listener;
    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::Vertical;
    bool _bounceable = true;
    bool _inertia = true;
    bool _clipping = true;
    bool _touchEnabled = true;

    // current touch
    bool _tracking = false;
    bool _touchMoved = false;
    Vec2 _touchStart;
    Vec2 _lastTouch;
    Vec2 _movedSinceStep;

    // motion after release
    Vec2 _velocity;
    bool _gliding = false;
    bool _animating = false;
    Vec2 _animFrom, _animTo;
    float _animElapsed = 0;
    bool _stepScheduled = false;
};

}  // namespace eng
