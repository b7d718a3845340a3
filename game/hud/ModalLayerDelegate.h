#pragma once

class ModalLayer;

// Who closes a pop-up window. The HUD is the only implementer.
class ModalLayerDelegate {
  public:
    virtual ~ModalLayerDelegate() = default;
    // Closes the current window.
    virtual void callFromModalLayer() = 0;
    // Closes `window`, the one asking. Several windows can be on screen at once (the presentation
    // map lies under the HUD's header, whose windows open above it), so a window that asks to
    // close names itself; the default closes the current window.
    virtual void callFromModalLayer(ModalLayer* window) {
        (void)window;
        callFromModalLayer();
    }
};
