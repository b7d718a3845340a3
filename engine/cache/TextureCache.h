#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace eng {

// The loaded pictures, by the name the caller asked for. Loading a picture reads its file's
// header for the size; the pixels are decoded only when the backend asks for them.
//
// The cache holds one reference to each texture; sprites and frames hold their own, so removing a
// texture from the cache never takes it from a sprite that shows it. Two names that resolve to
// the same file share one texture.
//
// Main thread only. Empties itself when the director purges cached data (after the frame cache).
class TextureCache {
public:
    static TextureCache& shared();

    // The texture for a picture file name, resolved through FileUtils. Null, with one log line,
    // when the file is missing or is not a readable PNG.
    Texture2D* addImage(const std::string& name);
    // Loads like addImage and calls `done` with the texture (null for a missing file) exactly once,
    // on the main thread, on a later tick than the request; completions come in request order.
    void addImageAsync(const std::string& name, std::function<void(Texture2D*)> done);
    // Stores a texture made elsewhere (pixels, render target) under a key; replaces that key.
    void addTexture(Texture2D* texture, std::string key);

    // The texture stored under exactly this key; null when there is none.
    Texture2D* getTextureForKey(std::string_view key) const;

    // Removes every key of the texture. False when the cache did not hold it.
    bool removeTexture(Texture2D* texture);
    // Removes one key. False when there was no such key.
    bool removeTextureForKey(std::string_view key);
    // Removes the textures no one but the cache holds.
    void removeUnusedTextures();
    void removeAll();

    // Distinct textures held.
    size_t getTextureCount() const;
    // The keys held, sorted (dumps and tests).
    std::vector<std::string> getKeys() const;

private:
    TextureCache();
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, RefPtr<Texture2D>, Hash, std::equal_to<>>;
    void forgetPathIfUnused(Texture2D* texture);

    Map _byKey;
    // Resolved path to the texture of that file, for sharing between names; not owning.
    std::unordered_map<std::string, Texture2D*, Hash, std::equal_to<>> _byPath;
};

}  // namespace eng
