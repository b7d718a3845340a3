#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class FontFace;

enum class TextHAlignment : uint8_t { LEFT, CENTER, RIGHT };
enum class TextVAlignment : uint8_t { TOP, CENTER, BOTTOM };

// A font at one size, as layout measures it.
//
// With a font file (FreeType): advances and line metrics are the font's; a code point the font has
// no glyph for is measured with the fixed-advance model.
//
// Fixed-advance model (no font file; the headless tests): wide code points (CJK ideographs, kana,
// full-width forms, Japanese punctuation, arrows and other symbols a Japanese font draws full
// width) advance the font size, every other one half the font size; combining marks, variation
// selectors and zero-width spaces advance nothing. Line height is 1.2 times the font size, with
// the baseline one font size below the line's top.
class FontMetrics {
public:
    static FontMetrics fixed(float fontSize);
    // Null face: the fixed model.
    static FontMetrics withFace(FontFace* face, float fontSize);

    float advance(char32_t cp) const;
    float fontSize() const { return _size; }
    float ascender() const { return _ascender; }
    float descender() const { return _descender; }
    float lineHeight() const { return _lineHeight; }
    FontFace* face() const { return _face; }

    static constexpr float kFixedLineHeightFactor = 1.2f;

private:
    FontFace* _face = nullptr;
    float _size = 0;
    float _ascender = 0, _descender = 0, _lineHeight = 0;
};

struct TextLayoutParams {
    float lineHeight = 0;     // baseline to baseline; 0 means the font's
    Size box;                 // fixed text box; a zero width (height) means as wide (high) as the text
    float maxLineWidth = 0;   // wrap width when the box has no width; 0 means no wrapping
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    // Lines may break between any two characters (text without spaces). Otherwise they break
    // after spaces and before or after wide characters, and a word longer than the line is cut.
    // Either way a wrapped line never starts with a closing mark, a small kana or an ellipsis
    // (unicode::mayNotStartLine): such a mark hangs past the wrap width, up to one font size, or,
    // where it does not fit there, the character before it goes down to the next line with it.
    bool breakAnywhere = false;
};

// Where each code point of a text goes. Coordinates are the label's own space: origin at the
// bottom-left of the content box, y up.
struct LayoutGlyph {
    char32_t codePoint = 0;
    uint32_t line = 0;
    Vec2 pen;          // left end of the glyph on its baseline (where a rasteriser puts its origin)
    float advance = 0;
    Rect cell;         // the glyph's advance by the line's height: where its letter node sits
    bool hasGlyph = false;  // false for line breaks
};

struct LayoutLine {
    uint32_t first = 0, end = 0;  // glyph indexes [first, end), the line's break included
    float x = 0;                  // left end after alignment
    float width = 0;              // without trailing spaces
    float top = 0, baseline = 0;
};

// Breaks a text into lines and places every code point. Laying out again reuses the storage:
// no allocation once the text has been as long before.
class TextLayout {
public:
    // `shown` code points of the text are kept (all by default); the lines are broken, and the
    // sizes measured, for the whole text, so that text revealed one character at a time keeps
    // every character where it will stand when all of it is shown.
    void layout(const std::vector<char32_t>& text, const FontMetrics& font, const TextLayoutParams& params,
                size_t shown = SIZE_MAX);

    const std::vector<LayoutGlyph>& glyphs() const { return _glyphs; }
    const std::vector<LayoutLine>& lines() const { return _lines; }
    // The label's content size: the box where it has one, else the text's extent.
    const Size& contentSize() const { return _contentSize; }
    // Extent of the text itself: widest line by the number of lines times the line height.
    const Size& textSize() const { return _textSize; }
    // Lines of the whole text laid out (lines() holds those of the shown part only).
    size_t wholeLineCount() const { return _wholeLineCount; }
    float lineHeight() const { return _lineHeight; }

private:
    std::vector<LayoutGlyph> _glyphs;
    std::vector<LayoutLine> _lines;
    Size _contentSize, _textSize;
    float _lineHeight = 0;
    size_t _wholeLineCount = 0;
};

}  // namespace eng
