#include "engine/text/TextLayout.h"

#include <algorithm>

#include "engine/text/FontFace.h"
#include "engine/text/Unicode.h"

namespace eng {
namespace {

// Width a line may exceed its box by before it wraps (float sums of advances).
constexpr float kWrapSlack = 0.01f;
// Marks that may not begin a line hang past its end by up to this many font sizes: one full-width
// mark, as typesetters hang a stop into the margin.
constexpr float kHangingEms = 1.0f;

}  // namespace

FontMetrics FontMetrics::fixed(float fontSize) { return withFace(nullptr, fontSize); }

FontMetrics FontMetrics::withFace(FontFace* face, float fontSize) {
    FontMetrics m;
    m._size = fontSize;
    if (face) {
        FontFace::Metrics fm = face->metrics(fontSize);
        if (fm.lineHeight > 0) {
            m._face = face;
            m._ascender = fm.ascender;
            m._descender = fm.descender;
            m._lineHeight = fm.lineHeight;
            return m;
        }
    }
    m._lineHeight = fontSize * kFixedLineHeightFactor;
    m._ascender = fontSize;
    m._descender = fontSize - m._lineHeight;
    return m;
}

float FontMetrics::advance(char32_t cp) const {
    if (unicode::isLineBreak(cp) || unicode::isZeroWidth(cp)) return 0;
    if (cp == U'\t') cp = U' ';
    if (_face) {
        float a = _face->advance(cp, _size);
        if (a >= 0) return a;
    }
    return unicode::isWide(cp) ? _size : _size / 2;
}

void TextLayout::layout(const std::vector<char32_t>& text, const FontMetrics& font,
                        const TextLayoutParams& params, size_t shown) {
    using namespace unicode;
    const size_t n = text.size();
    _glyphs.resize(n);
    _lines.clear();
    _lineHeight = params.lineHeight > 0 ? params.lineHeight : font.lineHeight();

    for (size_t i = 0; i < n; ++i) {
        LayoutGlyph& g = _glyphs[i];
        g.codePoint = text[i];
        g.advance = font.advance(text[i]);
        g.hasGlyph = !isLineBreak(text[i]);
    }

    const float wrap = params.box.width > 0 ? params.box.width : params.maxLineWidth;
    // How far past the wrap width the marks that may not begin a line can hang.
    const float hang = font.fontSize() * kHangingEms;
    size_t lineStart = 0;
    auto closeLine = [&](size_t end) {
        LayoutLine l;
        l.first = uint32_t(lineStart);
        l.end = uint32_t(end);
        size_t last = end;
        while (last > lineStart && (isLineBreak(text[last - 1]) || isBreakingSpace(text[last - 1]))) --last;
        for (size_t k = lineStart; k < last; ++k) l.width += _glyphs[k].advance;
        _lines.push_back(l);
    };
    // Whether a wrapped line may start at j.
    auto mayStartAt = [&](size_t j) { return !mayNotStartLine(text[j]) && !isZeroWidth(text[j]); };
    // Where the line that overflows at glyph i is cut: the new line starts at the returned index.
    auto breakBefore = [&](size_t i) {
        for (size_t j = i; j > lineStart; --j) {
            if (!mayStartAt(j) || isBreakingSpace(text[j])) continue;
            const char32_t prev = text[j - 1];
            if (params.breakAnywhere || isBreakingSpace(prev) || isWide(prev) || isWide(text[j])) return j;
        }
        return i;  // one word (or one run of marks) longer than the line: cut it here
    };

    float x = 0;
    for (size_t i = 0; i < n;) {
        LayoutGlyph& g = _glyphs[i];
        if (isLineBreak(text[i])) {
            g.pen.x = x;
            g.line = uint32_t(_lines.size());
            closeLine(i + 1);
            lineStart = i + 1;
            x = 0;
            ++i;
            continue;
        }
        if (wrap > 0 && i > lineStart && g.advance > 0 && !isBreakingSpace(text[i]) &&
            x + g.advance > wrap + kWrapSlack) {
            // Marks that may not begin a line hang past its end when they fit there.
            size_t runEnd = i;
            float run = 0;
            while (runEnd < n && !mayStartAt(runEnd) && !isLineBreak(text[runEnd]))
                run += _glyphs[runEnd++].advance;
            if (runEnd > i && x + run <= wrap + hang + kWrapSlack) {
                for (; i < runEnd; ++i) {
                    _glyphs[i].pen.x = x;
                    _glyphs[i].line = uint32_t(_lines.size());
                    x += _glyphs[i].advance;
                }
                continue;
            }
            const size_t b = breakBefore(i);
            closeLine(b);
            lineStart = b;
            x = 0;
            i = b;
            continue;
        }
        g.pen.x = x;
        g.line = uint32_t(_lines.size());
        x += g.advance;
        ++i;
    }
    // A text that ends with a line break has an empty last line.
    if (n > 0) closeLine(n);
    _wholeLineCount = _lines.size();

    float textWidth = 0;
    for (const LayoutLine& l : _lines) textWidth = std::max(textWidth, l.width);
    _textSize = Size(textWidth, float(_lines.size()) * _lineHeight);
    _contentSize = Size(params.box.width > 0 ? params.box.width : _textSize.width,
                        params.box.height > 0 ? params.box.height : _textSize.height);

    float blockTop = _contentSize.height;
    if (params.vAlign == TextVAlignment::CENTER) blockTop = (_contentSize.height + _textSize.height) / 2;
    if (params.vAlign == TextVAlignment::BOTTOM) blockTop = _textSize.height;
    // The font's own line is centred in a taller or shorter line height.
    const float baselineDrop = (_lineHeight - font.lineHeight()) / 2 + font.ascender();

    for (size_t k = 0; k < _lines.size(); ++k) {
        LayoutLine& l = _lines[k];
        l.top = blockTop - float(k) * _lineHeight;
        l.baseline = l.top - baselineDrop;
        const float room = _contentSize.width - l.width;
        l.x = params.hAlign == TextHAlignment::LEFT ? 0 : params.hAlign == TextHAlignment::CENTER ? room / 2 : room;
        for (uint32_t i = l.first; i < l.end; ++i) {
            LayoutGlyph& g = _glyphs[i];
            g.pen = Vec2(l.x + g.pen.x, l.baseline);
            g.cell = Rect(g.pen.x, l.top - _lineHeight, g.advance, _lineHeight);
        }
    }

    // Only the shown part is kept; the sizes and places stay those of the whole text.
    if (shown >= n) return;
    _glyphs.resize(shown);
    while (!_lines.empty() && _lines.back().first >= shown) _lines.pop_back();
    if (!_lines.empty()) _lines.back().end = uint32_t(shown);
}

}  // namespace eng
