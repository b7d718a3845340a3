/*
 * Keeps one texture per picture file and finds it again by key. _byKey holds the references, and
 * several keys may lead to one texture; _byPath maps a resolved path to its texture so that a
 * second name for the same file reuses it. Code that drops a key must then call
 * forgetPathIfUnused, or _byPath could keep a pointer to a destroyed texture.
 */
#include "engine/cache/TextureCache.h"

#include <algorithm>
#include <set>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"

namespace eng {

TextureCache& TextureCache::shared() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

TextureCache::TextureCache() {
    Director::shared().addPurgeHandler(1, [this] { removeAll(); });
}

// Tries the key, then the resolved path, then the file. If "a.png" and "img/a.png" resolve to one
// path, the second call only adds a key.
Texture2D* TextureCache::addImage(const std::string& name) {
    if (auto it = _byKey.find(name); it != _byKey.end()) return it->second.get();
    if (name.empty()) {
        log("texture cache: expected a picture file name, found an empty name");
        return nullptr;
    }
    const std::string path = FileUtils::shared().fullPathForFilename(name);
    if (path.empty()) {
        log("texture cache: picture \"%s\" not found", name.c_str());
        return nullptr;
    }
    if (auto it = _byPath.find(path); it != _byPath.end()) {
        Texture2D* shared = it->second;
        _byKey.emplace(name, RefPtr<Texture2D>(shared));
        return shared;
    }
    int w = 0, h = 0;
    std::string why;
    if (!Image::readPngSize(path, w, h, &why)) {
        log("texture cache: expected a PNG picture in \"%s\", the file %s", path.c_str(), why.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> tex = Texture2D::createWithFile(name, path, w, h);
    _byPath.emplace(path, tex.get());
    _byKey.emplace(name, tex);
    return tex.get();
}

void TextureCache::addImageAsync(const std::string& name, std::function<void(Texture2D*)> done) {
    // Reading a header costs next to nothing, so the load itself runs at the start of the next
    // tick, with the completions of the other requests, in the order they were asked for.
    Director::shared().postToMainThread([this, name, done = std::move(done)] {
        // Holds the texture while done runs, even if done removes it from the cache. After a
        // failed load done receives null.
        RefPtr<Texture2D> tex(addImage(name));
        if (done) done(tex.get());
    });
}

void TextureCache::addTexture(Texture2D* texture, std::string key) {
    if (!texture) return;
    RefPtr<Texture2D> keep(texture);
    if (auto it = _byKey.find(key); it != _byKey.end()) {
        // Keeps the replaced texture alive, since its path is still read after its key has moved
        // to the new one.
        RefPtr<Texture2D> old = it->second;
        it->second = keep;
        forgetPathIfUnused(old.get());
    } else {
        _byKey.emplace(std::move(key), keep);
    }
    if (!texture->getPath().empty()) _byPath.try_emplace(texture->getPath(), texture);
}

Texture2D* TextureCache::getTextureForKey(std::string_view key) const {
    auto it = _byKey.find(key);
    return it == _byKey.end() ? nullptr : it->second.get();
}

void TextureCache::forgetPathIfUnused(Texture2D* texture) {
    if (!texture || texture->getPath().empty()) return;
    for (const auto& [key, tex] : _byKey)
        if (tex.get() == texture) return;
    // The path may belong to another texture, because addTexture leaves an existing path entry
    // alone; only a matching pointer is erased.
    auto it = _byPath.find(texture->getPath());
    if (it != _byPath.end() && it->second == texture) _byPath.erase(it);
}

bool TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return false;
    // Erasing the keys may drop the last other reference, and the path cleanup below still needs
    // the texture.
    RefPtr<Texture2D> keep(texture);
    bool found = false;
    for (auto it = _byKey.begin(); it != _byKey.end();) {
        if (it->second.get() == texture) {
            it = _byKey.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    forgetPathIfUnused(texture);
    return found;
}

bool TextureCache::removeTextureForKey(std::string_view key) {
    auto it = _byKey.find(key);
    if (it == _byKey.end()) return false;
    RefPtr<Texture2D> keep = it->second;
    _byKey.erase(it);
    forgetPathIfUnused(keep.get());
    return true;
}

void TextureCache::removeUnusedTextures() {
    // A texture is unused when every reference to it is one of the cache's own keys.
    std::unordered_map<Texture2D*, int> keysOf;
    // Counted before removing anything, as removeTexture erases from _byKey. A texture under two
    // keys with a count of 2 goes; one more holder makes it 3 and it stays.
    for (const auto& [key, tex] : _byKey) ++keysOf[tex.get()];
    for (auto& [tex, keys] : keysOf)
        if (tex->referenceCount() == keys) removeTexture(tex);
}

void TextureCache::removeAll() {
    _byPath.clear();
    // Swapped out first: a texture's destruction may reach back into the cache (release hooks).
    Map old;
    old.swap(_byKey);
    Director::shared().returnFreedMemory();
}

// Counts textures, not keys: one texture under two keys counts once.
size_t TextureCache::getTextureCount() const {
    std::set<const Texture2D*> distinct;
    for (const auto& [key, tex] : _byKey) distinct.insert(tex.get());
    return distinct.size();
}

std::vector<std::string> TextureCache::getKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_byKey.size());
    for (const auto& [key, tex] : _byKey) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace eng
