// The play scenes the intermediate scene hands over to: each gets its stage and a HUD of its own.

#include "game/app/SceneFactory.h"
#include "game/hud/InterfaceLayer.h"
#include "game/hud/InterfaceMode.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/EventScene.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"

eng::RefPtr<eng::Scene> createAdventureScene() {
    // The local RefPtrs keep both layers alive while the scene is being built from them.
    eng::RefPtr<GraphicLayer> stage = GraphicLayer::createGraphicLayer();
    eng::RefPtr<InterfaceLayer> hud = InterfaceLayer::createInterfaceLayer(Conversation);
    return MultiLayerScene::createWithLayers(stage, hud);
}

eng::RefPtr<eng::Scene> createCourtScene() {
    // The view and the room are fixed here; a caller that wants another stage cannot ask for it.
    eng::RefPtr<CourtGraphicLayer> stage =
        CourtGraphicLayer::createCourtGraphicLayer(CourtPositionRight, CourtTypeDining);
    eng::RefPtr<InterfaceLayer> hud = InterfaceLayer::createInterfaceLayer(Conversation);
    return CourtScene::createCourtScene(stage, hud);
}

eng::RefPtr<eng::Scene> createEventScene() {
    // The background is named outright, whereas createAdventureScene relies on the default of
    // createGraphicLayer.
    eng::RefPtr<GraphicLayer> stage = GraphicLayer::createGraphicLayer(GraphicLayer::kBlackBackground);
    eng::RefPtr<InterfaceLayer> hud = InterfaceLayer::createInterfaceLayer(Event);
    eng::RefPtr<MultiLayerScene> scene = MultiLayerScene::createWithLayers(stage, hud);
    // The cut-scene starts on a scene that already has its stage and HUD, and before the caller
    // receives it to show.
    EventScene::startZavedaScene(scene);
    return scene;
}
