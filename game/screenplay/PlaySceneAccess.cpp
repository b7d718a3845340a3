/*
 * Finds the play scene on each call and stores no result; an installed finder replaces the scene
 * check entirely, so even a null from it is final.
 */
#include "game/screenplay/PlaySceneAccess.h"

#include <utility>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace {

PlaySceneAccess::Finder& installedFinder() {
    static PlaySceneAccess::Finder finder;
    return finder;
}

}  // namespace

PlayStage* PlaySceneAccess::getRunningPlayStage() {
    if (const auto& finder = installedFinder()) return finder();
    return eng::Director::shared().getRunningSceneAs<PlayStage>();
}

void PlaySceneAccess::setFinder(Finder finder) { installedFinder() = std::move(finder); }
