#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ScrollView.h"

// The menu of buttons inside a ScrollMenuView (the info lists' thumbnail strip). Its listener does
// not swallow, so the view around it gets every touch too and can scroll the strip; once the view
// has seen the finger move beyond its threshold it marks the menu as moving, and the release then
// counts as a cancel: a drag that started on a button presses nothing.
class ScrollMenu : public eng::Menu {
  public:
    // Built as the engine's menu builds itself from a list (each button at z equal to its place in
    // the list, origin at the centre of the screen), but without swallowing. Null on failure.
    static eng::RefPtr<ScrollMenu> createWithArray(const std::vector<eng::MenuItem*>& items);

    // The current touch has been dragged beyond the threshold; stays set until the next touch begins.
    void setMenuInMoving() { _inMoving = true; }
    bool isMenuInMoving() const { return _inMoving; }

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

  private:
    bool _inMoving = false;
};
