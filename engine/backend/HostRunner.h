#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/Script.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

namespace eng {

class Application;
class HostRunner;
class Scene;
class Trace;

// What a way of showing the game gives the runner. The defaults are the headless host: no
// events, no drawing, no capture, each frame charged one interval at once.
class HostPlatform {
  public:
    virtual ~HostPlatform() = default;
    // Window and input events since the last frame, handed to the runner (touches, close,
    // minimise and restore).
    virtual void pollEvents(HostRunner& runner) {}
    // Seconds of game time to charge for the coming frame. A window waits here for the frame
    // interval and answers the real time that passed; the others answer the interval at once.
    virtual double frameDelta(double interval) { return interval; }
    // Whether frameDelta follows real time (a window). A clock that does not runs ahead of real
    // time, so the runner holds it while work off the main thread is under way.
    virtual bool followsRealTime() const { return false; }
    // Told by the runner, before the first frame, whether the run has neither a script nor a frame
    // or time limit: a host whose clock would run ahead of real time keeps to it then (offscreen
    // runs at the frame rate of a window), and followsRealTime answers accordingly.
    virtual void paceToRealTime(bool on) {}
    // Draws the Director's scenes (and serves pending captures).
    virtual void drawFrame() {}
    // Renders the next drawn frame into a PNG at path and reports through done on the main
    // thread. False when there is nothing to render with; done is then not called.
    virtual bool capture(const std::string& path, Director::CaptureDone done) { return false; }
};

// The host's main loop without anything platform-specific: launches the application, runs
// frames, feeds the script's commands, writes the trace and answers the host bridge.
//
// A clock that runs ahead of real time (headless, offscreen) stands still while work off the main
// thread (a download) is under way, so that a script's waits do not run out before the work has
// answered; one such hold lasts Settings::holdLimitSeconds of real time at most, so that a stuck
// transfer cannot keep --seconds or a script's waits from ever running out.
//
// A frame: platform events, the script's commands that are due, one Director frame, drawing.
// The script runs on the host clock: the game time of the frames, which also runs on while the
// application is in the background (when the Director's clock stands still), so that a script
// can wait there. A screenshot holds the script until its capture has reported.
class HostRunner {
  public:
    struct Settings {
        std::vector<ScriptCommand> script;
        bool hasScript = false;
        bool keepRunning = false;
        std::optional<double> seconds;
        std::optional<int> frames;
        // Real seconds one stretch of work off the main thread may hold game time (a clock that
        // does not follow real time only); after that game time runs on while the work goes on.
        double holdLimitSeconds = 60;
        // Real time in seconds for that limit; the steady clock when empty.
        std::function<double()> wallClock;
    };

    // Installs the log hook, the file write hook, the host bridge handler and the capture handler
    // (tracing into `trace` when it is given); the destructor removes them.
    HostRunner(HostPlatform& platform, Application& app, Settings settings, Trace* trace = nullptr);
    ~HostRunner();
    HostRunner(const HostRunner&) = delete;
    HostRunner& operator=(const HostRunner&) = delete;

    // launch(), frame() until the run ends, exitStatus().
    int run();
    // The application's launch; false when it failed.
    bool launch();
    // One frame; false when the run is over (quit, window closed, game ended, time up).
    bool frame();
    // 0 for a normal end; 1 (said on stderr in one line) when the game ended as a failure
    // (Director::endWithFailure) or a screenshot or dump did not get written.
    int exitStatus() const;

    // --- for the platform ---
    // A touch in design coordinates, passed to the Director's dispatcher (and the trace).
    void touch(EventDispatcher::TouchPhase phase, int id, Vec2 designPoint);
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return _background; }
    void requestQuit() { _quit = true; }

    double getHostTime() const { return _hostTime; }
    int getFrameCount() const { return _frames; }
    // Screenshots and dumps that failed so far.
    int getFailures() const { return _failures; }
    // Every command has run, the last wait has run out and no screenshot is pending.
    bool isScriptDone() const {
        return _next >= _settings.script.size() && !_waitingCapture && _hostTime + 1e-9 >= _waitUntil;
    }

  private:
    void runScript();
    void noteScene();
    double wallSeconds() const;
    void traceFromAnyThread(const char* ev, nlohmann::ordered_json fields);

    HostPlatform& _platform;
    Application& _app;
    Settings _settings;
    Trace* _trace;

    size_t _next = 0;
    double _waitUntil = 0;
    bool _waitingCapture = false;
    double _hostTime = 0;
    int _frames = 0;
    bool _background = false;
    bool _quit = false;
    int _failures = 0;
    std::optional<double> _holdStarted;  // real time the present hold of game time began
    bool _holdRanOut = false;
    const Scene* _lastScene = nullptr;
    std::vector<std::function<void()>> _failedCaptures;  // answered at the next frame
    std::thread::id _mainThread = std::this_thread::get_id();
    // False once the runner is gone: lines posted from workers are then dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace eng
