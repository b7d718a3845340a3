#include "engine/base/Log.h"
#include "game/app/SceneFactory.h"

// These bodies stand in until the play scenes are built: each gives an empty scene and says so in
// the log.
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
