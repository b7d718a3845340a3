#pragma once

#include "game/stage/MultiLayerScene.h"

class EventLayerZavedaMurder;

// The prologue scene is an adventure scene to which the cut-scene layer has been added; these
// operations act on the scene they are given, through its children only. No EventScene object is
// ever built.
class EventScene : public MultiLayerScene {
  public:
    static constexpr const char* kEventLayerName = "eLayer";

    // Adds the prologue's cut-scene layer as "eLayer" at z 2: above the splashes, below the HUD.
    static EventLayerZavedaMurder* startZavedaScene(MultiLayerScene* scene);
    // The scene's cut-scene layer, or null when it has none.
    static EventLayerZavedaMurder* getEventLayer(eng::Node* scene);
};
