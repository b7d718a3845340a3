#pragma once

#include "engine/base/Geometry.h"

namespace eng {

class Node;

// What a drawing backend implements. The scene graph walks itself (Node::visit) and hands each
// visible node with its world transform to the renderer; the renderer decides by the node's class
// how to draw it. The headless engine has no renderer at all.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void drawNode(Node& node, const Affine& world) = 0;
    // Clipping to a rectangle in design (world) coordinates, nested.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};

}  // namespace eng
