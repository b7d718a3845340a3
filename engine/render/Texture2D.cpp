/*
 * Holds a picture's size and, where present, its RGBA pixels, and tracks the backend's upload by
 * handle and version. A file texture starts with a size only, and loadPixels fills it through
 * Image on demand; pixel textures and render targets are filled when made. Decoding or replacing
 * pixels raises the version, which a backend can compare with the one it recorded.
 */
#include "engine/render/Texture2D.h"

#include <atomic>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace eng {
namespace {

std::atomic<int> g_live{0};

// A function-local static is built on first use, so setting the hook does not depend on the order
// of static initialisation.
Texture2D::ReleaseHook& releaseHook() {
    static Texture2D::ReleaseHook hook;
    return hook;
}

}  // namespace

void Texture2D::setReleaseHook(ReleaseHook hook) { releaseHook() = std::move(hook); }

int Texture2D::getLiveCount() { return g_live.load(); }

Texture2D::Texture2D() { ++g_live; }

Texture2D::~Texture2D() {
    --g_live;
    if (_handle && releaseHook()) releaseHook()(_handle);
}

RefPtr<Texture2D> Texture2D::createWithFile(std::string key, std::string path, int width, int height) {
    RefPtr<Texture2D> t(new Texture2D());
    t->_source = Source::File;
    t->_key = std::move(key);
    t->_path = std::move(path);
    t->_width = width;
    t->_height = height;
    return t;
}

RefPtr<Texture2D> Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                              bool premultipliedAlpha) {
    // The sign tests come first because a negative int becomes huge as size_t. A 2 x 3 picture
    // needs exactly 2 * 3 * 4 = 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("texture: expected %d x %d RGBA pixels (%zu bytes), found %zu bytes", width, height,
            size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4, rgba.size());
        return nullptr;
    }
    RefPtr<Texture2D> t(new Texture2D());
    t->_source = Source::Pixels;
    t->_width = width;
    t->_height = height;
    t->_pixels = std::move(rgba);
    t->_premultiplied = premultipliedAlpha;
    return t;
}

RefPtr<Texture2D> Texture2D::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("texture: a render target needs a positive size, found %d x %d", width, height);
        return nullptr;
    }
    RefPtr<Texture2D> t(new Texture2D());
    t->_source = Source::RenderTarget;
    t->_width = width;
    t->_height = height;
    t->_pixels.assign(size_t(width) * size_t(height) * 4, 0);
    // What a frame buffer holds after blending is premultiplied.
    t->_premultiplied = true;
    return t;
}

const std::vector<uint8_t>* Texture2D::loadPixels() {
    if (!_pixels.empty()) return &_pixels;
    // One failure is final: later calls return null without reading or logging again.
    if (_source != Source::File || _decodeFailed) return nullptr;
    Image img;
    if (!img.initWithPngFile(_path)) {
        _decodeFailed = true;
        return nullptr;
    }
    // The size stays as given at creation, so a file that changed on disk is refused.
    if (img.getWidth() != _width || img.getHeight() != _height) {
        log("texture: \"%s\" was %d x %d when loaded and is %d x %d now; kept the first size", _path.c_str(),
            _width, _height, img.getWidth(), img.getHeight());
        _decodeFailed = true;
        return nullptr;
    }
    _pixels = std::move(img.pixels());
    ++_version;
    return &_pixels;
}

bool Texture2D::setPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != size_t(_width) * size_t(_height) * 4) {
        log("texture: expected %d x %d RGBA pixels (%zu bytes), found %zu bytes", _width, _height,
            size_t(_width) * size_t(_height) * 4, rgba.size());
        return false;
    }
    _pixels = std::move(rgba);
    ++_version;
    return true;
}

void Texture2D::dropFilePixels() {
    if (_source != Source::File) return;
    _pixels.clear();
    // clear() alone would keep the capacity. The version stays put, so an uploaded copy still
    // counts as current.
    _pixels.shrink_to_fit();
}

}  // namespace eng
