#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

// A TrueType (or OpenType) font file opened with FreeType, for measuring: glyph advances and line
// metrics at a pixel size. Faces are opened once per file and kept for the process; advances are
// cached per size and code point, so measuring a string again touches neither the disk nor
// FreeType. Main thread only.
class FontFace {
  public:
    struct Metrics {
        float ascender = 0;    // baseline to the top of the line, pixels
        float descender = 0;   // baseline to the bottom of the line, pixels (negative)
        float lineHeight = 0;  // baseline to baseline
    };

    // The face of a resolved font file; null when FreeType cannot read it (logged once a file).
    static FontFace* open(const std::string& path);
    // Resolves a font file name through FileUtils and opens it. Null when font files are off, the
    // file is not found (logged once a name) or cannot be read; `resolvedPath` gets the path
    // found, or "".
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
