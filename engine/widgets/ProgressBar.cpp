/*
 * Holds one picture child and draws it through a clip rectangle computed from the stored
 * percentage. setPercentage() only stores a number; visit() turns it into a clip on the next draw,
 * so nothing has to be refreshed in between. The size is taken from the picture once, in
 * initWithPicture(), and does not follow a picture that is resized later.
 */
#include "engine/widgets/ProgressBar.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace eng {

RefPtr<ProgressBar> ProgressBar::create(Node* picture) {
    RefPtr<ProgressBar> bar(new ProgressBar());
    if (!bar->initWithPicture(picture)) return nullptr;
    return bar;
}

bool ProgressBar::initWithPicture(Node* picture) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    if (picture) {
        picture->setAnchorPoint({0, 0});
        picture->setPosition(0, 0);
        addChild(picture);
        if (picture->getParent() == this) {
            _picture = picture;
            setContentSize(picture->getContentSize());
        }
    }
    return true;
}

void ProgressBar::setPercentage(float percent) {
    _percentage = std::clamp(percent, 0.f, 100.f);
}

Rect ProgressBar::getFilledRect() const {
    const Size& s = getContentSize();
    // A bar 200 wide at 25 percent gives a rectangle 50 wide.
    return {0, 0, s.width * _percentage / 100.f, s.height};
}

void ProgressBar::visit(Renderer& r, const Affine& parentWorld) {
    if (!isVisible()) return;
    if (_percentage <= 0) {
        // Nothing of the picture shows; the bar node itself is still reported.
        r.drawNode(*this, parentWorld * getNodeToParentTransform());
        return;
    }
    Affine world = parentWorld * getNodeToParentTransform();
    r.pushClip(world.applyRect(getFilledRect()));
    // Gets parentWorld, not world, because the base visit applies this node's own transform
    // itself.
    Node::visit(r, parentWorld);
    r.popClip();
}

}  // namespace eng
