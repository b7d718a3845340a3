#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

// The prologue's murder, told as five animated cuts over the stage of the prologue scene, one cut
// per "NextCutZavedaMurder". The pictures are frames of the sheets "PROLOGUE/Zaveda_Murder_<i>"
// that the screenplay has loaded beforehand; the layer loads nothing itself.
//
// Cuts 2 and 3 act on the pictures of cut 1 ("bg_shower", "zaveda_shower"); cuts 4 and 5 clear the
// layer first. So the cuts only play in order.
class EventLayerZavedaMurder : public eng::Layer {
  public:
    using Cut = void (EventLayerZavedaMurder::*)();
    static constexpr int kCutCount = 5;
    static const Cut cutTable[kCutCount];

    static constexpr float kFrameSeconds = 0.1f;
    // The white flash of cuts 4 and 5 and the shake that goes with it.
    static constexpr float kFlashFadeSeconds = 0.5f;
    static constexpr float kShakeStep = 16;
    static constexpr float kShakeStepSeconds = 0.05f;

    static eng::RefPtr<EventLayerZavedaMurder> create() { return eng::create<EventLayerZavedaMurder>(); }
    bool init() override;

    int getCurrentCut() const { return currentCut; }
    // Plays the next cut; after the fifth it logs and does nothing.
    void nextCut();

    // `frames` at `delay` s a frame, `loops` times (-1: for ever).
    static eng::RefPtr<eng::Action> getAnimateAction(const std::vector<std::string>& frames, float delay,
                                                     int loops);
    void flashWhite();

    void cut1_ZavedaShower();
    void cut2_ShadowAppear();
    void cut3_ZavedaNotice();
    void cut4_KillerAppear();
    void cut5_ZavedaPanic();

  private:
    // A frame picture at the screen centre, on top of the layer.
    eng::Node* addPicture(const std::string& frame, const char* name = nullptr);
    void clearCut();

    int currentCut = 0;
};
