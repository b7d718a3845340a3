/*
 * Advances the game one tick at a time: queued completions run first, then schedules and actions,
 * then any scene change, and last the return of freed memory. replaceScene only records a request;
 * applyPendingScene carries it out near the end of the tick, and with a fade finishTransition
 * completes it in a later one. Worker threads meet this code at the posted queue and the
 * background work count, and waitForPostedWork wakes when work is posted or ends. The scene, fade
 * and clock fields have no lock, so they belong to the main thread.
 */
#include "engine/director/Director.h"

#include <algorithm>
#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontFace.h"

namespace eng {
namespace {

void giveFreedMemoryToTheSystem() {
#if defined(__GLIBC__)
    // Returns the free pages of every arena, those between blocks still in use included.
    malloc_trim(0);
#endif
}

}  // namespace

Director& Director::shared() {
    static Director* d = new Director();  // lives until the process ends
    return *d;
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy) {
    _designSize = {w, h};
}

// The first scene enters at once, without waiting for a tick; with a scene already running, the
// call becomes a deferred change without a fade.
void Director::runWithScene(Scene* scene) {
    if (_running) {
        replaceScene(scene);
        return;
    }
    if (!scene) return;
    _running = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

// A later request made before the change is applied overwrites both scene and fade, so the last
// one wins; null is ignored.
void Director::replaceScene(Scene* scene, float crossFadeSeconds) {
    if (!scene) return;
    _pending = scene;
    _pendingFade = crossFadeSeconds;
    _hasPending = true;
}

float Director::getTransitionProgress() const {
    if (!_outgoing || _fadeDuration <= 0) return 1.f;
    return static_cast<float>(std::min(1.0, _fadeElapsed / _fadeDuration));
}

void Director::mainLoop(double realElapsed) {
    if (!_animating) return;
    double dt = realElapsed;
    if (_skipNextDelta) {
        dt = _interval;
        _skipNextDelta = false;
    }
    tick(dt);
}

void Director::startAnimation() {
    if (!_animating) _skipNextDelta = true;
    _animating = true;
}

void Director::tick(double dt) {
    // 1. completions (an empty deque allocates, so one is made only when there is work)
    bool posted;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        posted = !_queue.empty();
    }
    if (posted) {
        std::deque<std::function<void()>> work;
        {
            // Swapped out so that the callbacks run without the lock: one that posts again puts
            // its work in the emptied queue, for the next tick, instead of deadlocking.
            std::lock_guard<std::mutex> lock(_queueMutex);
            work.swap(_queue);
        }
        for (auto& fn : work) fn();
    }

    // 2. schedules, then actions
    const float fdt = static_cast<float>(dt);
    _scheduler.update(fdt);
    _actions.update(fdt);

    // 3. scene change and cross-fade
    if (_outgoing) {
        _fadeElapsed += dt;
        // The tolerance absorbs rounding: thirty steps of 1/60 s may add up to slightly under a
        // 0.5 s fade, which would otherwise last one tick more.
        if (_fadeElapsed + 1e-6 >= _fadeDuration) finishTransition();
    }
    if (_hasPending) applyPendingScene();
    if (_freedMemoryToReturn && !_outgoing && !_hasPending) {
        _freedMemoryToReturn = false;
        ++_freedMemoryReturns;
        // Runs before the trim, so that what the handler frees can be given back too.
        if (_releaseHandler) _releaseHandler();
        giveFreedMemoryToTheSystem();
    }

    _totalTime += dt;
    ++_frames;
}

void Director::advance(double seconds) {
    const double step = _interval > 0 ? _interval : 1.0 / 30;
    double done = 0;
    // Whole steps only, so the time can overshoot: 0.04 s at 1/60 takes three ticks, or 0.05 s.
    // The 1e-9 keeps rounding from adding a tick.
    while (done + 1e-9 < seconds) {
        tick(step);
        done += step;
    }
}

void Director::applyPendingScene() {
    // The request is taken and cleared before any scene callback runs, so a replaceScene made
    // inside one stays pending for the next tick.
    RefPtr<Scene> incoming = std::move(_pending);
    _hasPending = false;
    float fade = _pendingFade;
    _events.cancelAllTouches();

    // A change asked for during a fade ends that fade first.
    if (_outgoing) finishTransition();

    RefPtr<Scene> old = _running;
    _running = incoming;
    if (old && fade > 0) {
        _outgoing = old;
        _fadeDuration = fade;
        _fadeElapsed = 0;
        old->onExitTransitionDidStart();
        incoming->onEnter();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::finishTransition() {
    RefPtr<Scene> old = std::move(_outgoing);
    _outgoing = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    if (_running) _running->onEnterTransitionDidFinish();
}

void Director::postToMainThread(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _queue.push_back(std::move(fn));
    }
    _queueChanged.notify_all();
}

void Director::beginBackgroundWork() {
    ++_backgroundWork;
}

void Director::endBackgroundWork() {
    {
        // Locked although the count is atomic: a decrement between a waiter's check and its sleep
        // would lose the wake-up. The test above zero keeps an end that arrives after reset() from
        // making the count negative.
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (_backgroundWork.load() > 0) --_backgroundWork;
    }
    _queueChanged.notify_all();
}

bool Director::waitForPostedWork(double maxSeconds) {
    std::unique_lock<std::mutex> lock(_queueMutex);
    _queueChanged.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                           [this] { return !_queue.empty() || _backgroundWork.load() <= 0; });
    return !_queue.empty();
}

void Director::addPurgeHandler(int order, std::function<void()> fn) {
    _purgeHandlers.emplace_back(order, std::move(fn));
    std::stable_sort(_purgeHandlers.begin(), _purgeHandlers.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void Director::purgeCachedData() {
    for (auto& [order, fn] : _purgeHandlers) fn();
    returnFreedMemory();
}

void Director::captureScreen(const std::string& path, CaptureDone done) {
    // The target is resolved here once: the renderer writes exactly this path, checks it and
    // reports it, so whoever records the answer finds the file again.
    const std::string target = FileUtils::shared().pathForWriting(path);
    if (target.empty()) {
        log("capture: \"%s\" is not a path that can be written; not written", path.c_str());
    } else if (_captureHandler) {
        _captureHandler(target, std::move(done));
        return;
    } else {
        log("capture: no renderer, \"%s\" not written", target.c_str());
    }
    // Failure is reported through the queue, so done is not called from inside this call; for a
    // refused path it gets an empty string.
    postToMainThread([done = std::move(done), target] {
        if (done) done(false, target);
    });
}

void Director::drawScene(Renderer& r) {
    Affine identity;
    if (_outgoing) _outgoing->visit(r, identity);
    if (_running) _running->visit(r, identity);
}

// Settings outlive a reset: design size, interval, view name, purge handlers and the release
// handler are not touched. Scenes exit before the managers are emptied, so their exit code still
// finds its timers and actions.
void Director::reset() {
    if (_outgoing) {
        _outgoing->onExit();
        _outgoing->cleanup();
        _outgoing = nullptr;
    }
    if (_running) {
        _running->onExit();
        _running->cleanup();
        _running = nullptr;
    }
    _pending = nullptr;
    _hasPending = false;
    _actions.removeAllActions();
    // Timers and listeners that belong to no scene node (fixed priority, custom, global) too.
    _scheduler.unscheduleAll();
    _events.removeAllListeners();
    {
        // Workers of the scenes just gone have been joined; the ends of their work that they
        // posted go with the queue.
        std::lock_guard<std::mutex> lock(_queueMutex);
        _queue.clear();
        _backgroundWork = 0;
    }
    _events.cancelAllTouches();
    _ended = false;
    _failure.clear();
    _freedMemoryToReturn = false;
    _freedMemoryReturns = 0;
    _animating = true;
    _skipNextDelta = false;
    _totalTime = 0;
    _frames = 0;
    _captureHandler = nullptr;
    FontFace::forgetMisses();
}

}  // namespace eng
