/*
 * Keeps up to three child nodes as faces of a menu item and makes at most one of them visible. The
 * setters swap a child through replaceFace(), the state changes run the MenuItem version first,
 * and both then end in updateFaces(), which picks the face from _enabled and _selected. Code that
 * changes a slot or the state has to call updateFaces() afterwards, or the old face stays on
 * screen.
 */
#include "engine/widgets/MenuItemSprite.h"

namespace eng {

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                              Callback callback) {
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    if (!item->initWithFaces(normal, selected, disabled, std::move(callback))) return nullptr;
    return item;
}

bool MenuItemSprite::initWithFaces(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!MenuItem::init()) return false;
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceFace(Node*& slot, Node* face) {
    if (slot == face) return;
    if (slot) removeChild(slot, true);
    slot = nullptr;
    if (!face) return;
    face->setAnchorPoint({0, 0});
    face->setPosition(0, 0);
    addChild(face);
    // addChild refuses a node that already has another parent; only keep faces we really hold.
    if (face->getParent() == this) slot = face;
}

void MenuItemSprite::setNormalImage(Node* face) {
    replaceFace(_normal, face);
    // Without a normal face the item keeps the size it had.
    if (_normal) setContentSize(_normal->getContentSize());
    updateFaces();
}

void MenuItemSprite::setSelectedImage(Node* face) {
    replaceFace(_selectedFace, face);
    updateFaces();
}

void MenuItemSprite::setDisabledImage(Node* face) {
    replaceFace(_disabled, face);
    updateFaces();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateFaces();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateFaces();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateFaces();
}

void MenuItemSprite::updateFaces() {
    Node* shown = _normal;
    // Disabled wins over selected: a pressed item that gets disabled shows the disabled face, or
    // the normal one when there is none.
    if (!_enabled) {
        if (_disabled) shown = _disabled;
    } else if (_selected && _selectedFace) {
        shown = _selectedFace;
    }
    for (Node* face : {_normal, _selectedFace, _disabled})
        if (face) face->setVisible(face == shown);
}

}  // namespace eng
