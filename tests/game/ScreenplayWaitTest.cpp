#include <string>

#include "TextEngineTestSupport.h"

namespace {

using ScreenplayWait = ScreenplayTest;

// A wait the screenplay gives that no scene can mean (the story would stall for ever) is cut to
// the longest wait there is, with one line naming the command; a wait within it is kept.
TEST_F(ScreenplayWait, WaitsPastTheLongestAreCutToItWithALine) {
    struct Case {
        const char* line;
        const char* command;
        double seconds;  // when the text after the command types
        bool logs;
    };
    const Case cases[] = {
        {"a<Pause|1e20>b", "Pause", SymbolProcessor::kMaxScreenplayWaitSeconds, true},
        {"a<Delay|1e20>b", "Delay", SymbolProcessor::kMaxScreenplayWaitSeconds, true},
        {"a<Pause|86400>b", "Pause", SymbolProcessor::kMaxScreenplayWaitSeconds, true},
        {"a<Delay|12.5>b", "Delay", 12.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        logLines.clear();
        play({c.line});
        step(c.seconds - 0.2);
        EXPECT_EQ(shown(), "a");
        step(0.4);
        EXPECT_EQ(shown(), "ab");
        EXPECT_EQ(loggedContaining(std::string("symbol processor ") + c.command + ": expected at most 60 s"),
                  c.logs);
    }
}

}  // namespace
