#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// The staff roll that ends the game. Building it marks the game cleared in the configuration
// file; once it has entered, one credit label rises up the screen every 2.0 s, then the maker's
// logo rises to the centre and fades, and a new title screen comes under a 3.0 s cross-fade. It
// takes no input and leaves the music alone.
//
// The credits come from three lists, each in its file's order: "Endroll_Staff.plist" (role to
// names: one label each, role above names), "Endroll_AudioAssets.plist" and
// "Endroll_GraphicalAssets.plist" (one label per string), each under a heading. A missing or empty
// list gives its heading alone; a missing logo picture leaves the screen empty for the logo's time.
class EndingSceneLayer : public eng::Layer {
  public:
    // A new plain scene holding a new staff roll; the caller chooses the transition.
    static eng::RefPtr<eng::Scene> createEndingScene();
    static eng::RefPtr<EndingSceneLayer> create();

    ~EndingSceneLayer() override;
    bool init() override;

    // The scheduled step, every 2.0 s once the layer has entered: launches the next label, or,
    // after the last, the logo and the way back to the title.
    void start(float elapsed);

    const std::vector<eng::RefPtr<eng::Label>>& getCreditLabels() const { return creditLabels; }

    static constexpr const char* kStaffFile = "Endroll_Staff.plist";
    static constexpr const char* kAudioFile = "Endroll_AudioAssets.plist";
    static constexpr const char* kGraphicalFile = "Endroll_GraphicalAssets.plist";
    static constexpr const char* kLogo = "velmoroc_logo.png";
    static constexpr float kLaunchInterval = 2.0f;
    // A label rises two screen heights in this time: 144 px/s at the design height.
    static constexpr float kRiseSeconds = 10.0f;
    // From the last launch to the cross-fade to the title: the step after it, then the logo's run.
    static constexpr float kLogoDelay = 3.0f;
    static constexpr float kLogoRise = 5.0f;
    static constexpr float kLogoHold = 5.0f;
    static constexpr float kLogoFadeOut = 1.0f;
    static constexpr float kTitleCrossFade = 3.0f;

  private:
    void launchLogo();

    // The index of the next label to launch.
    float labelIndex = 0;
    std::vector<eng::RefPtr<eng::Label>> creditLabels;
};
