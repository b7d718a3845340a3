/*
 * Wraps a label node as a menu item that changes scale while selected and colour while disabled,
 * saving the normal values so that they can be restored.
 */
#include "engine/widgets/MenuItemLabel.h"

namespace eng {

RefPtr<MenuItemLabel> MenuItemLabel::create(Node* label, Callback callback) {
    RefPtr<MenuItemLabel> item(new MenuItemLabel());
    if (!item->initWithLabel(label, std::move(callback))) return nullptr;
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!MenuItem::init() || !label) return false;
    setCallback(std::move(callback));
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 0);
    addChild(label);
    if (label->getParent() != this) return false;
    _label = label;
    _labelColor = label->getColor();
    setContentSize(label->getContentSize());
    return true;
}

void MenuItemLabel::selected() {
    // Saved on the first call only: a repeated one would store the already multiplied scale as the
    // normal one.
    if (!_selected) _normalScale = getScale();
    MenuItem::selected();
    if (_enabled) setScale(_normalScale * kSelectedScale);
}

void MenuItemLabel::unselected() {
    if (_selected) setScale(_normalScale);
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    if (enabled != _enabled && _label) {
        // Read at the moment of disabling, so a colour set on the label after init comes back on
        // enabling.
        if (!enabled) _labelColor = _label->getColor();
        _label->setColor(enabled ? _labelColor : _disabledColor);
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace eng
