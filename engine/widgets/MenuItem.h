#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace eng {

// A button of a Menu. The menu does the touch tracking; the item only knows its state (enabled,
// selected) and what to do when it is activated. Items are anchored at their centre, and their
// opacity and colour cascade to their faces: an item at opacity 0 is invisible but still takes taps.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;

    static RefPtr<MenuItem> create(Callback callback = nullptr);
    bool init() override;

    void setCallback(Callback callback) { _callback = std::move(callback); }
    // Runs the callback when the item is enabled. The item stays alive during the call even when the
    // callback removes it.
    virtual void activate();
    // The finger is on the item (pressed look) / has left it.
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }

    // The item's content rectangle in world (design) coordinates; taps are tested against it.
    Rect getWorldRect() const;

  protected:
    Callback _callback;
    bool _enabled = true;
    bool _selected = false;
};

}  // namespace eng
