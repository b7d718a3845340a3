#include "engine/backend/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/backend/Letterbox.h"
#include "engine/backend/sdl/Gl.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace eng {

using Phase = EventDispatcher::TouchPhase;

namespace {

// Copying a rectangle of a window's back buffer to the window, which leaves the back buffer as it
// was (GLX_MESA_copy_sub_buffer, which Mesa's software GL on X11 has): a window presented this way
// keeps its picture from frame to frame, so only what changed is drawn and only that is copied.
// Taken from the GLX library SDL loaded, when the window's context is a GLX one; the window is
// then presented only this way (a swap would leave the back buffer undefined).
struct SubBufferCopy {
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    void* display = nullptr;
    unsigned long drawable = 0;
    CopySubBuffer copy = nullptr;

    static SubBufferCopy find() {
        SubBufferCopy out;
        void* lib = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) lib = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) return out;
        auto currentContext = reinterpret_cast<void* (*)()>(dlsym(lib, "glXGetCurrentContext"));
        auto currentDisplay = reinterpret_cast<void* (*)()>(dlsym(lib, "glXGetCurrentDisplay"));
        auto currentDrawable = reinterpret_cast<unsigned long (*)()>(dlsym(lib, "glXGetCurrentDrawable"));
        auto extensions = reinterpret_cast<const char* (*)(void*, int)>(dlsym(lib, "glXQueryExtensionsString"));
        auto procAddress = reinterpret_cast<void* (*)(const unsigned char*)>(dlsym(lib, "glXGetProcAddressARB"));
        dlclose(lib);  // SDL holds it loaded
        // An EGL context (Wayland, or SDL told to use EGL) leaves no GLX context current.
        if (!currentContext || !currentDisplay || !currentDrawable || !extensions || !procAddress ||
            !currentContext())
            return out;
        void* display = currentDisplay();
        const char* list = display ? extensions(display, 0) : nullptr;
        if (!list || !std::strstr(list, "GLX_MESA_copy_sub_buffer")) return out;
        out.copy = reinterpret_cast<CopySubBuffer>(
            procAddress(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
        out.display = display;
        out.drawable = currentDrawable();
        if (!out.drawable) out.copy = nullptr;
        return out;
    }
};

}  // namespace

struct SdlPlatform::Impl {
    Kind kind = Kind::Window;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlRenderer renderer;
    // How a window shows a frame: copying what was drawn, or (without that) a swap of whole frames.
    SubBufferCopy subBuffer;

    // Frame pacing and the statistics' rate. A paced host sleeps until each frame is due (never
    // spinning); the due times run on a fixed schedule, so that the rate holds on average.
    bool paced = false;  // offscreen only; a window always is
    std::chrono::steady_clock::time_point due;
    // Frames handed to drawFrame, and the real time from the first to the last (for the closing
    // line of the log).
    uint64_t framesShown = 0;
    std::chrono::steady_clock::time_point firstShown, lastShown;
    uint64_t lastFrame = 0;
    uint64_t lastDraw = 0;
    double fps = 0;
    double fpsAccum = 0;
    int fpsFrames = 0;

    // Input: the mouse is finger 0; touch-screen fingers get 1, 2, ... while they are down.
    bool mouseDown = false;
    std::vector<SDL_FingerID> fingers;

    struct PendingCapture {
        std::string path;
        Director::CaptureDone done;
    };
    std::vector<PendingCapture> captures;
    GLuint captureFbo = 0, captureTexture = 0, captureStencil = 0;
    int captureW = 0, captureH = 0;

    ~Impl() {
        if (context) {
            if (captureFbo) glDeleteFramebuffers(1, &captureFbo);
            if (captureTexture) glDeleteTextures(1, &captureTexture);
            if (captureStencil) glDeleteRenderbuffers(1, &captureStencil);
        }
    }

    // The design area's place in the drawable, in pixels, origin bottom-left.
    Rect viewport(int fbW, int fbH) const {
        return letterboxViewport(fbW, fbH, Director::shared().getWinSize());
    }

    void drawableSize(int& w, int& h) const {
        SDL_GL_GetDrawableSize(window, &w, &h);
        if (w <= 0 || h <= 0) SDL_GetWindowSize(window, &w, &h);
    }

    // A point of the window (SDL's points, y down) in design coordinates (y up). False when it
    // is on the black bars.
    bool toDesign(float wx, float wy, Vec2& out) const {
        int winW = 0, winH = 0, fbW = 0, fbH = 0;
        SDL_GetWindowSize(window, &winW, &winH);
        drawableSize(fbW, fbH);
        return windowToDesign({wx, wy}, Size(float(winW), float(winH)), Size(float(fbW), float(fbH)),
                              Director::shared().getWinSize(), out);
    }

    int fingerIndex(SDL_FingerID id, bool add) {
        for (size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i] == id) return static_cast<int>(i) + 1;
        if (!add) return -1;
        for (size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i] == -1) {
                fingers[i] = id;
                return static_cast<int>(i) + 1;
            }
        fingers.push_back(id);
        return static_cast<int>(fingers.size());
    }

    void serveCaptures() {
        if (captures.empty()) return;
        Size design = Director::shared().getWinSize();
        int w = static_cast<int>(design.width), h = static_cast<int>(design.height);
        if (!captureFbo || captureW != w || captureH != h) {
            if (!captureFbo) glGenFramebuffers(1, &captureFbo);
            if (!captureTexture) glGenTextures(1, &captureTexture);
            glBindTexture(GL_TEXTURE_2D, captureTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, captureFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, captureTexture, 0);
            // A stencil buffer as the screen has, which text effects draw with.
            if (!captureStencil) glGenRenderbuffers(1, &captureStencil);
            glBindRenderbuffer(GL_RENDERBUFFER, captureStencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, captureStencil);
            // A GL that takes no stencil beside a colour texture captures without it.
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            captureW = w;
            captureH = h;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, captureFbo);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        std::vector<uint8_t> pixels;
        if (complete) {
            renderer.renderFrame(captureFbo, w, h, Rect(0, 0, float(w), float(h)));
            pixels.resize(size_t(w) * size_t(h) * 4);
            glBindFramebuffer(GL_FRAMEBUFFER, captureFbo);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // The screen is opaque; what blending left in alpha means nothing there.
            for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        } else {
            log("capture: the capture buffer is not usable on this GL");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        auto taken = std::move(captures);
        captures.clear();
        for (auto& c : taken) {
            bool ok = false;
            if (complete) {
                Image img(w, h, pixels);
                img.flipVertically();  // GL reads the bottom row first
                struct stat st {};
                ok = img.saveToPng(c.path) && ::stat(c.path.c_str(), &st) == 0 && st.st_size > 0;
            }
            if (!ok) log("capture: \"%s\" not written", c.path.c_str());
            Director::shared().postToMainThread([done = std::move(c.done), path = c.path, ok] {
                if (done) done(ok, path);
            });
        }
    }
};

namespace {
// Surfaces open in this process: at most one, since textures and programs keep one GL context's names.
int g_openSurfaces = 0;
}  // namespace

SdlPlatform::SdlPlatform(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {
    ++g_openSurfaces;
}

SdlPlatform::~SdlPlatform() {
    --g_openSurfaces;
    if (_impl->framesShown > 1) {
        const double seconds = std::chrono::duration<double>(_impl->lastShown - _impl->firstShown).count();
        const GlRenderer& r = _impl->renderer;
        const double share =
            r.getPresentedPixels() ? 100.0 * double(r.getDrawnPixels()) / double(r.getPresentedPixels()) : 0.0;
        log("video: %llu frames in %.1f s of real time (%.1f a second), %llu drawn (%.1f %% of their pixels), "
            "%llu unchanged and not drawn",
            static_cast<unsigned long long>(_impl->framesShown), seconds,
            seconds > 0 ? double(_impl->framesShown - 1) / seconds : 0.0,
            static_cast<unsigned long long>(r.getPresentedFrames()), share,
            static_cast<unsigned long long>(r.getSkippedFrames()));
    }
    // Captures still waiting are answered: never as written.
    for (auto& c : _impl->captures)
        Director::shared().postToMainThread([done = std::move(c.done), path = c.path] {
            if (done) done(false, path);
        });
    _impl->captures.clear();
    Director::shared().setCaptureHandler(nullptr);
    SDL_GLContext ctx = _impl->context;
    SDL_Window* win = _impl->window;
    _impl.reset();  // GL objects go while the context is still current
    if (ctx) SDL_GL_DeleteContext(ctx);
    if (win) SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlPlatform::hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

std::unique_ptr<SdlPlatform> SdlPlatform::create(Kind kind, std::string& error) {
    if (g_openSurfaces > 0) {
        // A second context would take the engine's textures for its own and draw the wrong ones.
        error = "a drawing surface is already open in this process";
        return nullptr;
    }
    // Mesa's software rasteriser wakes a thread per core at every flush of a frame. A frame here
    // draws a few percent of the screen at most times, and waking them costs more than drawing it
    // (a small scissored clear and copy to the window: 0.15 ms of CPU drawn in the calling thread,
    // 0.6 ms with fifteen threads), so it draws in the calling thread unless the environment says
    // otherwise. Other drivers do not read this.
    setenv("LP_NUM_THREADS", "0", 0);
    // A window is one on a display: SDL would otherwise fall back to drivers that show nothing.
    // SDL_VIDEODRIVER in the environment still has the last word.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, kind == Kind::Offscreen ? "offscreen" : "x11,wayland");
    // The game owns the screen: no screensaver, and a minimised window stays minimised.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    auto fail = [&](const std::string& what) -> std::unique_ptr<SdlPlatform> {
        error = what + ": " + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    };

    const GLContextAttrs& a = Director::shared().getGLContextAttrs();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Size design = Director::shared().getWinSize();
    int w = static_cast<int>(design.width), h = static_cast<int>(design.height);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (kind == Kind::Window) {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < w || usable.h < h)) {
            float s = std::min(usable.w * 0.9f / w, usable.h * 0.9f / h);
            w = static_cast<int>(w * s);
            h = static_cast<int>(h * s);
        }
    }
    const std::string& name = Director::shared().getViewName();
    SDL_Window* win = SDL_CreateWindow(name.empty() ? "zefina" : name.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) return fail("cannot open a window");
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        SDL_DestroyWindow(win);
        return fail("no OpenGL ES 2.0 context");
    }
    SDL_GL_MakeCurrent(win, ctx);
    if (kind == Kind::Window) SDL_GL_SetSwapInterval(1);

    auto impl = std::make_unique<Impl>();
    impl->kind = kind;
    impl->window = win;
    impl->context = ctx;
    // An offscreen surface is never swapped and keeps its pixels; a window does when it can be
    // shown by copying from its back buffer. Elsewhere every frame drawn is drawn whole.
    if (kind == Kind::Window) impl->subBuffer = SubBufferCopy::find();
    impl->renderer.setRedrawChangedRegionOnly(kind == Kind::Offscreen || impl->subBuffer.copy);
    std::unique_ptr<SdlPlatform> p(new SdlPlatform(std::move(impl)));
    std::string why;
    if (!p->_impl->renderer.init(why)) {
        error = "the renderer cannot start: " + why;
        return nullptr;
    }
    // What the surface got, which may be more than was asked for.
    int bits[6] = {};
    const SDL_GLattr kinds[6] = {SDL_GL_RED_SIZE,   SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE,
                                 SDL_GL_ALPHA_SIZE, SDL_GL_DEPTH_SIZE, SDL_GL_STENCIL_SIZE};
    for (int i = 0; i < 6; ++i) SDL_GL_GetAttribute(kinds[i], &bits[i]);
    log("video: %s (%s), %s (%s), RGBA %d%d%d%d, depth %d, stencil %d, %s",
        kind == Kind::Window ? "window" : "offscreen", SDL_GetCurrentVideoDriver(),
        reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)), bits[0], bits[1], bits[2], bits[3], bits[4],
        bits[5],
        kind == Kind::Offscreen    ? "changed regions drawn"
        : p->_impl->subBuffer.copy ? "changed regions drawn and copied to the window"
                                   : "whole frames swapped");
    p->installCaptureHandler();
    p->_impl->lastFrame = SDL_GetPerformanceCounter();
    return p;
}

void SdlPlatform::installCaptureHandler() {
    Director::shared().setCaptureHandler(
        [this](const std::string& path, Director::CaptureDone done) { capture(path, std::move(done)); });
}

SdlPlatform::Kind SdlPlatform::getKind() const {
    return _impl->kind;
}

GlRenderer& SdlPlatform::getRenderer() {
    return _impl->renderer;
}

void SdlPlatform::applyViewSettings() {
    const std::string& name = Director::shared().getViewName();
    if (!name.empty()) SDL_SetWindowTitle(_impl->window, name.c_str());
    if (_impl->kind == Kind::Offscreen) {
        Size d = Director::shared().getWinSize();
        SDL_SetWindowSize(_impl->window, static_cast<int>(d.width), static_cast<int>(d.height));
    }
}

void SdlPlatform::pollEvents(HostRunner& runner) {
    Impl& m = *_impl;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                runner.requestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) runner.enterBackground();
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) runner.enterForeground();
                // What the window showed may be gone: the next frame is drawn whatever it shows.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    m.renderer.invalidate();
                break;
            case SDL_KEYDOWN:
                // F3 shows or hides the frame statistics.
                if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
                    Director::shared().setDisplayStats(!Director::shared().isDisplayStats());
                break;
            case SDL_MOUSEBUTTONDOWN: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Vec2 p;
                if (m.toDesign(float(e.button.x), float(e.button.y), p)) {
                    m.mouseDown = true;
                    runner.touch(Phase::Began, 0, p);
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID || !m.mouseDown) break;
                Vec2 p;
                m.toDesign(float(e.motion.x), float(e.motion.y), p);
                runner.touch(Phase::Moved, 0, p);
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m.mouseDown)
                    break;
                Vec2 p;
                m.toDesign(float(e.button.x), float(e.button.y), p);
                m.mouseDown = false;
                runner.touch(Phase::Ended, 0, p);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int winW = 0, winH = 0;
                SDL_GetWindowSize(m.window, &winW, &winH);
                Vec2 p;
                bool inside = m.toDesign(e.tfinger.x * winW, e.tfinger.y * winH, p);
                if (e.type == SDL_FINGERDOWN) {
                    if (inside) runner.touch(Phase::Began, m.fingerIndex(e.tfinger.fingerId, true), p);
                    break;
                }
                int id = m.fingerIndex(e.tfinger.fingerId, false);
                if (id < 0) break;
                if (e.type == SDL_FINGERMOTION) {
                    runner.touch(Phase::Moved, id, p);
                } else {
                    runner.touch(Phase::Ended, id, p);
                    m.fingers[size_t(id - 1)] = -1;
                }
                break;
            }
            default:
                break;
        }
    }
}

bool SdlPlatform::followsRealTime() const {
    return _impl->kind != Kind::Offscreen || _impl->paced;
}

void SdlPlatform::paceToRealTime(bool on) {
    _impl->paced = on;
}

double SdlPlatform::frameDelta(double interval) {
    Impl& m = *_impl;
    if (!followsRealTime()) return interval;
    using Clock = std::chrono::steady_clock;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    const Clock::time_point now = Clock::now();
    if (m.due == Clock::time_point() || now > m.due + step) {
        // The first frame, or one held up by the system (a dragged window): the schedule starts
        // again from now instead of rushing to catch up.
        m.due = now + step;
    }
    std::this_thread::sleep_until(m.due);
    m.due += step;
    const uint64_t counter = SDL_GetPerformanceCounter();
    const double elapsed = double(counter - m.lastFrame) / double(SDL_GetPerformanceFrequency());
    m.lastFrame = counter;
    // Nor is such a frame made up for in one jump of game time.
    return std::min(elapsed, 0.25);
}

void SdlPlatform::drawFrame() {
    Impl& m = *_impl;
    m.lastShown = std::chrono::steady_clock::now();
    if (m.framesShown++ == 0) m.firstShown = m.lastShown;
    m.serveCaptures();

    double dt = Director::shared().getAnimationInterval();
    if (m.kind == Kind::Window) {
        uint64_t now = SDL_GetPerformanceCounter();
        if (m.lastDraw) dt = double(now - m.lastDraw) / double(SDL_GetPerformanceFrequency());
        m.lastDraw = now;
    }
    m.fpsAccum += dt;
    ++m.fpsFrames;
    if (m.fpsAccum >= 0.5) {
        m.fps = m.fpsFrames / m.fpsAccum;
        m.fpsAccum = 0;
        m.fpsFrames = 0;
    }

    int fbW = 0, fbH = 0;
    m.drawableSize(fbW, fbH);
    // A frame that would show what the screen shows already is not drawn, nor handed over.
    if (!m.renderer.presentFrame(0, fbW, fbH, m.viewport(fbW, fbH),
                                 Director::shared().isDisplayStats() ? m.fps : -1))
        return;
    if (m.subBuffer.copy) {
        // Only what was drawn goes to the window; each copy flushes what was drawn before it.
        for (const GlRenderer::PixelRect& r : m.renderer.getDrawnRegion())
            m.subBuffer.copy(m.subBuffer.display, m.subBuffer.drawable, r.x, r.y, r.width, r.height);
        return;
    }
    SDL_GL_SwapWindow(m.window);
    // An offscreen surface has no buffers to swap, so nothing hands the frame's commands over and
    // nothing holds the loop back: without this the driver queues every frame's vertex data and
    // memory grows without end. Finishing keeps one frame in flight, as a swap would.
    if (m.kind == Kind::Offscreen) glFinish();
}

bool SdlPlatform::capture(const std::string& path, Director::CaptureDone done) {
    _impl->captures.push_back({path, std::move(done)});
    return true;
}

}  // namespace eng
