// The host's main loop without a window: a scripted run against a small two-screen application,
// read back from its trace and its scene dump.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/backend/HostRunner.h"
#include "engine/backend/Script.h"
#include "engine/backend/Trace.h"
#include "engine/backend/TracingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/host/HostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// The screens live outside any namespace so that their class names in the trace are plain.
class FirstScreen : public eng::Scene {};
// Adds nothing to Scene but its name, which the tests look for in "scene" events and as the top
// "class" of a dump. Renaming it breaks those comparisons.
class SecondScreen : public eng::Scene {};

namespace {

using namespace eng;
using Json = nlohmann::json;

// Two screens: a tap on the first logs, plays an effect, calls the host, writes a file and
// cross-fades to the second in 1 s. Going to the background pauses the music.
class TwoScreenApp : public Application {
  public:
    // Counts of the life-cycle calls, read by the tests after the run. An app object serves one
    // run, so they start from 0 each time.
    int launches = 0, backgrounds = 0, foregrounds = 0;

    bool applicationDidFinishLaunching() override {
        ++launches;
        Director& d = Director::shared();
        // The tests build on this interval: their time tolerance is one frame, 1.0 / 30, plus a
        // little for rounding, and the paced run expects three frames to last 3.0 / 30.
        d.setAnimationInterval(1.0 / 30);
        d.setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        auto scene = create<FirstScreen>();
        auto caption = Label::createWithTTF("はじめ", "FONTS/NotInTheData.ttf", 40);
        caption->setName("caption");
        caption->setPosition(640, 600);
        // The caption is added first but with z 3, the box second with z 1. The dump must list the
        // box first, which shows that it follows the drawing order and not the order of adding.
        scene->addChild(caption, 3);
        auto box = Sprite::create();
        box->setName("box");
        box->setTag(7);
        // The sprite is created without a picture, so this rectangle gives it the size of 100 by
        // 50 that the dump reports.
        box->setTextureRect(Rect(0, 0, 100, 50));
        box->setPosition(640, 360);
        scene->addChild(box, 1);

        auto listener = TouchListener::create();
        listener->onTouchBegan = [](Touch*) { return true; };
        // The order of the calls in this handler is what the trace test reads back: log, sound,
        // host call, file, scene change. Moving one of them breaks that test.
        listener->onTouchEnded = [](Touch* t) {
            // A worker says something while the tap is handled (as downloads do).
            std::thread([] { log("worker: busy"); }).join();
            log("first screen: tapped at %.0f %.0f", t->getLocation().x, t->getLocation().y);
            Audio::shared().playEffect("SE_Fixture.mp3");
            HostBridge::shared().call("review");
            auto& files = FileUtils::shared();
            // The file lands in the "w" folder that the fixture sets as the writable path. It
            // outlives the run, so a test that runs twice has to remove it in between.
            files.writeValueMapToFile(ValueMap{{"tapped", Value(true)}},
                                      files.getWritablePath() + "tap.plist");
            Director::shared().replaceScene(create<SecondScreen>(), 1.0f);
        };
        d.getEventDispatcher().addListenerWithSceneGraphPriority(listener, scene);
        Audio::shared().playBackgroundMusic("BGM_Fixture.mp3", true);
        d.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Audio::shared().pauseBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Audio::shared().resumeBackgroundMusic();
    }
};

class HostRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Director, Audio and FileUtils are shared by the whole test program, so what an earlier
        // test left in the Director is cleared before anything is set up.
        Director::shared().reset();
        // Log lines are kept off stderr for the length of the test. The test that captures stderr
        // compares the whole text and would fail on an extra line.
        setLogToStderr(false);
        _dir =
            std::filesystem::path(::testing::TempDir()) /
            ("host_runner_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir / "w");
        FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
        // The app appends "tap.plist" straight to the writable path, so it is given here with its
        // trailing slash.
        FileUtils::shared().setWritablePath((_dir / "w").string() + "/");
    }
    void TearDown() override {
        // Also covers a test that stopped before it dropped the backend itself.
        Audio::shared().setBackend(nullptr);
        Director::shared().reset();
        setLogToStderr(true);
    }

    std::string path(const std::string& name) const { return (_dir / name).string(); }

    // Turns script text into commands. A parse error is reported through EXPECT, because ASSERT
    // cannot be used in a function that returns a value; the test then goes on with an empty list.
    static std::vector<ScriptCommand> script(const std::string& text) {
        ScriptParseResult r = parseScript(text, "test script");
        EXPECT_TRUE(r.ok()) << r.error;
        return r.commands;
    }

    // One whole run in headless mode; returns the exit status and leaves the trace in `traceFile`.
    int runHeadless(const std::string& scriptText, const std::string& traceFile, TwoScreenApp& app,
                    std::optional<double> seconds = std::nullopt) {
        // Two runs in one test have to start from the same state, or their traces could not be
        // equal.
        Director::shared().reset();
        Audio::shared().reset();  // effect ids from 1 again, as in a fresh process
        // Declared ahead of the audio backend and the runner, because both write to it while the
        // run goes on. The runner ends with the inner block and the backend is dropped before the
        // return, so neither outlives the trace.
        Trace trace;
        std::string error;
        EXPECT_TRUE(trace.open(traceFile, error)) << error;
        Audio::shared().setBackend(
            std::make_unique<TracingAudioBackend>(std::make_unique<HeadlessAudioBackend>(), trace));
        // The plain base class is the platform without a window: it draws nothing, and a
        // screenshot asked of it fails.
        HostPlatform headless;
        HostRunner::Settings s;
        s.script = script(scriptText);
        s.hasScript = true;
        s.seconds = seconds;
        int status = 0;
        {
            HostRunner runner(headless, app, std::move(s), &trace);
            status = runner.run();
            // Read inside the block, while the runner still exists, so that tests can check when
            // the run ended.
            _hostTime = runner.getHostTime();
        }
        Audio::shared().setBackend(nullptr);
        return status;
    }

    // Each line has to be a complete JSON value by itself. A damaged line makes the parser throw,
    // which fails the test.
    static std::vector<Json> readTrace(const std::string& file) {
        std::ifstream in(file);
        std::vector<Json> lines;
        std::string line;
        while (std::getline(in, line)) lines.push_back(Json::parse(line));
        return lines;
    }
    static std::string readFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The first event of kind `ev` at or after `from` whose fields include all of `match`.
    static size_t find(const std::vector<Json>& trace, const std::string& ev, const Json& match,
                       size_t from = 0) {
        // A miss returns trace.size(), so callers compare the result with t.size() before using it
        // as an index. A miss passed on as `from` leaves the loop nothing to visit and gives a
        // miss again, so one lost event also fails the searches chained after it.
        for (size_t i = from; i < trace.size(); ++i) {
            if (trace[i]["ev"] != ev) continue;
            bool all = true;
            // The key is checked before it is read, because reading a missing key of a const
            // object is undefined in this JSON library. Fields that `match` does not name are
            // ignored.
            for (const auto& [k, v] : match.items()) all = all && trace[i].contains(k) && trace[i][k] == v;
            if (all) return i;
        }
        return trace.size();
    }

    std::filesystem::path _dir;
    double _hostTime = 0;
};

TEST_F(HostRunnerTest, ScriptedTapIsTracedWithEverythingItCausedInOrder) {
    TwoScreenApp app;
    const std::string trace = path("trace.jsonl");
    const std::string dumpBefore = path("before.json"), dumpAfter = path("after.json");
    // The waits add up to 0.5 + 1.5 = 2.0 s, the end time expected below. The second wait is half
    // a second longer than the fade, so the last dump finds the new screen alone.
    int status = runHeadless(
        "# tap the first screen, then let the fade run out\n"
        "wait 0.5\n"
        "dump " +
            dumpBefore +
            "\n"
            "tap 640 360\n"
            "wait 1.5   # the cross-fade takes 1 s\n"
            "dump " +
            dumpAfter + "\n",
        trace, app);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(app.launches, 1);
    EXPECT_NEAR(_hostTime, 2.0, 1.0 / 30 + 1e-6) << "the run ends with the script";

    auto t = readTrace(trace);
    ASSERT_FALSE(t.empty());
    size_t first = find(t, "scene", {{"class", "FirstScreen"}, {"transition", "none"}});
    size_t music = find(t, "music", {{"op", "playMusic"}, {"file", "BGM_Fixture.mp3"}, {"loop", true}});
    size_t began = find(t, "touch", {{"phase", "began"}, {"x", 640.0}, {"y", 360.0}});
    // From here on each search starts at the previous hit. Finding all of them therefore proves
    // the order from the touch to the scene change, not just that the events exist.
    size_t ended = find(t, "touch", {{"phase", "ended"}}, began);
    size_t logged = find(t, "log", {{"line", "first screen: tapped at 640 360"}}, ended);
    size_t sound = find(t, "sound", {{"op", "playEffect"}, {"file", "SE_Fixture.mp3"}}, logged);
    size_t host = find(t, "host", {{"call", "review"}}, sound);
    size_t write = find(t, "write", {{"path", path("w") + "/tap.plist"}}, host);
    size_t second =
        find(t, "scene", {{"class", "SecondScreen"}, {"transition", "crossfade"}, {"seconds", 1.0}}, write);
    // The worker's line is written by the main thread, after what the tap did there.
    size_t worker = find(t, "log", {{"line", "worker: busy"}});
    EXPECT_LT(worker, t.size());
    // The worker was joined before the tap handler logged its own line, yet its line comes after
    // the file was written. That shows it was held back for the main thread and not written on the
    // spot.
    EXPECT_GT(worker, write);
    EXPECT_EQ(find(t, "log", {{"line", "worker: busy"}}, worker + 1), t.size()) << "once";
    ASSERT_LT(first, t.size());
    EXPECT_LT(music, t.size());
    ASSERT_LT(began, t.size());
    ASSERT_LT(ended, t.size());
    EXPECT_LT(logged, t.size());
    EXPECT_LT(sound, t.size());
    EXPECT_LT(host, t.size());
    EXPECT_LT(write, t.size());
    ASSERT_LT(second, t.size());
    // Exactly zero: the first screen is set while the game launches, before a frame has moved the
    // clock.
    EXPECT_EQ(t[first]["t"], 0.0);
    // The tap comes when half a second of game time has passed, give or take the frame it lands in.
    EXPECT_NEAR(t[began]["t"].get<double>(), 0.5, 1.0 / 30 + 1e-6);
    EXPECT_GE(t[second]["t"].get<double>(), t[began]["t"].get<double>());
    // Time never runs backwards in the trace.
    for (size_t i = 1; i < t.size(); ++i)
        EXPECT_GE(t[i]["t"].get<double>(), t[i - 1]["t"].get<double>()) << i;

    Json before = Json::parse(readFile(dumpBefore));
    EXPECT_EQ(before["class"], "FirstScreen");
    ASSERT_EQ(before["children"].size(), 2u);
    const Json& box = before["children"][0];  // drawn first: the lower z
    EXPECT_EQ(box["class"], "Sprite");
    EXPECT_EQ(box["name"], "box");
    EXPECT_EQ(box["tag"], 7);
    EXPECT_EQ(box["z"], 1);
    EXPECT_EQ(box["position"], Json::array({640.0, 360.0}));
    EXPECT_EQ(box["size"], Json::array({100.0, 50.0}));
    EXPECT_EQ(box["visible"], true);
    EXPECT_EQ(box["opacity"], 255);
    const Json& caption = before["children"][1];
    EXPECT_EQ(caption["class"], "Label");
    EXPECT_EQ(caption["text"], "はじめ");
    // The caption was given no tag, and the dump shows this as null instead of some number.
    EXPECT_EQ(caption["tag"], nullptr);
    // The running scene is the second screen itself, so nothing of the cross-fade is left as the
    // top node.
    EXPECT_EQ(Json::parse(readFile(dumpAfter))["class"], "SecondScreen");
}

TEST_F(HostRunnerTest, SameScriptGivesTheSameTraceByteForByte) {
    // The script takes in a drag with a fractional coordinate, a stay in the background, a scene
    // change and a screenshot that fails, so each of these must leave the same bytes in both
    // traces. The failed screenshot is also why the exit status is not compared with 0.
    const std::string script =
        "wait 0.2\ndown 100 100\nmove 120.5 100\nup 130 100\nwait 0.3\n"
        "background\nwait 1\nforeground\ntap 640 360\nwait 2\nscreenshot " +
        path("none.png") + "\nwait 0.1\n";
    TwoScreenApp first, second;
    runHeadless(script, path("a.jsonl"), first);
    // The first run's file is removed so that the second starts with the same folder content.
    std::filesystem::remove(path("w") + "/tap.plist");
    runHeadless(script, path("b.jsonl"), second);
    std::string a = readFile(path("a.jsonl")), b = readFile(path("b.jsonl"));
    // Keeps two empty or nearly empty traces from passing as equal.
    EXPECT_GT(a.size(), 500u);
    EXPECT_EQ(a, b);
}

TEST_F(HostRunnerTest, BackgroundStopsTheGameClockWhileTheScriptClockRuns) {
    TwoScreenApp app;
    const std::string trace = path("trace.jsonl");
    int status = runHeadless("wait 1\nbackground\nwait 5\nforeground\nwait 1\n", trace, app);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    // The script's clock counts all the waits, 1 + 5 + 1 = 7 s. The game's clock leaves out the
    // five in the background and ends at 2 s.
    EXPECT_NEAR(_hostTime, 7.0, 0.05);
    auto t = readTrace(trace);
    size_t pause = find(t, "music", {{"op", "pauseMusic"}});
    size_t resume = find(t, "music", {{"op", "resumeMusic"}}, pause);
    ASSERT_LT(resume, t.size());
    // The five seconds in the background do not count as game time.
    EXPECT_NEAR(t[pause]["t"].get<double>(), 1.0, 0.05);
    EXPECT_NEAR(t[resume]["t"].get<double>(), 1.0, 0.05);
    EXPECT_NEAR(Director::shared().getTotalTime(), 2.0, 0.05);
}

// Work off the main thread (a download) holds the headless clock, a minute of real time at most
// for each stretch of work; then game time runs on, so a stuck transfer cannot stop the run.
TEST_F(HostRunnerTest, WorkOffTheMainThreadHoldsGameTimeForAMinuteAtMost) {
    TwoScreenApp app;
    double wall = 0;
    std::vector<std::string> lines;
    // The hook and the clock below refer to locals of this test, so the hook has to be taken off
    // again before they go out of scope.
    setLogHook([&](std::string_view line) { lines.emplace_back(line); });
    HostPlatform headless;
    HostRunner::Settings s;
    s.script = script("wait 1\n");
    s.hasScript = true;
    // Without this the run would end with its script, and `frame` could not go on returning true
    // in the loop after the wait has run out.
    s.keepRunning = true;
    s.wallClock = [&] { return wall; };
    HostRunner runner(headless, app, std::move(s));
    ASSERT_TRUE(runner.launch());
    Director::shared().beginBackgroundWork();
    // The first frame starts the hold at 10 s, and the frames at 20 to 60 s charge nothing. At 70
    // s the hold has lasted 70 - 10 = 60 s, so that frame is charged its 1/30 s.
    for (int i = 0; i < 7; ++i) {  // real seconds 10 to 70; the hold began at 10
        wall += 10;
        ASSERT_TRUE(runner.frame());
    }
    EXPECT_NEAR(runner.getHostTime(), 1.0 / 30, 1e-9) << "only the frame 60 s after the start charged time";
    // Thirty more frames bring the host time to 31/30 s, just past the script's wait of 1 s. The
    // wall clock stands still meanwhile, so these frames show that a used-up hold does not start
    // again while the same work goes on.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(runner.frame());
    EXPECT_TRUE(runner.isScriptDone()) << "the script's wait ran out although the work goes on";
    // Counted over the whole run, so the message must come once and not with each frame after the
    // limit.
    const auto ranOut =
        std::count(lines.begin(), lines.end(),
                   "host: work off the main thread has held game time for 60 s; game time runs on");
    EXPECT_EQ(ranOut, 1);

    // The next stretch of work is held afresh.
    Director::shared().endBackgroundWork();
    // A frame with no work going on separates the two stretches.
    ASSERT_TRUE(runner.frame());
    const double before = runner.getHostTime();
    Director::shared().beginBackgroundWork();
    ASSERT_TRUE(runner.frame());
    // The wall clock has not moved since the new work began, so none of the new minute is used up
    // and the frame charges nothing. Were the old hold still in force, this time would be one
    // interval larger.
    EXPECT_EQ(runner.getHostTime(), before);
    Director::shared().endBackgroundWork();
    setLogHook(nullptr);
}

// A game that ends itself as a failure (a fatal download error) ends the run with status 1 and one
// line that says why.
TEST_F(HostRunnerTest, GameEndedAsAFailureGivesStatusOne) {
    TwoScreenApp app;
    HostPlatform headless;
    HostRunner::Settings s;
    s.seconds = 5.0;
    HostRunner runner(headless, app, std::move(s));
    // The run is driven by hand, launch and then single frames, so that the failure can be placed
    // between two frames, long before the 5 s are over.
    ASSERT_TRUE(runner.launch());
    ASSERT_TRUE(runner.frame());
    Director::shared().endWithFailure("the resource download failed: cannot unpack p.zip");
    EXPECT_FALSE(runner.frame());
    ::testing::internal::CaptureStderr();
    // The capture surrounds this call alone, which shows that asking for the exit status is what
    // prints the line.
    EXPECT_EQ(runner.exitStatus(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zefina: the resource download failed: cannot unpack p.zip\n");
    // The failure is kept in the Director, not in the runner, so the same runner answers 0 after
    // the reset.
    Director::shared().reset();
    EXPECT_EQ(runner.exitStatus(), 0) << "a new run starts without the failure";
}

TEST_F(HostRunnerTest, ScreenshotWithoutRendererIsReportedAsFailedAndTheRunGoesOn) {
    TwoScreenApp app;
    const std::string trace = path("trace.jsonl"), shot = path("shot.png"), dump = path("after.json");
    int status = runHeadless("screenshot " + shot + "\ndump " + dump + "\n", trace, app);
    EXPECT_EQ(status, 1) << "a screenshot that was not written is a failed run";
    EXPECT_FALSE(std::filesystem::exists(shot));
    // The dump stands after the screenshot in the script, so its file proves that the failure did
    // not stop the commands behind it.
    EXPECT_TRUE(std::filesystem::exists(dump)) << "the script went on after the failure";
    auto t = readTrace(trace);
    size_t c = find(t, "capture", {{"path", shot}});
    ASSERT_LT(c, t.size());
    EXPECT_EQ(t[c]["ok"], false);
    EXPECT_LT(find(t, "log", {{"line", "capture: no renderer, \"" + shot + "\" not written"}}), t.size());
}

TEST_F(HostRunnerTest, EndsWithTheScriptsLastWaitOrAtTheGivenSeconds) {
    struct Case {
        const char* script;
        std::optional<double> seconds;
        double expectedEnd;
    };
    // --seconds works both ways: it cuts the wait of 10 s at 1.5 and stretches the script of 0.5 s
    // to 2.0. "quit" beats both what is left of the script and the time limit, so the last run
    // ends at 0.5.
    const Case cases[] = {
        {"wait 0.2\ntap 10 10\nwait 1\n", std::nullopt, 1.2},  // the last wait runs out before the end
        {"wait 10\n", 1.5, 1.5},
        {"wait 0.5\n", 2.0, 2.0},  // --seconds keeps the run going past the script's end
        {"wait 0.5\nquit\nwait 3\n", 2.0, 0.5},
    };
    for (const Case& c : cases) {
        TwoScreenApp app;
        EXPECT_EQ(runHeadless(c.script, path("trace.jsonl"), app, c.seconds), 0) << c.script;
        EXPECT_NEAR(_hostTime, c.expectedEnd, 1.0 / 30 + 1e-6) << c.script;
    }
}

// A platform that draws: each drawn frame answers the captures asked for before it.
class DrawingPlatform : public HostPlatform {
  public:
    int drawn = 0;
    void drawFrame() override {
        ++drawn;
        // The list is taken over before the answers are posted, so a capture asked for later goes
        // into the next frame's list. A moved-from vector has no promised content, hence the
        // clear. The answers go through the main thread's queue instead of being called in the
        // middle of drawing.
        auto waiting = std::move(_waiting);
        _waiting.clear();
        for (auto& done : waiting) Director::shared().postToMainThread([done] { done(true, "shot"); });
    }
    // Returning true accepts the request, and the answer follows with the next drawn frame. The
    // file name is ignored: no picture is written, only success is reported.
    bool capture(const std::string&, Director::CaptureDone done) override {
        _waiting.push_back(std::move(done));
        return true;
    }

  private:
    std::vector<Director::CaptureDone> _waiting;
};

TEST_F(HostRunnerTest, ScreenshotInTheBackgroundFailsInsteadOfWaitingForEver) {
    TwoScreenApp app;
    DrawingPlatform platform;
    HostRunner::Settings s;
    // The first and the last screenshot are answered by drawn frames. The middle one is asked for
    // in the background and has to be failed by the runner itself, or the script would never reach
    // "foreground".
    s.script = script("screenshot a.png\nbackground\nscreenshot b.png\nforeground\nscreenshot c.png\n");
    s.hasScript = true;
    s.frames = 300;  // a stalled script would stop here, unfinished
    HostRunner runner(platform, app, std::move(s));
    EXPECT_EQ(runner.run(), 1);
    EXPECT_EQ(runner.getFailures(), 1) << "only the one taken in the background";
    EXPECT_TRUE(runner.isScriptDone()) << "the script went on to its end";
    EXPECT_GT(platform.drawn, 0);
}

// A window paces its frames; the first is drawn as soon as the game has launched, not one frame
// interval later.
TEST_F(HostRunnerTest, FirstFrameIsDrawnWithoutWaitingForTheFrameInterval) {
    class PacedPlatform : public HostPlatform {
      public:
        // The -1 means that nothing was drawn yet, so a run without a single drawn frame cannot
        // pass for one that drew without waiting.
        int waits = 0, drawn = 0, waitsBeforeFirstDraw = -1;
        bool followsRealTime() const override { return true; }
        // Reports that exactly one interval has passed without sleeping, so the test runs fast and
        // its time can be checked to 1e-9.
        double frameDelta(double interval) override {
            ++waits;
            return interval;
        }
        void drawFrame() override {
            // True for the first drawn frame only, since `drawn` is compared before it is raised.
            if (drawn++ == 0) waitsBeforeFirstDraw = waits;
        }
    };
    TwoScreenApp app;
    PacedPlatform platform;
    HostRunner::Settings s;
    s.frames = 3;
    HostRunner runner(platform, app, std::move(s));
    EXPECT_EQ(runner.run(), 0);
    EXPECT_EQ(platform.waitsBeforeFirstDraw, 0);
    EXPECT_EQ(platform.drawn, 3);
    EXPECT_EQ(platform.waits, 2) << "every later frame keeps to the pace";
    // frameDelta was called for two of the three frames, yet the time is 3/30 s, so the runner
    // adds the first interval on its own.
    EXPECT_NEAR(runner.getHostTime(), 3.0 / 30, 1e-9) << "the first frame is charged one interval";
}

TEST(HostScript, BadLinesAreReportedWithFileAndLineNumber) {
    struct Case {
        const char* text;
        const char* error;  // empty: reads
    };
    const Case cases[] = {
        {"wait 1\n# only a comment\n\ntap 1 2 # trailing comment\nscreenshot my shot.png\nquit\n", ""},
        {"wait 1\njump 3 4\n", "s.txt:2: expected a command"},
        {"wait\n", "s.txt:1: wait expects one number of seconds >= 0, found \"\""},
        {"wait -1\n", "s.txt:1: wait expects one number of seconds >= 0, found \"-1\""},
        {"\n\ntap 10\n", "s.txt:3: tap expects two numbers X Y, found \"10\""},
        {"move 1 two\n", "s.txt:1: move expects two numbers X Y"},
        {"quit now\n", "s.txt:1: quit takes nothing after it, found \"now\""},
        {"dump   # no file\n", "s.txt:1: dump expects a file name, found nothing"},
    };
    for (const Case& c : cases) {
        ScriptParseResult r = parseScript(c.text, "s.txt");
        if (*c.error == '\0') {
            EXPECT_TRUE(r.ok()) << r.error;
        } else {
            // Finding the text at position 0 means that the error starts with it, so a case may
            // give just the beginning of a message, as the one for "jump" does.
            EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << "got: " << r.error;
            // One bad line voids the script: "wait 1" ahead of "jump 3 4" is fine by itself, but
            // it is not handed out.
            EXPECT_TRUE(r.commands.empty());
        }
    }
    ScriptParseResult r = parseScript(cases[0].text, "s.txt");
    ASSERT_EQ(r.commands.size(), 4u);
    EXPECT_EQ(r.commands[1].point, Vec2(1, 2));
    EXPECT_EQ(r.commands[1].line, 4);
    // The file name runs to the end of the line, so it may contain a space without quotes.
    EXPECT_EQ(r.commands[2].file, "my shot.png");
}

}  // namespace
