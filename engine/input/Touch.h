/*
 * Holds one touch's id and its start, previous and current locations, which setTouchInfo moves
 * along at each update.
 */
#pragma once

#include "engine/base/Geometry.h"

namespace eng {

// One finger (or the mouse) in design coordinates.
class Touch {
public:
    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

    void setTouchInfo(int id, Vec2 location, bool starting) {
        _id = id;
        // Must come before _location is overwritten. A starting touch gets equal locations, so its
        // first delta is zero.
        _previous = starting ? location : _location;
        if (starting) _start = location;
        _location = location;
    }

private:
    int _id = 0;
    Vec2 _location, _previous, _start;
};

}  // namespace eng
