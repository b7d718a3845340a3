#pragma once

// What the typewriter tells the HUD. The HUD registers itself with TextEngine::setDelegate when it
// is built; the typewriter calls only btnEnable: off while a line types, on at its end.
//
// The typewriter does not own its delegate. A HUD that goes away while it is still the registered
// delegate must unregister itself (TextEngine::clearDelegate(this) in its destructor), or a late
// answer of a command would reach freed memory.
class TextEngineDelegate {
public:
    virtual ~TextEngineDelegate() = default;
    virtual void callFromTextEngine() = 0;
    virtual void btnEnable(bool enabled) = 0;
    virtual void visibleBtnPrev(bool visible) = 0;
};
