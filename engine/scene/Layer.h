#pragma once

#include "engine/scene/Node.h"

namespace eng {

// A full-screen container.
class Layer : public Node {
public:
    static RefPtr<Layer> create() { return eng::create<Layer>(); }
    bool init() override;
};

// A layer filled with one colour. It holds touch listeners even at opacity 0.
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
};

}  // namespace eng
