/*
 * Builds a slider from nodes handed in and turns touches into a whole percentage. The listener
 * passes touch phases to the onTouch handlers; a claimed touch sets _pressed, and while that
 * holds, changeFromTouch converts the finger's position, stores it through setPercent and then
 * runs the callback. setPercent ends in layoutValue, which moves ball and progress bar together,
 * so both must exist before it runs.
 */
#include "engine/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/widgets/ScrollView.h"

namespace eng {

RefPtr<Slider> Slider::create(Node* bar, Node* progress, Node* ballNormal, Node* ballPressed,
                              Node* ballDisabled) {
    RefPtr<Slider> s(new Slider());
    if (!s->initWithParts(bar, progress, ballNormal, ballPressed, ballDisabled)) return nullptr;
    return s;
}

// Returns null both for a missing part and for one the parent did not take, so the stored pointers
// name only nodes that became children.
Node* Slider::adoptPart(Node* parent, Node* part) {
    if (!part) return nullptr;
    part->setAnchorPoint({0, 0});
    part->setPosition(0, 0);
    parent->addChild(part);
    return part->getParent() == parent ? part : nullptr;
}

bool Slider::initWithParts(Node* bar, Node* progress, Node* ballNormal, Node* ballPressed,
                           Node* ballDisabled) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);

    _bar = adoptPart(this, bar);
    Size barSize = _bar ? _bar->getContentSize() : Size();
    setContentSize(barSize);

    RefPtr<ProgressBar> p = ProgressBar::create(progress);
    if (!p) return false;
    p->setPosition(barSize.width / 2, barSize.height / 2);
    addChild(p);
    _progress = p;

    RefPtr<Node> ball = Node::create();
    ball->setAnchorPoint({0.5f, 0.5f});
    ball->setCascadeOpacityEnabled(true);
    ball->setCascadeColorEnabled(true);
    addChild(ball);
    _ball = ball;
    _ballNormal = adoptPart(_ball, ballNormal);
    _ballPressed = adoptPart(_ball, ballPressed);
    _ballDisabled = adoptPart(_ball, ballDisabled);
    // The ball's touch area comes from the normal look alone; the other looks do not change it.
    if (_ballNormal) _ball->setContentSize(_ballNormal->getContentSize());

    layoutValue();
    updateBallLook();
    return true;
}

void Slider::setPercent(int percent) {
    _percent = std::clamp(percent, 0, 100);
    layoutValue();
}

void Slider::layoutValue() {
    const Size& s = getContentSize();
    _ball->setPosition(s.width * static_cast<float>(_percent) / 100.f, s.height / 2);
    _progress->setPercentage(static_cast<float>(_percent));
}

void Slider::setEnabled(bool enabled) {
    _enabled = enabled;
    // Drops a touch in progress: its later moves find _pressed false and leave the value alone.
    if (!enabled) _pressed = false;
    updateBallLook();
}

void Slider::updateBallLook() {
    Node* shown = _ballNormal;
    if (!_enabled) {
        if (_ballDisabled) shown = _ballDisabled;
    } else if (_pressed && _ballPressed) {
        shown = _ballPressed;
    }
    for (Node* look : {_ballNormal, _ballPressed, _ballDisabled})
        if (look) look->setVisible(look == shown);
}

int Slider::percentAtPoint(Vec2 worldPoint) const {
    float w = getContentSize().width;
    // With no width to divide by, returning the current value makes changeFromTouch see no change.
    if (w <= 0) return _percent;
    float x = convertToNodeSpace(worldPoint).x;
    // On a 300-point bar x = 200 gives 66.67, hence 67; a finger left of the bar gives a negative
    // number, clamped to 0.
    return std::clamp(static_cast<int>(std::lround(x / w * 100.f)), 0, 100);
}

// --- touch ---

void Slider::onEnter() {
    Node::onEnter();
    if (!_listener) registerListener();
}

void Slider::cleanup() {
    Node::cleanup();
    _listener = nullptr;
    _pressed = false;
}

void Slider::registerListener() {
    _listener = TouchListener::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t) {
        // The value callback may drop the last outside reference to the slider; this one keeps it
        // alive until the handler returns.
        RefPtr<Slider> keep(this);
        return onTouchBegan(t);
    };
    _listener->onTouchMoved = [this](Touch* t) {
        RefPtr<Slider> keep(this);
        onTouchMoved(t);
    };
    _listener->onTouchEnded = [this](Touch* t) {
        RefPtr<Slider> keep(this);
        onTouchEnded(t);
    };
    _listener->onTouchCancelled = [this](Touch* t) {
        RefPtr<Slider> keep(this);
        onTouchCancelled(t);
    };
    Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(_listener, this);
}

bool Slider::onTouchBegan(Touch* touch) {
    if (_pressed || !_enabled || !isVisibleInHierarchy()) return false;
    Vec2 p = touch->getLocation();
    if (!ScrollView::isInsideClippingAncestors(this, p)) return false;
    const Size& s = getContentSize();
    const Size& b = _ball->getContentSize();
    bool onBar = getNodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height)).containsPoint(p);
    // Tested apart from the bar because at 0 and 100 half of the ball hangs past the bar's end.
    bool onBall = _ball->getNodeToWorldTransform().applyRect(Rect(0, 0, b.width, b.height)).containsPoint(p);
    if (!onBar && !onBall) return false;
    _pressed = true;
    updateBallLook();
    changeFromTouch(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    if (_pressed) changeFromTouch(touch);
}

void Slider::onTouchEnded(Touch* touch) {
    if (!_pressed) return;
    _pressed = false;
    updateBallLook();
}

void Slider::onTouchCancelled(Touch* touch) {
    // A cancelled touch keeps the value it had reached; nothing is rolled back.
    onTouchEnded(touch);
}

void Slider::changeFromTouch(Touch* touch) {
    int p = percentAtPoint(touch->getLocation());
    if (p == _percent) return;
    setPercent(p);
    if (_onChanged) {
        // Runs a copy, since the callback may replace _onChanged through setValueChangedCallback
        // and would then destroy the function being executed.
        ValueChanged cb = _onChanged;
        cb(this, _percent);
    }
}

}  // namespace eng
