#pragma once

#include "engine/director/Application.h"

// The engine's own demo, run by the host with --demo or when the game is not built in: a few
// moving sprites over coloured layers and a Japanese caption; a tap cross-fades to the other of
// two screens.
class DemoApp : public eng::Application {
  public:
    bool applicationDidFinishLaunching() override;
};
