#pragma once

#include "engine/scene/Node.h"

namespace eng {

// A bar display: its picture shows from the left edge up to the percentage (0-100) of its width.
// The bar is as large as its picture and anchored at its centre; the picture is its child with its
// origin at the bar's origin. Drawing clips the picture to getFilledRect() (Renderer::pushClip), so
// the backend needs nothing special for it. Opacity and colour cascade to the picture.
class ProgressBar : public Node {
  public:
    static RefPtr<ProgressBar> create(Node* picture);
    bool initWithPicture(Node* picture);

    // Clamped to 0-100.
    void setPercentage(float percent);
    float getPercentage() const { return _percentage; }
    Node* getPicture() const { return _picture; }

    // The fill always runs horizontally from the left edge.
    Vec2 getMidpoint() const { return {0.f, 0.5f}; }
    Vec2 getBarChangeRate() const { return {1.f, 0.f}; }
    // The shown part of the picture, in the bar's own coordinates.
    Rect getFilledRect() const;

    void visit(Renderer& r, const Affine& parentWorld) override;

  private:
    Node* _picture = nullptr;  // our child
    float _percentage = 0;
};

}  // namespace eng
