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

// A point of a window (window points, origin top-left, y down) in design coordinates, for a
// window of `window` points whose drawable has `drawable` pixels (more than the points on a
// high-density screen). False when the point falls on the bars; `out` is then still set (a drag
// that leaves the picture goes on being followed).
inline bool windowToDesign(Vec2 point, Size window, Size drawable, Size design, Vec2& out) {
    if (window.width <= 0 || window.height <= 0) return false;
    float px = point.x * drawable.width / window.width;
    float py = drawable.height - point.y * drawable.height / window.height;
    Rect vp = letterboxViewport(static_cast<int>(drawable.width), static_cast<int>(drawable.height), design);
    out = drawableToDesign({px, py}, vp, design);
    return vp.containsPoint({px, py});
}

}  // namespace eng
