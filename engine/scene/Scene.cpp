/*
 * Sizes a scene to the director's window and keeps its anchor from shifting it.
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace eng {

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared().getWinSize());
    return true;
}

}  // namespace eng
