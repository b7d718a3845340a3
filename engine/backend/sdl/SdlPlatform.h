#pragma once

#include <memory>
#include <string>

#include "engine/backend/HostRunner.h"

namespace eng {

class GlRenderer;

// The SDL2 window (or the offscreen surface) with its OpenGL ES 2.0 context and the renderer.
//
// The drawing context is made with the Director's GLContextAttrs. The design area (the
// Director's design size) is shown whole in the window, centred, with black bars where the
// window's shape differs (letter-box). Offscreen, the surface is exactly the design size.
// Captures are rendered at the design size, whatever the window's size.
//
// A window keeps to the frame interval of real time, sleeping until each frame is due; so does an
// offscreen surface told to pace itself (a run without a script or a limit), while otherwise it
// runs as fast as it can. A frame that would show the same picture as the last one is not drawn,
// and one that changes a little is drawn only where it changed (GlRenderer::presentFrame): the
// offscreen surface keeps its pixels, and a window does when it can be shown by copying the drawn
// rectangles from its back buffer (GLX_MESA_copy_sub_buffer, as Mesa's software GL on X11 has);
// other windows get whole frames, swapped.
//
// One at a time in a process: the engine's textures and programs hold its GL names, which it
// takes back from them when it goes.
class SdlPlatform : public HostPlatform {
  public:
    enum class Kind { Window, Offscreen };

    // Null, with the reason in `error`, when SDL, the window or the GL context cannot be made, or
    // while another SdlPlatform lives. Offscreen uses SDL's "offscreen" video driver (EGL without
    // a display).
    static std::unique_ptr<SdlPlatform> create(Kind kind, std::string& error);
    ~SdlPlatform() override;

    Kind getKind() const;
    GlRenderer& getRenderer();
    // Takes the window title from the Director's view name and sizes for its design size (the
    // application sets both while it launches).
    void applyViewSettings();

    // Makes Director::captureScreen render through this platform (done when it is made; again
    // after Director::reset, which forgets it). A HostRunner installs its own, which comes here too.
    void installCaptureHandler();

    // Whether a display is there to open windows on (an X11 or Wayland session).
    static bool hasDisplay();

    // --- HostPlatform ---
    void pollEvents(HostRunner& runner) override;
    double frameDelta(double interval) override;
    bool followsRealTime() const override;
    void paceToRealTime(bool on) override;
    void drawFrame() override;
    bool capture(const std::string& path, Director::CaptureDone done) override;

    struct Impl;

  private:
    explicit SdlPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace eng
