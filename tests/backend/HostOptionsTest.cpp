// The desktop host's command line: what each flag sets, and the one-line errors for bad ones.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/HostOptions.h"

namespace {

using namespace eng;

// The first data folder lacks a trailing slash and the second has one, so the test of the defaults
// shows that "/pack/demo" gains a slash while "/build/demo/" does not get a second one.
const HostDefaults kDefaults{{"/pack/demo", "/build/demo/"}, "/home/someone/.local/share/detective-zefina"};

// Passes the arguments alone, with no program name in front, together with kDefaults. The message
// is gathered in a local string and copied out only when the caller gave a pointer, so a test that
// looks at the result alone needs no string. An empty optional means that the line was refused.
std::optional<HostOptions> parse(const std::vector<std::string_view>& args, std::string* error = nullptr) {
    std::string e;
    auto o = parseHostOptions(args, kDefaults, e);
    if (error) *error = e;
    return o;
}

// Builds the expected path from the current folder at the time of the call, so the relative cases
// hold wherever the test program is started. The caller writes the trailing slash itself, as in
// cwd("pack/").
std::string cwd(const std::string& rel) {
    return (std::filesystem::current_path() / rel).string();
}

TEST(HostOptions, NothingGivenMeansTheDefaultsAndAWindowIfPossible) {
    auto o = parse({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->dataDirs, (std::vector<std::string>{"/pack/demo/", "/build/demo/"}));
    EXPECT_EQ(o->writableDir, "/home/someone/.local/share/detective-zefina/");
    EXPECT_EQ(o->mode, HostMode::Auto);
    EXPECT_TRUE(o->scriptFile.empty());
    EXPECT_TRUE(o->traceFile.empty());
    // Both limits are optionals, because "not given" has to differ from a given zero, which
    // "--seconds=0" produces further down.
    EXPECT_FALSE(o->seconds);
    EXPECT_FALSE(o->frames);
    EXPECT_FALSE(o->keepRunning || o->demo || o->help);
}

TEST(HostOptions, FoldersBecomeAbsoluteWithATrailingSlash) {
    struct Case {
        std::vector<std::string_view> args;
        std::vector<std::string> data;
        std::string writable;
    };
    // In the first case two --data flags, one in each spelling, add up in the order given and
    // replace the default folders instead of joining them. In the last case "/tmp/x/../y" is
    // reduced to "/tmp/y/", and --writable alone leaves the data folders at their defaults.
    const Case cases[] = {
        {{"--data", "/a", "--data=/b/"}, {"/a/", "/b/"}, "/home/someone/.local/share/detective-zefina/"},
        // A relative folder is one under the current folder, never a name for the search paths.
        {{"--data", "pack", "--writable", "saves"}, {cwd("pack/")}, cwd("saves/")},
        {{"--writable=/tmp/x/../y"}, {"/pack/demo/", "/build/demo/"}, "/tmp/y/"},
    };
    for (const Case& c : cases) {
        auto o = parse(c.args);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->dataDirs, c.data);
        EXPECT_EQ(o->writableDir, c.writable);
    }
}

TEST(HostOptions, EveryFlagSetsItsField) {
    // The line mixes the spellings "--flag value" and "--flag=value". --offscreen needs a parse of
    // its own below, since it is refused beside --headless.
    auto o = parse({"--headless", "--script", "s.txt", "--trace=t.jsonl", "--seconds", "2.5", "--frames",
                    "30", "--keep-running", "--demo", "--startup-times", "--verbose"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->mode, HostMode::Headless);
    EXPECT_EQ(o->scriptFile, "s.txt");
    EXPECT_EQ(o->traceFile, "t.jsonl");
    // 2.5 has an exact binary form, so plain equality holds.
    EXPECT_EQ(o->seconds, 2.5);
    EXPECT_EQ(o->frames, 30);
    EXPECT_TRUE(o->keepRunning);
    EXPECT_TRUE(o->demo);
    EXPECT_TRUE(o->startupTimes);
    EXPECT_TRUE(o->verbose);
    EXPECT_FALSE(parse({})->verbose);
    EXPECT_EQ(parse({"--offscreen"})->mode, HostMode::Offscreen);
    EXPECT_TRUE(parse({"--help"})->help);
    EXPECT_TRUE(parse({"-h"})->help);
    // Zero is the lowest value allowed for seconds, whereas frames start at 1. The result must be
    // an optional that holds 0.0, not an empty one.
    EXPECT_EQ(parse({"--seconds=0"})->seconds, 0.0);
}

TEST(HostOptions, BadFlagsSayWhatIsWrongInOneLine) {
    struct Case {
        std::vector<std::string_view> args;
        std::string error;
    };
    // The number cases each fail in a different way: "nan" compares false with 0 in both
    // directions, "1e999" is too large for a double, "2s" starts as a number but has a tail, and
    // 9999999999 does not fit in 32 bits. The last case gives --offscreen first, yet the message
    // names --headless first, so its wording does not follow the order typed.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown argument \"--fullscreen\" (see --help)"},
        {{"data"}, "unknown argument \"data\" (see --help)"},
        {{"--data"}, "--data needs a folder"},
        {{"--data="}, "--data needs a folder, found an empty one"},
        {{"--headless=1"}, "--headless takes no value, found \"1\""},
        {{"--seconds", "-1"}, "--seconds expects a number of seconds >= 0, found \"-1\""},
        {{"--seconds", "nan"}, "--seconds expects a number of seconds >= 0, found \"nan\""},
        {{"--seconds", "1e999"}, "--seconds expects a number of seconds >= 0, found \"1e999\""},
        {{"--seconds", "2s"}, "--seconds expects a number of seconds >= 0, found \"2s\""},
        {{"--frames", "0"}, "--frames expects a whole number of frames >= 1, found \"0\""},
        {{"--frames", "1.5"}, "--frames expects a whole number of frames >= 1, found \"1.5\""},
        {{"--frames", "9999999999"}, "--frames expects a whole number of frames >= 1, found \"9999999999\""},
        {{"--offscreen", "--headless"}, "--headless and --offscreen exclude each other"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.error;
        // The whole string is compared, so the parser's message has no line break and no program
        // name in front.
        EXPECT_EQ(error, c.error);
    }
}

// A value left out used to take the next option as the value: "--writable --headless" made a folder
// named "--headless" and ran with a window.
TEST(HostOptions, OptionAfterAFlagThatTakesAValueIsNotTakenAsItsValue) {
    struct Case {
        std::vector<std::string_view> args;
        std::string error;
    };
    // The flag named in the message is the one left without a value: in "--data --writable w" that
    // is --data, although --writable has its folder. A bare "--" counts as an option too, and so
    // cannot be a value.
    const Case cases[] = {
        {{"--writable", "--headless"}, "--writable needs a folder"},
        {{"--data", "--writable", "w"}, "--data needs a folder"},
        {{"--script", "--headless"}, "--script needs a file"},
        {{"--trace", "--verbose"}, "--trace needs a file"},
        {{"--seconds", "--frames", "3"}, "--seconds needs a number of seconds"},
        {{"--headless", "--frames", "--demo"}, "--frames needs a number of frames"},
        {{"--frames"}, "--frames needs a number of frames"},
        {{"--writable", "--"}, "--writable needs a folder"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    // A name that starts with dashes is still reachable, spelled so that it reads as a value.
    auto inlined = parse({"--writable=--odd", "--script", "./--run.txt"});
    ASSERT_TRUE(inlined);
    // Only the end is compared, because the folder is made absolute under whatever the current
    // folder is. The script's name is kept just as typed.
    EXPECT_TRUE(inlined->writableDir.ends_with("/--odd/")) << inlined->writableDir;
    EXPECT_EQ(inlined->scriptFile, "./--run.txt");
    // One dash is no option: a negative number still reaches its own check.
    std::string error;
    EXPECT_FALSE(parse({"--seconds", "-1"}, &error));
    EXPECT_EQ(error, "--seconds expects a number of seconds >= 0, found \"-1\"");
}

// Without a display an open-ended run once went on for ever without a word: it now says that nothing
// is shown, how to stop it and how to look.
TEST(HostOptions, RunWithoutAnEndIsToldThatNothingIsShownAndHowToLook) {
    struct Case {
        std::vector<std::string_view> args;
        bool told;
    };
    // The notice is due when nothing bounds the run. A script bounds it unless --keep-running is
    // given, and --seconds or --frames bounds it in either case, as the last case shows. A trace
    // alone sets no end.
    const Case cases[] = {
        {{}, true},
        {{"--script", "s.txt", "--keep-running"}, true},
        {{"--trace", "t.jsonl"}, true},
        {{"--script", "s.txt"}, false},
        {{"--seconds", "5"}, false},
        {{"--frames", "1"}, false},
        {{"--script", "s.txt", "--keep-running", "--seconds", "5"}, false},
    };
    for (const Case& c : cases) {
        auto o = parse(c.args);
        ASSERT_TRUE(o);
        const std::string notice = noDisplayNotice(*o);
        // Checked before the `continue`, so a bounded run that gets a notice fails as well.
        EXPECT_EQ(!notice.empty(), c.told) << testing::PrintToString(c.args);
        if (!c.told) continue;
        for (const char* needed : {"nothing is shown", "Ctrl+C", "ctest --preset default -R ScreenshotTour",
                                   "--target e2e_tests", "--script FILE", "screenshot "})
            EXPECT_NE(notice.find(needed), std::string::npos) << needed;
    }
}

TEST(HostOptions, UsageNamesEveryFlag) {
    // Besides the flags, the usage text has to list script commands such as "tap X Y" and the
    // default data folder taken from kDefaults.
    const std::string usage = hostUsage(kDefaults);
    for (const char* flag :
         {"--data DIR", "--writable DIR", "--headless", "--offscreen", "--script FILE", "--keep-running",
          "--trace FILE", "--seconds N", "--frames N", "--demo", "--startup-times", "--verbose", "--help",
          "wait SECONDS", "tap X Y", "screenshot FILE", "dump FILE", "quit", "/pack/demo"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
