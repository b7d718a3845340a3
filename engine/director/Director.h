#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/director/Scheduler.h"
#include "engine/input/EventDispatcher.h"

namespace eng {

class Renderer;
class Scene;

// Drawing-context attributes a game asks for before its view is made.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// How the design resolution is fitted to the window: the whole design area shown, letter-boxed.
enum class ResolutionPolicy { ShowAll };

// The clock, the running scene and the engine-wide services (scheduler, actions, events).
//
// One tick, in this order: deliver completions posted from workers or earlier ticks (texture
// loads, captures, downloads); run scheduled callbacks, then actions, each in insertion order;
// apply a pending scene change and advance a cross-fade.
//
// Scene changes are deferred to the end of the tick, so a callback that asks for one still sees
// the old scene. During a cross-fade the running scene is the incoming one; the outgoing scene
// keeps running its actions until the fade ends, then exits. The incoming scene's
// onEnterTransitionDidFinish comes when the fade ends, or right after it enters without one.
class Director {
  public:
    static Director& shared();

    // --- view settings (recorded here; the backend reads them) ---
    void setGLContextAttrs(const GLContextAttrs& a) { _glAttrs = a; }
    const GLContextAttrs& getGLContextAttrs() const { return _glAttrs; }
    void setViewName(std::string name) { _viewName = std::move(name); }
    const std::string& getViewName() const { return _viewName; }
    bool hasView() const { return !_viewName.empty(); }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy p);
    Size getWinSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return {}; }
    void setAnimationInterval(double seconds) { _interval = seconds; }
    double getAnimationInterval() const { return _interval; }
    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }

    // --- scenes ---
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene, float crossFadeSeconds = 0);
    Scene* getRunningScene() const { return _running.get(); }
    // The running scene as one of the game's scene classes, or null when it is not one.
    template <class T>
    T* getRunningSceneAs() const {
        return dynamic_cast<T*>(_running.get());
    }
    Scene* getOutgoingScene() const { return _outgoing.get(); }
    // 0..1 through the current cross-fade; 1 when there is none.
    float getTransitionProgress() const;
    bool isInTransition() const { return _outgoing != nullptr; }
    // Length of the current cross-fade in seconds; 0 when there is none.
    float getTransitionDuration() const { return _outgoing ? _fadeDuration : 0.f; }

    // --- clock ---
    // The host's frame: real elapsed seconds; ignored while stopped, and the first frame after a
    // restart is charged one interval only, not the time spent in the background.
    void mainLoop(double realElapsed);
    // One frame of dt seconds of game time (tests and the headless runner call this directly).
    void tick(double dt);
    // Ticks until `seconds` of game time have passed, one interval at a time.
    void advance(double seconds);
    void stopAnimation() { _animating = false; }
    void startAnimation();
    bool isAnimating() const { return _animating; }
    double getTotalTime() const { return _totalTime; }
    uint64_t getTotalFrames() const { return _frames; }

    // Runs fn on the main thread at the start of a later tick. Safe from any thread.
    void postToMainThread(std::function<void()> fn);
    // Work that runs off the main thread for the game (a download) and posts its results here. A
    // host whose clock runs ahead of real time holds its clock while there is some, so that game
    // time does not run out before the work has moved on. Safe from any thread.
    void beginBackgroundWork();
    void endBackgroundWork();
    bool hasBackgroundWork() const { return _backgroundWork.load() > 0; }
    // Blocks until something is posted to the main thread, the background work has ended, or
    // maxSeconds of real time have passed; true when something is posted.
    bool waitForPostedWork(double maxSeconds);

    // --- caches and ending ---
    // Frames first, then textures: textures kept only by purged frames go too; live sprites keep
    // theirs.
    void purgeCachedData();
    // Caches register how they purge; lower order runs first (frames before textures).
    void addPurgeHandler(int order, std::function<void()> fn);
    // Gives the memory that a purge or a cache emptying freed back to the system: the allocator
    // otherwise keeps freed memory for reuse, and a playthrough's pictures would hold the process
    // at its peak for good. The purge and the caches' emptyings ask for it; it happens at the end
    // of the tick, or, while a scene change is pending or cross-fading, at the end of the tick
    // that has let the outgoing scene go (its pictures are freed only then). Several requests
    // before that are one.
    void returnFreedMemory() { _freedMemoryToReturn = true; }
    // Called just before freed memory is given back: the drawing backend lets go of what it made
    // for itself and can make again cheaply (its glyph atlas, programs and buffers not in use), so
    // that what it keeps follows the caches. Set by the backend while it lives; none by default.
    void setReleaseHandler(std::function<void()> fn) { _releaseHandler = std::move(fn); }
    // How often freed memory was given back (tests).
    uint64_t getFreedMemoryReturns() const { return _freedMemoryReturns; }
    void end() { _ended = true; }
    // Ends the run as a failure: the host then exits with a non-zero status and says `reason`.
    void endWithFailure(std::string reason) {
        _ended = true;
        _failure = std::move(reason);
    }
    bool isEnded() const { return _ended; }
    // Why the run ended as a failure; empty for a normal end.
    const std::string& getFailure() const { return _failure; }

    // --- screen capture ---
    // Renders the next frame into a PNG at path, then calls done(ok, path) on the main thread. A
    // relative path is taken inside the writable folder; the handler is given, and done reports,
    // the resolved absolute path. Without a renderer the request fails; it never reports success
    // without the file.
    using CaptureDone = std::function<void(bool ok, const std::string& path)>;
    void captureScreen(const std::string& path, CaptureDone done);
    using CaptureHandler = std::function<void(const std::string& path, CaptureDone done)>;
    void setCaptureHandler(CaptureHandler h) { _captureHandler = std::move(h); }

    // --- drawing ---
    // Visits the outgoing (during a fade) and the running scene into the renderer.
    void drawScene(Renderer& r);

    Scheduler& getScheduler() { return _scheduler; }
    ActionManager& getActionManager() { return _actions; }
    EventDispatcher& getEventDispatcher() { return _events; }

    // Ends every scene, clears actions, schedules, listeners and queued work: a fresh engine
    // (tests call this between cases).
    void reset();

  private:
    Director() = default;
    void applyPendingScene();
    void finishTransition();

    GLContextAttrs _glAttrs;
    std::string _viewName;
    Size _designSize{1280, 720};
    double _interval = 1.0 / 60;
    bool _displayStats = false;

    RefPtr<Scene> _running;
    RefPtr<Scene> _outgoing;
    RefPtr<Scene> _pending;
    float _pendingFade = 0;
    bool _hasPending = false;
    float _fadeDuration = 0;
    double _fadeElapsed = 0;

    bool _animating = true;
    bool _skipNextDelta = false;
    bool _ended = false;
    std::string _failure;
    double _totalTime = 0;
    uint64_t _frames = 0;

    std::mutex _queueMutex;
    std::condition_variable _queueChanged;
    std::deque<std::function<void()>> _queue;
    std::atomic<int> _backgroundWork{0};

    CaptureHandler _captureHandler;
    std::vector<std::pair<int, std::function<void()>>> _purgeHandlers;
    std::function<void()> _releaseHandler;
    bool _freedMemoryToReturn = false;
    uint64_t _freedMemoryReturns = 0;

    Scheduler _scheduler;
    ActionManager _actions;
    EventDispatcher _events;
};

}  // namespace eng
