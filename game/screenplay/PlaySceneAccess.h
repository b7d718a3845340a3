#pragma once

#include <functional>

#include "game/screenplay/PlayStage.h"

// The one way the screenplay engine finds the running play scene.
//
// By default it is the running scene itself when that scene derives from PlayStage (the play scenes
// do), and null otherwise: the title, a chapter card, the intermediate scene, no scene at all. Code
// whose play scene cannot derive from PlayStage installs a finder of its own instead. Callers look
// it up afresh for every use and never keep the pointer, since the scene may change between two
// calls.
class PlaySceneAccess {
public:
    using Finder = std::function<PlayStage*()>;

    PlaySceneAccess() = delete;

    // The running play scene, or null when the running scene is not one.
    static PlayStage* getRunningPlayStage();
    // Replaces the way the play scene is found; null goes back to the default.
    static void setFinder(Finder finder);
};
