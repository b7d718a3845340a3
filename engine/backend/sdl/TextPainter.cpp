#include "engine/backend/sdl/TextPainter.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/backend/sdl/Gl.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/scene/Label.h"
#include "engine/text/FontFace.h"
#include "engine/text/Unicode.h"

namespace eng {
namespace {

// The glyph atlas: one luminance-alpha texture (white, the letters' coverage in alpha: half the
// memory of RGBA and the same colours through every program), filled shelf by shelf. Each glyph
// goes up with a border of white without coverage around it, which is all that filtering at its
// edges ever reads. It starts small, so that start-up makes and uploads only what the first screen
// needs, and doubles when it fills, keeping what it holds (a copy on our side is laid into the
// bigger texture); only a full atlas of the largest size starts again empty.
constexpr int kAtlasStartSize = 256;
constexpr int kAtlasMaxSize = 2048;
constexpr int kGlyphBorder = 1;
// Sizes are rasterised in whole pixels; a size beyond this is drawn scaled from it.
constexpr int kMaxPixelSize = 256;
// The glow: a wide soft outline in the glow colour, at this share of its opacity.
constexpr float kGlowAlpha = 0.6f;
// An effect's glyphs drawn by bands of coverage, highest first: each band's program throws away
// what a glyph covers less than the band's floor (see TextPainter::beginUnion).
constexpr const char* kBandFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a < FLOOR) discard;
    gl_FragColor = texel * v_color;
}
)";
// The bands' floors: fully covered, most, a third. Below the last, coverage is faint and drawn
// as it comes.
constexpr const char* kBandFloors[] = {"0.99", "0.66", "0.33"};
// Stencil values mark the pixels one effect has drawn; each effect takes the next value.
constexpr int kMaxStencilMark = 255;
// The stand-in font when nothing else is known (the frame statistics).
constexpr const char* kOverlayFontName = "(overlay)";

uint8_t mul(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((unsigned(a) * unsigned(b) + 127) / 255);
}

// The corners of a glyph's quad with its pen at `pen` (node space) under `world`: bottom-left,
// bottom-right, top-left, top-right.
void glyphCorners(const TextPainter::Glyph& g, const Affine& world, Vec2 pen, Vec2 corners[4]) {
    const float left = pen.x - g.originX, top = pen.y + g.originY;
    const float right = left + g.width, bottom = top - g.height;
    corners[0] = world.apply({left, bottom});
    corners[1] = world.apply({right, bottom});
    corners[2] = world.apply({left, top});
    corners[3] = world.apply({right, top});
}

// A rectangle of world space, edges included.
struct Bounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Bounds boundsOf(const Vec2 corners[4]) {
    Bounds b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (int i = 1; i < 4; ++i) {
        b.x0 = std::min(b.x0, corners[i].x), b.x1 = std::max(b.x1, corners[i].x);
        b.y0 = std::min(b.y0, corners[i].y), b.y1 = std::max(b.y1, corners[i].y);
    }
    return b;
}

// Whether any two of the rectangles meet (touching counts); sorts them by their left edges.
bool anyTwoMeet(std::vector<Bounds>& boxes) {
    std::sort(boxes.begin(), boxes.end(), [](const Bounds& a, const Bounds& b) { return a.x0 < b.x0; });
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].x0 <= boxes[i].x1; ++j)
            if (boxes[j].y0 <= boxes[i].y1 && boxes[i].y0 <= boxes[j].y1) return true;
    return false;
}

bool contains(const std::string& s, const char* word) {
    return s.find(word) != std::string::npos;
}

// A font asked for: the name the game gave, the file found for it, whole pixel size, outline.
struct Request {
    std::string name, path;
    int size = 0, outline = 0;
};
struct RequestView {
    std::string_view name, path;
    int size = 0, outline = 0;
};
RequestView view(const Request& r) {
    return {r.name, r.path, r.size, r.outline};
}
const RequestView& view(const RequestView& r) {
    return r;
}

struct RequestHash {
    using is_transparent = void;
    size_t operator()(const RequestView& r) const {
        size_t h = std::hash<std::string_view>()(r.name);
        h = h * 31 + std::hash<std::string_view>()(r.path);
        return h * 31 + size_t(r.size) * 1024 + size_t(r.outline);
    }
    size_t operator()(const Request& r) const { return (*this)(view(r)); }
};
struct RequestEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const RequestView &x = view(a), &y = view(b);
        return x.size == y.size && x.outline == y.outline && x.name == y.name && x.path == y.path;
    }
};

}  // namespace

// A font file (face of a collection) at a size and outline. The file is opened once, by the text
// layer that measures with it (FontFace), and every size and outline draws through that one face:
// a large Japanese collection is neither opened nor held twice.
struct TextPainter::Font {
    FontFace* face = nullptr;
    int size = 0;
    int outline = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
};

struct TextPainter::Impl {
    GlRenderer* renderer = nullptr;
    FcConfig* fc = nullptr;

    GLuint atlas = 0;
    int atlasSize = kAtlasStartSize;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    // What the atlas holds, two bytes a pixel, row by row: what a bigger atlas starts with.
    std::vector<uint8_t> atlasPixels;

    // Fonts by file, face, size and outline.
    std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    // What each request was answered with (null: nothing can draw it).
    std::unordered_map<Request, Font*, RequestHash, RequestEqual> requests;
    // Font files that could not be opened (logged once each).
    std::unordered_set<std::string> unopenable;
    // Names already reported as substituted; the stand-in for each family kind.
    std::unordered_set<std::string> substituted;
    std::unordered_map<std::string, std::pair<std::string, int>> fallbacks;

    std::vector<char32_t> overlayText;
    std::vector<uint8_t> cell;  // room for the glyph being uploaded

    // The effects' three passes (TextPainter::beginUnion).
    std::vector<RefPtr<GLProgram>> bandPrograms;
    int stencilMark = -1;       // the present effect's mark; below 1 until the buffer was cleared
    bool unionStencil = false;  // the target being drawn has a stencil buffer
    // The bounds of an effect's quads, looked over for overlaps before it is drawn (kept, so that
    // a warm frame allocates nothing).
    std::vector<Bounds> effectBounds;
    bool alwaysBands = false;  // setEffectsAlwaysInBands

    static GLuint makeAtlasTexture(int size, const uint8_t* pixels) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, size, size, 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return name;
    }

    // An empty atlas of the current size; every glyph is forgotten.
    void resetAtlas() {
        if (atlas) glDeleteTextures(1, &atlas);
        atlasPixels.assign(size_t(atlasSize) * size_t(atlasSize) * 2, 0);
        atlas = makeAtlasTexture(atlasSize, atlasPixels.data());
        shelfX = shelfY = shelfH = 0;
        for (auto& [key, f] : fonts) f->glyphs.clear();
        if (renderer) renderer->noteContentChanged();
    }

    // Twice the size, holding what it held at the same pixels; false at the largest size.
    bool growAtlas() {
        if (atlasSize >= kAtlasMaxSize) return false;
        const int from = atlasSize, to = atlasSize * 2;
        std::vector<uint8_t> bigger(size_t(to) * size_t(to) * 2, 0);
        for (int y = 0; y < from; ++y)
            std::copy_n(&atlasPixels[size_t(y) * size_t(from) * 2], size_t(from) * 2,
                        &bigger[size_t(y) * size_t(to) * 2]);
        // Glyphs already batched this frame go out from the old texture first.
        if (renderer) renderer->flush();
        const GLuint grown = makeAtlasTexture(to, bigger.data());
        if (atlas) glDeleteTextures(1, &atlas);
        atlas = grown;
        atlasPixels = std::move(bigger);
        atlasSize = to;
        // The same pixels are half as far into a texture twice as wide.
        for (auto& [key, f] : fonts)
            for (auto& [cp, g] : f->glyphs) {
                if (g.blank) continue;
                g.texture = atlas;
                g.u0 *= 0.5f, g.v0 *= 0.5f, g.u1 *= 0.5f, g.v1 *= 0.5f;
            }
        if (renderer) renderer->noteContentChanged();
        return true;
    }

    // A place for a w x h cell (glyph and border); false when the atlas is full.
    bool allocate(int w, int h, int& x, int& y) {
        if (w > atlasSize || h > atlasSize) return false;
        if (shelfX + w > atlasSize) {
            if (shelfY + shelfH + h > atlasSize) return false;  // a grown atlas may still take it here
            shelfY += shelfH;
            shelfX = 0;
            shelfH = 0;
        }
        if (shelfY + h > atlasSize) return false;
        x = shelfX;
        y = shelfY;
        shelfX += w;
        shelfH = std::max(shelfH, h);
        return true;
    }

    std::pair<std::string, int> fallback(const std::string& name) {
        // Story text is set in a Mincho face, everything else in a Gothic one; the stand-in follows.
        const bool serif = contains(name, "Mincho") || contains(name, "mincho");
        const bool heavy = contains(name, "Heavy") || contains(name, "Bold");
        const std::string kind = std::string(serif ? "serif" : "sans-serif") + (heavy ? ":weight=bold" : "");
        auto it = fallbacks.find(kind);
        if (it != fallbacks.end()) return it->second;
        std::pair<std::string, int> found{"", 0};
        // The installed fonts are read only when a stand-in is first needed (milliseconds at start).
        if (!fc) fc = FcInitLoadConfigAndFonts();
        if (fc) {
            FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>((kind + ":lang=ja").c_str()));
            FcConfigSubstitute(fc, pat, FcMatchPattern);
            FcDefaultSubstitute(pat);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(fc, pat, &result);
            if (match) {
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                    FcPatternGetInteger(match, FC_INDEX, 0, &index);
                    found = {reinterpret_cast<const char*>(file), index};
                }
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pat);
        }
        fallbacks[kind] = found;
        return found;
    }
};

TextPainter::TextPainter() : _impl(std::make_unique<Impl>()) {}

TextPainter::~TextPainter() {
    FontFace::setStandInResolver(nullptr);
    _impl->fonts.clear();
    if (_impl->fc) FcConfigDestroy(_impl->fc);
}

bool TextPainter::init(GlRenderer& renderer, std::string& error) {
    (void)error;  // nothing here can fail: a font that cannot be read is logged when asked for
    _impl->renderer = &renderer;
    _impl->resetAtlas();
    _impl->bandPrograms.clear();
    for (const char* floor : kBandFloors) {
        std::string fragment = kBandFragmentShader;
        fragment.replace(fragment.find("FLOOR"), 5, floor);
        _impl->bandPrograms.push_back(GLProgram::createWithSources(GlRenderer::defaultVertexSource(), std::move(fragment),
                                                                   std::string("text effect band ") + floor));
        // Built with the renderer now: the bands are drawn only where an effect's quads overlap,
        // and their first frame would be drawn whole for a program that is new then.
        renderer.prepareProgram(_impl->bandPrograms.back().get());
    }
    _impl->stencilMark = -1;
    // Text in a missing font is measured in the installed font that draws it, so that letters
    // stand where their glyphs are drawn.
    FontFace::setStandInResolver(
        [this](const std::string& name, int* faceIndex) { return fallbackFor(name, faceIndex); });
    return true;
}

void TextPainter::releaseGl() {
    if (_impl->atlas) glDeleteTextures(1, &_impl->atlas);
    _impl->atlas = 0;
    _impl->atlasPixels.clear();
    for (auto& [key, f] : _impl->fonts) f->glyphs.clear();
}

void TextPainter::restartAtlas() {
    Impl& m = *_impl;
    if (!m.atlas || (m.atlasSize == kAtlasStartSize && m.shelfX == 0 && m.shelfY == 0)) return;
    if (m.renderer) m.renderer->flush();
    m.atlasSize = kAtlasStartSize;
    // A vector keeps its room when it is assigned less: the big one goes first.
    std::vector<uint8_t>().swap(m.atlasPixels);
    std::vector<uint8_t>().swap(m.cell);
    m.resetAtlas();
}

int TextPainter::getAtlasSize() const {
    return _impl->atlasSize;
}

std::string TextPainter::fallbackFor(const std::string& name, int* faceIndex) {
    auto [file, index] = _impl->fallback(name);
    if (faceIndex) *faceIndex = index;
    return file;
}

TextPainter::Font* TextPainter::font(const std::string& name, const std::string& resolvedPath,
                                     float pixelSize, int outline) {
    // Every label asks again every frame: the answer is looked up without building a string.
    Impl& m = *_impl;
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, kMaxPixelSize);
    const int edge = std::clamp(outline, 0, size);
    if (auto it = m.requests.find(RequestView{name, resolvedPath, size, edge}); it != m.requests.end())
        return it->second;
    Font* f = openFont(name, resolvedPath, pixelSize, outline);
    m.requests.emplace(Request{name, resolvedPath, size, edge}, f);
    return f;
}

TextPainter::Font* TextPainter::openFont(const std::string& name, const std::string& resolvedPath,
                                         float pixelSize, int outline) {
    Impl& m = *_impl;
    std::string file = resolvedPath;
    int index = 0;
    if (file.empty() || m.unopenable.count(file)) {
        auto fb = m.fallback(name);
        if (fb.first.empty()) {
            if (m.substituted.insert(name).second)
                logProblem("font: \"%s\" not found and no installed font can stand in; its text is not drawn",
                           name.c_str());
            return nullptr;
        }
        if (m.substituted.insert(name).second && name != kOverlayFontName)
            log("font: \"%s\" not found in the data; drawing it with %s", name.c_str(), fb.first.c_str());
        file = fb.first;
        index = fb.second;
    }
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, kMaxPixelSize);
    outline = std::clamp(outline, 0, size);
    const std::string faceKey = file + '#' + std::to_string(index);
    const std::string key = faceKey + '@' + std::to_string(size) + '/' + std::to_string(outline);
    auto it = m.fonts.find(key);
    if (it != m.fonts.end()) return it->second.get();

    FontFace* face = FontFace::open(file, index);
    if (!face) {
        if (m.unopenable.insert(file).second) log("font: cannot open \"%s\"", file.c_str());
        if (!resolvedPath.empty() && file == resolvedPath) return font(name, "", pixelSize, outline);
        return nullptr;
    }
    auto f = std::make_unique<Font>();
    f->face = face;
    f->size = size;
    f->outline = outline;
    Font* out = f.get();
    m.fonts[key] = std::move(f);
    return out;
}

const TextPainter::Glyph* TextPainter::glyph(Font& f, char32_t cp) {
    Impl& m = *_impl;
    auto it = f.glyphs.find(cp);
    if (it != f.glyphs.end()) return &it->second;

    Glyph g;
    g.texture = m.atlas;
    FontFace::GlyphPicture picture;
    if (!f.face->drawGlyph(cp, f.size, f.outline, picture)) {
        f.glyphs[cp] = g;  // blank: nothing to draw
        return &f.glyphs[cp];
    }
    g.advance = float(picture.advance);
    if (picture.width > 0 && picture.height > 0) {
        int x = 0, y = 0;
        const int cellW = picture.width + 2 * kGlyphBorder, cellH = picture.height + 2 * kGlyphBorder;
        if (!m.allocate(cellW, cellH, x, y)) {
            bool placed = false;
            while (!placed && m.growAtlas()) placed = m.allocate(cellW, cellH, x, y);
            if (!placed) {
                // Full at the largest size: start again. Glyphs already batched go out first.
                m.renderer->flush();
                m.resetAtlas();
                m.allocate(cellW, cellH, x, y);
            }
            g.texture = m.atlas;
        }
        glBindTexture(GL_TEXTURE_2D, m.atlas);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // White everywhere, the coverage inside the border.
        std::vector<uint8_t>& cell = m.cell;
        cell.assign(size_t(cellW) * size_t(cellH) * 2, 0);
        for (size_t i = 0; i < cell.size(); i += 2) cell[i] = 255;
        for (int r = 0; r < picture.height; ++r) {
            const uint8_t* src = picture.coverage + ptrdiff_t(r) * picture.pitch;
            uint8_t* dst = &cell[(size_t(r + kGlyphBorder) * size_t(cellW) + kGlyphBorder) * 2];
            for (int c = 0; c < picture.width; ++c) dst[c * 2 + 1] = src[c];
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, cellW, cellH, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                        cell.data());
        for (int r = 0; r < cellH; ++r)
            std::copy_n(&cell[size_t(r) * size_t(cellW) * 2], size_t(cellW) * 2,
                        &m.atlasPixels[(size_t(y + r) * size_t(m.atlasSize) + size_t(x)) * 2]);
        // No letter already drawn changes: the cell was free, and what filtering at a letter's edge
        // reads beyond its own cell has no coverage before and after.
        // The quad takes the border in: a letter that stands between pixels spreads its edges half
        // a pixel out, and a quad cut at the picture's edge would drop that half.
        const float size = float(m.atlasSize);
        g.u0 = float(x) / size;
        g.v0 = float(y) / size;
        g.u1 = float(x + cellW) / size;
        g.v1 = float(y + cellH) / size;
        g.width = float(cellW);
        g.height = float(cellH);
        g.originX = float(kGlyphBorder - picture.left);
        g.originY = float(picture.top + kGlyphBorder);
        g.blank = false;
    }
    f.glyphs[cp] = g;
    return &f.glyphs[cp];
}

void TextPainter::drawGlyph(const Glyph& g, const Affine& world, Vec2 pen, const Color4B& color,
                            GLProgram* program) {
    if (g.blank || color.a == 0) return;
    Vec2 pos[4];
    glyphCorners(g, world, pen, pos);
    const Vec2 uv[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u0, g.v0}, {g.u1, g.v0}};
    _impl->renderer->drawQuad(pos, uv, color, g.texture, program, BlendFunc::alphaNonPremultiplied());
}

void TextPainter::beginUnion(UnionStep step) {
    Impl& m = *_impl;
    if (m.renderer->isDryRun()) return;
    // The quads so far go out under the state they were made for.
    m.renderer->flush();
    switch (step) {
        case UnionStep::Bands: {
            GLint bits = 0;
            glGetIntegerv(GL_STENCIL_BITS, &bits);
            m.unionStencil = bits >= 8;
            if (!m.unionStencil) {
                // No stencil buffer here (a render target): the bands draw nothing, the last pass
                // draws the glyphs whole.
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                return;
            }
            ++m.stencilMark;
            if (m.stencilMark < 1 || m.stencilMark > kMaxStencilMark) {
                // Marks start again on a cleared buffer, so that no old mark is taken for a new one.
                glDisable(GL_SCISSOR_TEST);
                glStencilMask(0xFF);
                glClearStencil(0);
                glClear(GL_STENCIL_BUFFER_BIT);
                glEnable(GL_SCISSOR_TEST);
                m.stencilMark = 1;
            }
            // A pixel is drawn by the first glyph that reaches the band, then no more.
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0xFF);
            glStencilFunc(GL_NOTEQUAL, m.stencilMark, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            return;
        }
        case UnionStep::Faint:
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            if (m.unionStencil) glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            return;
        case UnionStep::Done:
            glDisable(GL_STENCIL_TEST);
            return;
    }
}

bool TextPainter::paint(Node& node, const Affine& world) {
    Label* label = nullptr;
    const LabelLetter* letter = dynamic_cast<LabelLetter*>(&node);
    if (letter) {
        label = letter->getLabel();
        if (!label) return true;  // a letter taken from its label shows nothing
    } else {
        label = dynamic_cast<Label*>(&node);
        if (!label) return false;
    }
    const auto& glyphs = label->getLayout().glyphs();
    if (glyphs.empty()) return true;

    const LabelEffects& fx = label->getEffects();
    const std::string& name = label->getFontFile();
    const std::string& path = label->getResolvedFontPath();
    const float size = label->getFontSize();
    Font* fill = font(name, path, size, 0);
    if (!fill) return true;
    const Color4B& tc = label->getTextColor();
    auto fillColorOf = [&](const Node& look) {
        const Color3B shown = look.getDisplayedColor();
        return Color4B(mul(tc.r, shown.r), mul(tc.g, shown.g), mul(tc.b, shown.b),
                       mul(tc.a, look.getDisplayedOpacity()));
    };

    if (letter) {
        // A letter of its own draws its fill only: its shadow, glow and outline went beneath all the
        // label's letters when the label was drawn.
        const size_t i = letter->getIndex();
        if (i >= glyphs.size() || !glyphs[i].hasGlyph) return true;
        const Color4B color = fillColorOf(*letter);
        if (color.a == 0) return true;
        if (const Glyph* g = glyph(*fill, glyphs[i].codePoint))
            drawGlyph(*g, world, glyphs[i].pen - glyphs[i].cell.origin, color);
        return true;
    }
    if (label->getDisplayedOpacity() == 0) return true;
    Impl& m = *_impl;

    const int outlineSize =
        fx.outlineSize > 0 ? fx.outlineSize : std::max(1, label->getTTFConfig().outlineSize);
    Font* outline = fx.outline ? font(name, path, size, outlineSize) : nullptr;
    Font* glow = fx.glow ? font(name, path, size, std::max(2, static_cast<int>(size / 8))) : nullptr;

    // Every glyph of the label with where and how it shows: its own letter's transform, colour and
    // opacity where it has one (a hidden letter shows nothing), the label's otherwise.
    auto eachGlyph = [&](auto&& draw) {
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const LayoutGlyph& lg = glyphs[i];
            if (!lg.hasGlyph) continue;
            if (const LabelLetter* own = label->getLetterNode(i)) {
                if (!own->isVisible()) continue;
                draw(lg, world * own->getNodeToParentTransform(), lg.pen - lg.cell.origin,
                     static_cast<const Node&>(*own));
            } else {
                draw(lg, world, lg.pen, static_cast<const Node&>(*label));
            }
        }
    };
    // The effects lie beneath all the glyphs, each drawn once for the whole label: a glyph's glow
    // never covers its neighbour, and where the glows (shadows, outlines) of neighbours overlap
    // they show at the strength of one.
    auto effect = [&](Font* f, Vec2 offset, const Color4B& color, float share) {
        if (!f || color.a == 0) return;
        const auto alphaOf = [&](const Node& look) {
            return static_cast<uint8_t>(std::lround(mul(color.a, look.getDisplayedOpacity()) * share));
        };
        auto pass = [&](GLProgram* program) {
            eachGlyph([&](const LayoutGlyph& lg, const Affine& at, Vec2 pen, const Node& look) {
                const Color4B c(color.r, color.g, color.b, alphaOf(look));
                if (const Glyph* g = glyph(*f, lg.codePoint)) drawGlyph(*g, at, pen + offset, c, program);
            });
        };
        // Whether two of the effect's quads overlap anywhere (their bounds meet, in world space):
        // the quads of one glyph at a time, exactly as the pass sends them.
        auto quadsOverlap = [&] {
            std::vector<Bounds>& bounds = m.effectBounds;
            bounds.clear();
            eachGlyph([&](const LayoutGlyph& lg, const Affine& at, Vec2 pen, const Node& look) {
                const Glyph* g = glyph(*f, lg.codePoint);
                if (!g || g->blank || alphaOf(look) == 0) return;
                Vec2 corners[4];
                glyphCorners(*g, at, pen + offset, corners);
                bounds.push_back(boundsOf(corners));
            });
            return anyTwoMeet(bounds);
        };
        const bool opaque = share >= 1.f && color.a == 255;
        // At full strength overlaps cannot add up, and where no two quads overlap no pixel is drawn
        // twice: one pass draws the same pixels as the bands, without their passes and flushes.
        if (opaque || m.bandPrograms.empty() || (!m.alwaysBands && !quadsOverlap())) {
            pass(nullptr);
            return;
        }
        beginUnion(UnionStep::Bands);
        for (const RefPtr<GLProgram>& band : m.bandPrograms) pass(band.get());
        beginUnion(UnionStep::Faint);
        pass(nullptr);
        beginUnion(UnionStep::Done);
    };
    if (fx.shadow)
        effect(outline ? outline : fill, Vec2(fx.shadowOffset.width, fx.shadowOffset.height), fx.shadowColor,
               1.f);
    if (glow) effect(glow, Vec2(), fx.glowColor, kGlowAlpha);
    if (outline) effect(outline, Vec2(), fx.outlineColor, 1.f);

    for (size_t i = 0; i < glyphs.size(); ++i) {
        const LayoutGlyph& lg = glyphs[i];
        if (!lg.hasGlyph || label->getLetterNode(i)) continue;
        const Color4B color = fillColorOf(*label);
        if (color.a == 0) break;
        if (const Glyph* g = glyph(*fill, lg.codePoint)) drawGlyph(*g, world, lg.pen, color);
    }
    return true;
}

void TextPainter::setEffectsAlwaysInBands(bool on) {
    if (_impl->alwaysBands == on) return;
    _impl->alwaysBands = on;
    if (_impl->renderer) _impl->renderer->noteContentChanged();
}

void TextPainter::drawOverlayText(std::string_view utf8, Vec2 baseline, float size) {
    Font* fill = font(kOverlayFontName, "", size, 0);
    Font* outline = font(kOverlayFontName, "", size, 2);
    if (!fill) return;
    std::vector<char32_t>& cps = _impl->overlayText;
    unicode::decodeUtf8(utf8, cps);
    for (Font* f : {outline, fill}) {
        if (!f) continue;
        Vec2 pen = baseline;
        const Color4B color = f == fill ? Color4B::WHITE : Color4B(0, 0, 0, 200);
        for (char32_t cp : cps) {
            const Glyph* g = glyph(*f, cp);
            if (g) drawGlyph(*g, Affine(), pen, color);
            // The letters of both passes step by the fill's advance.
            if (const Glyph* step = glyph(*fill, cp)) pen.x += step->advance;
        }
    }
}

}  // namespace eng
