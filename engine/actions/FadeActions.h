#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Color.h"

namespace eng {

// Changes the target's opacity (0..255) from what it is at the start to the given value, ending
// exactly on it.
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _end); }

protected:
    uint8_t _end = 255;
    uint8_t _start = 255;
};

// To full opacity from the current one; the reverse is a FadeOut.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);
    RefPtr<Action> clone() const override { return create(_duration); }
    RefPtr<Action> reverse() const override;
};

// To opacity 0 from the current one; the reverse is a FadeIn.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);
    RefPtr<Action> clone() const override { return create(_duration); }
    RefPtr<Action> reverse() const override;
};

// Changes the target's colour to the given one, ending exactly on it.
class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _end); }

private:
    Color3B _end;
    Color3B _start;
};

}  // namespace eng
