/*
 * Performs one-step effects on the target, or calls a function, from update, which ignores its
 * time argument. Each update call repeats the effect, so running it twice flips a ToggleVisibility
 * back.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace eng {

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    RefPtr<CallFunc> a(new CallFunc());
    a->_fn = std::move(fn);
    return a;
}

void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an action created without a function does
    // nothing.
    if (_fn) _fn();
}

// The clone gets its own copy of the function object; whatever it captured by reference or pointer
// stays shared.
RefPtr<Action> CallFunc::clone() const { return create(_fn); }

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
RefPtr<Action> Show::reverse() const { return Hide::create(); }

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
RefPtr<Action> Hide::reverse() const { return Show::create(); }

RefPtr<ToggleVisibility> ToggleVisibility::create() { return RefPtr<ToggleVisibility>(new ToggleVisibility()); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

RefPtr<Place> Place::create(const Vec2& position) {
    RefPtr<Place> a(new Place());
    a->_position = position;
    return a;
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    RefPtr<RemoveSelf> a(new RemoveSelf());
    a->_cleanup = cleanup;
    return a;
}
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParent(_cleanup);
}

}  // namespace eng
