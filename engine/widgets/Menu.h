#pragma once

#include <initializer_list>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/MenuItem.h"

namespace eng {

class ScrollView;

// A full-screen layer of buttons (MenuItems) that tracks one touch at a time.
//
// Touch rule: a touch is claimed only when the menu and every ancestor are visible, the menu is
// enabled, the touch lies inside every clipping ScrollView around the menu, and it lands on a
// visible, enabled item (tested against the item's rectangle in world space; front-most item
// first). Opacity plays no part: a fully transparent item still takes taps. While the finger moves
// the selection follows it (onto another item selects that one, off every item selects none); the
// release fires the item under the finger if it is the selected one; a cancel only unselects.
// Claimed touches are swallowed unless setSwallowTouches(false).
//
// Inside a ScrollView: a swallowing menu would keep every drag that starts on a button from the
// view. So once the finger has moved more than ScrollView::kDragThreshold along the view's scroll
// direction, the menu unselects its item (as on a cancel) and hands the rest of the touch to the
// nearest touch-enabled ScrollView around it, which scrolls from there; the release then fires
// nothing. A non-swallowing menu never hands over: the view receives the touch itself.
//
// The listener is registered with scene-graph priority on the menu when it enters the stage.
// Subclasses change the handling by overriding the four onTouch operations.
class Menu : public Layer {
  public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::initializer_list<MenuItem*> items);
    static RefPtr<Menu> createWithArray(const std::vector<MenuItem*>& items);
    template <class T>
    static RefPtr<Menu> createWithArray(const std::vector<RefPtr<T>>& items) {
        std::vector<MenuItem*> raw(items.begin(), items.end());
        return createWithArray(raw);
    }
    bool init() override;
    // Lays the menu out as the screen (origin at the centre of its parent's screen area, as a layer
    // placed at the window's centre) and adds each item with z equal to its place in the list.
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallow; }

    // Stacks the items around the menu's origin, first at the top / left, `padding` between them.
    void alignItemsVertically(float padding = kDefaultPadding);
    void alignItemsHorizontally(float padding = kDefaultPadding);

    MenuItem* getSelectedItem() const { return _selectedItem; }
    bool isTrackingTouch() const { return _tracking; }
    TouchListener* getTouchListener() const { return _listener; }

    // The front-most visible, enabled item whose world rectangle holds the point, or null.
    MenuItem* getItemAtPoint(Vec2 worldPoint) const;

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    void onEnter() override;
    void cleanup() override;

    static constexpr float kDefaultPadding = 5.f;

  protected:
    // The menu may start tracking a touch at this point (visibility, enabled, clipping).
    bool acceptsTouchAt(Vec2 worldPoint) const;

  private:
    void registerListener();
    // The scroll view that should take over this touch now, or null.
    ScrollView* scrollViewToHandOver(Touch* touch) const;

    RefPtr<TouchListener> _listener;
    RefPtr<MenuItem> _selectedItem;
    RefPtr<ScrollView> _handedOverTo;
    bool _enabled = true;
    bool _swallow = true;
    bool _tracking = false;
};

}  // namespace eng
