/*
 * Loads sprite sheet property lists and hands out their frames by name. The loading calls all end
 * in addSheet, which resolves and parses the file, finds the texture and has readFrames fill a
 * temporary list. The cache's maps change only once that list is complete: _frames holds a
 * reference to each frame under its name, and _sheets lists the names each sheet added, which is
 * what unloading a sheet works from.
 */
#include "engine/cache/SpriteFrameCache.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"

namespace eng {
namespace {

// The folder part of a name, with its trailing '/'; empty for a bare name.
std::string folderOf(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Swaps the extension: "ui/menu.plist" gives "ui/menu.png". A dot before the last slash belongs to
// a folder, so "v1.2/menu" gives "v1.2/menu.png".
std::string withPngExtension(const std::string& plist) {
    size_t dot = plist.find_last_of('.');
    size_t slash = plist.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

// The view points into the map's value, so it must not outlive it. A missing key or a value that
// is not a string gives an empty view.
std::string_view stringOf(const ValueMap& m, std::string_view key) { return m.at(key).stringView(); }

float floatOf(const ValueMap& m, std::string_view key) { return m.at(key).asFloat(); }

}  // namespace

// Created on first use and never destroyed, which keeps the pointer captured by the purge handler
// valid for the whole run.
SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

SpriteFrameCache::SpriteFrameCache() {
    // The texture cache registers its own purge (order 1) when it is first used; frames go first
    // so that textures held only by frames are released with them.
    Director::shared().addPurgeHandler(0, [this] { removeAll(); });
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { addSheet(plist, nullptr, nullptr); }

// A null texture is turned away here because addSheet takes null to mean that it should find the
// texture itself.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        log("sprite sheet: expected a texture for \"%s\", found none; frames not added", plist.c_str());
        return;
    }
    addSheet(plist, texture, nullptr);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    addSheet(plist, nullptr, &textureFile);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(std::string_view plist) const {
    return _sheets.find(plist) != _sheets.end();
}

// Every early return comes before _sheets and _frames are changed, so a failed load leaves no
// entry there and can be tried again.
void SpriteFrameCache::addSheet(const std::string& plist, Texture2D* texture, const std::string* textureFile) {
    if (isSpriteFramesWithFileLoaded(plist)) return;

    auto& fu = FileUtils::shared();
    const std::string path = fu.fullPathForFilename(plist);
    std::string text;
    if (path.empty() || !fu.getContentsOfFile(path, text)) {
        log("sprite sheet: \"%s\" not found; no frames added", plist.c_str());
        return;
    }
    const Value root = PropertyList::readFromBytes(text, path);
    const Value* frames = root.isMap() ? root.asValueMap().find("frames") : nullptr;
    if (!frames || !frames->isMap()) {
        log("sprite sheet: expected a \"frames\" dictionary in \"%s\", found none; no frames added",
            path.c_str());
        return;
    }
    // Without metadata, at() gives Null and asValueMap() an empty map, so the format becomes 0 and
    // both texture names are empty.
    const ValueMap& meta = root.asValueMap().at("metadata").asValueMap();
    const int format = meta.at("format").asInt();
    if (format < 0 || format > 3)
        log("sprite sheet: format %d of \"%s\" is not one of 0 to 3; records read by their keys", format,
            path.c_str());

    RefPtr<Texture2D> tex(texture);
    if (!tex) {
        std::string file;
        if (textureFile) {
            file = *textureFile;
        } else {
            std::string named(stringOf(meta, "realTextureFileName"));
            if (named.empty()) named = stringOf(meta, "textureFileName");
            // For "ui/menu.plist", a metadata name "atlas.png" gives "ui/atlas.png"; with no name
            // the result is "ui/menu.png".
            file = named.empty() ? withPngExtension(plist) : folderOf(plist) + named;
            // A sheet read by an absolute path names its texture beside the file that was read.
            if (!named.empty() && !fu.isFileExist(file) && fu.isFileExist(folderOf(path) + named))
                file = folderOf(path) + named;
        }
        tex = TextureCache::shared().addImage(file);
        if (!tex) {
            log("sprite sheet: texture \"%s\" of \"%s\" not found; no frames added", file.c_str(), path.c_str());
            return;
        }
    }

    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> read;
    if (!readFrames(path, frames->asValueMap(), format, tex, read)) return;

    std::vector<std::string>& names = _sheets[plist];
    names.reserve(read.size());
    // A name already taken is not listed for this sheet, so unloading this sheet later leaves the
    // earlier frame in place.
    for (auto& [name, frame] : read) {
        if (_frames.find(name) != _frames.end()) continue;  // the first sheet's frame stays
        names.push_back(name);
        _frames.emplace(name, std::move(frame));
    }
}

// Fills out without touching the cache. A bad record is logged and skipped on its own. The keys
// present decide the layout; format only appears in a log line.
bool SpriteFrameCache::readFrames(const std::string& path, const ValueMap& frames, int format,
                                  Texture2D* texture,
                                  std::vector<std::pair<std::string, RefPtr<SpriteFrame>>>& out) const {
    using PropertyList::pointFromString;
    using PropertyList::rectFromString;
    using PropertyList::sizeFromString;
    out.reserve(frames.size());
    for (const auto& [name, value] : frames) {
        if (!value.isMap()) {
            log("sprite sheet: expected a dictionary for frame \"%s\" in \"%s\"; frame skipped", name.c_str(),
                path.c_str());
            continue;
        }
        const ValueMap& r = value.asValueMap();
        RefPtr<SpriteFrame> f(new SpriteFrame());
        f->setTexture(texture);
        f->setName(name);
        std::vector<std::string> aliases;
        if (r.contains("textureRect")) {
            // Format 3.
            Rect rect = rectFromString(stringOf(r, "textureRect"));
            // The origin comes from textureRect but the size from spriteSize when present:
            // {{2,2},{30,50}} with spriteSize {50,30} becomes a 50 by 30 rectangle at 2,2.
            Size spriteSize = r.contains("spriteSize") ? sizeFromString(stringOf(r, "spriteSize")) : rect.size;
            rect.size = spriteSize;
            f->setRect(rect);
            f->setRotated(r.at("textureRotated").asBool());
            f->setOffset(pointFromString(stringOf(r, "spriteOffset")));
            Size source = sizeFromString(stringOf(r, "spriteSourceSize"));
            // The source size counts only when both sides are positive; otherwise the frame's own
            // size stands in as the original size.
            f->setOriginalSize(source.width > 0 && source.height > 0 ? source : spriteSize);
            for (const Value& alias : r.at("aliases").asValueVector())
                if (!alias.stringView().empty()) aliases.emplace_back(alias.stringView());
        } else if (r.contains("frame")) {
            // Formats 1 and 2.
            Rect rect = rectFromString(stringOf(r, "frame"));
            f->setRect(rect);
            f->setRotated(r.at("rotated").asBool());
            f->setOffset(pointFromString(stringOf(r, "offset")));
            Size source = sizeFromString(stringOf(r, "sourceSize"));
            f->setOriginalSize(source.width > 0 && source.height > 0 ? source : rect.size);
        } else if (r.contains("width") || r.contains("x")) {
            // Format 0.
            Rect rect(floatOf(r, "x"), floatOf(r, "y"), floatOf(r, "width"), floatOf(r, "height"));
            f->setRect(rect);
            f->setOffset(Vec2(floatOf(r, "offsetX"), floatOf(r, "offsetY")));
            Size source(std::fabs(floatOf(r, "originalWidth")), std::fabs(floatOf(r, "originalHeight")));
            f->setOriginalSize(source.width > 0 && source.height > 0 ? source : rect.size);
        } else {
            log("sprite sheet: expected \"frame\" or \"textureRect\" in frame \"%s\" of \"%s\" (format %d); "
                "frame skipped",
                name.c_str(), path.c_str(), format);
            continue;
        }
        const Rect& rect = f->getRect();
        // Covers all three layouts and comes before anything is added to out, so a skipped frame
        // leaves no aliases behind.
        if (rect.size.width <= 0 || rect.size.height <= 0) {
            log("sprite sheet: frame \"%s\" of \"%s\" has an empty rectangle; frame skipped", name.c_str(),
                path.c_str());
            continue;
        }
        // Aliases share the one frame object. They go first because the line after moves f away.
        for (auto& alias : aliases) out.emplace_back(std::move(alias), f);
        out.emplace_back(name, std::move(f));
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    _frames.insert_or_assign(name, RefPtr<SpriteFrame>(frame));
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) {
    auto it = _frames.find(name);
    if (it != _frames.end()) _frames.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(std::string_view plist) {
    auto it = _sheets.find(plist);
    if (it == _sheets.end()) return;
    // The names live in the sheet's entry, so that entry is erased only after the loop.
    for (const std::string& name : it->second) removeSpriteFrameByName(name);
    _sheets.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 is the map's own reference. erase returns the next iterator, so only the
        // other branch advances.
        if (it->second->referenceCount() == 1)
            it = _frames.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeAll() {
    // Swapped out so that _frames is already empty when the old map releases its frames at the end
    // of the function.
    decltype(_frames) old;
    old.swap(_frames);
    _sheets.clear();
    Director::shared().returnFreedMemory();
}

}  // namespace eng
