/*
 * Builds frames for textures and picture files; the shorter forms end in the five-argument
 * createWithTexture, which stores its arguments as they come.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/cache/TextureCache.h"

namespace eng {

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // A zero offset with the rect's own size as original size means nothing was trimmed.
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                                   const Vec2& offset, const Size& originalSize) {
    RefPtr<SpriteFrame> f(new SpriteFrame());
    f->_texture = texture;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize;
    return f;
}

RefPtr<SpriteFrame> SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    if (!texture) return nullptr;
    RefPtr<SpriteFrame> f = createWithTexture(texture, rect);
    // Set after creation, because createWithTexture leaves the name empty.
    f->_name = file;
    return f;
}

}  // namespace eng
