#include "game/app/SceneFactory.h"

#include "engine/base/Log.h"

// These bodies stand in until the screens they name are built: each gives an empty scene (or
// starts nothing) and says so in the log.
namespace {

eng::RefPtr<eng::Scene> notBuiltYet(const char* name) {
    eng::log("scene not built yet: %s", name);
    return eng::Scene::create();
}

}  // namespace

eng::RefPtr<eng::Scene> createAdventureScene() {
    return notBuiltYet("MultiLayerScene");
}

eng::RefPtr<eng::Scene> createCourtScene() {
    return notBuiltYet("CourtScene");
}

eng::RefPtr<eng::Scene> createEventScene() {
    return notBuiltYet("EventScene");
}

eng::RefPtr<eng::Scene> createDownloadScene() {
    return notBuiltYet("AndroidOnlySceneLayer");
}

eng::RefPtr<eng::Scene> createTitleScene() {
    return notBuiltYet("TitleSceneLayer2");
}

void startScreenplayFile(const std::string& scpFileName) {
    eng::log("typewriter not built yet: %s", scpFileName.c_str());
}
