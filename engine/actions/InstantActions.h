#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

// Instant actions do their work on their first step (or when a sequence's time reaches them) and
// are done at once. update(t) performs the effect whatever t is; the composites call it once.

// Calls a function. The function may remove the target, its parent or stop the action: the
// action manager holds the action and the target while it runs.
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // Calling twice (forwards and backwards) is the same call.
    RefPtr<Action> reverse() const override { return clone(); }

private:
    std::function<void()> _fn;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(); }
    RefPtr<Action> reverse() const override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(); }
    RefPtr<Action> reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static RefPtr<ToggleVisibility> create();
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(); }
    RefPtr<Action> reverse() const override { return create(); }
};

// Sets the position.
class Place : public ActionInstant {
public:
    static RefPtr<Place> create(const Vec2& position);
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_position); }

private:
    Vec2 _position;
};

// Removes the target from its parent, with cleanup by default (which stops the target's actions,
// the sequence that holds this one included; the rest of that frame's steps still run).
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_cleanup); }

private:
    bool _cleanup = true;
};

}  // namespace eng
