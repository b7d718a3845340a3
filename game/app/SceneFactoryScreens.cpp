/*
 * Builds the download and title screens by asking each screen's own class for a finished scene.
 */
#include "game/app/SceneFactory.h"
#include "game/screens/AndroidOnlySceneLayer.h"
#include "game/screens/TitleSceneLayer2.h"

eng::RefPtr<eng::Scene> createDownloadScene() {
    return AndroidOnlySceneLayer::createAndroidOnlyScene();
}

eng::RefPtr<eng::Scene> createTitleScene() {
    return TitleSceneLayer2::createTitleScene();
}
