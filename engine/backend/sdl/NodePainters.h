#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class GlRenderer;
class GridNode;
class Node;
class ParticleSystem;
class RenderTexture;
class Texture2D;
class TextPainter;

// Knows how each class of node looks: turns a node and its world transform into the renderer's
// quads. Nodes of classes it does not know (plain nodes, layers, scenes, menus) draw nothing
// themselves; their children draw.
//
// Two kinds of node need more than their own quads:
// - An active grid node: everything under it is drawn into a buffer the size of the target, then
//   each tile of the grid is laid from that buffer at its moved place. The painter notices the
//   grid's subtree by the nodes it is handed (the first one under an active grid starts the
//   buffer, the first one outside it, or the end of the frame, lays the tiles).
// - Render targets: RenderTexture's begin / visitNode / end draw into a framebuffer on the
//   texture, and end reads the picture back into the texture's pixels.
class NodePainters {
  public:
    NodePainters();
    ~NodePainters();

    bool init(GlRenderer& renderer, std::string& error);
    // Frees the GL objects it made (before the context goes) and detaches its hooks.
    void releaseGl();

    void beginFrame();
    // Lays a pending grid: called before the frame's last flush.
    void endFrame();
    void paint(Node& node, const Affine& world);
    // The frame statistics line: rate, draw calls, quads and the share of the surface drawn.
    void drawStats(double fps, int drawCalls, int quads, float drawnShare);

    // Lets go of what is made again when next needed: the grid's buffer, particle pictures that
    // nothing else holds and the last frame did not draw, the glyph atlas beyond its first size.
    void releaseUnused();
    // A texture name was deleted.
    void forgetTexture(uint32_t texture);

    TextPainter& text() { return *_text; }

  private:
    void paintParticles(ParticleSystem& ps, const Affine& world);
    Texture2D* particleTexture(ParticleSystem& ps);
    GridNode* activeGridOf(Node& node);
    void startGrid(GridNode& grid);
    void finishGrid();
    void beginTarget(RenderTexture& rt);
    void endTarget(RenderTexture& rt);

    GlRenderer* _r = nullptr;
    std::unique_ptr<TextPainter> _text;

    // Grid pass.
    GridNode* _grid = nullptr;
    uint32_t _gridFbo = 0, _gridTexture = 0;
    int _gridW = 0, _gridH = 0;
    Size _gridArea;
    const Node* _lastParent = nullptr;  // cache of activeGridOf for siblings
    GridNode* _lastParentGrid = nullptr;

    // Render targets: framebuffer of each target texture, by texture name.
    std::unordered_map<uint32_t, uint32_t> _targetFbos;
    int _targetDepth = 0;

    // Particle pictures by path; a null entry remembers a picture that could not be had.
    // With the frame that last drew each.
    struct ParticlePicture {
        RefPtr<Texture2D> texture;
        uint64_t frame = 0;
    };
    std::unordered_map<std::string, ParticlePicture> _particleTextures;
    uint64_t _frames = 0;  // beginFrame calls
};

}  // namespace eng
