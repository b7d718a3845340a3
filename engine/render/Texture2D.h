#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

// A picture that sprites show. The headless core keeps what the game can observe (pixel size,
// where it came from) and, where it has them, the RGBA pixels; the drawing backend uploads it and
// keeps its own handle in the backend slot.
//
// Pixel rows: row 0 of a file or pixel texture is the TOP row of the picture. A render target's
// texture is stored BOTTOM row first (row 0 is the bottom row), the way a frame buffer reads back;
// a sprite that shows row 0 at its top therefore shows a render target upside down unless flipped.
//
// Pixels are RGBA, 8 bits a channel, tightly packed (width * 4 bytes a row).
class Texture2D : public Ref {
public:
    enum class Source : uint8_t { File, Pixels, RenderTarget };

    // A texture of a picture file known only by its size; the pixels are decoded on demand
    // (loadPixels). `key` is the name the texture cache knows it by, `path` the resolved file.
    static RefPtr<Texture2D> createWithFile(std::string key, std::string path, int width, int height);
    // A texture of caller-made pixels (width * height * 4 bytes, row 0 the top row). Null, with a
    // log line, when the sizes do not match the data.
    static RefPtr<Texture2D> createWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                              bool premultipliedAlpha = false);
    // A render target: transparent pixels, bottom row first.
    static RefPtr<Texture2D> createRenderTarget(int width, int height);

    Texture2D();
    ~Texture2D() override;

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return {float(_width), float(_height)}; }
    Source getSource() const { return _source; }
    // The texture cache's key (the name it was asked for); empty for textures made from pixels.
    const std::string& getKey() const { return _key; }
    // The resolved picture file; empty for textures made from pixels and render targets.
    const std::string& getPath() const { return _path; }
    bool isBottomRowFirst() const { return _source == Source::RenderTarget; }

    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void setPremultipliedAlpha(bool on) { _premultiplied = on; }

    // --- CPU-side pixels ---
    // Whether the pixels are held in memory now.
    bool hasPixels() const { return !_pixels.empty(); }
    // The pixels held in memory (empty when none are held).
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    // The pixels, decoding a file texture's picture on first use (main thread). Null when there are
    // none to be had (the file cannot be decoded; logged once).
    const std::vector<uint8_t>* loadPixels();
    // Replaces the pixels (same size); bumps the version so the backend uploads again. False,
    // with a log line, for data of the wrong size.
    bool setPixels(std::vector<uint8_t> rgba);
    // Writable access for in-place changes; call markPixelsChanged() when done.
    std::vector<uint8_t>& pixels() { return _pixels; }
    void markPixelsChanged() { ++_version; }
    // Frees the in-memory copy of a file texture once the backend has uploaded it; loadPixels
    // decodes the file again when asked. Pixel textures and render targets keep theirs.
    void dropFilePixels();
    // Increases with every change of the pixels, so the backend knows when to upload again.
    uint32_t getPixelsVersion() const { return _version; }

    // --- backend slot ---
    // The backend's handle (a GL texture name); 0 when not uploaded.
    uint32_t getBackendHandle() const { return _handle; }
    uint32_t getBackendVersion() const { return _handleVersion; }
    // Records the handle and the pixel version it holds.
    void setBackendHandle(uint32_t handle, uint32_t version) {
        _handle = handle;
        _handleVersion = version;
    }
    // Called with the handle when a texture that holds one is deleted; set once by the backend.
    using ReleaseHook = std::function<void(uint32_t handle)>;
    static void setReleaseHook(ReleaseHook hook);

    // Textures alive now (tests of the caches' life cycle, leak checks).
    static int getLiveCount();

private:
    Source _source = Source::Pixels;
    bool _premultiplied = false;
    bool _decodeFailed = false;
    int _width = 0, _height = 0;
    std::string _key, _path;
    std::vector<uint8_t> _pixels;
    uint32_t _version = 1;
    uint32_t _handle = 0;
    uint32_t _handleVersion = 0;
};

}  // namespace eng
