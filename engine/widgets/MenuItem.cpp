/*
 * Holds a button's enabled and selected state, runs its callback on activation and gives the world
 * rectangle that touches are tested against.
 */
#include "engine/widgets/MenuItem.h"

namespace eng {

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    RefPtr<MenuItem> item = eng::create<MenuItem>();
    if (item) item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    RefPtr<MenuItem> keep(this);
    Callback callback = _callback;  // the callback may replace itself
    callback(this);
}

void MenuItem::selected() {
    _selected = true;
}
void MenuItem::unselected() {
    _selected = false;
}
void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

Rect MenuItem::getWorldRect() const {
    const Size& s = getContentSize();
    // The local rectangle starts at (0, 0) whatever the anchor; the transform brings in position
    // and scale, so a scaled item has a scaled touch area.
    return getNodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
}

}  // namespace eng
