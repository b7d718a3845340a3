/*
 * Cuts the shown picture into nine parts and lays them over the content box. The factories load
 * the picture through Sprite's initialisers and store the insets afterwards; that order works
 * because getSlices() computes the cuts afresh on each call. Once a preferred size is set,
 * contentSizeFor() keeps it when Sprite shows another picture.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

namespace eng {

RefPtr<Scale9Sprite> Scale9Sprite::create() { return eng::create<Scale9Sprite>(); }

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    RefPtr<Scale9Sprite> s(new Scale9Sprite());
    s->initWithFile(file);
    s->_capInsets = capInsets;
    return s;
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    RefPtr<Scale9Sprite> s(new Scale9Sprite());
    s->initWithSpriteFrame(frame);
    s->_capInsets = capInsets;
    return s;
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    RefPtr<Scale9Sprite> s(new Scale9Sprite());
    s->initWithSpriteFrameName(name);
    s->_capInsets = capInsets;
    return s;
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    _hasPreferredSize = true;
    // Names Node's version because setContentSize() in this class leads back here and would
    // recurse without end.
    Node::setContentSize(size);
}

Size Scale9Sprite::contentSizeFor(const Size& untrimmedSize) const {
    return _hasPreferredSize ? getContentSize() : untrimmedSize;
}

void Scale9Sprite::getSlices(Slice out[9]) const {
    const float w = getTextureRect().size.width, h = getTextureRect().size.height;
    Rect caps = _capInsets;
    if (caps.size.width <= 0 || caps.size.height <= 0) caps = Rect(w / 3, h / 3, w / 3, h / 3);
    // Picture columns and rows (rows counted upwards from the bottom edge).
    const float left = std::clamp(caps.origin.x, 0.f, w);
    // The left border takes its share first and the right gets at most what remains, so the centre
    // never has a negative width.
    const float right = std::clamp(w - caps.getMaxX(), 0.f, w - left);
    const float top = std::clamp(caps.origin.y, 0.f, h);
    const float bottom = std::clamp(h - caps.getMaxY(), 0.f, h - top);

    // Drawn cuts: the fixed borders shrink together when the box is smaller than both of them.
    const Size d = getContentSize();
    const float sx = (left + right > d.width && left + right > 0) ? d.width / (left + right) : 1.f;
    const float sy = (top + bottom > d.height && top + bottom > 0) ? d.height / (top + bottom) : 1.f;
    // A picture 30 wide with zero insets has borders of 10. In a box 100 wide the cuts are 0, 10,
    // 90, 100; in one 12 wide sx is 0.6 and they are 0, 6, 6, 12, leaving the centre empty.
    const float dx[4] = {0, left * sx, d.width - right * sx, d.width};
    // Insets count from the picture's top but node y runs upwards, so the bottom border comes
    // first.
    const float dy[4] = {0, bottom * sy, d.height - top * sy, d.height};
    const float fx[4] = {0, w > 0 ? left / w : 0, w > 0 ? (w - right) / w : 1, 1};
    const float fy[4] = {0, h > 0 ? bottom / h : 0, h > 0 ? (h - top) / h : 1, 1};

    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Slice& s = out[row * 3 + col];
            s.rect = Rect(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            s.texCoord[0] = texCoordAt(fx[col], fy[row]);
            s.texCoord[1] = texCoordAt(fx[col + 1], fy[row]);
            s.texCoord[2] = texCoordAt(fx[col], fy[row + 1]);
            s.texCoord[3] = texCoordAt(fx[col + 1], fy[row + 1]);
        }
    }
}

}  // namespace eng
