#pragma once

#include <string>

#include "engine/scene/Sprite.h"

namespace eng {

// A nine-slice picture: the corners keep their size, the edges stretch along one direction and
// the centre in both, so that a small picture frames a box of any preferred size.
//
// Cap insets are a rectangle in the shown picture's pixels (x from its left, y from its top):
// origin = the width of the left column and the height of the top row, size = the centre. A zero
// rectangle means the middle third in each direction. Trim offsets of sheet frames are ignored.
class Scale9Sprite : public Sprite {
public:
    static RefPtr<Scale9Sprite> create();
    static RefPtr<Scale9Sprite> create(const std::string& file, const Rect& capInsets = Rect());
    static RefPtr<Scale9Sprite> createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    const Rect& getCapInsets() const { return _capInsets; }
    // The drawn size; the picture's own size until set. Same as setContentSize.
    void setPreferredSize(const Size& size);
    Size getPreferredSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override { setPreferredSize(size); }

    struct Slice {
        Rect rect;  // in the node's space
        Vec2 texCoord[4];  // bottom-left, bottom-right, top-left, top-right
    };
    // The nine parts as drawn (empty parts included, with a zero size), bottom row first, left to
    // right.
    void getSlices(Slice out[9]) const;

protected:
    Size contentSizeFor(const Size& untrimmedSize) const override;

private:
    bool _hasPreferredSize = false;
    Rect _capInsets;
};

}  // namespace eng
