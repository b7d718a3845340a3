#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace eng {

class GLProgram;
class TextPainter;
class Texture2D;
struct BlendFunc;

// The OpenGL ES 2 renderer. Needs a current GL context for its whole life (the platform that made
// the context owns it); one at a time in a process, since the engine's textures and programs keep
// its handles.
//
// Everything is drawn as textured quads in design coordinates, transformed on the CPU and batched:
// consecutive quads with the same texture, program and blending go out in one draw call.
// Colours reach the shaders already multiplied by the node's displayed opacity, and for
// premultiplied blending (render targets, premultiplied pictures) premultiplied as well.
//
// A frame for the screen (presentFrame) is first walked without drawing: what it would send (every
// quad with its picture, program, blending, colour and scissor, the clips and targets, the surface's
// size) is written down and compared with the last frame that was drawn. When nothing differs the
// screen already shows it and the frame is not drawn at all: a still screen costs a walk of the
// scene, not a redraw.
//
// When the surface keeps its pixels from one frame to the next (setRedrawChangedRegionOnly), only
// what changed is drawn again: the quads of the two frames are matched in drawing order, and the
// pixels of every quad without a match, in either frame (moved, faded, retextured, added, removed,
// or drawn in another order over its neighbours), are drawn anew, whole frame under a scissor, into
// a few rectangles. Every other pixel is covered by the same quads in the same order in both frames,
// so it already shows the new frame. A frame drawn through buffers of its own (a cross-fade, a grid
// effect), a new surface size or anything changed behind the renderer's back (invalidate,
// noteContentChanged, a new program) is drawn whole.
class GlRenderer : public Renderer {
  public:
    struct Stats {
        int drawCalls = 0;
        int quads = 0;
        // Share of the surface's pixels drawn (1 for a whole frame).
        float drawnShare = 1;
    };
    // A rectangle of framebuffer pixels, origin bottom-left.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };

    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the default programs and buffers; false, with the reason, when GL refuses.
    bool init(std::string& error);

    // Draws the Director's scenes (the outgoing one under the incoming one during a cross-fade)
    // into framebuffer `fbo` of fbWidth x fbHeight pixels, the design area fitted into `viewport`
    // (pixels, origin bottom-left); the rest is cleared to black.
    // With statsFps >= 0 the frame statistics (that rate, and the draw calls, quads and share of
    // the surface drawn of the last frame drawn before the rate last changed) are drawn over it in
    // the bottom-left corner.
    void renderFrame(uint32_t fbo, int fbWidth, int fbHeight, const Rect& viewport, double statsFps = -1);
    // The same for the screen, drawn only when it would differ from the last frame drawn there,
    // and then only where it differs when the surface keeps its pixels (see above); true when
    // something was drawn, which getDrawnRegion tells. With skipping off, always drawn whole.
    bool presentFrame(uint32_t fbo, int fbWidth, int fbHeight, const Rect& viewport, double statsFps = -1);
    void setSkipUnchangedFrames(bool on);
    bool isSkippingUnchangedFrames() const;
    // Whether the surface presentFrame draws into keeps its pixels between frames (an offscreen
    // surface, a window presented by copying from its back buffer), so that a frame may draw only
    // where it changed. Off by default: every frame drawn is drawn whole.
    void setRedrawChangedRegionOnly(bool on);
    bool isRedrawingChangedRegionOnly() const;
    // The rectangles the last frame drawn by presentFrame drew (at most a few, not overlapping).
    const std::vector<PixelRect>& getDrawnRegion() const;
    // Pixels drawn by presentFrame so far, and the pixels of the surfaces of the frames drawn.
    uint64_t getDrawnPixels() const;
    uint64_t getPresentedPixels() const;
    // The screen lost what it showed (a window uncovered or resized): the next frame is drawn.
    void invalidate();
    // Something this renderer draws from changed behind its back in a way it cannot place (a glyph
    // atlas made again): the next frame is drawn whole.
    void noteContentChanged();
    // Lets go of what it made for itself and makes again cheaply when next needed: the glyph
    // atlas starts again at its first size, the engine's programs the last frame did not draw
    // with are deleted (and built again when drawn; prepared ones stay), the cross-fade's and the grid's buffers and
    // particle pictures nothing else holds go. The next frame is drawn whole. Called when the
    // engine gives freed memory back (a purge, a cache emptying), at the end of a tick.
    void releaseUnused();
    // Engine programs holding a GL program of ours now (tests).
    size_t getLivePrograms() const;
    // The pixels of GL texture `texture` changed (drawn into as a render target): what shows it is
    // drawn again.
    void noteTextureChanged(uint32_t texture);
    // True while presentFrame walks a frame without drawing: painters then leave GL alone (no
    // clears, no buffers made) and only hand over their quads, clips and targets.
    bool isDryRun() const;
    // Frames of presentFrame drawn and left out so far.
    uint64_t getPresentedFrames() const;
    uint64_t getSkippedFrames() const;

    TextPainter& getTextPainter();

    // The last finished frame's counts (of all its passes).
    const Stats& getStats() const { return _lastStats; }

    // --- Renderer ---
    void drawNode(Node& node, const Affine& world) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // --- drawing primitives for the node painters ---
    // One quad; corners bottom-left, bottom-right, top-left, top-right in world (design)
    // coordinates, texture coordinates likewise. `color` straight (not premultiplied); the
    // renderer premultiplies it when `blend` is premultiplied.
    void drawQuad(const Vec2 pos[4], const Vec2 uv[4], const Color4B& color, uint32_t texture,
                  GLProgram* program, const BlendFunc& blend);
    // A filled rectangle of local space `rect` under `world`.
    void fillRect(const Affine& world, const Rect& rect, const Color4B& color);
    // The GL name for a texture, uploading or re-uploading its pixels when needed; 0 when it has
    // no pixels to show.
    uint32_t textureFor(Texture2D* texture);
    uint32_t whiteTexture() const;
    // Builds `program` now rather than at its first quad, whose frame a new program makes drawn
    // whole: for a program that a painter draws with only at times.
    void prepareProgram(GLProgram* program);
    // The vertex source of the default program: the position, colour and texture coordinates
    // through the model-view-projection matrix. Programs of our own that only change the fragment
    // stage share it.
    static const char* defaultVertexSource();
    // Sends the quads gathered so far.
    void flush();
    // Drawing into another framebuffer (render targets) until popTarget: `area` (node coordinates)
    // fills `viewport` (pixels) of it.
    void pushTarget(uint32_t fbo, int fbWidth, int fbHeight, const Rect& viewport, const Size& area);
    void popTarget();
    // The innermost target's viewport (pixels) and area (coordinates); the design area when none.
    Rect currentViewport() const;
    Size currentArea() const;

    struct Impl;

  private:
    // One pass over the Director's scenes; with `only`, just that rectangle of the surface is
    // cleared and drawn. `shown` are the statistics drawn (statsFps >= 0).
    void drawFrame(uint32_t fbo, int fbWidth, int fbHeight, const Rect& viewport, double statsFps,
                   const Stats& shown, const PixelRect* only);

    std::unique_ptr<Impl> _impl;
    Stats _lastStats;
};

}  // namespace eng
