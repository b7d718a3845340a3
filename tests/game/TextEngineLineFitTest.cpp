// The typewriter against the box of its message label: characters keep their line while a line
// types, and a typed line that needs more lines than the box holds is logged once.

#include <string>
#include <vector>

#include "tests/game/TextEngineTestSupport.h"

namespace {

class TextEngineLineFit : public ScreenplayTest {
  protected:
    void SetUp() override {
        ScreenplayTest::SetUp();
        // The message label as the HUD builds it; no font file here, so a character advances 48
        // and a line holds 13 of them.
        label->setTTFConfig(eng::TTFConfig("FONTS/AozoraMinchoRegular.ttf", 48));
        label->setDimensions(634, 112);
        label->setLineHeight(56);
        label->setLineBreakWithoutSpace(true);
    }
    size_t overflowLogs() const {
        size_t n = 0;
        for (const std::string& l : logLines)
            n += l.rfind("message line ", 0) == 0 && l.find("expected text that fits") != std::string::npos;
        return n;
    }
};

// Thirteen characters fill the first line; the two closing marks after them do not fit its end,
// so the thirteenth goes down with them: it stands on the second line from the moment it shows.
TEST_F(TextEngineLineFit, ACharacterTypedAtALineEndDoesNotJumpToTheNextLineWhenMarksFollow) {
    const std::string text = "一二三四五六七八九十一二三。」四";
    play({"<Speaker|NONE>" + text});
    std::vector<uint32_t> lineOfThirteenth;
    for (int tick = 0; tick < 200 && te->isTyping(); ++tick) {
        step(kStep);
        const auto& glyphs = label->getLayout().glyphs();
        if (glyphs.size() >= 13) lineOfThirteenth.push_back(glyphs[12].line);
    }
    EXPECT_EQ(shown(), text);
    ASSERT_FALSE(lineOfThirteenth.empty());
    for (uint32_t line : lineOfThirteenth) EXPECT_EQ(line, 1u);
    EXPECT_EQ(overflowLogs(), 0u);
}

TEST_F(TextEngineLineFit, ALineThatNeedsMoreLinesThanTheBoxHoldsIsLoggedOnceAtItsEnd) {
    struct Case {
        const char* line;
        size_t logs;
    };
    const Case cases[] = {
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六", 0},    // 26: two full lines
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六。", 0},  // the stop hangs
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七", 1},  // 27: a third line
        {"<Speaker|NONE>一二三四五六七八九十一二三四五六七八九十一二三四<Pause|0.1>五六七八", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        logLines.clear();
        play({c.line});
        step(3);
        EXPECT_FALSE(te->isTyping());
        EXPECT_EQ(overflowLogs(), c.logs);
    }
}

}  // namespace
