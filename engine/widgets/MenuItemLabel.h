#pragma once

#include "engine/widgets/MenuItem.h"

namespace eng {

// A button made of one label (or any node). Pressed, it grows to 1.2 times its size; disabled, its
// label is tinted with the disabled colour.
class MenuItemLabel : public MenuItem {
  public:
    static constexpr float kSelectedScale = 1.2f;
    static constexpr Color3B kDefaultDisabledColor{126, 126, 126};

    static RefPtr<MenuItemLabel> create(Node* label, Callback callback = nullptr);
    bool initWithLabel(Node* label, Callback callback);

    Node* getLabel() const { return _label; }
    void setDisabledColor(const Color3B& c) { _disabledColor = c; }
    const Color3B& getDisabledColor() const { return _disabledColor; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    Node* _label = nullptr;  // child of this item
    Color3B _labelColor = Color3B::WHITE;
    Color3B _disabledColor = kDefaultDisabledColor;
    float _normalScale = 1.f;
};

}  // namespace eng
