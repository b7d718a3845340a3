#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ProgressBar.h"

// The loading screen a play scene lays over everything but its touch blocker: opaque black, the
// game's title at the bottom left, the prepared caption at the bottom centre, five boxes blinking
// in a wave and "Now Loading ..." at the bottom right, and a thin bar along the top edge that the
// screenplay advances. While it is shown, every touch stops at it.
//
// Every part is a child found again by name ("progBar", "lblCap", "sp0" .. "sp4").
class NowLoadingLayer : public eng::Layer {
  public:
    static constexpr const char* kProgressBarName = "progBar";
    static constexpr const char* kCaptionName = "lblCap";
    static constexpr const char* kTitleText = "名探偵ゼフィナ";
    static constexpr const char* kSubtitleText = "〜湯けむりの宿に消えた声〜";
    static constexpr const char* kLoadingText = "Now Loading ...";
    static constexpr int kBoxCount = 5;
    static constexpr float kBoxFadeSeconds = 0.3f;
    // The wave: box i starts blinking this much later than box i - 1.
    static constexpr float kBoxWaveSeconds = 0.1f;

    static eng::RefPtr<NowLoadingLayer> create() { return eng::create<NowLoadingLayer>(); }
    bool init() override;
    void setup();

    // Moves the bar one percent a frame towards the target (0-100) and stops on it exactly; a new
    // target replaces the climb and goes on from where the bar stands.
    void makeProgress(float target);

    eng::ProgressBar* getProgressBar() const;
};
