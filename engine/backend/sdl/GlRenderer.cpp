#include "engine/backend/sdl/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/backend/sdl/Gl.h"
#include "engine/backend/sdl/NodePainters.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {

// The default programs. Our own and the game's programs share these attribute and uniform names.
constexpr const char* kVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(Vertex) == 20);

// Words that open the records of the look of a frame other than quads (a quad starts with a
// texture name, never one of these).
constexpr uint32_t kClipMark = 0xFFFFFFF0u, kUnclipMark = 0xFFFFFFF1u, kTargetMark = 0xFFFFFFF2u,
                   kUntargetMark = 0xFFFFFFF3u, kFrameMark = 0xFFFFFFF4u;

// Quads in one draw call at most: 4 vertices each must fit 16-bit indices.
constexpr int kMaxQuads = 8192;

// Matching the quads of two frames: how far ahead to look for the next pair that matches again once
// they part (each step compares hashes only).
constexpr size_t kLookAhead = 16;
// The changed region is drawn as at most this many rectangles; two are drawn as one when that adds
// fewer pixels than this; past this share of the surface the frame is drawn whole in one pass.
constexpr size_t kMaxDamageRects = 4;
constexpr int64_t kMergeSlack = 64 * 64;
constexpr double kWholeShare = 0.6;
// Coordinates beyond this are taken to cover the whole target (they would overflow a pixel count).
constexpr float kFarOut = 1e7f;

// Pixels [x0, x1) x [y0, y1) of a framebuffer, origin bottom-left.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * int64_t(y1 - y0); }
};

Box unite(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Box meet(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// A quad drawn straight onto the surface, in drawing order: where its words are in the frame's
// look, their hash, and the pixels it can touch.
struct Item {
    uint32_t start = 0, size = 0;
    uint64_t hash = 0;
    Box box;
};

// What a frame for the screen is drawn into; another one means a whole frame.
struct Surface {
    uint32_t fbo = 0;
    int width = 0, height = 0;
    Rect viewport;
    bool operator==(const Surface& o) const {
        return fbo == o.fbo && width == o.width && height == o.height && viewport.origin.x == o.viewport.origin.x &&
               viewport.origin.y == o.viewport.origin.y && viewport.size.width == o.viewport.size.width &&
               viewport.size.height == o.viewport.size.height;
    }
};

// An engine program built here, and the last pass (drawFrame) that drew with it; a prepared
// one (prepareProgram) is kept while the renderer lives.
struct LinkedProgram : gl::Program {
    uint64_t pass = 0;
    bool prepared = false;
};

struct Batch {
    GLuint texture = 0;
    GLuint program = 0;
    BlendFunc blend;
    bool open = false;
    bool operator==(const Batch& o) const {
        return texture == o.texture && program == o.program && blend == o.blend;
    }
};

}  // namespace

// Where drawing goes: a framebuffer with the design area (or a render target's own area) fitted
// into a viewport of it.
struct Target {
    GLuint fbo = 0;
    int fbWidth = 0, fbHeight = 0;
    Rect viewport;            // pixels
    Size area;                // the coordinates that fill the viewport
    std::vector<Rect> clips;  // pixel rectangles, innermost last
};

struct GlRenderer::Impl {
    // The walk without drawing of presentFrame: what the frame would send goes into `look`, and
    // each quad it draws straight onto the surface into `items` as well.
    bool dry = false;
    bool skipUnchanged = true;
    bool regionOnly = false;  // the surface keeps its pixels: draw only what changed
    bool changed = true;      // since the last frame drawn for the screen
    std::vector<uint32_t> look, lastLook;
    std::vector<Item> items, lastItems;
    bool nested = false, lastNested = false;  // drawn through buffers of its own
    Surface lastSurface;
    uint64_t presented = 0, skipped = 0;
    uint64_t drawnPixels = 0, presentedPixels = 0;
    // The statistics drawn: taken from the last frame each time the rate given changes (the
    // platform measures it twice a second), so that the line holds still in between, and does not
    // change because the last frame drew it.
    Stats shown;
    double shownFps = -1;

    // The changed region of the frame being presented, and what was drawn of the last one.
    std::vector<Box> damage;
    std::vector<PixelRect> drawn;
    // While a pass draws only a rectangle of the surface: quads outside it are not sent.
    bool culling = false;
    Box cull;

    // What each texture of ours shows, as a number that changes whenever its pixels do (a new
    // texture reusing a deleted one's GL name gets a new number too): quads showing changed
    // pixels differ from the last frame's though their texture name is the same.
    std::unordered_map<GLuint, uint32_t> serials;
    uint32_t nextSerial = 0;
    GLuint lastSerialTexture = 0;
    uint32_t lastSerial = 0;

    void note(uint32_t word) { look.push_back(word); }
    void note(int word) { look.push_back(static_cast<uint32_t>(word)); }
    void note(float value) { look.push_back(std::bit_cast<uint32_t>(value)); }
    void note(const Rect& r) { note(r.origin.x), note(r.origin.y), note(r.size.width), note(r.size.height); }

    uint32_t serialOf(GLuint texture) {
        if (texture != lastSerialTexture) {
            auto it = serials.find(texture);
            lastSerialTexture = texture;
            lastSerial = it == serials.end() ? 0 : it->second;
        }
        return lastSerial;
    }
    void newSerial(GLuint texture) {
        serials[texture] = ++nextSerial;
        lastSerialTexture = 0;
        lastSerial = 0;
    }
    void forgetSerial(GLuint texture) {
        serials.erase(texture);
        lastSerialTexture = 0;
        lastSerial = 0;
    }

    gl::Program defaultProgram;
    std::unordered_map<GLuint, LinkedProgram> programs;  // by GL name of the engine's programs
    std::unordered_map<GLuint, Texture2D*> uploaded;   // textures holding a GL name of ours
    std::unordered_map<GLuint, GLProgram*> linked;     // programs holding a GL name of ours
    GLuint vbo = 0, ibo = 0, white = 0;
    std::vector<Vertex> verts;
    Batch batch;
    // Targets in use are the first `depth`; the rest are kept with their clip lists' room, so
    // that a frame allocates nothing.
    std::vector<Target> targets;
    size_t depth = 0;
    Stats stats;
    uint64_t passes = 0;  // drawFrame calls, walks without drawing included

    // Cross-fade buffer: the incoming scene is drawn here, then laid over the outgoing one.
    GLuint fadeFbo = 0, fadeTexture = 0, fadeStencil = 0;
    int fadeW = 0, fadeH = 0;

    NodePainters painters;

    Target& target() { return targets[depth - 1]; }
    const Target& target() const { return targets[depth - 1]; }

    // The pixels the innermost clip (or the viewport) lets through.
    Box scissorBox() const {
        const Target& t = target();
        const Rect& r = t.clips.empty() ? t.viewport : t.clips.back();
        auto px = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -kFarOut, kFarOut) + 0.5f)); };
        return {px(r.getMinX()), px(r.getMinY()), px(r.getMaxX()), px(r.getMaxY())};
    }

    // The pixels of the current target that a quad with these corners can touch: a pixel is
    // drawn when its centre is inside, so the corners' bounds, and one pixel more on every side
    // for the driver's own rounding of the transform.
    Box boxOf(const Vec2 pos[4]) const {
        const Target& t = target();
        // GL takes the viewport in whole pixels.
        const float vx = float(static_cast<int>(t.viewport.origin.x)), vy = float(static_cast<int>(t.viewport.origin.y));
        const float sx = float(static_cast<int>(t.viewport.size.width)) / t.area.width;
        const float sy = float(static_cast<int>(t.viewport.size.height)) / t.area.height;
        float minX = pos[0].x, maxX = pos[0].x, minY = pos[0].y, maxY = pos[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, pos[i].x), maxX = std::max(maxX, pos[i].x);
            minY = std::min(minY, pos[i].y), maxY = std::max(maxY, pos[i].y);
        }
        minX = vx + minX * sx, maxX = vx + maxX * sx, minY = vy + minY * sy, maxY = vy + maxY * sy;
        // Not a number or far out: anywhere in the target.
        if (!(minX > -kFarOut && maxX < kFarOut && minY > -kFarOut && maxY < kFarOut))
            return {0, 0, t.fbWidth, t.fbHeight};
        return {static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
                static_cast<int>(std::ceil(maxX)) + 1, static_cast<int>(std::ceil(maxY)) + 1};
    }

    void applyScissor() {
        if (dry) return;
        Box b = scissorBox();
        if (culling && depth == 1) b = meet(b, cull);
        glScissor(b.x0, b.y0, std::max(0, b.x1 - b.x0), std::max(0, b.y1 - b.y0));
    }

    static bool same(const Item& a, const std::vector<uint32_t>& aWords, const Item& b,
                     const std::vector<uint32_t>& bWords) {
        return a.hash == b.hash && a.size == b.size &&
               std::memcmp(&aWords[a.start], &bWords[b.start], a.size * sizeof(uint32_t)) == 0;
    }

    // Adds a rectangle to the changed region, joining it with those it overlaps or nearly touches,
    // and joining the two that waste the fewest pixels together while there are too many.
    void addDamage(Box r) {
        if (r.empty()) return;
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t k = 0; k < damage.size(); ++k) {
                const Box u = unite(damage[k], r);
                if (u.area() <= damage[k].area() + r.area() + kMergeSlack) {
                    r = u;
                    damage.erase(damage.begin() + ptrdiff_t(k));
                    joined = true;
                    break;
                }
            }
        }
        damage.push_back(r);
        if (damage.size() <= kMaxDamageRects) return;
        size_t bestA = 0, bestB = 1;
        int64_t bestWaste = -1;
        for (size_t a = 0; a < damage.size(); ++a)
            for (size_t b = a + 1; b < damage.size(); ++b) {
                const int64_t waste = unite(damage[a], damage[b]).area() - damage[a].area() - damage[b].area();
                if (bestWaste < 0 || waste < bestWaste) bestWaste = waste, bestA = a, bestB = b;
            }
        damage[bestA] = unite(damage[bestA], damage[bestB]);
        damage.erase(damage.begin() + ptrdiff_t(bestB));
    }

    // The changed region between the last frame drawn and this one: the pixels of every quad of
    // either frame left without a partner when the two are matched in drawing order. Pixels outside
    // it are covered by equal quads in the same order in both frames, so they show the new frame
    // already. The match is greedy: equal quads pair off; where the frames part, the nearest pair
    // ahead that matches again (fewest quads skipped, kLookAhead at most) takes up the match, and
    // the quads skipped on the way are changed; when none does, one quad of each is.
    void findDamage() {
        const size_t na = lastItems.size(), nb = items.size();
        size_t i = 0, j = 0;
        while (i < na && j < nb) {
            if (same(lastItems[i], lastLook, items[j], look)) {
                ++i, ++j;
                continue;
            }
            size_t si = 1, sj = 1;
            bool found = false;
            for (size_t skip = 1; skip <= kLookAhead && !found; ++skip)
                for (size_t di = 0; di <= skip && !found; ++di) {
                    const size_t dj = skip - di;
                    if (i + di < na && j + dj < nb && same(lastItems[i + di], lastLook, items[j + dj], look)) {
                        si = di, sj = dj;
                        found = true;
                    }
                }
            for (size_t k = 0; k < si; ++k) addDamage(lastItems[i + k].box);
            for (size_t k = 0; k < sj; ++k) addDamage(items[j + k].box);
            i += si, j += sj;
        }
        for (; i < na; ++i) addDamage(lastItems[i].box);
        for (; j < nb; ++j) addDamage(items[j].box);
    }

    void bindTarget() {
        if (dry) return;
        Target& t = target();
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(static_cast<GLint>(t.viewport.origin.x), static_cast<GLint>(t.viewport.origin.y),
                   static_cast<GLsizei>(t.viewport.size.width), static_cast<GLsizei>(t.viewport.size.height));
        glEnable(GL_SCISSOR_TEST);
        applyScissor();
    }

    // Column-major orthographic projection of the target's area onto clip space.
    void projection(float m[16]) const {
        const Size& a = targets[depth - 1].area;
        std::memset(m, 0, sizeof(float) * 16);
        m[0] = 2.f / a.width;
        m[5] = 2.f / a.height;
        m[10] = -1.f;
        m[12] = -1.f;
        m[13] = -1.f;
        m[15] = 1.f;
    }

    const gl::Program& programFor(GLProgram* p) {
        if (!p) return defaultProgram;
        GLuint handle = p->getBackendHandle();
        if (handle) {
            auto it = programs.find(handle);
            if (it != programs.end()) {
                it->second.pass = passes;
                return it->second;
            }
        }
        gl::Program built;
        std::string error;
        if (!p->hasSources() ||
            !gl::buildProgram(p->getVertexSource(), p->getFragmentSource(), built, error)) {
            log("shader: program \"%s\" did not build (%s); drawing with the default program",
                p->getName().c_str(), p->hasSources() ? error.c_str() : "a source is missing");
            // A fresh copy of the default program stands in, so that its name is ours to delete.
            gl::buildProgram(kVertexShader, kFragmentShader, built, error);
        }
        changed = true;  // a new program may reuse the name of one that drew something else
        p->setBackendHandle(built.id);
        LinkedProgram& kept = programs[built.id];
        static_cast<gl::Program&>(kept) = built;
        kept.pass = passes;
        linked[built.id] = p;
        return kept;
    }
};

GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    Director::shared().setReleaseHandler(nullptr);
    Texture2D::setReleaseHook(nullptr);
    GLProgram::setReleaseHook(nullptr);
    // The engine's textures and programs outlive this context: forget our names in them.
    for (auto& [id, tex] : _impl->uploaded) {
        tex->setBackendHandle(0, 0);
        glDeleteTextures(1, &id);
    }
    for (auto& [id, prog] : _impl->linked) {
        prog->setBackendHandle(0);
        glDeleteProgram(id);
    }
    _impl->painters.releaseGl();
    if (_impl->defaultProgram.id) glDeleteProgram(_impl->defaultProgram.id);
    if (_impl->vbo) glDeleteBuffers(1, &_impl->vbo);
    if (_impl->ibo) glDeleteBuffers(1, &_impl->ibo);
    if (_impl->white) glDeleteTextures(1, &_impl->white);
    if (_impl->fadeFbo) glDeleteFramebuffers(1, &_impl->fadeFbo);
    if (_impl->fadeTexture) glDeleteTextures(1, &_impl->fadeTexture);
    if (_impl->fadeStencil) glDeleteRenderbuffers(1, &_impl->fadeStencil);
}

bool GlRenderer::init(std::string& error) {
    Impl& m = *_impl;
    if (!gl::buildProgram(kVertexShader, kFragmentShader, m.defaultProgram, error)) return false;

    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    std::vector<uint16_t> indices(size_t(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        auto base = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[size_t(q) * 6];
        i[0] = base;
        i[1] = static_cast<uint16_t>(base + 1);
        i[2] = static_cast<uint16_t>(base + 2);
        i[3] = static_cast<uint16_t>(base + 2);
        i[4] = static_cast<uint16_t>(base + 1);
        i[5] = static_cast<uint16_t>(base + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size_t(kMaxQuads) * 4 * sizeof(Vertex)), nullptr,
                 GL_STREAM_DRAW);
    m.verts.reserve(size_t(kMaxQuads) * 4);
    // A frame allocates nothing: the changed region holds one rectangle more than it keeps.
    m.damage.reserve(kMaxDamageRects + 1);
    m.drawn.reserve(kMaxDamageRects + 1);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &m.white);
    glBindTexture(GL_TEXTURE_2D, m.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    Texture2D::setReleaseHook([&m](uint32_t handle) {
        m.uploaded.erase(handle);
        m.forgetSerial(handle);
        m.painters.forgetTexture(handle);
        glDeleteTextures(1, &handle);
    });
    GLProgram::setReleaseHook([&m](uint32_t handle) {
        if (m.batch.program == handle) m.batch.open = false;
        m.programs.erase(handle);
        m.linked.erase(handle);
        glDeleteProgram(handle);
    });

    if (!m.painters.init(*this, error)) return false;
    Director::shared().setReleaseHandler([this] { releaseUnused(); });
    std::string glErrors = gl::takeErrors();
    if (!glErrors.empty()) {
        error = "GL errors while setting up: " + glErrors;
        return false;
    }
    return true;
}

TextPainter& GlRenderer::getTextPainter() {
    return _impl->painters.text();
}

uint32_t GlRenderer::whiteTexture() const {
    return _impl->white;
}

uint32_t GlRenderer::textureFor(Texture2D* t) {
    Impl& m = *_impl;
    if (!t) return m.white;
    GLuint handle = t->getBackendHandle();
    if (handle && t->getBackendVersion() == t->getPixelsVersion()) return handle;
    const std::vector<uint8_t>* px = t->loadPixels();
    if (!px) return 0;
    if (handle == m.batch.texture) flush();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (handle) {
        // A texture keeps its size for life: new pixels replace the old in place.
        glBindTexture(GL_TEXTURE_2D, handle);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->getPixelsWide(), t->getPixelsHigh(), GL_RGBA,
                        GL_UNSIGNED_BYTE, px->data());
    } else {
        glGenTextures(1, &handle);
        m.uploaded[handle] = t;
        glBindTexture(GL_TEXTURE_2D, handle);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->getPixelsWide(), t->getPixelsHigh(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, px->data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    m.newSerial(handle);
    t->setBackendHandle(handle, t->getPixelsVersion());
    // Picture files can be decoded again when needed; keeping them twice costs memory.
    if (t->getSource() == Texture2D::Source::File) t->dropFilePixels();
    return handle;
}

void GlRenderer::flush() {
    Impl& m = *_impl;
    if (m.dry || m.verts.empty()) return;
    const gl::Program* prog = &m.defaultProgram;
    if (m.batch.program != m.defaultProgram.id) {
        auto it = m.programs.find(m.batch.program);
        if (it != m.programs.end()) prog = &it->second;
    }
    glUseProgram(prog->id);
    float mvp[16];
    m.projection(mvp);
    if (prog->mvp >= 0) glUniformMatrix4fv(prog->mvp, 1, GL_FALSE, mvp);
    if (prog->texture >= 0) glUniform1i(prog->texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.batch.texture);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(m.batch.blend.src, m.batch.blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m.verts.size() * sizeof(Vertex)),
                    m.verts.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glEnableVertexAttribArray(GLProgram::kVertexAttribPosition);
    glEnableVertexAttribArray(GLProgram::kVertexAttribColor);
    glEnableVertexAttribArray(GLProgram::kVertexAttribTexCoord);
    glVertexAttribPointer(GLProgram::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(GLProgram::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    auto quads = static_cast<GLsizei>(m.verts.size() / 4);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    m.stats.drawCalls++;
    m.stats.quads += quads;
    m.verts.clear();
}

void GlRenderer::drawQuad(const Vec2 pos[4], const Vec2 uv[4], const Color4B& color, uint32_t texture,
                          GLProgram* program, const BlendFunc& blend) {
    Impl& m = *_impl;
    if (!texture) return;
    Batch next;
    next.texture = texture;
    next.program = program ? m.programFor(program).id : m.defaultProgram.id;
    next.blend = blend;
    next.open = true;
    if (m.dry) {
        const size_t start = m.look.size();
        m.note(texture), m.note(m.serialOf(texture)), m.note(next.program), m.note(blend.src), m.note(blend.dst);
        m.note(uint32_t(color.r) | uint32_t(color.g) << 8 | uint32_t(color.b) << 16 |
               uint32_t(color.a) << 24);
        for (int i = 0; i < 4; ++i) m.note(pos[i].x), m.note(pos[i].y), m.note(uv[i].x), m.note(uv[i].y);
        if (m.depth != 1) return;  // into a buffer of the frame's own
        // Straight onto the surface: the pixels it can touch within its scissor belong to its look
        // (the same quad under another clip draws other pixels). A quad that touches none is left out.
        const Box box = meet(m.boxOf(pos), m.scissorBox());
        if (box.empty()) {
            m.look.resize(start);
            return;
        }
        m.note(box.x0), m.note(box.y0), m.note(box.x1), m.note(box.y1);
        uint64_t hash = 1469598103934665603ull;
        for (size_t k = start; k < m.look.size(); ++k) hash = (hash ^ m.look[k]) * 1099511628211ull;
        m.items.push_back({uint32_t(start), uint32_t(m.look.size() - start), hash, box});
        return;
    }
    // A pass that draws a rectangle of the surface sends only what reaches into it.
    if (m.culling && m.depth == 1 && meet(m.boxOf(pos), m.cull).empty()) return;
    if (!m.batch.open || !(m.batch == next) || m.verts.size() >= size_t(kMaxQuads) * 4) {
        flush();
        m.batch = next;
    }
    uint8_t r = color.r, g = color.g, b = color.b, a = color.a;
    if (blend.src == BlendFunc::kOne) {
        r = static_cast<uint8_t>((r * a + 127) / 255);
        g = static_cast<uint8_t>((g * a + 127) / 255);
        b = static_cast<uint8_t>((b * a + 127) / 255);
    }
    for (int i = 0; i < 4; ++i) m.verts.push_back({pos[i].x, pos[i].y, r, g, b, a, uv[i].x, uv[i].y});
}

const char* GlRenderer::defaultVertexSource() { return kVertexShader; }

void GlRenderer::prepareProgram(GLProgram* program) {
    if (!program) return;
    const GLuint id = _impl->programFor(program).id;
    _impl->programs[id].prepared = true;
}

void GlRenderer::fillRect(const Affine& world, const Rect& rect, const Color4B& color) {
    const Vec2 pos[4] = {
        world.apply({rect.getMinX(), rect.getMinY()}), world.apply({rect.getMaxX(), rect.getMinY()}),
        world.apply({rect.getMinX(), rect.getMaxY()}), world.apply({rect.getMaxX(), rect.getMaxY()})};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    drawQuad(pos, uv, color, _impl->white, nullptr, BlendFunc::alphaNonPremultiplied());
}

void GlRenderer::drawNode(Node& node, const Affine& world) {
    _impl->painters.paint(node, world);
}

void GlRenderer::pushClip(const Rect& worldRect) {
    Impl& m = *_impl;
    flush();
    Target& t = m.target();
    float sx = t.viewport.size.width / t.area.width, sy = t.viewport.size.height / t.area.height;
    Rect px(t.viewport.origin.x + worldRect.origin.x * sx, t.viewport.origin.y + worldRect.origin.y * sy,
            worldRect.size.width * sx, worldRect.size.height * sy);
    Rect outer = t.clips.empty() ? t.viewport : t.clips.back();
    float x0 = std::max(px.getMinX(), outer.getMinX()), y0 = std::max(px.getMinY(), outer.getMinY());
    float x1 = std::min(px.getMaxX(), outer.getMaxX()), y1 = std::min(px.getMaxY(), outer.getMaxY());
    t.clips.push_back({x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)});
    if (m.dry) m.note(kClipMark), m.note(t.clips.back());
    m.applyScissor();
}

void GlRenderer::popClip() {
    Impl& m = *_impl;
    flush();
    if (!m.target().clips.empty()) m.target().clips.pop_back();
    if (m.dry) m.note(kUnclipMark);
    m.applyScissor();
}

void GlRenderer::pushTarget(uint32_t fbo, int fbWidth, int fbHeight, const Rect& viewport, const Size& area) {
    flush();
    Impl& m = *_impl;
    if (m.dry && m.depth > 0) m.nested = true;
    if (m.depth == m.targets.size()) m.targets.emplace_back();
    Target& t = m.targets[m.depth++];
    t.fbo = fbo;
    t.fbWidth = fbWidth;
    t.fbHeight = fbHeight;
    t.viewport = viewport;
    t.area = area;
    t.clips.clear();
    if (m.dry) m.note(kTargetMark), m.note(fbo), m.note(viewport), m.note(area.width), m.note(area.height);
    m.bindTarget();
}

void GlRenderer::popTarget() {
    flush();
    if (_impl->dry) _impl->note(kUntargetMark);
    if (_impl->depth > 0) --_impl->depth;
    if (_impl->depth > 0)
        _impl->bindTarget();
    else if (!_impl->dry)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Rect GlRenderer::currentViewport() const {
    return _impl->depth == 0 ? Rect() : _impl->target().viewport;
}

Size GlRenderer::currentArea() const {
    return _impl->depth == 0 ? Director::shared().getWinSize() : _impl->target().area;
}

void GlRenderer::renderFrame(uint32_t fbo, int fbWidth, int fbHeight, const Rect& viewport, double statsFps) {
    drawFrame(fbo, fbWidth, fbHeight, viewport, statsFps, _impl->shown, nullptr);
    _lastStats = _impl->stats;
    // Drawn over what presentFrame left there: its next frame cannot build on it.
    if (fbo == _impl->lastSurface.fbo) _impl->changed = true;
}

void GlRenderer::drawFrame(uint32_t fbo, int fbWidth, int fbHeight, const Rect& viewport, double statsFps,
                           const Stats& shown, const PixelRect* only) {
    Impl& m = *_impl;
    Director& d = Director::shared();
    m.stats = {};
    m.batch.open = false;
    ++m.passes;
    m.painters.beginFrame();

    if (m.dry) {
        m.note(kFrameMark), m.note(fbo), m.note(uint32_t(fbWidth)), m.note(uint32_t(fbHeight));
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glViewport(0, 0, fbWidth, fbHeight);
        if (only) {
            // Only this rectangle is cleared and drawn; the surface keeps the rest.
            m.culling = true;
            m.cull = {only->x, only->y, only->x + only->width, only->y + only->height};
            glEnable(GL_SCISSOR_TEST);
            glScissor(only->x, only->y, only->width, only->height);
            m.stats.drawnShare = float(m.cull.area()) / float(std::max(1, fbWidth * fbHeight));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glClearColor(0, 0, 0, 1);
        // The stencil too: text effects mark what they drew there (TextPainter).
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    }

    pushTarget(fbo, fbWidth, fbHeight, viewport, d.getWinSize());
    Affine identity;
    Scene* outgoing = d.getOutgoingScene();
    Scene* running = d.getRunningScene();
    if (outgoing && running) {
        // A cross-fade: the incoming scene is drawn whole into a buffer, then laid over the
        // outgoing one with the transition's progress as its opacity.
        outgoing->visit(*this, identity);
        m.painters.endFrame();
        flush();
        int w = std::max(1, static_cast<int>(viewport.size.width));
        int h = std::max(1, static_cast<int>(viewport.size.height));
        if (!m.dry && (!m.fadeFbo || m.fadeW != w || m.fadeH != h)) {
            if (!m.fadeFbo) glGenFramebuffers(1, &m.fadeFbo);
            if (!m.fadeTexture) glGenTextures(1, &m.fadeTexture);
            glBindTexture(GL_TEXTURE_2D, m.fadeTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindFramebuffer(GL_FRAMEBUFFER, m.fadeFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.fadeTexture, 0);
            // The stencil buffer that text effects draw with, where the GL takes one beside a texture.
            if (!m.fadeStencil) glGenRenderbuffers(1, &m.fadeStencil);
            glBindRenderbuffer(GL_RENDERBUFFER, m.fadeStencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m.fadeStencil);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            m.fadeW = w;
            m.fadeH = h;
        }
        pushTarget(m.fadeFbo, w, h, Rect(0, 0, float(w), float(h)), d.getWinSize());
        if (!m.dry) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        running->visit(*this, identity);
        m.painters.endFrame();
        popTarget();
        auto alpha = static_cast<uint8_t>(std::lround(std::clamp(d.getTransitionProgress(), 0.f, 1.f) * 255));
        Size s = d.getWinSize();
        const Vec2 pos[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        drawQuad(pos, uv, Color4B(255, 255, 255, alpha), m.fadeTexture, nullptr,
                 BlendFunc::alphaPremultiplied());
    } else {
        d.drawScene(*this);
    }
    m.painters.endFrame();
    flush();
    if (statsFps >= 0) {
        m.painters.drawStats(statsFps, shown.drawCalls, shown.quads, shown.drawnShare);
        flush();
    }
    while (m.depth > 0) popTarget();
    if (!m.dry) glDisable(GL_SCISSOR_TEST);
    m.culling = false;
}

bool GlRenderer::presentFrame(uint32_t fbo, int fbWidth, int fbHeight, const Rect& viewport,
                              double statsFps) {
    Impl& m = *_impl;
    // The walk comes first also when nothing is skipped: it uploads what the frame needs (pictures,
    // new glyphs, a grown glyph atlas) before anything is drawn, so that a frame is drawn alike
    // either way.
    if (statsFps != m.shownFps) {
        m.shown = _lastStats;
        m.shownFps = statsFps;
    }
    const Stats shown = m.shown;
    m.look.clear();
    m.items.clear();
    m.nested = false;
    m.dry = true;
    drawFrame(fbo, fbWidth, fbHeight, viewport, statsFps, shown, nullptr);
    m.dry = false;
    if (m.skipUnchanged && !m.changed && m.look == m.lastLook) {
        ++m.skipped;
        return false;
    }

    const Surface surface{fbo, fbWidth, fbHeight, viewport};
    const int64_t surfacePixels = int64_t(std::max(0, fbWidth)) * int64_t(std::max(0, fbHeight));
    m.damage.clear();
    m.drawn.clear();
    bool whole = !m.skipUnchanged || !m.regionOnly || m.changed || m.nested || m.lastNested ||
                 !(surface == m.lastSurface);
    if (!whole) {
        m.findDamage();
        const Box all{0, 0, fbWidth, fbHeight};
        int64_t area = 0;
        for (Box& b : m.damage) {
            b = meet(b, all);
            area += b.area();
        }
        whole = double(area) >= kWholeShare * double(surfacePixels);
    }
    Stats total;
    int64_t drawnPixels = 0;
    if (whole) {
        drawFrame(fbo, fbWidth, fbHeight, viewport, statsFps, shown, nullptr);
        total = m.stats;
        drawnPixels = surfacePixels;
        m.drawn.push_back({0, 0, fbWidth, fbHeight});
    } else {
        for (const Box& b : m.damage) {
            if (b.empty()) continue;
            const PixelRect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            drawFrame(fbo, fbWidth, fbHeight, viewport, statsFps, shown, &r);
            total.drawCalls += m.stats.drawCalls;
            total.quads += m.stats.quads;
            drawnPixels += b.area();
            m.drawn.push_back(r);
        }
    }
    total.drawnShare = surfacePixels > 0 ? float(double(drawnPixels) / double(surfacePixels)) : 1.f;
    _lastStats = total;
    std::swap(m.look, m.lastLook);
    std::swap(m.items, m.lastItems);
    m.lastNested = m.nested;
    m.lastSurface = surface;
    m.changed = false;
    if (m.drawn.empty()) {
        // Only what draws nothing changed (a clip with nothing in it): the screen shows it already.
        ++m.skipped;
        return false;
    }
    ++m.presented;
    m.drawnPixels += uint64_t(drawnPixels);
    m.presentedPixels += uint64_t(surfacePixels);
    return true;
}

void GlRenderer::setRedrawChangedRegionOnly(bool on) {
    _impl->regionOnly = on;
    _impl->changed = true;
}

bool GlRenderer::isRedrawingChangedRegionOnly() const {
    return _impl->regionOnly;
}

const std::vector<GlRenderer::PixelRect>& GlRenderer::getDrawnRegion() const {
    return _impl->drawn;
}

uint64_t GlRenderer::getDrawnPixels() const {
    return _impl->drawnPixels;
}

uint64_t GlRenderer::getPresentedPixels() const {
    return _impl->presentedPixels;
}

void GlRenderer::noteTextureChanged(uint32_t texture) {
    if (texture) _impl->newSerial(texture);
}

void GlRenderer::setSkipUnchangedFrames(bool on) {
    _impl->skipUnchanged = on;
    _impl->changed = true;
}

bool GlRenderer::isSkippingUnchangedFrames() const {
    return _impl->skipUnchanged;
}

void GlRenderer::invalidate() {
    _impl->changed = true;
}

bool GlRenderer::isDryRun() const {
    return _impl->dry;
}

void GlRenderer::noteContentChanged() {
    _impl->changed = true;
}

void GlRenderer::releaseUnused() {
    Impl& m = *_impl;
    flush();
    m.batch.open = false;
    // Programs the last frame (its walk or its drawing) did not use, but those prepared to be at
    // hand: built again from their sources when next drawn.
    for (auto it = m.linked.begin(); it != m.linked.end();) {
        auto built = m.programs.find(it->first);
        if (built != m.programs.end() && (built->second.prepared || built->second.pass + 1 >= m.passes)) {
            ++it;
            continue;
        }
        it->second->setBackendHandle(0);
        glDeleteProgram(it->first);
        if (built != m.programs.end()) m.programs.erase(built);
        it = m.linked.erase(it);
    }
    // The cross-fade's buffers: made again, at the surface's size, by the next cross-fade.
    if (m.fadeFbo) glDeleteFramebuffers(1, &m.fadeFbo);
    if (m.fadeTexture) glDeleteTextures(1, &m.fadeTexture);
    if (m.fadeStencil) glDeleteRenderbuffers(1, &m.fadeStencil);
    m.fadeFbo = m.fadeTexture = m.fadeStencil = 0;
    m.fadeW = m.fadeH = 0;
    m.painters.releaseUnused();
    // GL names may come back for other objects, and the glyphs are placed anew: drawn whole.
    noteContentChanged();
}

size_t GlRenderer::getLivePrograms() const {
    return _impl->linked.size();
}

uint64_t GlRenderer::getPresentedFrames() const {
    return _impl->presented;
}

uint64_t GlRenderer::getSkippedFrames() const {
    return _impl->skipped;
}

}  // namespace eng
