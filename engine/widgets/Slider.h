#pragma once

#include <functional>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/widgets/ProgressBar.h"

namespace eng {

// A horizontal slider holding a whole percentage 0-100.
//
// Parts (any nodes): the bar, the progress picture drawn over the bar from its left edge up to the
// value (held in a ProgressBar centred on the bar), and a ball in three looks (normal, pressed,
// disabled; a missing look shows the normal one) whose centre sits at value% of the bar's width,
// on the bar's middle line. The slider is as large as its bar and anchored at its centre.
//
// Touch: a touch that goes down on the bar or the ball, while the slider and its ancestors are
// visible and the slider is enabled, is claimed and swallowed; the ball shows pressed and the value
// jumps to the finger (nearest whole percent of the bar's width), then follows it until release.
// Each change of the value during a touch reports the value-changed callback; setPercent reports
// nothing.
class Slider : public Node {
  public:
    using ValueChanged = std::function<void(Slider* slider, int percent)>;

    static RefPtr<Slider> create(Node* bar, Node* progress, Node* ballNormal, Node* ballPressed = nullptr,
                                 Node* ballDisabled = nullptr);
    bool initWithParts(Node* bar, Node* progress, Node* ballNormal, Node* ballPressed, Node* ballDisabled);

    // Clamped to 0-100; no event.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void setValueChangedCallback(ValueChanged cb) { _onChanged = std::move(cb); }

    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isPressed() const { return _pressed; }

    Node* getBar() const { return _bar; }
    ProgressBar* getProgressBar() const { return _progress; }
    // The ball's holder (positioned at the value); its children are the three looks.
    Node* getBall() const { return _ball; }
    Node* getBallNormal() const { return _ballNormal; }
    Node* getBallPressed() const { return _ballPressed; }
    Node* getBallDisabled() const { return _ballDisabled; }

    // The percentage a finger at this world point stands for.
    int percentAtPoint(Vec2 worldPoint) const;

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    void onEnter() override;
    void cleanup() override;

  private:
    void registerListener();
    Node* adoptPart(Node* parent, Node* part);
    void layoutValue();
    void updateBallLook();
    void changeFromTouch(Touch* touch);

    Node* _bar = nullptr;  // children of this slider (or of its ball)
    ProgressBar* _progress = nullptr;
    Node* _ball = nullptr;
    Node* _ballNormal = nullptr;
    Node* _ballPressed = nullptr;
    Node* _ballDisabled = nullptr;
    RefPtr<TouchListener> _listener;
    ValueChanged _onChanged;
    int _percent = 0;
    bool _enabled = true;
    bool _pressed = false;
};

}  // namespace eng
