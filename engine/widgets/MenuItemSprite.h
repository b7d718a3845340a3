#pragma once

#include "engine/widgets/MenuItem.h"

namespace eng {

// A button with pictures for its normal, selected (pressed) and disabled states. Faces are any
// nodes (sprites, colour boxes); they are added as children with their origin at the item's origin.
// A missing selected or disabled face shows the normal face in that state. The item takes the size
// of its normal face.
class MenuItemSprite : public MenuItem {
  public:
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled = nullptr,
                                         Callback callback = nullptr);
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    bool initWithFaces(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* face);
    void setSelectedImage(Node* face);
    void setDisabledImage(Node* face);
    Node* getNormalImage() const { return _normal; }
    Node* getSelectedImage() const { return _selectedFace; }
    Node* getDisabledImage() const { return _disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    // Shows exactly the face of the current state.
    void updateFaces();
    void replaceFace(Node*& slot, Node* face);

    // Children of this item; not owned beyond that.
    Node* _normal = nullptr;
    Node* _selectedFace = nullptr;
    Node* _disabled = nullptr;
};

}  // namespace eng
