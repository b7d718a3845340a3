#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class CourtGraphicLayer;

// The title animations: short full-screen stings over everything else of a play scene (the scene
// holds one such layer at z 5). Each start builds its own nodes, starts its timed actions and
// returns at once; the screenplay command does the waiting. Animations may overlap, but the end of
// a combine or a deliberation clears every child of the layer, other animations' nodes included.
class LogoAnimationLayer : public eng::Layer {
  public:
    // How long each animation runs, from its start to its last node gone.
    static constexpr float kCombineSeconds = 1.8f;
    static constexpr float kDeliberationSeconds = 2.6f;
    static constexpr float kQEDSeconds = 2.0f;
    static constexpr float kFukidashiSeconds = 1.7f;
    static constexpr float kTessarineSeconds = 2.0f;

    static constexpr const char* kHeavyFont = "FONTS/GenShinGothic-Monospace-Heavy.ttf";
    static constexpr const char* kBalloonFont = "FONTS/GenShinGothic-P-Heavy.ttf";
    static constexpr const char* kSurpriseFont = "FONTS/GenShinGothic-P-Medium.ttf";
    static constexpr float kTitleFontSize = 128;

    static eng::RefPtr<LogoAnimationLayer> create() { return eng::create<LogoAnimationLayer>(); }
    // The engine layer, and the combine's sound preloaded.
    bool init() override;

    // Text A from the left edge and text B from the right edge slam together at the centre line,
    // hold, and fly out up and down while the scene shakes.
    void startCombineTwoLabels(const std::string& textA, const std::string& textB);
    // "審議" spins in; the voice is the one of the court's left side view. Outside a court stage
    // with a left side view it logs and shows nothing.
    void startDeliberation();
    // "Q.", "E.", "D." drop in one after another, each with a flash and a bounce of the scene.
    void startQED();
    // A speech balloon with a shouted line over the left half of the screen.
    void startFukidashi(const std::string& text);
    // "!?" fades in and out.
    void startTessarine();

    // The court stage of the running scene (the scene's first child that is one), or null.
    static CourtGraphicLayer* findRunningCourtStage();

  private:
    // The running scene waits `delay`, plays the sound, shakes, holds, then every child of this
    // layer goes.
    void shakeSceneThenClear(float delay, const std::string& sound, float holdAfterShake);
};
