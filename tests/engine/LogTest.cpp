// Log lines: what reaches stderr by default, with verbose on, and what the hook always gets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

using namespace eng;

TEST(Log, StderrGetsOnlyProblemsUnlessVerboseWhileTheHookGetsEveryLine) {
    struct Case {
        const char* what;
        bool toStderr, verbose;
        std::string stderrText;
    };
    // The plain log line needs both switches to reach stderr; the problem line needs only the
    // first. With stderr off, verbose alone brings nothing out.
    const Case cases[] = {
        {"by default", true, false, "audio: no device; running silent\n"},
        {"verbose", true, true, "scene: title shown\naudio: no device; running silent\n"},
        {"stderr off (tests)", false, true, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> hooked;
        setLogHook([&](std::string_view line) { hooked.emplace_back(line); });
        setLogToStderr(c.toStderr);
        setLogVerbose(c.verbose);
        ::testing::internal::CaptureStderr();
        log("scene: %s shown", "title");
        logProblem("audio: %s; running silent", "no device");
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Defaults come back before the checks, so a failed case cannot alter the next one. The
        // hook refers to this round's `hooked` and must be gone before the round ends.
        setLogVerbose(false);
        setLogToStderr(true);
        setLogHook(nullptr);
        EXPECT_EQ(err, c.stderrText) << c.what;
        // The hook gets lines without the newline that stderr shows, and gets the same two in
        // every case.
        EXPECT_EQ(hooked,
                  (std::vector<std::string>{"scene: title shown", "audio: no device; running silent"}))
            << c.what;
    }
}

TEST(Log, LongLinesGoOutWholeAtEveryLevel) {
    // The formatted lines are 2007 and 2008 characters long, so formatting into a small fixed
    // buffer would cut them and fail the comparison.
    const std::string word(2000, 'x');
    std::vector<std::string> hooked;
    setLogHook([&](std::string_view line) { hooked.emplace_back(line); });
    log("detail %s", word.c_str());
    logProblem("problem %s", word.c_str());
    setLogHook(nullptr);
    ASSERT_EQ(hooked.size(), 2u);
    EXPECT_EQ(hooked[0], "detail " + word);
    EXPECT_EQ(hooked[1], "problem " + word);
}

}  // namespace
