#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {
namespace {

FT_Library library() {
    // Runs once: a failed start leaves null for the rest of the process, and forgetMisses does not
    // retry it.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log("font: FreeType could not be started; text is measured without font files");
            l = nullptr;
        }
        return l;
    }();
    return lib;
}

bool g_fontFilesEnabled = true;

FontFace::StandInResolver& standInResolver() {
    static FontFace::StandInResolver resolver;
    return resolver;
}

// Opened faces by path; files FreeType could not read are kept as null, so that they are logged
// and tried once.
std::unordered_map<std::string, std::unique_ptr<FontFace>>& faces() {
    static std::unordered_map<std::string, std::unique_ptr<FontFace>> map;
    return map;
}

// Font names already reported as not found.
std::unordered_set<std::string>& reportedMissing() {
    static std::unordered_set<std::string> names;
    return names;
}

// The glyph picture handed out last; freed when the next one is made.
FT_Glyph& lastPicture() {
    // One for all faces, so drawing with one face ends the life of a picture drawn with another.
    static FT_Glyph glyph = nullptr;
    return glyph;
}

// Pixels to 26.6 fixed point, rounded to the nearest 1/64: 12.5 gives 800. The caches use the
// result as their key, so sizes that round alike share an entry.
int64_t toFixed26(float pixels) {
    return int64_t(std::lround(double(pixels) * 64.0));
}

}  // namespace

void FontFace::setFontFilesEnabled(bool on) {
    g_fontFilesEnabled = on;
}
bool FontFace::areFontFilesEnabled() {
    return g_fontFilesEnabled;
}

void FontFace::setStandInResolver(StandInResolver resolver) {
    standInResolver() = std::move(resolver);
}

void FontFace::forgetMisses() {
    reportedMissing().clear();
    // Only null entries go, since callers hold raw pointers to the opened faces.
    std::erase_if(faces(), [](const auto& entry) { return entry.second == nullptr; });
}

FontFace* FontFace::open(const std::string& path, int faceIndex) {
    auto& cache = faces();
    // Index 0 keeps the bare path; index 2 of "a.ttc" is stored as "a.ttc#2", so faces of one
    // collection stay apart.
    const std::string key = faceIndex == 0 ? path : path + "#" + std::to_string(faceIndex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();

    std::unique_ptr<FontFace> face;
    FT_Library lib = library();
    FT_Face ft = nullptr;
    if (lib && FT_New_Face(lib, path.c_str(), FT_Long(faceIndex), &ft) == 0) {
        face.reset(new FontFace());
        face->_path = path;
        face->_face = ft;
    } else if (lib) {
        log("font: expected a TrueType font in \"%s\", FreeType could not read it; measured without it",
            path.c_str());
    }
    FontFace* raw = face.get();
    // Failures are stored too. Without a library the null goes in silently, as library() has
    // already logged the reason.
    cache.emplace(key, std::move(face));
    return raw;
}

FontFace* FontFace::forFontFile(const std::string& fontFile, std::string* resolvedPath) {
    std::string path = fontFile.empty() ? std::string() : FileUtils::shared().fullPathForFilename(fontFile);
    // Written before the on/off check, so the caller learns the path even when font files are off.
    if (resolvedPath) *resolvedPath = path;
    if (!path.empty()) return g_fontFilesEnabled ? open(path) : nullptr;
    if (fontFile.empty()) return nullptr;
    int index = 0;
    // The resolver is asked on every call for a missing name; only the log below is limited to the
    // first.
    const std::string standIn =
        g_fontFilesEnabled && standInResolver() ? standInResolver()(fontFile, &index) : std::string();
    if (reportedMissing().insert(fontFile).second) {
        if (standIn.empty())
            log("font: \"%s\" not found; text in it is measured with fixed advances", fontFile.c_str());
        else
            log("font: \"%s\" not found; text in it is measured in \"%s\"", fontFile.c_str(),
                standIn.c_str());
    }
    if (standIn.empty()) return nullptr;
    return open(standIn, index);
}

bool FontFace::drawGlyph(char32_t cp, int pixelSize, int outline, GlyphPicture& out) {
    out = GlyphPicture();
    FT_Glyph& held = lastPicture();
    // Freed before any early return, so even a failed call invalidates the previous picture's
    // coverage. Clearing the pointer keeps the next call from freeing it twice.
    if (held) FT_Done_Glyph(held);
    held = nullptr;
    auto* ft = static_cast<FT_Face>(_face);
    const FT_UInt index = cp <= 0x10FFFF ? FT_Get_Char_Index(ft, FT_ULong(cp)) : 0;
    // Index 0 is FreeType's missing glyph, so it counts as having none.
    if (index == 0 || pixelSize <= 0 || !setSize(float(pixelSize))) return false;
    // Lightly hinted: crisp rows on small sizes, letter shapes kept.
    if (FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_COLOR) != 0) return false;
    // 26.6 to whole pixels, rounded up: 650 gives 11, 640 gives 10.
    out.advance = int((ft->glyph->metrics.horiAdvance + 63) / 64);
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(ft->glyph, &glyph) != 0) return false;
    if (outline > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(library(), &stroker) == 0) {
            // The stroker takes its radius in 1/64 pixel: an outline of 2 passes 128 and reaches 2
            // pixels to either side of the contour.
            FT_Stroker_Set(stroker, FT_Fixed(outline) * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // The last argument lets FreeType free the unstroked glyph once it is replaced; if
            // stroking fails, the plain glyph stays and is drawn.
            FT_Glyph_Stroke(&glyph, stroker, 1);
            FT_Stroker_Done(stroker);
        }
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0 ||
        glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        // A failed conversion leaves the glyph with us, so it is released here.
        FT_Done_Glyph(glyph);
        return false;
    }
    // Kept because coverage points into this glyph's bitmap rather than to a copy.
    held = glyph;
    const auto* picture = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bits = picture->bitmap;
    // Only grey pictures are drawn (the faces used have no colour glyphs); another kind is blank.
    if (bits.pixel_mode != FT_PIXEL_MODE_GRAY || bits.pitch < 0) return true;
    out.width = int(bits.width);
    out.height = int(bits.rows);
    out.pitch = bits.pitch;
    out.left = picture->left;
    out.top = picture->top;
    out.coverage = bits.buffer;
    return true;
}

FontFace::~FontFace() {
    if (_face) FT_Done_Face(static_cast<FT_Face>(_face));
}

bool FontFace::setSize(float pixelSize) {
    const int64_t size = toFixed26(pixelSize);
    if (size == _currentSize) return true;
    // At 72 dpi a point is a pixel, so the size passes unconverted; width 0 means the same as the
    // height.
    if (size <= 0 || FT_Set_Char_Size(static_cast<FT_Face>(_face), 0, FT_F26Dot6(size), 72, 72) != 0)
        return false;
    // Recorded only on success, so a refused size is tried again.
    _currentSize = size;
    return true;
}

FontFace::Metrics FontFace::metrics(float pixelSize) {
    const int64_t size = toFixed26(pixelSize);
    if (auto it = _metrics.find(size); it != _metrics.end()) return it->second;
    Metrics m;
    if (setSize(pixelSize)) {
        const FT_Size_Metrics& sm = static_cast<FT_Face>(_face)->size->metrics;
        m.ascender = float(sm.ascender) / 64.f;
        m.descender = float(sm.descender) / 64.f;
        m.lineHeight = float(sm.height) / 64.f;
    }
    // A size that could not be set is cached as zeros; FontMetrics::withFace takes a zero line
    // height as the sign to use fixed metrics.
    _metrics.emplace(size, m);
    return m;
}

float FontFace::advance(char32_t cp, float pixelSize) {
    const int64_t size = toFixed26(pixelSize);
    const uint64_t key = (uint64_t(size) << 32) | uint64_t(cp);
    if (auto it = _advances.find(key); it != _advances.end()) return it->second;
    float adv = -1;
    auto* ft = static_cast<FT_Face>(_face);
    const FT_UInt index = FT_Get_Char_Index(ft, FT_ULong(cp));
    // The advance alone, from the font's metrics tables: no outline is loaded (a CJK face has tens
    // of thousands of them, and measuring a screen of text must stay cheap).
    FT_Fixed advance = 0;
    // The advance comes scaled to the face's current size, which drawGlyph may have changed since
    // the last call.
    if (index != 0 && setSize(pixelSize) &&
        FT_Get_Advance(ft, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) == 0)
        adv = float(std::round(double(advance) / 65536.0));
    // The -1 of a missing glyph is cached as well, so FreeType is asked once for each size and
    // code point.
    _advances.emplace(key, adv);
    return adv;
}

}  // namespace eng
