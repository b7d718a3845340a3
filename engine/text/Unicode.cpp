#include "engine/text/Unicode.h"

#include <algorithm>
#include <iterator>

namespace eng::unicode {
namespace {

struct Range {
    char32_t first, last;
};

// East Asian wide and full-width blocks that Japanese text uses, in order.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   // Hangul Jamo leading consonants
    // Symbols a Japanese font draws a full em wide (East Asian ambiguous width).
    {0x2025, 0x2026},   // two- and three-dot leaders
    {0x203B, 0x203B},   // reference mark
    {0x2190, 0x21FF},   // arrows
    {0x2329, 0x232A},   // angle brackets
    {0x2460, 0x24FF},   // enclosed alphanumerics
    {0x2500, 0x27BF},   // box drawing, blocks, geometric shapes, symbols, dingbats
    {0x2B1B, 0x2B1C},   // large squares
    {0x2B50, 0x2B55},   // star, circle
    {0x2E80, 0x303E},   // CJK radicals, ideographic description, CJK symbols and punctuation
    {0x3041, 0x33FF},   // kana, bopomofo, Hangul compatibility, kanbun, CJK strokes, enclosed
    {0x3400, 0x4DBF},   // CJK extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xA000, 0xA4CF},   // Yi
    {0xA960, 0xA97F},   // Hangul Jamo extended A
    {0xAC00, 0xD7A3},   // Hangul syllables
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE10, 0xFE19},   // vertical forms
    {0xFE30, 0xFE6F},   // CJK compatibility forms, small form variants
    {0xFF00, 0xFF60},   // full-width forms
    {0xFFE0, 0xFFE6},   // full-width signs
    {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A},
    {0x1F200, 0x1F251}, // enclosed ideographic supplement
    {0x1F300, 0x1F64F}, // pictographs, emoticons
    {0x1F680, 0x1F6FF}, // transport and map symbols
    {0x1F900, 0x1F9FF}, // supplemental symbols and pictographs
    {0x20000, 0x3FFFD}, // CJK extensions B and later
};

constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F},   // combining diacritical marks
    {0x200B, 0x200D},   // zero-width space, non-joiner, joiner
    {0x2060, 0x2060},   // word joiner
    {0x20D0, 0x20FF},   // combining marks for symbols
    {0x3099, 0x309A},   // combining kana voiced sound marks
    {0xFE00, 0xFE0F},   // variation selectors
    {0xFE20, 0xFE2F},   // combining half marks
    {0xFEFF, 0xFEFF},   // zero-width no-break space
    {0xE0100, 0xE01EF}, // variation selectors supplement
};

// Marks that do not begin a line of Japanese text, in order.
constexpr Range kNoLineStart[] = {
    {0x0021, 0x0021},   // !
    {0x0029, 0x0029},   // )
    {0x002C, 0x002C},   // ,
    {0x002E, 0x002E},   // .
    {0x003A, 0x003B},   // : ;
    {0x003F, 0x003F},   // ?
    {0x005D, 0x005D},   // ]
    {0x007D, 0x007D},   // }
    {0x2019, 0x2019},   // closing single quote
    {0x201D, 0x201D},   // closing double quote
    {0x2025, 0x2026},   // two- and three-dot leaders
    {0x203C, 0x203C},   // double exclamation mark
    {0x2047, 0x2049},   // double question marks
    {0x3001, 0x3002},   // ideographic comma and full stop
    {0x3005, 0x3005},   // ideographic iteration mark
    {0x3009, 0x3009},   // closing angle bracket
    {0x300B, 0x300B},   // closing double angle bracket
    {0x300D, 0x300D},   // closing corner bracket
    {0x300F, 0x300F},   // closing white corner bracket
    {0x3011, 0x3011},   // closing black lenticular bracket
    {0x3015, 0x3015},   // closing tortoise shell bracket
    {0x3017, 0x3017},   // closing white lenticular bracket
    {0x3019, 0x3019},   // closing white tortoise shell bracket
    {0x301B, 0x301B},   // closing white square bracket
    {0x301E, 0x301F},   // closing double prime quotes
    {0x3041, 0x3041},   // small hiragana a
    {0x3043, 0x3043},   // small i
    {0x3045, 0x3045},   // small u
    {0x3047, 0x3047},   // small e
    {0x3049, 0x3049},   // small o
    {0x3063, 0x3063},   // small tsu
    {0x3083, 0x3083},   // small ya
    {0x3085, 0x3085},   // small yu
    {0x3087, 0x3087},   // small yo
    {0x308E, 0x308E},   // small wa
    {0x3095, 0x3096},   // small ka, ke
    {0x309B, 0x309E},   // sound marks, hiragana iteration marks
    {0x30A1, 0x30A1},   // small katakana a
    {0x30A3, 0x30A3},   // small i
    {0x30A5, 0x30A5},   // small u
    {0x30A7, 0x30A7},   // small e
    {0x30A9, 0x30A9},   // small o
    {0x30C3, 0x30C3},   // small tsu
    {0x30E3, 0x30E3},   // small ya
    {0x30E5, 0x30E5},   // small yu
    {0x30E7, 0x30E7},   // small yo
    {0x30EE, 0x30EE},   // small wa
    {0x30F5, 0x30F6},   // small ka, ke
    {0x30FB, 0x30FE},   // middle dot, prolonged sound mark, katakana iteration marks
    {0x31F0, 0x31FF},   // small katakana for Ainu
    {0xFF01, 0xFF01},   // full-width !
    {0xFF09, 0xFF09},   // full-width )
    {0xFF0C, 0xFF0C},   // full-width ,
    {0xFF0E, 0xFF0E},   // full-width .
    {0xFF1A, 0xFF1B},   // full-width : ;
    {0xFF1F, 0xFF1F},   // full-width ?
    {0xFF3D, 0xFF3D},   // full-width ]
    {0xFF5D, 0xFF5D},   // full-width }
    {0xFF60, 0xFF61},   // full-width closing double parenthesis, half-width full stop
    {0xFF63, 0xFF65},   // half-width closing bracket, comma, middle dot
    {0xFF67, 0xFF70},   // half-width small kana, prolonged sound mark
    {0xFF9E, 0xFF9F},   // half-width sound marks
};

template <size_t N>
bool inRanges(const Range (&ranges)[N], char32_t cp) {
    auto it = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                               [](char32_t c, const Range& r) { return c < r.first; });
    return it != std::begin(ranges) && cp <= std::prev(it)->last;
}

// Length of the well-formed sequence at `s` (1-4) and its code point; 0 when it is not one.
size_t decodeOne(const unsigned char* s, size_t left, char32_t& cp) {
    const unsigned char b0 = s[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (left < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

void decodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        size_t len = decodeOne(s + i, text.size() - i, cp);
        if (len == 0) {
            out.push_back(kReplacement);
            ++i;
        } else {
            out.push_back(cp);
            i += len;
        }
    }
}

size_t countCodePoints(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0, n = 0;
    while (i < text.size()) {
        char32_t cp;
        size_t len = decodeOne(s + i, text.size() - i, cp);
        i += len == 0 ? 1 : len;
        ++n;
    }
    return n;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

bool isWide(char32_t cp) { return cp >= 0x1100 && inRanges(kWide, cp); }

bool isZeroWidth(char32_t cp) { return cp >= 0x0300 && inRanges(kZeroWidth, cp); }

bool mayNotStartLine(char32_t cp) { return inRanges(kNoLineStart, cp); }

bool isBreakingSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || (cp >= 0x2000 && cp <= 0x200A); }

}  // namespace eng::unicode
