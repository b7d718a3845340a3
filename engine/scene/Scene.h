#pragma once

#include "engine/scene/Node.h"

namespace eng {

// Root of a screen. Full design size; its origin is at the bottom-left of the screen.
class Scene : public Node {
public:
    static RefPtr<Scene> create() { return eng::create<Scene>(); }
    bool init() override;
};

}  // namespace eng
