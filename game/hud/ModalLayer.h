#pragma once

#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/Menu.h"
#include "game/hud/ModalLayerDelegate.h"

// The frame of every pop-up window of the play scenes: a full-screen layer, positioned by its
// centre, that takes every touch while it is in the scene, may carry a close button in its
// bottom-left corner and asks its delegate (the HUD) to close it. The frame draws nothing; each
// window builds its content after creation.
class ModalLayer : public eng::Layer {
  public:
    static eng::RefPtr<ModalLayer> create() { return eng::create<ModalLayer>(); }

    bool init() override;
    // Adds the "閉じる" button; windows call it at the end of their own building when they want one.
    virtual void setupCloseBtn();

    // Plays the close sound, then asks the delegate, when there is one, to close this window.
    void callToDelegate();

    ModalLayerDelegate* getDelegate() const { return _delegate; }
    void setDelegate(ModalLayerDelegate* delegate) { _delegate = delegate; }
    void removeDelegate() { _delegate = nullptr; }

    eng::TouchListener* getTouchListener() const { return _listener; }
    // The menu of the "閉じる" button setupCloseBtn added; null before, or when it could not be built.
    eng::Menu* getCloseMenu() const { return _closeMenu; }

    // Where the close button stands in the window (its centre) and its size.
    static constexpr float kCloseBtnSize = 128;
    static constexpr float kCloseBtnCentre = 16 + kCloseBtnSize / 2;
    // Above everything the window itself holds.
    static constexpr int kCloseBtnZ = 99;

  private:
    ModalLayerDelegate* _delegate = nullptr;
    eng::Menu* _closeMenu = nullptr;
    eng::RefPtr<eng::TouchListener> _listener;
};
