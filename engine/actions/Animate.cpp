/*
 * Turns an action's progress into the sprite frame due at that moment. create() works out each
 * frame's start as a fraction of one pass, startWithTarget() rewinds, and update() moves forward
 * from _nextFrame, which returns to 0 when a new loop begins. stop() puts back the saved picture,
 * if there is one, before it lets go of the sprite.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<Animate> Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: expected an animation, got none");
        return nullptr;
    }
    RefPtr<Animate> a(new Animate());
    a->_animation = animation;
    const auto& frames = animation->getFrames();
    a->_splitTimes.reserve(frames.size());
    const float total = animation->getTotalDelayUnits();
    float units = 0;
    for (const AnimationFrame& f : frames) {
        // Frames of 1, 2 and 1 units start at 0, 0.25 and 0.75.
        a->_splitTimes.push_back(total > 0 ? units / total : 0.f);
        units += f.delayUnits;
    }
    a->_passDuration = animation->getDuration();
    a->initWithDuration(frames.empty() ? 0.f : a->_passDuration * float(animation->getLoops()));
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    if (target && !_sprite) log("Animate: expected a sprite to animate, found another kind of node");
    _originalFrame = (_sprite && _animation->getRestoreOriginalFrame()) ? _sprite->getSpriteFrame() : nullptr;
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::update(float t) {
    const auto& frames = _animation->getFrames();
    if (!_sprite || frames.empty()) return;
    // Frame boundaries a hair early rather than a frame late (float time of n ticks of 1/30 s).
    const float eps = _passDuration > 0 ? kTimeEpsilon / _passDuration : 0.f;
    // With 2 loops, t = 0.75 becomes 1.5: loop 1, halfway through. The final t = 1 is left
    // unscaled, as it would otherwise count as the start of a third pass.
    if (t < 1.f) {
        t *= float(_animation->getLoops());
        const int loop = int(std::floor(t + eps));
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops = loop;
        }
        // The epsilon can round loop up past t, which would leave a tiny negative remainder.
        t = std::max(0.f, t - float(loop));
    }
    int show = -1;
    const int n = int(frames.size());
    // After a long tick only the latest due frame is shown; when no new one is due, the sprite is
    // left alone.
    for (int i = _nextFrame; i < n && _splitTimes[size_t(i)] <= t + eps; ++i) show = i;
    if (show < 0) return;
    _sprite->setSpriteFrame(frames[size_t(show)].spriteFrame.get());
    _nextFrame = show + 1;
}

void Animate::stop() {
    if (_sprite && _originalFrame) _sprite->setSpriteFrame(_originalFrame.get());
    _originalFrame = nullptr;
    _sprite = nullptr;
    ActionInterval::stop();
}

// The copy gets its own Animation, so later changes to one frame list do not reach the other.
RefPtr<Action> Animate::clone() const { return create(_animation->clone()); }

RefPtr<Action> Animate::reverse() const {
    RefPtr<Animation> r = Animation::create();
    const auto& frames = _animation->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) r->addSpriteFrame(it->spriteFrame, it->delayUnits);
    r->setDelayPerUnit(_animation->getDelayPerUnit());
    r->setLoops(_animation->getLoops());
    r->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(r);
}

}  // namespace eng
