#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

// The scenes and the typewriter start that the game state hands over to. Each builder makes the
// scene as its screen needs it (the play scenes with their layer stack); the start-up and the
// intermediate scene only choose which one.
//
// Adventure scene: background "black.png", HUD in Conversation mode.
eng::RefPtr<eng::Scene> createAdventureScene();
// Court scene: court stage on the right-hand view of the dining room, HUD in Conversation mode.
eng::RefPtr<eng::Scene> createCourtScene();
// Prologue scene: background "black.png", HUD in Event mode, with the prologue cut-scene added.
eng::RefPtr<eng::Scene> createEventScene();
// First-run resource download screen.
eng::RefPtr<eng::Scene> createDownloadScene();
// Title screen.
eng::RefPtr<eng::Scene> createTitleScene();

// Starts a screenplay file in the typewriter (which also offers its name to the checkpoint).
void startScreenplayFile(const std::string& scpFileName);
