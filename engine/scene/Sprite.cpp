/*
 * Keeps what a sprite shows (texture, area, rotation, trim offset and untrimmed size) and turns it
 * into corner positions and texture coordinates. Successful initialisers end in showTexture(),
 * which sets that state in one go and resizes the node, while setTexture() can also swap the
 * texture alone. getQuad() and texCoordAt() read the state on demand through texCorners(), so
 * nothing needs refreshing after a change. Factories that load a picture ignore the initialiser's
 * result and return an empty sprite, not null, when it fails.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"

namespace eng {

RefPtr<Sprite> Sprite::create() { return eng::create<Sprite>(); }

RefPtr<Sprite> Sprite::create(const std::string& file) {
    RefPtr<Sprite> s(new Sprite());
    s->initWithFile(file);
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    RefPtr<Sprite> s(new Sprite());
    s->initWithFile(file, rect);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    return createWithTexture(texture, texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    RefPtr<Sprite> s(new Sprite());
    s->initWithTexture(texture, rect, rotated);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    RefPtr<Sprite> s(new Sprite());
    s->initWithSpriteFrame(frame);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    RefPtr<Sprite> s(new Sprite());
    s->initWithSpriteFrameName(name);
    return s;
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool Sprite::init() { return true; }

bool Sprite::initWithFile(const std::string& file) {
    // A leading '#' means a cached frame instead of a file: "#hero.png" looks up the frame
    // "hero.png".
    if (!file.empty() && file[0] == '#') return initWithSpriteFrameName(file.substr(1));
    // Noted before loading, so a failed load still leaves the name that was asked for.
    _pictureName = file;
    Texture2D* tex = TextureCache::shared().addImage(file);
    if (!tex) return false;
    showTexture(tex, Rect(Vec2(), tex->getContentSize()), false, Vec2(), tex->getContentSize());
    return true;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    _pictureName = file;
    Texture2D* tex = TextureCache::shared().addImage(file);
    if (!tex) return false;
    showTexture(tex, rect, false, Vec2(), rect.size);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        log("sprite: expected a texture, found none; the sprite is empty");
        return false;
    }
    showTexture(texture, rect, rotated, Vec2(), rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("sprite: expected a sprite frame, found none; the sprite is empty");
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    _pictureName = name;
    SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(name);
    if (!frame) {
        log("sprite: frame \"%s\" is not in the sprite-frame cache; the sprite is empty", name.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void Sprite::showTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& untrimmedSize) {
    if (_texture.get() != texture) _texture = texture;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _untrimmedSize = untrimmedSize;
    // A frame left here would still be handed out by getSpriteFrame() after the values it
    // describes had changed.
    _frame = nullptr;
    // Node's version is named so that an override of setContentSize() does not take this for a
    // size chosen by the caller; contentSizeFor() is where a subclass has its say.
    Node::setContentSize(contentSizeFor(untrimmedSize));
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture.get()) return;
    // A sprite with neither texture nor area takes the whole new texture. Otherwise area, offset
    // and content size stay as they are, so a texture with the same layout can be swapped in.
    const bool hadPicture = _texture || _rect.size.width > 0 || _rect.size.height > 0;
    if (!hadPicture && texture) {
        showTexture(texture, Rect(Vec2(), texture->getContentSize()), false, Vec2(), texture->getContentSize());
        return;
    }
    _texture = texture;
    _frame = nullptr;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* tex = TextureCache::shared().addImage(file);
    if (!tex) return;
    // Set only once the load has worked, so a failure leaves both name and picture unchanged.
    _pictureName = file;
    showTexture(tex, Rect(Vec2(), tex->getContentSize()), false, Vec2(), tex->getContentSize());
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    showTexture(_texture.get(), rect, rotated, Vec2(), untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Keep the frame first: showTexture clears it.
    RefPtr<SpriteFrame> keep(frame);
    // The frame may be the very one held in _frame, whose reference is dropped during this call;
    // its name is still read below.
    showTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
                frame->getOriginalSize());
    _frame = std::move(keep);
    if (!frame->getName().empty()) _pictureName = frame->getName();
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(name);
    if (!frame) {
        log("sprite: frame \"%s\" is not in the sprite-frame cache; picture unchanged", name.c_str());
        return;
    }
    setSpriteFrame(frame);
    // The name asked for wins over the frame's own, which the call above may have stored.
    _pictureName = name;
}

RefPtr<SpriteFrame> Sprite::getSpriteFrame() const {
    if (_frame) return _frame;
    RefPtr<SpriteFrame> f =
        SpriteFrame::createWithTexture(_texture.get(), _rect, _rotated, _offset, _untrimmedSize);
    f->setName(_pictureName);
    return f;
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    // Compares values, not identity: another frame object with the same texture and layout also
    // counts as displayed, whatever its name.
    return frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           frame->isRotated() == _rotated && frame->getOffset() == _offset &&
           frame->getOriginalSize() == _untrimmedSize;
}

BlendFunc Sprite::getBlendFunc() const {
    if (_customBlend) return _blend;
    if (_texture && !_texture->hasPremultipliedAlpha()) return BlendFunc::alphaNonPremultiplied();
    return BlendFunc::alphaPremultiplied();
}

void Sprite::texCorners(Vec2 out[4]) const {
    if (!_texture || _texture->getPixelsWide() == 0 || _texture->getPixelsHigh() == 0) {
        for (int i = 0; i < 4; ++i) out[i] = Vec2();
        return;
    }
    const float W = float(_texture->getPixelsWide()), H = float(_texture->getPixelsHigh());
    const float w = _rect.size.width, h = _rect.size.height;
    enum { BL, BR, TL, TR };
    if (!_rotated) {
        // Here v grows from the picture's top to its bottom. In a 100 by 50 texture, the area (10,
        // 20, 30, 10) gives left 0.1, right 0.4, top 0.4 and bottom 0.6, so BL is (0.1, 0.6).
        float left = _rect.origin.x / W, right = (_rect.origin.x + w) / W;
        float top = _rect.origin.y / H, bottom = (_rect.origin.y + h) / H;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        out[BL] = {left, bottom};
        out[BR] = {right, bottom};
        out[TL] = {left, top};
        out[TR] = {right, top};
    } else {
        // Stored turned 90 degrees clockwise: the picture's bottom-left corner is the stored
        // area's top-left, its top edge runs down the stored area's right edge.
        float left = _rect.origin.x / W, right = (_rect.origin.x + h) / W;
        float top = _rect.origin.y / H, bottom = (_rect.origin.y + w) / H;
        // The picture's horizontal axis runs down the stored area, so a flip in X swaps top and
        // bottom, and a flip in Y swaps left and right.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        out[BL] = {left, top};
        out[BR] = {left, bottom};
        out[TL] = {right, top};
        out[TR] = {right, bottom};
    }
}

SpriteQuad Sprite::getQuad() const {
    SpriteQuad q;
    const Size& full = getContentSize();
    const float w = _rect.size.width, h = _rect.size.height;
    const float ox = _flippedX ? -_offset.x : _offset.x;
    const float oy = _flippedY ? -_offset.y : _offset.y;
    // The offset leads from the centre of the content box to the centre of the trimmed area. With
    // a 100 by 80 box, a 60 by 40 area and offset (5, -10), the corner is (25, 10), or (15, 10)
    // when flipped in X.
    const float x0 = (full.width - w) / 2 + ox, y0 = (full.height - h) / 2 + oy;
    q.position[0] = {x0, y0};
    q.position[1] = {x0 + w, y0};
    q.position[2] = {x0, y0 + h};
    q.position[3] = {x0 + w, y0 + h};
    texCorners(q.texCoord);
    return q;
}

Vec2 Sprite::texCoordAt(float fx, float fy) const {
    Vec2 c[4];
    texCorners(c);
    // Walks from the bottom-left corner along the bottom and left edges, so fx counts from the
    // left and fy upwards. Flips and rotation are already in the corners.
    return c[0] + (c[1] - c[0]) * fx + (c[2] - c[0]) * fy;
}

}  // namespace eng
