#include "engine/base/Log.h"
#include "game/app/SceneFactory.h"

// These bodies stand in until the screens around play are built: each gives an empty scene and
// says so in the log.
namespace {

eng::RefPtr<eng::Scene> notBuiltYet(const char* name) {
    eng::log("scene not built yet: %s", name);
    return eng::Scene::create();
}

}  // namespace

eng::RefPtr<eng::Scene> createDownloadScene() {
    return notBuiltYet("AndroidOnlySceneLayer");
}

eng::RefPtr<eng::Scene> createTitleScene() {
    return notBuiltYet("TitleSceneLayer2");
}
