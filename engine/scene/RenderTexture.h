#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace eng {

// An off-screen picture that nodes can be drawn into.
//
// Its texture (getTexture) holds the pixels on the CPU side, stored BOTTOM row first: row 0 of
// the pixel data is the bottom row of the picture, so a pixel's row is its y in the target
// (origin at the bottom-left, y up), and the alpha is premultiplied. A new target is transparent.
//
// Drawing: begin(), visitNode(node) for each node (the node's own position and transform place it
// in the target's pixels), end(). The headless engine draws nothing, so a target that only had
// nodes visited into it stays transparent; a backend renders them through its hooks and leaves the
// result in the texture's pixels. clear(), fillRect() and the texture's setPixels() change the
// pixels directly, with or without a backend.
//
// As a node, it shows its picture through its sprite (getSprite, flipped vertically so the
// picture stands upright), centred on its position.
class RenderTexture : public Node {
public:
    // Null (logged) for a size below one pixel.
    static RefPtr<RenderTexture> create(int width, int height);
    bool initWithSize(int width, int height);

    Texture2D* getTexture() const { return _texture.get(); }
    Sprite* getSprite() const { return _sprite.get(); }
    int getPixelsWide() const { return _texture ? _texture->getPixelsWide() : 0; }
    int getPixelsHigh() const { return _texture ? _texture->getPixelsHigh() : 0; }

    void begin();
    // begin(), then clear().
    void beginWithClear(const Color4B& color);
    // Draws a node and its children into the target (between begin and end).
    void visitNode(Node* node);
    void end();
    bool isDrawing() const { return _drawing; }
    // Nodes visited into the target since it was made (headless trace).
    int getVisitedNodeCount() const { return _visited; }

    // Every pixel becomes the colour (straight alpha in, stored premultiplied).
    void clear(const Color4B& color);
    // Blends a colour over a rectangle of the target (pixels, origin bottom-left, y up), source
    // over destination, as a sprite box of that colour and opacity drawn there would.
    void fillRect(const Rect& rect, const Color4B& color);

    // The picture upright (row 0 the top row), straight alpha.
    Image newImage() const;
    // Writes newImage() as a PNG (a relative path goes under the writable folder).
    bool saveToFile(const std::string& path) const;

    // What a backend provides to draw into targets; any hook may be left empty.
    struct Backend {
        std::function<void(RenderTexture&)> begin;
        std::function<void(RenderTexture&, Node&)> visit;
        // Must leave the drawn picture in getTexture()->pixels() (bottom row first) and call
        // markPixelsChanged().
        std::function<void(RenderTexture&)> end;
    };
    static void setBackend(Backend backend);

private:
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    bool _drawing = false;
    int _visited = 0;
};

}  // namespace eng
