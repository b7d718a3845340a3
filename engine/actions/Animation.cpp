/*
 * Gathers an animation's frames from ready-made frames, picture files, textures or cached names.
 * The add methods all end in addSpriteFrame(), which keeps _totalUnits in step with the list. A
 * missing source is logged and adds nothing, so the list holds no null frames.
 */
#include "engine/actions/Animation.h"

#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"

namespace eng {

RefPtr<Animation> Animation::create() { return RefPtr<Animation>(new Animation()); }

RefPtr<Animation> Animation::createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit, int loops) {
    RefPtr<Animation> a = create();
    a->_frames.reserve(frames.size());
    for (const auto& f : frames) a->addSpriteFrame(f);
    a->_delayPerUnit = delayPerUnit;
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) {
        log("animation: expected a sprite frame, found none; skipped");
        return;
    }
    // A negative delay would make the running total go backwards, and Animate needs frame start
    // times that never decrease.
    if (delayUnits < 0) delayUnits = 0;
    _frames.push_back({RefPtr<SpriteFrame>(frame), delayUnits});
    _totalUnits += delayUnits;
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    RefPtr<SpriteFrame> f = SpriteFrame::create(file, Rect());
    if (!f) {
        log("animation: picture \"%s\" not found; no frame added", file.c_str());
        return;
    }
    // The frame was created with an empty rectangle; its size is taken from the texture once that
    // exists, so it covers the whole picture.
    f->setRect(Rect(Vec2(), f->getTexture()->getContentSize()));
    f->setOriginalSize(f->getTexture()->getContentSize());
    addSpriteFrame(f);
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("animation: expected a texture, found none; no frame added");
        return;
    }
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::shared().getSpriteFrameByName(name);
    if (!f) {
        log("animation: frame \"%s\" is not in the sprite-frame cache; no frame added", name.c_str());
        return;
    }
    addSpriteFrame(f);
}

RefPtr<Animation> Animation::clone() const {
    RefPtr<Animation> a = create();
    // Copies the list but shares the SpriteFrame objects in it; the total must be copied along
    // with it.
    a->_frames = _frames;
    a->_delayPerUnit = _delayPerUnit;
    a->_totalUnits = _totalUnits;
    a->_loops = _loops;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

}  // namespace eng
