#pragma once

#include "engine/base/Ref.h"
#include "engine/widgets/ScrollView.h"

class ScrollMenu;

// A scroll view that holds one ScrollMenu (the child "menu" at z 1 of its content) and tells it,
// as soon as the finger has gone more than kMoveThreshold from where it went down, that the touch
// is a drag: a tap presses the button under it, a drag scrolls and presses nothing.
class ScrollMenuView : public eng::ScrollView {
  public:
    static constexpr const char* kMenuName = "menu";
    static constexpr int kMenuZ = 1;
    // Distance (points, any direction) beyond which a touch is a drag for the menu.
    static constexpr float kMoveThreshold = 5.f;

    // The view with the menu in its content; the content takes the menu's size until the caller
    // sets its own. Null on failure.
    static eng::RefPtr<ScrollMenuView> create(ScrollMenu* menu);

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;

  private:
    // Where the current touch began, in the view's own coordinates.
    eng::Vec2 _touchBeganPos;
};
