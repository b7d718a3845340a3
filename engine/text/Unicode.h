#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng::unicode {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8 into code points, replacing `out`'s content (its capacity is reused). A byte that
// does not start a well-formed sequence becomes one U+FFFD, and decoding goes on after it.
void decodeUtf8(std::string_view text, std::vector<char32_t>& out);
// Code points in the text, counted the way decodeUtf8 splits it.
size_t countCodePoints(std::string_view text);
// Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
void appendUtf8(std::string& out, char32_t cp);

// Occupies a full em in Japanese text: CJK ideographs, kana, Hangul, full-width forms and
// punctuation, and the other East Asian wide ranges.
bool isWide(char32_t cp);
// Takes no room of its own: combining marks, variation selectors, zero-width space and joiners.
bool isZeroWidth(char32_t cp);
// Spaces a line may break after (not the ideographic space, which is a wide character).
bool isBreakingSpace(char32_t cp);
inline bool isLineBreak(char32_t cp) { return cp == U'\n'; }
// Japanese text does not begin a line with it: closing brackets and quotes, stops and commas,
// question and exclamation marks, small kana, the prolonged sound mark, iteration marks and the
// ellipses.
bool mayNotStartLine(char32_t cp);

}  // namespace eng::unicode
