/*
 * Sets up window-sized layers and, on top of that, coloured ones of a chosen size.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"

namespace eng {

bool Layer::init() {
    // With the anchor ignored, the position places the layer's (0, 0) corner, not its centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared().getWinSize());
    return true;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    Size s = Director::shared().getWinSize();
    return create(color, s.width, s.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    RefPtr<LayerColor> l(new LayerColor());
    if (!l->initWithColor(color, width, height)) return nullptr;
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(color.rgb());
    setOpacity(color.a);
    // Must follow Layer::init, which sets the window size.
    setContentSize({width, height});
    return true;
}

}  // namespace eng
