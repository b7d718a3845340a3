#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {

class GlRenderer;
class Node;

// Knows how each class of node looks: turns a node and its world transform into the renderer's
// quads. Nodes of classes it does not know (plain nodes, layers, scenes) draw nothing themselves.
class NodePainters {
public:
    bool init(GlRenderer& renderer, std::string& error);
    // Frees the GL objects it made (before the context goes).
    void releaseGl();

    void beginFrame();
    void endFrame();
    void paint(Node& node, const Affine& world);
    void drawStats(double fps, int drawCalls, int quads);

    // Texture names whose picture lives only on the GPU (render targets that were drawn into).
    bool isGpuOnly(uint32_t texture) const;
    // A texture name was deleted.
    void forgetTexture(uint32_t texture);

private:
    GlRenderer* _r = nullptr;
};

}  // namespace eng
