#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

// What one face of a portrait (an expression, or a side view's pose) shows when it blinks or
// talks: its basic frame (null when the sheets lack it) and its loops (null where it has none),
// built once and run again every time.
struct PortraitLoops {
    bool built = false;
    eng::RefPtr<eng::SpriteFrame> basic;
    eng::RefPtr<eng::Action> blink;
    eng::RefPtr<eng::Action> mouth;
};
