#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Unicode.h"

using namespace eng;

namespace {

// Fixed advances at size 32: a wide character advances 32, an ASCII one 16. A box 100 wide holds
// three wide characters with 4 to spare; a mark may hang 32 past it.
constexpr float kSize = 32;

std::vector<char32_t> codePoints(const char* text) {
    std::vector<char32_t> out;
    unicode::decodeUtf8(text, out);
    return out;
}

std::vector<uint32_t> lineStarts(const TextLayout& layout) {
    std::vector<uint32_t> starts;
    for (const LayoutLine& line : layout.lines()) starts.push_back(line.first);
    return starts;
}

TextLayoutParams boxOf(float width, bool breakAnywhere) {
    TextLayoutParams p;
    p.box = Size(width, 0);
    p.breakAnywhere = breakAnywhere;
    return p;
}

TEST(TextLayout, ClosingMarksSmallKanaAndEllipsesNeverBeginAWrappedLine) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        bool breakAnywhere;
        std::vector<uint32_t> lineStarts;  // code point index of each line's first character
    };
    const Case cases[] = {
        {"plain text breaks between any two characters", "あいうえお", 100, true, {0, 3}},
        {"a stop hangs past the line's end", "あいう。えお", 100, true, {0, 4}},
        {"a comma hangs", "あいう、えお", 100, true, {0, 4}},
        {"a closing bracket hangs", "あいう」えお", 100, true, {0, 4}},
        {"a question mark hangs", "あいう？えお", 100, true, {0, 4}},
        {"an exclamation mark hangs", "あいう！えお", 100, true, {0, 4}},
        {"a small tsu hangs", "あいうっえお", 100, true, {0, 4}},
        {"a small katakana hangs", "あいうァえお", 100, true, {0, 4}},
        {"an ellipsis hangs", "あいう…えお", 100, true, {0, 4}},
        {"two marks do not fit the hang: the character before goes down with them",
         "あいう。」えお",
         100,
         true,
         {0, 2, 5}},
        {"two ellipses go down with the character before them", "あいう……", 100, true, {0, 2}},
        {"a mark already on the line goes down with the marks after it", "あい。……", 100, true, {0, 1}},
        {"a stop that fits on the line stays there", "あい。うえ", 100, true, {0, 3}},
        {"an opening bracket may begin a line", "あいう「え」", 100, true, {0, 3}},
        {"after a line break of the text a mark may begin the line", "あ\n」い", 100, true, {0, 2}},
        {"a line of marks alone is cut where it overflows", "。。。。。", 100, true, {0, 3}},
        {"the rule holds where lines break at words too", "あいう、えお", 100, false, {0, 4}},
        {"a word cut at the line's end leaves its full stop hanging", "abcdef.", 48, false, {0, 3}},
        {"a half-width stop hangs after a word", "ab cd.", 48, false, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLayout layout;
        layout.layout(codePoints(c.text), FontMetrics::fixed(kSize), boxOf(c.width, c.breakAnywhere));
        EXPECT_EQ(lineStarts(layout), c.lineStarts);
    }
}

// The message box holds two lines: text that fits in two without the rule still fits in two.
TEST(TextLayout, HangingKeepsTheLineCountOfTextThatFits) {
    const char* texts[] = {"あいうえおか。", "あいうえおか」", "あいうえおかっ", "あいうえおか…"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TextLayout layout;
        layout.layout(codePoints(text), FontMetrics::fixed(kSize), boxOf(100, true));
        EXPECT_EQ(layout.lines().size(), 2u);
    }
}

// Text revealed one character at a time: each character of a shown part stands where it stands
// when the whole text is shown, also where the rule moves a character down only once the marks
// after it have come.
TEST(TextLayout, AShownPartKeepsThePlacesOfTheWholeText) {
    const auto text = codePoints("あいう。」えおか……");
    const TextLayoutParams params = boxOf(100, true);
    TextLayout whole;
    whole.layout(text, FontMetrics::fixed(kSize), params);
    for (size_t shown = 0; shown <= text.size(); ++shown) {
        SCOPED_TRACE(shown);
        TextLayout part;
        part.layout(text, FontMetrics::fixed(kSize), params, shown);
        ASSERT_EQ(part.glyphs().size(), shown);
        for (size_t i = 0; i < shown; ++i) {
            EXPECT_EQ(part.glyphs()[i].line, whole.glyphs()[i].line) << i;
            EXPECT_EQ(part.glyphs()[i].pen, whole.glyphs()[i].pen) << i;
        }
        uint32_t covered = 0;
        for (const LayoutLine& line : part.lines()) {
            EXPECT_EQ(line.first, covered);
            covered = line.end;
        }
        EXPECT_EQ(covered, shown);
        EXPECT_EQ(part.wholeLineCount(), whole.lines().size());
    }
}

// A label typed toward its line: the characters shown never change line as more are typed.
TEST(TextLayout, LabelTypedTowardItsLineKeepsEveryCharacterOnItsLine) {
    Director::shared().reset();
    const std::string line = "あいう。」えお";
    RefPtr<Label> typed = Label::createWithTTF("", "FONTS/NotThere.ttf", kSize, Size(100, 80));
    typed->setLineBreakWithoutSpace(true);
    typed->setTypingTarget(line);
    RefPtr<Label> whole = Label::createWithTTF(line, "FONTS/NotThere.ttf", kSize, Size(100, 80));
    whole->setLineBreakWithoutSpace(true);
    std::vector<char32_t> cps;
    unicode::decodeUtf8(line, cps);
    std::string shown;
    for (char32_t cp : cps) {
        unicode::appendUtf8(shown, cp);
        typed->setString(shown);
        for (size_t i = 0; i < typed->getLayout().glyphs().size(); ++i)
            EXPECT_EQ(typed->getLayout().glyphs()[i].line, whole->getLayout().glyphs()[i].line)
                << shown << " at " << i;
    }
    // "う" is on the second line from the moment it is typed.
    typed->setString("あいう");
    EXPECT_EQ(typed->getLayout().glyphs()[2].line, 1u);
    // A string that is not the start of the target is laid out on its own.
    typed->setString("かきくけ");
    EXPECT_EQ(typed->getStringNumLines(), 2);
    EXPECT_EQ(typed->getLaidOutNumLines(), 2);
    Director::shared().reset();
}

TEST(TextLayout, LabelSaysWhenItsTextNeedsMoreLinesThanItsBoxHolds) {
    Director::shared().reset();
    struct Case {
        const char* text;
        const char* target;
        Size box;
        int linesInBox;
        bool overflows;
    };
    const Case cases[] = {
        {"あいうえおか", "", {100, 80}, 2, false},
        {"あいうえおかき", "", {100, 80}, 2, true},
        {"あいうえおか。", "", {100, 80}, 2, false},
        // While a line is typed, its whole text counts.
        {"あいう", "あいうえおかき", {100, 80}, 2, true},
        {"あいうえおかき", "", {100, 0}, 0, false},
        {"あいう", "", {100, 38}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.target);
        RefPtr<Label> l = Label::createWithTTF("", "FONTS/NotThere.ttf", kSize, c.box);
        l->setLineBreakWithoutSpace(true);
        l->setLineHeight(40);
        l->setTypingTarget(c.target);
        l->setString(c.text);
        EXPECT_EQ(l->getLinesInBox(), c.linesInBox);
        EXPECT_EQ(l->overflowsBox(), c.overflows);
    }
    Director::shared().reset();
}

}  // namespace
