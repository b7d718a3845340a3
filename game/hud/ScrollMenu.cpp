/*
 * Presses or cancels buttons according to one flag: each touch begins with it cleared, and a
 * release while it is set goes to the base menu as a cancel.
 */
#include "game/hud/ScrollMenu.h"

eng::RefPtr<ScrollMenu> ScrollMenu::createWithArray(const std::vector<eng::MenuItem*>& items) {
    eng::RefPtr<ScrollMenu> menu(new ScrollMenu());
    if (!menu->initWithArray(items)) return nullptr;
    menu->setSwallowTouches(false);
    return menu;
}

bool ScrollMenu::onTouchBegan(eng::Touch* touch) {
    _inMoving = false;
    return eng::Menu::onTouchBegan(touch);
}

void ScrollMenu::onTouchEnded(eng::Touch* touch) {
    if (_inMoving)
        eng::Menu::onTouchCancelled(touch);
    else
        eng::Menu::onTouchEnded(touch);
}
