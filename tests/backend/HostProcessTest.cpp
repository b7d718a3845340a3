// The desktop host as a whole process: its command line, exit status and messages, offscreen
// screenshots of the engine demo, and byte-identical traces from two headless runs.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/network/Md5.h"
#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

// The tests start this program as a separate process through the shell, so what they see of it is
// its exit status, its two output streams and the files it leaves.
const std::string kHost = std::string(ZEFINA_BUILD_DIR) + "/desktop/zefina";

// Reads in binary mode, so the bytes arrive unchanged for the trace comparison. A file that cannot
// be opened gives an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search resumes one character after the start of the last hit, so overlapping hits count too:
// "aa" is found twice in "aaa". Counting "\n" gives the number of finished lines.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The status stays -1 unless the command ended by a normal exit, so it cannot be mistaken for one
// of the host's own codes 0, 1 and 2.
struct HostRun {
    int status = -1;
    std::string out, err;
};

class HostProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip leaves SetUp at once and the test body is not run, so no test meets an unset
        // `_dir`.
        if (!fs::exists(kHost)) GTEST_SKIP() << "the host is not built: " << kHost;
        // The folder carries the test's name, so tests running at the same time do not write over
        // each other's files.
        _dir =
            fs::path(::testing::TempDir()) /
            ("host_process_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an earlier run must go first: an old screenshot would satisfy a later check
        // that the file exists.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }

    // `name` may contain folders, but they have to exist already. The stream is a temporary that
    // closes at the end of its statement, so the content is on disk before the host is started.
    fs::path file(const std::string& name, const std::string& content) const {
        fs::path p = _dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

    // Runs the host with `args` (already quoted as needed); `noDisplay` hides any display from it.
    // `env` adds variables (after the display is hidden); `cwd`, when given, is the folder it runs in.
    HostRun host(const std::string& args, bool noDisplay = false, const std::string& env = "",
                 const fs::path& cwd = {}) const {
        // Each run overwrites these two files. Their text is copied into the HostRun, so an
        // earlier result stays valid after the next run.
        const fs::path out = _dir / "stdout.txt", err = _dir / "stderr.txt";
        // `env -u` removes the display variables first and then applies the assignments in `env`,
        // so a "DISPLAY=:97" given there survives. `env` takes effect only together with
        // `noDisplay`. The --writable folder is set for each run, which keeps the host out of the
        // user's own data folder; the quotes allow spaces in the paths.
        std::string cmd = (cwd.empty() ? std::string() : "cd '" + cwd.string() + "' && ") +
                          std::string(noDisplay ? "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " " : "") +
                          "'" + kHost + "' --writable '" + (_dir / "w").string() + "' " + args + " >'" +
                          out.string() + "' 2>'" + err.string() + "'";
        // The call returns when the command has ended, so both output files are complete when they
        // are read.
        int raw = std::system(cmd.c_str());
        HostRun r;
        // std::system gives a wait status, not the exit code itself, so the code has to be
        // unpacked before it can be compared with 2.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    fs::path _dir;
};

TEST_F(HostProcessTest, BadCommandLinesEndWithAClearMessageAndStatusTwo) {
    const fs::path bad = file("bad.txt", "wait 1\n# fine so far\njump 3\n");
    struct Case {
        std::string args;
        int status;
        std::string message;  // on stderr
    };
    // The cases go from the flags alone to things on disk: a missing folder, a missing script, a
    // folder given as the script, and a script that does not parse. The folder has its own case
    // because it exists and yet cannot be read as a file. The last case is a good run with an
    // empty message, so only its status is checked.
    const Case cases[] = {
        {"--nonsense", 2, "zefina: unknown argument \"--nonsense\" (see --help)"},
        {"--seconds abc", 2, "zefina: --seconds expects a number of seconds >= 0, found \"abc\""},
        {"--frames", 2, "zefina: --frames needs a number of frames"},
        {"--writable --headless", 2, "zefina: --writable needs a folder"},
        {"--headless --offscreen", 2, "zefina: --headless and --offscreen exclude each other"},
        {"--headless=yes", 2, "zefina: --headless takes no value, found \"yes\""},
        {"--data /no/such/folder", 2, "zefina: data folder not found: /no/such/folder/"},
        {"--script /no/such/script.txt", 2, "zefina: cannot read the script \"/no/such/script.txt\""},
        {"--headless --script '" + _dir.string() + "'", 2,
         "zefina: cannot read the script \"" + _dir.string() + "\""},
        {"--headless --script '" + bad.string() + "'", 2, bad.string() + ":3: expected a command"},
        {"--headless --demo --seconds 0.5", 0, ""},
    };
    for (const Case& c : cases) {
        HostRun r = host(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        if (!c.message.empty()) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
            // One line break in all means that no log line or second message accompanies the
            // error.
            EXPECT_EQ(count(r.err, "\n"), 1u) << "one line: " << c.args << "\n" << r.err;
        }
    }
    // Help that was asked for is a success: it goes to stdout with status 0, not to stderr.
    HostRun help = host("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag :
         {"--data DIR", "--writable DIR", "--headless", "--offscreen", "--script FILE", "--keep-running",
          "--trace FILE", "--seconds N", "--frames N", "screenshot FILE"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
}

// The engine demo's first screen at half a second: a dark blue ground, a lighter band at the
// bottom, a red box at (200, 400), a white disc at (200, 200), a red one at (1080, 200), a white
// caption near the top.
void expectDemoScreen(const fs::path& png) {
    eng::Image img;
    // A failed ASSERT leaves only this helper. The calling test carries on with its next
    // statement.
    ASSERT_TRUE(img.initWithPngFile(png.string())) << png;
    ASSERT_EQ(img.getWidth(), 1280);
    ASSERT_EQ(img.getHeight(), 720);
    // The probes count y upwards from the bottom, while pixelAt counts rows from the top: y = 50
    // becomes row 720 - 1 - 50 = 669. Red is in the top byte of the pixel, then green, then blue;
    // the lowest byte is left out.
    auto rgb = [&](int x, int y) {
        uint32_t p = img.pixelAt(x, img.getHeight() - 1 - y);
        return std::vector<int>{int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff)};
    };
    struct Probe {
        const char* what;
        int x, y;
        std::vector<int> rgb;
    };
    const Probe probes[] = {
        {"ground", 50, 450, {24, 32, 64}},
        {"band", 640, 50, {58, 65, 97}},  // white at 40 / 255 over the ground
        {"red box", 200, 400, {255, 0, 0}},
        {"white disc", 200, 200, {255, 255, 255}},
        {"red disc", 1080, 200, {255, 0, 0}},
    };
    for (const Probe& p : probes) {
        std::vector<int> got = rgb(p.x, p.y);
        // Each channel may differ by 3, which leaves room for rounding when colours are blended.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[size_t(i)], p.rgb[size_t(i)], 3) << p.what;
    }
    // The letters' exact pixels are not pinned down. Instead the nearly white ones are counted in
    // an area of 480 by 90, which is 43200 pixels in rows 30 to 119 from the top, and more than
    // 1000 must be found.
    int white = 0;
    for (int y = 600; y < 690; ++y)
        for (int x = 400; x < 880; ++x) {
            std::vector<int> c = rgb(x, y);
            white += c[0] > 230 && c[1] > 230 && c[2] > 230;
        }
    EXPECT_GT(white, 1000) << "the caption's letters";
}

// The download screen's fatal "Decompression Failure" ends the program 3 s later with status 1
// and one line on stderr that says why.
TEST_F(HostProcessTest, FatalDownloadFailureEndsWithStatusOne) {
    const fs::path data = _dir / "data", site = _dir / "site";
    const std::string notAZip = "this is not a zip archive";
    const std::string base = "file://" + site.string();
    fs::create_directories(data / "res");
    fs::create_directories(site / "pack/Resouce2");
    file("data/res/project.manifest", R"({"version": "0.0.1", "remoteManifestUrl": ")" + base +
                                          R"(/project.manifest", "packageUrl": ")" + base + R"(/pack"})");
    // The checksum and the size are computed from the very text that is served, so they match the
    // file and the failure comes from unpacking it. The asset's key, the folder made above and the
    // file written below must keep the same spelling.
    file("site/project.manifest", R"({"version": "1.0.0", "packageUrl": ")" + base +
                                      R"(/pack", "assets": {"Resouce2/p.zip": {"md5": ")" +
                                      eng::Md5::hexOf(notAZip) + R"(", "size": )" +
                                      std::to_string(notAZip.size()) + R"(, "compressed": true}}})");
    file("site/pack/Resouce2/p.zip", notAZip);
    // The final wait is far longer than the 3 s between the failure and the end of the program.
    // The run therefore ends through the failure and not because the script ran out.
    const fs::path script = file("tap.txt", "wait 0.5\ntap 640 360\nwait 10\n");
    HostRun r = host("--headless --data '" + data.string() + "' --data '" + ZEFINA_DEMO_DATA +
                     "' --script '" + script.string() + "'");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string last = "zefina: the resource download failed (Decompression Failure): ";
    // The player is told once: the terminal holds that one line and nothing else.
    EXPECT_EQ(r.err.compare(0, last.size(), last), 0) << r.err;
    EXPECT_EQ(count(r.err, "\n"), 1u) << r.err;
    EXPECT_EQ(r.err.back(), '\n') << r.err;
    // "w" is the folder that `host` passes as --writable. Neither the new manifest nor the
    // package's folder may be left there after a failed update.
    EXPECT_FALSE(fs::exists(_dir / "w/project.manifest"));
    EXPECT_FALSE(fs::exists(_dir / "w/Resouce2"));
}

TEST_F(HostProcessTest, OffscreenScriptScreenshotShowsTheDemo) {
    struct Case {
        const char* what;
        std::string args;
        bool noDisplay;
        size_t noDisplayLines;
    };
    // When offscreen drawing was asked for there is nothing to announce. When the host falls back
    // to it by itself, it must say so exactly once.
    const Case cases[] = {
        {"asked for", "--offscreen --seconds 2", false, 0},
        {"no display", "", true, 1},
    };
    // A display that is named but not there: the window cannot be opened, the picture is still made.
    {
        const fs::path shot = _dir / "unreachable.png";
        const fs::path script = file("unreachable.txt", "wait 0.5\nscreenshot " + shot.string() + "\n");
        HostRun r = host("--demo --script '" + script.string() + "'", true, "DISPLAY=:97");
        EXPECT_EQ(r.status, 0) << r.err;
        // Only the common tail of the message is searched for, since here a display is named and
        // "no display found" need not be the reason given.
        EXPECT_EQ(count(r.err, "drawing offscreen"), 1u) << r.err;
        ASSERT_TRUE(fs::exists(shot)) << r.err;
        expectDemoScreen(shot);
    }
    for (const Case& c : cases) {
        const fs::path shot = _dir / "shot.png";
        // Both cases use the same file name, so the first picture has to go before the second run,
        // or it would pass for the new one.
        fs::remove(shot);
        const fs::path script = file("shot.txt", "wait 0.5\nscreenshot " + shot.string() + "\n");
        HostRun r = host("--demo " + c.args + " --script '" + script.string() + "'", c.noDisplay);
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(count(r.err, "zefina: no display found, drawing offscreen"), c.noDisplayLines) << c.what << "\n" << r.err;
        ASSERT_TRUE(fs::exists(shot)) << c.what << "\n" << r.err;
        expectDemoScreen(shot);
    }
}

TEST_F(HostProcessTest, RelativeScreenshotIsWrittenInTheCurrentFolderAndCountsAsWritten) {
    const fs::path script = file("relative.txt", "wait 0.5\nscreenshot rel.png\n");
    // The host runs inside `_dir`, which is why the bare name of the script is found and why
    // rel.png is expected there.
    HostRun r = host("--demo --offscreen --script relative.txt", true, "", _dir);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(_dir / "rel.png")) << r.err;
    EXPECT_FALSE(fs::exists(_dir / "w" / "rel.png")) << "the operator's file is not the game's";
    expectDemoScreen(_dir / "rel.png");
}

TEST_F(HostProcessTest, WindowPathRunsOnSdlsOffscreenDriverAndCaptures) {
    // With a display named and SDL told to use its offscreen driver, the host takes its window path:
    // real-time frame pacing, the mixer (on the silent device) and the window's letter-boxed drawing.
    const fs::path shot = _dir / "window.png";
    const fs::path script = file("window.txt", "wait 0.5\nscreenshot " + shot.string() + "\n");
    // `noDisplay` is true although a display is named, because `host` applies the extra variables
    // only then. Any Wayland display stays hidden.
    HostRun r = host("--demo --verbose --script '" + script.string() + "'", true,
                     "DISPLAY=:97 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, 0) << r.err;
    // "offscreen" in this line is the name of SDL's driver. The host's own fallback says "drawing
    // offscreen" and must not appear, since that would mean the window path was left.
    EXPECT_NE(r.err.find("video: window (offscreen)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("running silent"), std::string::npos) << "the mixer opened\n" << r.err;
    EXPECT_EQ(r.err.find("drawing offscreen"), std::string::npos) << r.err;
    ASSERT_TRUE(fs::exists(shot)) << r.err;
    expectDemoScreen(shot);
}

TEST_F(HostProcessTest, HeadlessScreenshotFailsTheRunAndWritesNothing) {
    const fs::path shot = _dir / "shot.png";
    const fs::path script = file("shot.txt", "wait 0.1\nscreenshot " + shot.string() + "\n");
    const fs::path trace = _dir / "trace.jsonl";
    HostRun r = host("--demo --headless --trace '" + trace.string() + "' --script '" + script.string() + "'");
    // The failed screenshot does not cut the run short: it is counted, reported at the end and
    // turned into status 1.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("zefina: 1 screenshot(s) or dump(s) were not written"), std::string::npos) << r.err;
    // The path is searched for as plain text inside JSON, which works as long as it holds no
    // character that JSON escapes. The closing brace pins "ok" as the last field.
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_NE(readFile(trace).find("\"ev\":\"capture\",\"path\":\"" + shot.string() + "\",\"ok\":false}"),
              std::string::npos);
}

TEST_F(HostProcessTest, TwoHeadlessRunsWriteTheSameTrace) {
    const fs::path script =
        file("play.txt",
             "wait 0.3\ntap 640 360\nwait 1\nbackground\nwait 0.5\nforeground\ntap 10 10\nwait 1\n"
             "dump " +
                 (_dir / "dump.json").string() + "\n");
    // Both runs read one script file, so the dump path named in it is the same for both and cannot
    // make the traces differ.
    const fs::path a = _dir / "a.jsonl", b = _dir / "b.jsonl";
    ASSERT_EQ(
        host("--demo --headless --trace '" + a.string() + "' --script '" + script.string() + "'").status, 0);
    ASSERT_EQ(
        host("--demo --headless --trace '" + b.string() + "' --script '" + script.string() + "'").status, 0);
    const std::string first = readFile(a);
    EXPECT_EQ(count(first, "\"ev\":\"scene\""), 3u) << "the start and two taps' cross-fades\n" << first;
    // Two taps give four events, a "began" and an "ended" for each.
    EXPECT_EQ(count(first, "\"ev\":\"touch\""), 4u);
    EXPECT_EQ(first, readFile(b));
}

}  // namespace
