/*
 * Hangs the cut-scene layer on a given scene under one fixed name and finds it again by that name,
 * so callers need not keep the pointer.
 */
#include "game/stage/EventScene.h"

#include "game/stage/EventLayerZavedaMurder.h"

EventLayerZavedaMurder* EventScene::startZavedaScene(MultiLayerScene* scene) {
    if (!scene) return nullptr;
    eng::RefPtr<EventLayerZavedaMurder> layer = EventLayerZavedaMurder::create();
    if (!layer) return nullptr;
    // No cut plays yet; the first needs a nextCut() call.
    scene->addChild(layer, kEventLayerZ, kEventLayerName);
    return layer;
}

EventLayerZavedaMurder* EventScene::getEventLayer(eng::Node* scene) {
    return scene ? scene->getChildByName<EventLayerZavedaMurder>(kEventLayerName) : nullptr;
}
