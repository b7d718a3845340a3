#include "engine/backend/HostRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/backend/SceneDump.h"
#include "engine/backend/Trace.h"
#include "engine/base/Log.h"
#include "engine/director/Application.h"
#include "engine/files/FileUtils.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

std::string operatorPath(const std::string& file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    return ec ? file : absolute.string();
}

using Fields = Trace::Fields;
using Phase = EventDispatcher::TouchPhase;

constexpr double kTimeEpsilon = 1e-9;
// Real time a frame waits at most for background work to post.
constexpr double kBackgroundWaitSeconds = 0.05;

double tidy(double v) {
    return std::round(v * 1e4) / 1e4;
}

}  // namespace

HostRunner::HostRunner(HostPlatform& platform, Application& app, Settings settings, Trace* trace)
    : _platform(platform), _app(app), _settings(std::move(settings)), _trace(trace) {
    // Nothing waits for the end of an open-ended run: it shows the game at the window's pace.
    _platform.paceToRealTime(!_settings.hasScript && !_settings.seconds && !_settings.frames);
    if (_trace) {
        setLogHook([this](std::string_view line) { traceFromAnyThread("log", Fields{{"line", line}}); });
        FileUtils::shared().setWriteHook([this](const std::string& path) {
            traceFromAnyThread("write", Fields{{"path", path}});
        });
    }
    // The desktop has no share sheet or store page: a host call only leaves a line.
    HostBridge::shared().setHandler([this](std::string_view name) {
        if (_trace) _trace->event("host", Fields{{"call", name}});
        log("host: \"%.*s\" called (nothing to do on the desktop)", static_cast<int>(name.size()),
            name.data());
    });
    Director::shared().setCaptureHandler([this](const std::string& path, Director::CaptureDone done) {
        auto report = [this, done = std::move(done)](bool ok, const std::string& p) {
            if (_trace) _trace->event("capture", Fields{{"path", p}, {"ok", ok}});
            if (done) done(ok, p);
        };
        // Failures are answered by the runner at its next frame: the Director's own queue stands
        // still in the background, and a screenshot there would wait for ever.
        if (!Director::shared().isAnimating()) {
            log("capture: nothing is drawn in the background, \"%s\" not written", path.c_str());
            _failedCaptures.push_back([report, path] { report(false, path); });
            return;
        }
        if (_platform.capture(path, report)) return;
        log("capture: no renderer, \"%s\" not written", path.c_str());
        _failedCaptures.push_back([report, path] { report(false, path); });
    });
}

void HostRunner::traceFromAnyThread(const char* ev, Fields fields) {
    if (std::this_thread::get_id() == _mainThread) {
        _trace->event(ev, fields);
        return;
    }
    // Workers (downloads) log too: their lines join the trace on the main thread, in the order
    // and at the game time they are delivered, so that the file is written from one thread only.
    Director::shared().postToMainThread([alive = _alive, trace = _trace, ev, fields = std::move(fields)] {
        if (*alive) trace->event(ev, fields);
    });
}

HostRunner::~HostRunner() {
    *_alive = false;
    if (_trace) {
        setLogHook(nullptr);
        FileUtils::shared().setWriteHook(nullptr);
    }
    HostBridge::shared().setHandler({});
    Director::shared().setCaptureHandler(nullptr);
}

int HostRunner::run() {
    if (!launch()) return 1;
    while (frame()) {
    }
    return exitStatus();
}

int HostRunner::exitStatus() const {
    if (const std::string& why = Director::shared().getFailure(); !why.empty()) {
        std::fprintf(stderr, "zefina: %s\n", why.c_str());
        return 1;
    }
    if (_failures > 0) {
        std::fprintf(stderr, "zefina: %d screenshot(s) or dump(s) were not written\n", _failures);
        return 1;
    }
    return 0;
}

bool HostRunner::launch() {
    if (!_app.applicationDidFinishLaunching()) {
        logProblem("host: the application did not start");
        return false;
    }
    noteScene();
    return true;
}

bool HostRunner::frame() {
    Director& d = Director::shared();
    if (_settings.seconds && _hostTime + kTimeEpsilon >= *_settings.seconds) return false;
    if (_settings.frames && _frames >= *_settings.frames) return false;
    _platform.pollEvents(*this);
    if (!_failedCaptures.empty()) {
        auto answers = std::move(_failedCaptures);
        _failedCaptures.clear();
        for (auto& answer : answers) answer();
    }
    runScript();
    if (_quit) return false;
    const bool timed = _settings.seconds || _settings.frames;
    if (isScriptDone() && _settings.hasScript && !_settings.keepRunning && !timed) return false;

    const double interval = d.getAnimationInterval() > 0 ? d.getAnimationInterval() : 1.0 / 30;
    // The first frame is drawn at once: a paced platform would first wait a whole interval.
    double dt = _frames == 0 ? interval : _platform.frameDelta(interval);
    if (!_platform.followsRealTime() && d.hasBackgroundWork()) {
        // Frames here take no real time, so a download would see all of a script's waits run out
        // before its first byte: while such work is under way, frames charge no game time and each
        // waits until the work has posted something (or a moment has passed), for a while.
        const double now = wallSeconds();
        if (!_holdStarted) _holdStarted = now;
        if (now - *_holdStarted < _settings.holdLimitSeconds) {
            d.waitForPostedWork(kBackgroundWaitSeconds);
            dt = 0;
        } else if (!_holdRanOut) {
            _holdRanOut = true;
            logProblem("host: work off the main thread has held game time for %.0f s; game time runs on",
                _settings.holdLimitSeconds);
        }
    } else {
        _holdStarted.reset();
        _holdRanOut = false;
    }
    d.mainLoop(dt);
    _hostTime += dt;
    ++_frames;
    noteScene();
    if (d.isAnimating()) _platform.drawFrame();
    if (d.isEnded()) return false;
    return !_quit;
}

double HostRunner::wallSeconds() const {
    if (_settings.wallClock) return _settings.wallClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void HostRunner::runScript() {
    auto& script = _settings.script;
    while (_next < script.size() && !_waitingCapture && !_quit) {
        if (_hostTime + kTimeEpsilon < _waitUntil) return;
        const ScriptCommand& c = script[_next++];
        using Kind = ScriptCommand::Kind;
        switch (c.kind) {
            case Kind::Wait:
                _waitUntil = _hostTime + c.seconds;
                break;
            case Kind::Tap:
                touch(Phase::Began, 0, c.point);
                touch(Phase::Ended, 0, c.point);
                break;
            case Kind::Down:
                touch(Phase::Began, 0, c.point);
                break;
            case Kind::Move:
                touch(Phase::Moved, 0, c.point);
                break;
            case Kind::Up:
                touch(Phase::Ended, 0, c.point);
                break;
            case Kind::Background:
                enterBackground();
                break;
            case Kind::Foreground:
                enterForeground();
                break;
            case Kind::Screenshot:
                _waitingCapture = true;
                // The operator's own file: a relative name is taken from the current folder, as
                // for "dump", not from the game's writable folder.
                Director::shared().captureScreen(operatorPath(c.file), [this](bool ok, const std::string& path) {
                    _waitingCapture = false;
                    if (!ok) ++_failures;
                });
                break;
            case Kind::Dump:
                if (dumpRunningScene(c.file))
                    log("dump: scene written to \"%s\"", c.file.c_str());
                else
                    ++_failures;
                break;
            case Kind::Quit:
                _quit = true;
                break;
        }
    }
}

void HostRunner::touch(Phase phase, int id, Vec2 p) {
    if (_trace)
        _trace->event("touch", Fields{{"phase", EventDispatcher::touchPhaseName(phase)},
                                      {"id", id},
                                      {"x", tidy(p.x)},
                                      {"y", tidy(p.y)}});
    Director::shared().getEventDispatcher().dispatchTouch(phase, id, p);
}

void HostRunner::enterBackground() {
    if (_background) return;
    _background = true;
    log("host: entering the background");
    _app.applicationDidEnterBackground();
    Director::shared().stopAnimation();
}

void HostRunner::enterForeground() {
    if (!_background) return;
    _background = false;
    log("host: coming back to the foreground");
    Director::shared().startAnimation();
    _app.applicationWillEnterForeground();
}

void HostRunner::noteScene() {
    Director& d = Director::shared();
    const Scene* s = d.getRunningScene();
    if (s == _lastScene) return;
    _lastScene = s;
    if (!s || !_trace) return;
    bool fading = d.isInTransition();
    _trace->event("scene", Fields{{"class", nodeClassName(*s)},
                                  {"transition", fading ? "crossfade" : "none"},
                                  {"seconds", fading ? tidy(d.getTransitionDuration()) : 0.0}});
}

}  // namespace eng
