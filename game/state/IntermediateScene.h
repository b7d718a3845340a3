#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "game/state/IntermediateParams.h"

// The empty scene that stands between a scene and the play scene it changes to. Callers show it
// with a 1.0 s cross-fade; 1.0 s after that fade has ended it hands the screenplay name to
// GameManager and replaces itself by the play scene its params select.
class IntermediateScene : public eng::Scene {
  public:
    static eng::RefPtr<IntermediateScene> create();
    static eng::RefPtr<IntermediateScene> createIMScene(IntermediateParams params);

    ~IntermediateScene() override = default;
    void onEnterTransitionDidFinish() override;
    virtual IntermediateParams getParams() const { return _intermediateParams; }
    virtual void setParams(IntermediateParams params) { _intermediateParams = params; }

    // Builds the play scene and replaces the running scene by it, without a transition.
    void nextScene();

    // How long the scene stays after its entry transition has finished.
    static constexpr float kHandOverDelay = 1.0f;

  private:
    IntermediateParams _intermediateParams;
};
