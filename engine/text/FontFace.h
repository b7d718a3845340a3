#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

// A TrueType (or OpenType) font file opened with FreeType: glyph advances and line metrics at a
// pixel size for measuring, and glyph pictures for a drawing backend, which draws through the same
// face rather than opening the file again. Faces are opened once per file and kept for the process;
// advances are cached per size and code point, so measuring a string again touches neither the
// disk nor FreeType. Main thread only.
class FontFace {
  public:
    struct Metrics {
        float ascender = 0;    // baseline to the top of the line, pixels
        float descender = 0;   // baseline to the bottom of the line, pixels (negative)
        float lineHeight = 0;  // baseline to baseline
    };

    // The face of a resolved font file (and face index, for collections); null when FreeType cannot
    // read it (logged once a file).
    static FontFace* open(const std::string& path, int faceIndex = 0);
    // Where text in a font file that is not found is drawn instead: a drawing backend that stands an
    // installed font in for a missing one says which, so that text is measured in the same font it is
    // drawn in. Answers the stand-in's path ("" for none) and sets its face index.
    using StandInResolver = std::function<std::string(const std::string& fontFile, int* faceIndex)>;
    static void setStandInResolver(StandInResolver resolver);
    // Resolves a font file name through FileUtils and opens it. A file that is not found (logged
    // once a name) is measured in the stand-in, when one is set. Null when font files are off or
    // nothing can be read; `resolvedPath` gets the path found in the data, or "" (a stand-in is not
    // a path found).
    static FontFace* forFontFile(const std::string& fontFile, std::string* resolvedPath);
    // Whether font files are used for measuring at all. When off, every label measures with the
    // fixed-advance model (see TextLayout), as when no font file is found.
    static void setFontFilesEnabled(bool on);
    static bool areFontFilesEnabled();
    // Forgets the names found missing and the files that could not be read, so that they are
    // looked for and logged again (Director::reset: a fresh engine logs as a fresh process does).
    // Faces that opened stay open.
    static void forgetMisses();

    const std::string& getPath() const { return _path; }
    Metrics metrics(float pixelSize);
    // Horizontal advance of a code point in pixels; negative when the font has no glyph for it.
    float advance(char32_t cp, float pixelSize);

    // The picture of a glyph as drawn: hinted lightly, coverage 0-255 a pixel, row by row; its left
    // edge `left` pixels right of the pen, its top edge `top` pixels above the baseline.
    struct GlyphPicture {
        int width = 0, height = 0;
        int left = 0, top = 0;
        int advance = 0;                    // the hinted advance, whole pixels
        const uint8_t* coverage = nullptr;  // valid until the next call on any face
        int pitch = 0;                      // bytes from one row to the next
    };
    // The glyph of a code point at a whole pixel size, or, with an `outline` of some pixels, its
    // contour stroked with a round pen that wide (0: the glyph itself). False when the font has no
    // glyph for it or it cannot be made; a glyph without ink (a space) gives a picture of no pixels.
    bool drawGlyph(char32_t cp, int pixelSize, int outline, GlyphPicture& out);

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

  private:
    FontFace() = default;
    bool setSize(float pixelSize);

    std::string _path;
    void* _face = nullptr;      // FT_Face, kept opaque so that FreeType stays out of engine headers
    int64_t _currentSize = -1;  // 26.6 pixels
    std::unordered_map<int64_t, Metrics> _metrics;
    std::unordered_map<uint64_t, float> _advances;  // (26.6 size << 32 | code point) -> advance
};

}  // namespace eng
