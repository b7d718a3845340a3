#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/Animation.h"

namespace eng {

class Sprite;

// Plays an Animation on a Sprite: frame i shows from its start time (the delay units before it
// times the delay per unit) until the next one; the duration is the animation's length times its
// loops. When it ends (stop() after the last frame), the sprite gets back its original picture if
// the animation restores it, else it keeps the last frame. Removing it from the action manager
// early (stopAllActions) does not end it: the sprite keeps the frame it shows.
//
// An animation without frames takes no time and changes nothing. On a target that is not a
// Sprite the action runs its time and changes nothing (logged once).
class Animate : public ActionInterval {
public:
    // Null (logged) without an animation.
    static RefPtr<Animate> create(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;
    // The frames in the opposite order, same timing.
    RefPtr<Action> reverse() const override;

    Animation* getAnimation() const { return _animation.get(); }
    // Index of the last frame shown in the current pass; -1 before the first.
    int getCurrentFrameIndex() const { return _nextFrame - 1; }

private:
    RefPtr<Animation> _animation;
    std::vector<float> _splitTimes;  // start of each frame as a fraction of one pass
    float _passDuration = 0;
    RefPtr<SpriteFrame> _originalFrame;
    Sprite* _sprite = nullptr;
    int _nextFrame = 0;
    int _executedLoops = 0;
};

}  // namespace eng
