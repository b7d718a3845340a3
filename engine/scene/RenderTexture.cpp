/*
 * Gives a node an off-screen texture and the means to change its pixels. Node drawing goes through
 * one set of backend hooks shared by all targets: begin() opens the target, visitNode() counts and
 * forwards nodes while it is open, and end() closes it before telling the backend. clear() and
 * fillRect() write the pixel bytes directly, whether or not the target is open. newImage() works
 * on a copy of those bytes.
 */
#include "engine/scene/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {

RenderTexture::Backend& backend() {
    // Built on first use, so setBackend() works even when called from another file's static
    // initialiser.
    static RenderTexture::Backend b;
    return b;
}

// Product of two 0..255 fractions, rounded to nearest: 100 and 128 give 12927 / 255 = 50.
// Multiplying by 255 returns the other value exactly.
uint8_t mul255(unsigned a, unsigned b) { return uint8_t((a * b + 127) / 255); }

}  // namespace

void RenderTexture::setBackend(Backend b) { backend() = std::move(b); }

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    RefPtr<RenderTexture> rt(new RenderTexture());
    if (!rt->initWithSize(width, height)) return nullptr;
    return rt;
}

bool RenderTexture::initWithSize(int width, int height) {
    _texture = Texture2D::createRenderTarget(width, height);
    if (!_texture) return false;
    _sprite = Sprite::createWithTexture(_texture);
    _sprite->setFlippedY(true);
    _sprite->setAnchorPoint(Vec2());
    addChild(_sprite);
    setContentSize(Size(float(width), float(height)));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void RenderTexture::begin() {
    if (_drawing) log("render texture: begin() while already drawing; the earlier begin() is kept");
    _drawing = true;
    if (backend().begin) backend().begin(*this);
}

void RenderTexture::beginWithClear(const Color4B& color) {
    begin();
    clear(color);
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    if (!_drawing) {
        log("render texture: a node was drawn outside begin() and end(); ignored");
        return;
    }
    ++_visited;
    if (backend().visit) backend().visit(*this, *node);
}

void RenderTexture::end() {
    if (!_drawing) {
        log("render texture: end() without begin(); ignored");
        return;
    }
    _drawing = false;
    if (backend().end) backend().end(*this);
}

void RenderTexture::clear(const Color4B& c) {
    if (!_texture) return;
    const uint8_t px[4] = {mul255(c.r, c.a), mul255(c.g, c.a), mul255(c.b, c.a), c.a};
    auto& p = _texture->pixels();
    for (size_t i = 0; i + 3 < p.size(); i += 4) std::copy(px, px + 4, p.begin() + std::ptrdiff_t(i));
    _texture->markPixelsChanged();
}

void RenderTexture::fillRect(const Rect& rect, const Color4B& c) {
    if (!_texture) return;
    const int W = _texture->getPixelsWide(), H = _texture->getPixelsHigh();
    // A pixel is covered when its centre lies inside the rectangle.
    const int x0 = std::clamp(int(std::lround(rect.getMinX())), 0, W);
    // Edges round to whole pixels: a rectangle from x 1.4 to 3.6 gives 1 and 4, so pixels 1, 2 and
    // 3 are filled. One wholly outside clamps to an empty range.
    const int x1 = std::clamp(int(std::lround(rect.getMaxX())), 0, W);
    const int y0 = std::clamp(int(std::lround(rect.getMinY())), 0, H);
    const int y1 = std::clamp(int(std::lround(rect.getMaxY())), 0, H);
    const unsigned a = c.a, inv = 255 - c.a;
    auto& p = _texture->pixels();
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = &p[size_t(y) * size_t(W) * 4];
        for (int x = x0; x < x1; ++x) {
            uint8_t* d = row + size_t(x) * 4;
            // The weights a and inv add up to 255, so the sum cannot pass 255 and the cast loses
            // nothing.
            d[0] = uint8_t(mul255(c.r, a) + mul255(d[0], inv));
            d[1] = uint8_t(mul255(c.g, a) + mul255(d[1], inv));
            d[2] = uint8_t(mul255(c.b, a) + mul255(d[2], inv));
            d[3] = uint8_t(a + mul255(d[3], inv));
        }
    }
    _texture->markPixelsChanged();
}

Image RenderTexture::newImage() const {
    if (!_texture) return {};
    std::vector<uint8_t> px = _texture->getPixels();
    // Stored premultiplied; an image file holds straight alpha.
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        // Zero alpha would divide by zero below, and at 255 both forms are equal.
        if (a == 0 || a == 255) continue;
        // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 becomes 16384 / 128 = 128. The
        // cap handles a colour stored larger than its alpha.
        for (int k = 0; k < 3; ++k) px[i + size_t(k)] = uint8_t(std::min(255u, (px[i + size_t(k)] * 255u + a / 2) / a));
    }
    Image img(_texture->getPixelsWide(), _texture->getPixelsHigh(), std::move(px));
    img.flipVertically();
    return img;
}

bool RenderTexture::saveToFile(const std::string& path) const { return newImage().saveToPng(path); }

}  // namespace eng
