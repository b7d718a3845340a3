#pragma once

#include <algorithm>
#include <cmath>

#include "engine/base/Geometry.h"

namespace eng {

// Where the design area goes in a drawable of w x h pixels when it is shown whole: scaled to fit,
// centred, the rest left as bars. Pixels, origin bottom-left.
inline Rect letterboxViewport(int w, int h, Size design) {
    if (w <= 0 || h <= 0 || design.width <= 0 || design.height <= 0) return {};
    float scale = std::min(float(w) / design.width, float(h) / design.height);
    float vw = std::floor(design.width * scale + 0.5f), vh = std::floor(design.height * scale + 0.5f);
    return {std::floor((float(w) - vw) / 2), std::floor((float(h) - vh) / 2), vw, vh};
}

// A drawable pixel (origin bottom-left) in design coordinates through that viewport.
inline Vec2 drawableToDesign(Vec2 pixel, const Rect& viewport, Size design) {
    if (viewport.size.width <= 0 || viewport.size.height <= 0) return {};
    return {(pixel.x - viewport.origin.x) * design.width / viewport.size.width,
            (pixel.y - viewport.origin.y) * design.height / viewport.size.height};
}

}  // namespace eng
