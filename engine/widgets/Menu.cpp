/*
 * Builds a layer of items, lays them out in a column or row, and turns one touch at a time into
 * selection and activation. The listener's wrappers get the touch events first and pass them
 * either to the onTouch methods or, after a hand-over, to the scroll view held in _handedOverTo.
 * An accepted began sets _tracking; the end or cancel clears it and empties _selectedItem.
 */
#include "engine/widgets/Menu.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/widgets/ScrollView.h"

namespace eng {

RefPtr<Menu> Menu::create() {
    return eng::create<Menu>();
}

RefPtr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

RefPtr<Menu> Menu::createWithArray(const std::vector<MenuItem*>& items) {
    RefPtr<Menu> menu(new Menu());
    if (!menu->initWithArray(items)) return nullptr;
    return menu;
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size win = Director::shared().getWinSize();
    setPosition(win.width / 2, win.height / 2);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    int z = 0;
    for (MenuItem* item : items) addChild(item, z++);
    return true;
}

void Menu::setSwallowTouches(bool swallow) {
    _swallow = swallow;
    // Before the first onEnter there is no listener; registerListener applies the stored flag
    // later.
    if (_listener) _listener->setSwallowTouches(swallow);
}

void Menu::onEnter() {
    Layer::onEnter();
    // The listener outlives an exit without cleanup, so entering again must not register a second
    // one.
    if (!_listener) registerListener();
}

void Menu::cleanup() {
    Layer::cleanup();  // removes the listener from the dispatcher
    // A null listener lets a later onEnter register a new one. Dropping the touch state means that
    // an end or cancel arriving afterwards finds _tracking false and does nothing.
    _listener = nullptr;
    _selectedItem = nullptr;
    _handedOverTo = nullptr;
    _tracking = false;
}

void Menu::registerListener() {
    _listener = TouchListener::create();
    _listener->setSwallowTouches(_swallow);
    // The wrappers keep the menu alive through a handler that removes it, and route a touch that
    // was handed to a scroll view.
    _listener->onTouchBegan = [this](Touch* t) {
        RefPtr<Menu> keep(this);
        _handedOverTo = nullptr;
        return onTouchBegan(t);
    };
    _listener->onTouchMoved = [this](Touch* t) {
        RefPtr<Menu> keep(this);
        if (_handedOverTo) {
            _handedOverTo->onTouchMoved(t);
            return;
        }
        if (ScrollView* view = scrollViewToHandOver(t)) {
            // The cancel comes first, so the item is unselected and _tracking is false before the
            // view takes over. From then on the moves, the end or the cancel of this touch go to
            // the view, and no item can fire.
            onTouchCancelled(t);
            _handedOverTo = view;
            view->takeOverTouch(t);
            return;
        }
        onTouchMoved(t);
    };
    _listener->onTouchEnded = [this](Touch* t) {
        RefPtr<Menu> keep(this);
        // The member is emptied before the view is called, so the hand-over is already closed
        // while the view's handler runs; the local reference keeps the view alive until it
        // returns.
        if (RefPtr<ScrollView> view = std::move(_handedOverTo)) {
            _handedOverTo = nullptr;
            view->onTouchEnded(t);
            return;
        }
        onTouchEnded(t);
    };
    _listener->onTouchCancelled = [this](Touch* t) {
        RefPtr<Menu> keep(this);
        if (RefPtr<ScrollView> view = std::move(_handedOverTo)) {
            _handedOverTo = nullptr;
            view->onTouchCancelled(t);
            return;
        }
        onTouchCancelled(t);
    };
    Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(_listener, this);
}

ScrollView* Menu::scrollViewToHandOver(Touch* touch) const {
    if (!_swallow || !_tracking) return nullptr;
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* view = dynamic_cast<ScrollView*>(n);
        if (!view) continue;
        if (!view->isTouchEnabled() || view->isTrackingTouch()) return nullptr;
        return view->exceedsDragThreshold(touch->getStartLocation(), touch->getLocation()) ? view : nullptr;
    }
    return nullptr;
}

bool Menu::acceptsTouchAt(Vec2 worldPoint) const {
    return _enabled && isVisibleInHierarchy() && ScrollView::isInsideClippingAncestors(this, worldPoint);
}

MenuItem* Menu::getItemAtPoint(Vec2 worldPoint) const {
    const auto& order = getChildrenInDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Other kinds of children and hidden or disabled items do not block the point: the search
        // goes on to whatever lies behind them.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->getWorldRect().containsPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (_tracking) return false;
    Vec2 p = touch->getLocation();
    if (!acceptsTouchAt(p)) return false;
    MenuItem* item = getItemAtPoint(p);
    if (!item) return false;
    _selectedItem = item;
    _tracking = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!_tracking) return;
    MenuItem* current = getItemAtPoint(touch->getLocation());
    // A null item is a valid selection here: the touch stays tracked off every item, so sliding
    // back onto one selects it again.
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (current) current->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!_tracking) return;
    // The menu is made idle before any item code runs, so a callback sees no tracked touch and no
    // selected item. The local reference keeps the item alive once _selectedItem lets go of it.
    _tracking = false;
    RefPtr<MenuItem> item = std::move(_selectedItem);
    _selectedItem = nullptr;
    if (!item) return;
    item->unselected();
    // The end point may differ from the last move: fire only when the finger is still on the item,
    // and only while the item still belongs to this menu.
    if (item->getParent() == this && getItemAtPoint(touch->getLocation()) == item) item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (!_tracking) return;
    _tracking = false;
    RefPtr<MenuItem> item = std::move(_selectedItem);
    _selectedItem = nullptr;
    if (item) item->unselected();
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding cancels the extra one the loop adds. Two items 40 high with
    // padding 5 give 85, so y starts at 42.5 and the centres land at 22.5 and -22.5. The positions
    // assume items anchored at their centre.
    float total = -padding;
    for (auto& c : getChildren()) total += c->getContentSize().height * c->getScaleY() + padding;
    float y = total / 2;
    for (auto& c : getChildren()) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float total = -padding;
    for (auto& c : getChildren()) total += c->getContentSize().width * c->getScaleX() + padding;
    // Widths 100 and 60 with padding 5 give a total of 165: x starts at -82.5 and the centres land
    // at -32.5 and 52.5.
    float x = -total / 2;
    for (auto& c : getChildren()) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace eng
