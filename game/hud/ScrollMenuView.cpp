/*
 * Measures how far the finger has gone from its starting point and flags the inner menu once that
 * passes the threshold, while every touch event still reaches the base scroll view.
 */
#include "game/hud/ScrollMenuView.h"

#include "engine/input/Touch.h"
#include "game/hud/ScrollMenu.h"

eng::RefPtr<ScrollMenuView> ScrollMenuView::create(ScrollMenu* menu) {
    if (!menu) return nullptr;
    eng::RefPtr<ScrollMenuView> view = eng::create<ScrollMenuView>();
    if (!view) return nullptr;
    view->setInnerContainerSize(menu->getContentSize());
    view->getContainer()->addChild(menu, kMenuZ, kMenuName);
    return view;
}

bool ScrollMenuView::onTouchBegan(eng::Touch* touch) {
    _touchBeganPos = convertToNodeSpace(touch->getLocation());
    return eng::ScrollView::onTouchBegan(touch);
}

void ScrollMenuView::onTouchMoved(eng::Touch* touch) {
    const eng::Vec2 now = convertToNodeSpace(touch->getLocation());
    // The distance is straight-line: a move of 3 across and 4 up is exactly 5 and still a tap.
    if ((now - _touchBeganPos).length() > kMoveThreshold) {
        if (auto* menu = dynamic_cast<ScrollMenu*>(getContainer()->getChildByName(kMenuName)))
            menu->setMenuInMoving();
    }
    eng::ScrollView::onTouchMoved(touch);
}
