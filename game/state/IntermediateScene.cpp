/*
 * Bridges two scenes: it waits until its own entry transition has finished, lets a short delay
 * pass, then replaces itself with the play scene chosen by the scene type in its parameters. The
 * screenplay name travels separately, through GameManager, whose callTextEngineAfterTransition
 * later starts it. The parameters must therefore be set before the delay runs out.
 */
#include "game/state/IntermediateScene.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "game/app/SceneFactory.h"
#include "game/state/GameManager.h"

eng::RefPtr<IntermediateScene> IntermediateScene::create() {
    return eng::create<IntermediateScene>();
}

eng::RefPtr<IntermediateScene> IntermediateScene::createIMScene(IntermediateParams params) {
    eng::RefPtr<IntermediateScene> scene = create();
    if (scene) scene->setParams(params);
    return scene;
}

void IntermediateScene::onEnterTransitionDidFinish() {
    eng::Scene::onEnterTransitionDidFinish();
    eng::log("IntermediateScene::onEnterTransitionDidFinish");
    // On the scene itself: if something else replaces it first, the hand-over goes with it.
    runAction(eng::Sequence::create({eng::DelayTime::create(kHandOverDelay).get(),
                                     eng::CallFunc::create([this] { nextScene(); }).get()}));
}

void IntermediateScene::nextScene() {
    eng::log("Intermediate nextScene");
    // Stored before the play scene is built, so the name is already there when that scene asks for
    // it. An empty name makes callTextEngineAfterTransition return early, leaving the music
    // playing.
    GameManager::getInstance()->setSCPFileName(_intermediateParams.scpFileName);
    eng::log("Intermediate scpFileName = %s", _intermediateParams.scpFileName.c_str());

    eng::RefPtr<eng::Scene> next;
    switch (_intermediateParams.sceneType) {
        case 0:
            eng::log("Intermediate multi");
            eng::Director::shared().purgeCachedData();
            next = createAdventureScene();
            break;
        case 1:
            eng::Director::shared().purgeCachedData();
            eng::log("Intermediate court");
            next = createCourtScene();
            break;
        default:
            // The prologue keeps what the title has loaded.
            next = createEventScene();
            break;
    }
    // The delayed call runs once per finished transition, so nothing here retries; the screenplay
    // name stays stored in GameManager.
    if (!next) {
        eng::log("Intermediate nextScene: expected a play scene of type %d, none was built; staying",
                 _intermediateParams.sceneType);
        return;
    }
    eng::Director::shared().replaceScene(next);
}
