/*
 * Checks text layout and letter nodes of labels: where lines break, how big the label gets, and
 * which letters exist, keep their colour or move. Most tests create a label, change it through its
 * setters and read back the layout, the content size or the letters. Expected sizes come from the
 * fixed-advance model, except in the last test, which measures with an installed font. Director,
 * search paths and log settings are shared by the whole process, so the fixture resets the
 * director before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/text/FontFace.h"
#include "engine/text/Unicode.h"

using namespace eng;

namespace {

// No font file is found here, so every label measures with the fixed-advance model: at size 32
// an ASCII character advances 16, a wide one 32, and a line is 38.4 high.
class LabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::shared().reset();
        setLogToStderr(false);
        FileUtils::shared().setSearchPaths(
            {std::filesystem::weakly_canonical(std::string(ZEFINA_TEST_DATA) + "/../engine/data/pictures")
                 .string()});
    }
    void TearDown() override {
        Director::shared().reset();
        setLogToStderr(true);
    }
    // Reduces the layout to the index of each line's first character, which is enough to show
    // where every break fell. Indexes count code points, line breaks included.
    static std::vector<uint32_t> lineStarts(const Label& l) {
        std::vector<uint32_t> starts;
        for (const LayoutLine& line : l.getLayout().lines()) starts.push_back(line.first);
        return starts;
    }
};

constexpr const char* kFont = "FONTS/AozoraMinchoRegular.ttf";

TEST_F(LabelTest, FixedAdvanceMeasuringBreaksLinesAtWrapsAndLineBreaks) {
    struct Case {
        const char* what;
        const char* text;
        Size box;
        bool breakAnywhere;
        float lineHeight;
        Size content;
        std::vector<uint32_t> lineStarts;  // code point index of each line's first character
    };
    // At 16 a character, "hello " takes 96 of the 100 allowed and "w" would make 112, so line two
    // starts at 6. Wide text fits three to a line (96) and starts again at 3. A trailing break
    // opens an empty line whose start, 4, equals the text length, while empty text has no line at
    // all. A box with a width but no height keeps that width and takes its height from the lines:
    // two lines are 76.8.
    const Case cases[] = {
        {"ascii", "ABC", {}, false, 0, {48, 38.4f}, {0}},
        {"kana", "あいう", {}, false, 0, {96, 38.4f}, {0}},
        {"line break", "ab\ncd", {}, false, 0, {32, 76.8f}, {0, 3}},
        {"trailing line break", "abc\n", {}, false, 0, {48, 76.8f}, {0, 4}},
        {"empty", "", {}, false, 0, {0, 0}, {}},
        {"wide text wraps between any two characters", "あいうえお", {100, 0}, true, 0, {100, 76.8f}, {0, 3}},
        {"wide text wraps without the flag too", "あいうえお", {100, 0}, false, 0, {100, 76.8f}, {0, 3}},
        {"words wrap at the space", "hello world", {100, 0}, false, 0, {100, 76.8f}, {0, 6}},
        {"a word longer than the line is cut", "abcdefghij", {100, 0}, false, 0, {100, 76.8f}, {0, 6}},
        {"with the flag, words are cut anywhere", "ab cdefg", {100, 0}, true, 0, {100, 76.8f}, {0, 6}},
        {"explicit and wrapped breaks together", "あいうえ\nお", {64, 0}, true, 0, {64, 115.2f}, {0, 2, 5}},
        {"line height", "あ\nい", {}, false, 56, {32, 112}, {0, 2}},
        {"fixed box", "あ", {634, 112}, true, 56, {634, 112}, {0}},
        {"zero-width selector adds nothing", "\u25B6\uFE0E", {}, false, 0, {32, 38.4f}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Label> l = Label::createWithTTF(c.text, kFont, 32, c.box);
        l->setLineBreakWithoutSpace(c.breakAnywhere);
        // Zero in the table means the label keeps its own line height of 38.4; a given one
        // replaces it, so two lines at 56 make 112.
        if (c.lineHeight > 0) l->setLineHeight(c.lineHeight);
        EXPECT_NEAR(l->getContentSize().width, c.content.width, 1e-3f);
        EXPECT_NEAR(l->getContentSize().height, c.content.height, 1e-3f);
        EXPECT_EQ(lineStarts(*l), c.lineStarts);
        EXPECT_EQ(l->getStringLength(), int(unicode::countCodePoints(c.text)));
    }
}

TEST_F(LabelTest, LettersCountCodePointsWithLineBreaksAndABreakHasNone) {
    RefPtr<Label> l = Label::createWithTTF("あい\nう", kFont, 32);
    EXPECT_EQ(l->getStringLength(), 4);
    EXPECT_NE(l->getLetter(0), nullptr);
    EXPECT_NE(l->getLetter(1), nullptr);
    // Index 2 is the line break, which counts in the length but has no letter. Index 4 is one past
    // the end and -1 lies before the start; both give null too.
    EXPECT_EQ(l->getLetter(2), nullptr);
    EXPECT_EQ(l->getLetter(4), nullptr);
    EXPECT_EQ(l->getLetter(-1), nullptr);

    Sprite* u = l->getLetter(3);
    ASSERT_NE(u, nullptr);
    // "う" starts the second line: its cell is 0..32 wide and 0..38.4 high, the letter at its centre.
    EXPECT_NEAR(u->getPositionX(), 16, 1e-3f);
    EXPECT_NEAR(u->getPositionY(), 19.2f, 1e-3f);
    EXPECT_EQ(u->getContentSize(), Size(32, 38.4f));
    auto* letter = dynamic_cast<LabelLetter*>(u);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->getCodePoint(), U'う');
    EXPECT_EQ(letter->getLabel(), l.get());

    // Asking again gives the same node: letters are made once.
    EXPECT_EQ(l->getLetter(3), u);
    // Three children for four code points: the letters asked for at 0, 1 and 3. The break added
    // none.
    EXPECT_EQ(l->getChildrenCount(), 3u);
}

TEST_F(LabelTest, LetterColourSurvivesTypingMoreText) {
    RefPtr<Label> l = Label::createWithTTF("", kFont, 32, Size(100, 0));
    l->setLineBreakWithoutSpace(true);
    std::string typed;
    for (const char* ch : {"あ", "い", "う", "え"}) {
        typed += ch;
        l->setString(typed);
        // These kana take three bytes each in UTF-8, so 6 bytes means two letters are typed and
        // index 1 is the newest, "い". The colour then has to survive two more setString calls, the
        // second of which also wraps.
        if (typed.size() == 6) l->getLetter(1)->setColor(Color3B::RED);
    }
    Sprite* second = l->getLetter(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getColor(), Color3B::RED);
    EXPECT_EQ(l->getLetter(0)->getColor(), Color3B::WHITE);
    // "え" wrapped to the second line, and its new letter sits there.
    EXPECT_NEAR(l->getLetter(3)->getPositionY(), 19.2f, 1e-3f);

    // A shorter string hides the letters it no longer reaches; longer again shows them.
    l->setString("x");
    EXPECT_FALSE(second->isVisible());
    l->setString("xyz");
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(l->getLetter(1), second);

    // Removing the children (the typewriter's clean-up) takes the colour away with the letters.
    l->removeAllChildren();
    // getLetterNode only looks a letter up, while getLetter makes it when it is missing. The order
    // matters: calling getLetter first would create the letter and hide that the clean-up had
    // removed it.
    EXPECT_EQ(l->getLetterNode(1), nullptr);
    Sprite* fresh = l->getLetter(1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getColor(), Color3B::WHITE);
    EXPECT_EQ(fresh->getParent(), l.get());
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        Vec2 firstCellOrigin;  // of "a" in "ab" (32 x 38.4) inside a 200 x 100 box
    };
    // Free space is 200 - 32 = 168 across and 100 - 38.4 = 61.6 up. The origin is at the bottom
    // left, so TOP takes all of the vertical space, CENTER half of each (84 and 30.8), and RIGHT
    // with BOTTOM gives 168 and 0.
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, {0, 61.6f}},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, {84, 30.8f}},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, {168, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        RefPtr<Label> l = Label::createWithTTF("ab", kFont, 32, Size(200, 100), c.h, c.v);
        EXPECT_EQ(l->getContentSize(), Size(200, 100));
        const Rect& cell = l->getLayout().glyphs()[0].cell;
        EXPECT_NEAR(cell.origin.x, c.firstCellOrigin.x, 1e-3f);
        EXPECT_NEAR(cell.origin.y, c.firstCellOrigin.y, 1e-3f);
    }

    // Without a box the widest line sets the width and shorter lines align inside it.
    RefPtr<Label> centred = Label::createWithTTF("a\nabc", kFont, 32, Size(), TextHAlignment::CENTER);
    ASSERT_EQ(centred->getLayout().lines().size(), 2u);
    // The widest line, "abc", is 48 wide and "a" is 16, so the short line starts at (48 - 16) / 2
    // = 16.
    EXPECT_FLOAT_EQ(centred->getLayout().lines()[0].x, 16);
    EXPECT_FLOAT_EQ(centred->getLayout().lines()[1].x, 0);
    EXPECT_EQ(centred->getContentSize().width, 48);
}

TEST_F(LabelTest, SameStringAgainDoesNotLayOutAgain) {
    RefPtr<Label> l = Label::createWithTTF("あいう", kFont, 32);
    // The version tells whether a new layout was made. The three setters below repeat the values
    // the label already has, so they must leave it alone; a different string must raise it.
    const uint32_t version = l->getLayoutVersion();
    l->setString("あいう");
    l->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    l->setDimensions(0, 0);
    EXPECT_EQ(l->getLayoutVersion(), version);
    l->setString("あいうえ");
    EXPECT_GT(l->getLayoutVersion(), version);
}

TEST_F(LabelTest, FontSettingAndEffectsAreKeptForTheBackend) {
    RefPtr<Label> l = Label::createWithTTF(TTFConfig(kFont, 48, true, 1), "対決");
    EXPECT_TRUE(l->isDistanceFieldEnabled());
    EXPECT_EQ(l->getFontFile(), kFont);
    // The file is not found under the test's search path, so the resolved path stays empty while
    // getFontFile still returns the name as given.
    EXPECT_EQ(l->getResolvedFontPath(), "");
    EXPECT_TRUE(l->getEffects().outline);
    EXPECT_EQ(l->getEffects().outlineSize, 1);
    EXPECT_EQ(l->getEffects().outlineColor, Color4B::BLACK);
    EXPECT_TRUE(l->isCascadeColorEnabled());
    EXPECT_TRUE(l->isCascadeOpacityEnabled());

    l->enableShadow();
    l->enableGlow(Color4B(10, 200, 30, 255));
    // Enabling the outline again replaces the size 1 that came from the font setting; it does not
    // add to it.
    l->enableOutline(Color4B::YELLOW, 2);
    EXPECT_EQ(l->getEffects().shadowOffset, Size(2, -2));
    EXPECT_EQ(l->getEffects().outlineSize, 2);
    l->disableEffect(LabelEffect::GLOW);
    EXPECT_FALSE(l->getEffects().glow);
    EXPECT_TRUE(l->getEffects().shadow);
}

// A missing font is reported once, not once a label; a reset engine reports it again, so that two
// runs in one process log alike.
TEST_F(LabelTest, MissingFontIsLoggedOnceUntilTheEngineIsReset) {
    std::vector<std::string> lines;
    setLogHook([&](std::string_view l) { lines.emplace_back(l); });
    // Makes two labels with the same missing file at different sizes, so a report kept per size
    // would show up as two. It returns the running total, not the new lines: 1, still 1 on the
    // second round, then 2 once the reset lets the file be reported again.
    auto count = [&] {
        Label::createWithTTF("あ", "FONTS/NotThere.ttf", 20);
        Label::createWithTTF("い", "FONTS/NotThere.ttf", 30);
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("FONTS/NotThere.ttf") != std::string::npos;
        });
    };
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(), 1);
    Director::shared().reset();
    EXPECT_EQ(count(), 2);
    // The hook refers to the local `lines`, so it is cleared before that vector goes out of scope.
    setLogHook(nullptr);
}

TEST_F(LabelTest, FontFileFoundIsMeasuredByItsOwnAdvances) {
    const char* font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "no CJK font installed";
    RefPtr<Label> narrow = Label::createWithTTF("iiii", font, 32);
    RefPtr<Label> wide = Label::createWithTTF("WWWW", font, 32);
    RefPtr<Label> kana = Label::createWithTTF("あ", font, 32);
    EXPECT_EQ(narrow->getResolvedFontPath(), font);
    EXPECT_LT(narrow->getContentSize().width, wide->getContentSize().width);
    // A kana is normally one em wide, hence about 32 at size 32. The line height, by contrast,
    // must differ from the fixed factor, which shows that the font's own metrics were used.
    EXPECT_NEAR(kana->getContentSize().width, 32, 1);
    EXPECT_NE(kana->getContentSize().height, 32 * FontMetrics::kFixedLineHeightFactor);

    // The switch is process-wide, so it is turned on again right after the label is made. The same
    // font at the same size was measured from its file just above, yet this label must use the
    // fixed model: 4 x 16 = 64.
    FontFace::setFontFilesEnabled(false);
    RefPtr<Label> fixed = Label::createWithTTF("iiii", font, 32);
    FontFace::setFontFilesEnabled(true);
    EXPECT_EQ(fixed->getContentSize(), Size(64, 38.4f));
}

}  // namespace
