/*
 * Turns scene nodes into textured quads for GlRenderer: paint picks the drawing by the node's type
 * and hands drawQuad corners already in world coordinates. Nodes under an active grid are diverted
 * into an offscreen buffer, which is drawn back tile by tile when a node outside that grid arrives
 * or the frame or render target ends. RenderTexture's drawing comes in through callbacks set by
 * init and taken away by releaseGl. The grid under way and the parent lookup last for one frame,
 * so painting belongs between beginFrame and endFrame.
 */
#include "engine/backend/sdl/NodePainters.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/backend/sdl/Gl.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/TextPainter.h"
#include "engine/base/Log.h"
#include "engine/cache/TextureCache.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/GridNode.h"
#include "engine/widgets/ParticleSystem.h"

namespace eng {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Straight colour with the displayed opacity as its alpha; drawQuad does the premultiplying, so
// doing it here too would weigh the colour twice.
Color4B displayed(const Node& n) {
    return Color4B(n.getDisplayedColor(), n.getDisplayedOpacity());
}

// Clamping comes before the conversion, so 1.2 gives 255 instead of wrapping round; 0.5 gives
// 127.5, rounded to 128.
uint8_t unit(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// Each character adds six bits and a byte leaves as soon as eight are waiting. For "TW" the values
// 19 and 22 make 1238 in twelve bits; shifted right by the four left over, that is 77, the letter
// M.
std::vector<uint8_t> decodeBase64(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = value(c);
        if (v < 0) continue;  // padding and line breaks
        // Bits already written are not cleared: they move up and out of the unsigned value, and
        // the mask below keeps them out of the next byte.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    // Fewer than eight bits left at the end are dropped: "TQ==" gives one byte and leaves four
    // bits unused.
    return out;
}

// gzip or zlib data, whole; empty when it does not inflate.
std::vector<uint8_t> inflateAll(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    z_stream zs{};
    // Adding 32 to the window bits makes zlib tell gzip from zlib by the header.
    if (inflateInit2(&zs, 32 + MAX_WBITS) != Z_OK) return out;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t buf[16384];
    int rc = Z_OK;
    // Runs until the stream ends or fails. Input that is cut short stops the loop as well, since
    // inflate returns Z_BUF_ERROR once it can make no progress; what was unpacked by then is
    // thrown away below.
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) out.clear();
    return out;
}

}  // namespace

NodePainters::NodePainters() : _text(std::make_unique<TextPainter>()) {}
NodePainters::~NodePainters() = default;

// The callbacks hold this object and use the renderer kept here, so both must stay alive until
// releaseGl takes the callbacks away.
bool NodePainters::init(GlRenderer& renderer, std::string& error) {
    _r = &renderer;
    RenderTexture::Backend rt;
    rt.begin = [this](RenderTexture& t) { beginTarget(t); };
    rt.visit = [this](RenderTexture& t, Node& n) {
        // Pixels changed on the CPU since begin (beginWithClear, fillRect) go up first.
        _r->textureFor(t.getTexture());
        // The identity transform starts the node in the texture's own coordinates, where
        // beginTarget makes one unit one pixel.
        n.visit(*_r, Affine());
    };
    rt.end = [this](RenderTexture& t) { endTarget(t); };
    RenderTexture::setBackend(std::move(rt));
    return _text->init(renderer, error);
}

// Needs the GL context still current. The callbacks go first, so that no render texture can start
// drawing through handles deleted below.
void NodePainters::releaseGl() {
    RenderTexture::setBackend({});
    for (auto& [tex, fbo] : _targetFbos) glDeleteFramebuffers(1, &fbo);
    _targetFbos.clear();
    if (_gridFbo) glDeleteFramebuffers(1, &_gridFbo);
    if (_gridTexture) glDeleteTextures(1, &_gridTexture);
    _gridFbo = _gridTexture = 0;
    _particleTextures.clear();
    _text->releaseGl();
}

// Belongs between frames: a grid under way would be drawing into the buffer deleted here.
// startGrid makes the buffer again when a grid next needs it.
void NodePainters::releaseUnused() {
    if (_gridFbo) glDeleteFramebuffers(1, &_gridFbo);
    if (_gridTexture) glDeleteTextures(1, &_gridTexture);
    _gridFbo = _gridTexture = 0;
    _gridW = _gridH = 0;
    for (auto it = _particleTextures.begin(); it != _particleTextures.end();) {
        const Texture2D* t = it->second.texture.get();
        // With _frames at 10, a picture last used in frame 9 or 10 stays and one from frame 8 may
        // go, if the map holds its only reference. Entries without a picture go by age alone, so a
        // failed load is tried again at its next use.
        if (it->second.frame + 1 < _frames && (!t || t->referenceCount() == 1))
            it = _particleTextures.erase(it);
        else
            ++it;
    }
    _text->restartAtlas();
}

// The parent lookup holds plain pointers, and between frames nodes may be deleted or grids
// switched on or off, so it starts empty.
void NodePainters::beginFrame() {
    ++_frames;
    _grid = nullptr;
    _lastParent = nullptr;
    _lastParentGrid = nullptr;
}

void NodePainters::endFrame() {
    // When the grid's subtree was the last thing drawn, no later node closes it; without this its
    // tiles would not be drawn and its target would stay pushed.
    if (_grid) finishGrid();
    _lastParent = nullptr;
    _lastParentGrid = nullptr;
}

// For a texture whose GL name is going away. GL may give the same name to a later texture, which
// would then find a framebuffer attached to the old one.
void NodePainters::forgetTexture(uint32_t texture) {
    auto it = _targetFbos.find(texture);
    if (it == _targetFbos.end()) return;
    glDeleteFramebuffers(1, &it->second);
    _targetFbos.erase(it);
}

void NodePainters::drawStats(double fps, int drawCalls, int quads, float drawnShare) {
    char line[128];
    std::snprintf(line, sizeof line, "%.1f fps  %d draws  %d quads  %.1f %% drawn", fps, drawCalls, quads,
                  double(drawnShare) * 100.0);
    _text->drawOverlayText(line, Vec2(8, 8), 20.f);
}

// --- grid ---

GridNode* NodePainters::activeGridOf(Node& node) {
    // The node's own grid is answered before the lookup and not remembered: its siblings share the
    // parent but not this grid.
    auto* self = dynamic_cast<GridNode*>(&node);
    if (self && self->isGridActive()) return self;
    const Node* parent = node.getParent();
    if (!parent) return nullptr;
    // Siblings painted in a row climb the tree once. A remembered null counts as an answer too: no
    // active grid above this parent.
    if (parent == _lastParent) return _lastParentGrid;
    GridNode* found = nullptr;
    for (Node* n = node.getParent(); n; n = n->getParent()) {
        auto* g = dynamic_cast<GridNode*>(n);
        if (g && g->isGridActive()) {
            found = g;
            break;
        }
    }
    _lastParent = parent;
    _lastParentGrid = found;
    return found;
}

void NodePainters::startGrid(GridNode& grid) {
    // Quads gathered so far belong to the target in use now, so they go out before another
    // framebuffer is bound.
    _r->flush();
    Rect vp = _r->currentViewport();
    int w = std::max(1, static_cast<int>(vp.size.width)), h = std::max(1, static_cast<int>(vp.size.height));
    const bool dry = _r->isDryRun();
    // The buffer is kept from frame to frame and given new storage only when the viewport's size
    // changes. A dry run makes nothing, but still pushes the target below so that the walk records
    // it.
    if (!dry && (!_gridFbo || _gridW != w || _gridH != h)) {
        if (!_gridFbo) glGenFramebuffers(1, &_gridFbo);
        if (!_gridTexture) glGenTextures(1, &_gridTexture);
        glBindTexture(GL_TEXTURE_2D, _gridTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter wants mipmaps, which this texture lacks, and OpenGL ES 2
        // asks for clamping when the sides are not powers of two; without these settings it would
        // sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, _gridFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _gridTexture, 0);
        _gridW = w;
        _gridH = h;
    }
    _gridArea = _r->currentArea();
    _grid = &grid;
    _r->pushTarget(_gridFbo, w, h, Rect(0, 0, float(w), float(h)), _gridArea);
    if (dry) return;
    // Cleared to transparent, so that places the subtree leaves empty let what lies under the grid
    // show through.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void NodePainters::finishGrid() {
    GridNode& g = *_grid;
    _grid = nullptr;
    // The target is popped before the tiles are drawn; otherwise they would go into the very
    // buffer they read from.
    _r->popTarget();
    // The buffer holds the subtree in target coordinates; each tile takes its own place's pixels
    // and lays them at its moved place, both under the grid's transform.
    const Affine world = g.getNodeToWorldTransform();
    const TileGridSize n = g.getGridSize();
    const Color4B white(255, 255, 255, 255);
    for (int j = 0; j < n.y; ++j)
        for (int i = 0; i < n.x; ++i) {
            Rect src = g.getTileRect(i, j);
            Vec2 off = g.getTileOffset(i, j);
            const Vec2 local[4] = {{src.getMinX(), src.getMinY()},
                                   {src.getMaxX(), src.getMinY()},
                                   {src.getMinX(), src.getMaxY()},
                                   {src.getMaxX(), src.getMaxY()}};
            Vec2 pos[4], uv[4];
            for (int k = 0; k < 4; ++k) {
                Vec2 from = world.apply(local[k]);
                // Texture coordinates come from the tile's unmoved place, positions from the moved
                // one. In an area 960 wide, a corner at world x 240 reads at 0.25 wherever its
                // offset puts it.
                uv[k] = {from.x / _gridArea.width, from.y / _gridArea.height};
                pos[k] = world.apply(local[k] + off);
            }
            // Blending over transparent black left colours already weighted by alpha in the
            // buffer; straight blending would weigh them again and darken soft edges.
            _r->drawQuad(pos, uv, white, _gridTexture, nullptr, BlendFunc::alphaPremultiplied());
        }
}

// --- render targets ---

void NodePainters::beginTarget(RenderTexture& rt) {
    Texture2D* tex = rt.getTexture();
    // The returns here push nothing and leave _targetDepth alone, so at depth 0 the matching
    // endTarget has nothing to pop.
    if (!tex) return;
    uint32_t handle = _r->textureFor(tex);
    if (!handle) return;
    // A picture the screen may show is drawn into: what shows it is drawn again.
    _r->noteTextureChanged(handle);
    // A handle seen for the first time gets a zero entry, and the reference lets glGenFramebuffers
    // write the name into the map. Later begins on that texture reuse it until forgetTexture.
    uint32_t& fbo = _targetFbos[handle];
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, handle, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log("render texture: the %d x %d target cannot be drawn into on this GL", tex->getPixelsWide(),
                tex->getPixelsHigh());
    }
    const float w = float(tex->getPixelsWide()), h = float(tex->getPixelsHigh());
    _r->pushTarget(fbo, tex->getPixelsWide(), tex->getPixelsHigh(), Rect(0, 0, w, h), Size(w, h));
    ++_targetDepth;
}

void NodePainters::endTarget(RenderTexture& rt) {
    Texture2D* tex = rt.getTexture();
    if (!tex || _targetDepth == 0) return;
    // A grid still open was drawn inside this target, so its tiles must land in the texture before
    // it is read back.
    if (_grid) finishGrid();
    _r->textureFor(tex);  // pixels set on the CPU with nothing drawn after them
    // glReadPixels sees only what has been sent, so the gathered quads go first.
    _r->flush();
    const int w = tex->getPixelsWide(), h = tex->getPixelsHigh();
    auto& px = tex->pixels();
    px.resize(size_t(w) * size_t(h) * 4);
    // Rows must follow one another without gaps to fit the buffer sized above; with an alignment
    // of 8, a row of 3 pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());  // bottom row first, as stored
    // Marked before the version is read below, so that the handle is stored with the version of
    // these new pixels.
    tex->markPixelsChanged();
    // The GL texture already holds what was read back.
    tex->setBackendHandle(tex->getBackendHandle(), tex->getPixelsVersion());
    _r->popTarget();
    --_targetDepth;
}

// --- particles ---

Texture2D* NodePainters::particleTexture(ParticleSystem& ps) {
    // The file at the path is tried first and the embedded picture only when that gives nothing.
    // The result is kept under the path even when it is null, so a failed load is not repeated for
    // every paint.
    const std::string& path = ps.getTexturePath();
    auto it = _particleTextures.find(path);
    if (it != _particleTextures.end()) {
        it->second.frame = _frames;
        return it->second.texture.get();
    }
    RefPtr<Texture2D> tex;
    if (!path.empty()) tex = TextureCache::shared().addImage(path);
    const std::string& embedded = ps.getConfig().textureImageData;
    if (!tex && !embedded.empty()) {
        std::vector<uint8_t> png = inflateAll(decodeBase64(embedded));
        Image img;
        if (!png.empty() && img.initWithPngData(png, "particle picture of " + path))
            tex = Texture2D::createWithPixels(img.getWidth(), img.getHeight(), img.getPixels());
        else
            log("particles: expected a gzip'd PNG in textureImageData, found %zu bytes that are not one",
                embedded.size());
    }
    _particleTextures[path] = {tex, _frames};
    return tex.get();
}

void NodePainters::paintParticles(ParticleSystem& ps, const Affine& world) {
    if (ps.getParticles().empty()) return;
    Texture2D* tex = particleTexture(ps);
    // Without a picture the particles are drawn as plain squares in their own colour.
    uint32_t handle = tex ? _r->textureFor(tex) : _r->whiteTexture();
    if (!handle) return;
    const ParticleConfig& c = ps.getConfig();
    BlendFunc blend{uint32_t(c.blendSource), uint32_t(c.blendDestination)};
    // Files made for premultiplied pictures say ONE; ours are straight, so their colour is
    // weighted by alpha instead.
    if (blend.src == BlendFunc::kOne && tex && !tex->hasPremultipliedAlpha())
        blend.src = BlendFunc::kSrcAlpha;
    const float opacity = ps.getDisplayedOpacity() / 255.f;
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};  // row 0 of the picture at the top
    for (const Particle& p : ps.getParticles()) {
        float half = p.size / 2;
        // Rotation by 90 gives a cosine of 0 and a sine of -1, so for size 10 the corner (5, 5)
        // lands at (5, -5): a quarter turn clockwise about the particle's centre, which is added
        // afterwards.
        float rad = -p.rotation * kDegToRad;  // clockwise degrees
        float cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        Vec2 pos[4];
        for (int k = 0; k < 4; ++k) {
            Vec2 q = corners[k];
            pos[k] = world.apply({p.position.x + q.x * cs - q.y * sn, p.position.y + q.x * sn + q.y * cs});
        }
        // Opacity scales alpha only: alpha 0.8 at displayed opacity 51 is 0.16, stored as 41.
        Color4B col(unit(p.color.r), unit(p.color.g), unit(p.color.b), unit(p.color.a * opacity));
        _r->drawQuad(pos, uv, col, handle, nullptr, blend);
    }
}

// --- the dispatch ---

void NodePainters::paint(Node& node, const Affine& world) {
    GridNode* grid = activeGridOf(node);
    // One grid is open at a time, and it closes before the new node draws anything, which keeps
    // the drawing order. An active grid nested in another therefore ends the outer one first.
    if (_grid && grid != _grid) finishGrid();
    if (grid && !_grid) startGrid(*grid);

    if (_text->paint(node, world)) return;
    // Each branch returns, so a node that fits several types is drawn by the first match alone.
    if (auto* s9 = dynamic_cast<Scale9Sprite*>(&node)) {
        Color4B c = displayed(*s9);
        // Leaving here, before textureFor, spares a fully transparent node the upload of its
        // picture.
        if (c.a == 0) return;
        uint32_t tex = _r->textureFor(s9->getTexture());
        if (!tex) return;
        Scale9Sprite::Slice slices[9];
        s9->getSlices(slices);
        for (const auto& sl : slices) {
            // Slices without width or height cover no pixels and would only add quads to the
            // batch.
            if (sl.rect.size.width <= 0 || sl.rect.size.height <= 0) continue;
            const Rect& r = sl.rect;
            const Vec2 pos[4] = {
                world.apply({r.getMinX(), r.getMinY()}), world.apply({r.getMaxX(), r.getMinY()}),
                world.apply({r.getMinX(), r.getMaxY()}), world.apply({r.getMaxX(), r.getMaxY()})};
            _r->drawQuad(pos, sl.texCoord, c, tex, s9->getGLProgram(), s9->getBlendFunc());
        }
        return;
    }
    if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
        Color4B c = displayed(*sprite);
        if (c.a == 0) return;
        uint32_t tex = _r->textureFor(sprite->getTexture());
        if (!tex) return;
        SpriteQuad q = sprite->getQuad();
        Vec2 pos[4];
        for (int i = 0; i < 4; ++i) pos[i] = world.apply(q.position[i]);
        _r->drawQuad(pos, q.texCoord, c, tex, sprite->getGLProgram(), sprite->getBlendFunc());
        return;
    }
    if (auto* layer = dynamic_cast<LayerColor*>(&node)) {
        Color4B c = displayed(*layer);
        if (c.a == 0) return;
        const Size& s = layer->getContentSize();
        _r->fillRect(world, Rect(0, 0, s.width, s.height), c);
        return;
    }
    // Any other node draws nothing itself, though its visit may already have opened or closed a
    // grid above.
    if (auto* ps = dynamic_cast<ParticleSystem*>(&node)) {
        paintParticles(*ps, world);
        return;
    }
}

}  // namespace eng
