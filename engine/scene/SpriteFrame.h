#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace eng {

// One picture inside a texture: a sprite-sheet frame, or a whole picture file.
//
// - rect: where the picture's pixels lie in the texture, in texture pixels counted from row 0
//   (the top row of a file texture), x to the right, y downwards, as sheets write it. Its size is
//   the picture's upright size, also for a rotated frame.
// - rotated: the packer stored the picture turned 90 degrees clockwise; it then occupies
//   rect.origin with width rect.height and height rect.width in the texture (getRectInTexture).
// - originalSize: the untrimmed picture's size. A sprite showing the frame has this content size,
//   so that a trimmed frame's pixels land where they lie in the whole picture.
// - offset: the trimmed rect's centre minus the untrimmed picture's centre, y upwards.
class SpriteFrame : public Ref {
public:
    // The rect of a texture, untrimmed.
    static RefPtr<SpriteFrame> createWithTexture(Texture2D* texture, const Rect& rect);
    static RefPtr<SpriteFrame> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                                 const Vec2& offset, const Size& originalSize);
    // The rect of a picture file, loaded through the texture cache; null (logged) when missing.
    static RefPtr<SpriteFrame> create(const std::string& file, const Rect& rect);

    SpriteFrame() = default;

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& r) { _rect = r; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool r) { _rotated = r; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& o) { _offset = o; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& s) { _originalSize = s; }
    // The name it has in the sprite-frame cache, or the file it shows; may be empty.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    // The area the picture occupies in the texture (width and height swapped when rotated).
    Rect getRectInTexture() const {
        return _rotated ? Rect(_rect.origin, Size(_rect.size.height, _rect.size.width)) : _rect;
    }
    // Whether the frame shows the same pixels the same way as another (texture, rect, rotation,
    // offset and untrimmed size).
    bool showsSameAs(const SpriteFrame& o) const {
        return _texture.get() == o._texture.get() && _rect == o._rect && _rotated == o._rotated &&
               _offset == o._offset && _originalSize == o._originalSize;
    }

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    std::string _name;
};

}  // namespace eng
