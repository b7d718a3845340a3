/*
 * Changes a node's scale over time, to given factors or by multiplying the current ones. ScaleBy
 * only works out its end values at the start and leaves the frame-by-frame blending to the
 * update() it inherits from ScaleTo.
 */
#include "engine/actions/ScaleActions.h"

#include "engine/actions/ActionHelpers.h"
#include "engine/scene/Node.h"

namespace eng {

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    RefPtr<ScaleTo> a(new ScaleTo());
    a->initWithDuration(action_helpers::checkedDuration(duration, "ScaleTo"));
    a->_endX = scaleX;
    a->_endY = scaleY;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    // Setting the end values directly avoids the rounding error that the blend below could leave.
    if (t == 1.f) {
        _target->setScale(_endX, _endY);
        return;
    }
    _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

RefPtr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    RefPtr<ScaleBy> a(new ScaleBy());
    a->initWithDuration(action_helpers::checkedDuration(duration, "ScaleBy"));
    a->_factorX = factorX;
    a->_factorY = factorY;
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call must come first, as it fills in the start scale used here. From a scale of
    // 0.5, a factor of 2 ends at 1; started again from there, it ends at 2.
    ScaleTo::startWithTarget(target);
    _endX = _startX * _factorX;
    _endY = _startY * _factorY;
}

RefPtr<Action> ScaleBy::reverse() const {
    if (_factorX == 0 || _factorY == 0) return nullptr;  // a scale to nothing cannot be undone
    return create(_duration, 1.f / _factorX, 1.f / _factorY);
}

}  // namespace eng
