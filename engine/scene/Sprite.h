#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

// The four corners of what a sprite draws: positions in the sprite's own space (origin at the
// bottom-left of its content box, y up) and texture coordinates in [0, 1] of its texture
// (u to the right, v from row 0 of the pixel data). Corners in the order bottom-left,
// bottom-right, top-left, top-right.
struct SpriteQuad {
    Vec2 position[4];
    Vec2 texCoord[4];
};

// A picture node: a rectangle of a texture, or, without a texture, a box of its colour.
//
// Its content size is the untrimmed size of the picture it shows (a sheet frame's original size),
// and the pixels it has sit where they lie in that untrimmed picture. Sprites are anchored at
// their centre. Changing the picture (setSpriteFrame, setTexture, setTextureRect) keeps position,
// name, program, flips and running actions.
//
// A sprite made from a missing file or frame name is an empty sprite (no texture, no size) that
// remembers the name it was asked for; the miss is logged once.
class Sprite : public Node {
public:
    // No picture: give it a size with setTextureRect and a colour with setColor.
    static RefPtr<Sprite> create();
    // A picture file, or a sheet frame when the name starts with '#'.
    static RefPtr<Sprite> create(const std::string& file);
    // A rectangle of a picture file (texture pixels, y down from the top row).
    static RefPtr<Sprite> create(const std::string& file, const Rect& rect);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);

    Sprite();
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    // --- the picture ---
    // Shows another texture. The rectangle stays, unless the sprite showed nothing before, in
    // which case it shows the whole texture.
    void setTexture(Texture2D* texture);
    // Shows the whole of a picture file (the sprite keeps its picture when the file is missing).
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture.get(); }
    // The texture's size in pixels; zero without a texture.
    Size getTextureSize() const { return _texture ? _texture->getContentSize() : Size(); }

    // Shows a rectangle of the texture, untrimmed: the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rotated; }
    // The trimmed rectangle's centre relative to the untrimmed picture's centre, y up, as set
    // (before flipping).
    const Vec2& getOffsetPosition() const { return _offset; }
    // The untrimmed size of the picture shown (the content size, except for nine-slice sprites).
    const Size& getPictureSize() const { return _untrimmedSize; }

    void setSpriteFrame(SpriteFrame* frame);
    // A frame from the sprite-frame cache; a missing name is logged and changes nothing.
    void setSpriteFrame(const std::string& name);
    // A frame describing the current picture: the frame it was set from while that still
    // describes it, else a new one.
    RefPtr<SpriteFrame> getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // The picture file or frame name the sprite shows (as the caller named it); empty for boxes
    // and plain textures.
    const std::string& getPictureName() const { return _pictureName; }

    // --- look ---
    void setFlippedX(bool on) { _flippedX = on; }
    void setFlippedY(bool on) { _flippedY = on; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // Null: the backend's default program.
    void setGLProgram(GLProgram* program) { _program = program; }
    GLProgram* getGLProgram() const { return _program.get(); }

    // Unless set, blending follows the texture: premultiplied or straight alpha.
    void setBlendFunc(const BlendFunc& f) {
        _blend = f;
        _customBlend = true;
    }
    BlendFunc getBlendFunc() const;
    bool hasCustomBlendFunc() const { return _customBlend; }

    // --- what the backend draws ---
    // The corners and texture coordinates of the picture, flips, rotation and trimming applied.
    // Without a texture the texture coordinates are zero (a box of the sprite's colour).
    SpriteQuad getQuad() const;
    // Texture coordinates of a point of the shown rectangle given as fractions of it (0, 0 the
    // bottom-left corner as drawn, 1, 1 the top-right): nine-slice pictures use it for their cuts.
    Vec2 texCoordAt(float fx, float fy) const;

protected:
    // Takes a texture and rect without touching the picture name.
    void showTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                     const Size& untrimmedSize);
    void setPictureName(const std::string& name) { _pictureName = name; }
    // The content size a newly shown picture gives the sprite (its untrimmed size).
    virtual Size contentSizeFor(const Size& untrimmedSize) const { return untrimmedSize; }

private:
    void texCorners(Vec2 out[4]) const;

    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _frame;  // the frame last set, while it describes the picture
    RefPtr<GLProgram> _program;
    Rect _rect;
    Vec2 _offset;
    Size _untrimmedSize;
    std::string _pictureName;
    BlendFunc _blend;
    bool _rotated = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _customBlend = false;
};

}  // namespace eng
