#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

// Moves the target by a distance. Each step moves on from where the target is now, taking the
// position the step before left as its reference: moves run at the same time on one node add up,
// and a position set by the game in between is kept. A single move ends exactly at its start plus
// the distance.
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _delta); }
    RefPtr<Action> reverse() const override { return create(_duration, -_delta); }
    const Vec2& getDelta() const { return _delta; }

protected:
    Vec2 _delta;
    Vec2 _start;
    Vec2 _previous;
};

// Moves the target to a position, ending exactly there. Absolute: it does not add up with other
// moves running on the same node.
class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _end); }

private:
    Vec2 _end;
    Vec2 _start;
};

// Moves by a distance along `jumps` parabolic hops of the given height; adds up like MoveBy.
class JumpBy : public ActionInterval {
public:
    static RefPtr<JumpBy> create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _delta, _height, _jumps); }
    RefPtr<Action> reverse() const override { return create(_duration, -_delta, _height, _jumps); }

private:
    Vec2 _delta;
    float _height = 0;
    int _jumps = 1;
    Vec2 _start;
    Vec2 _previous;
};

}  // namespace eng
