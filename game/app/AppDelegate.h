#pragma once

#include "engine/director/Application.h"

// The game's application object: what the engine calls at start-up and when the application goes
// to the background and comes back. It holds no data of its own.
class AppDelegate : public eng::Application {
  public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    // True until the resource package has been downloaded once (W + "project.manifest").
    static bool needsResourceDownload();
    // Makes W + "Auto" and W + "Config" when they are missing, and gives the configuration its
    // first content from the packaged template when it has none.
    static void prepareSaveFolders();
    // Removes what a save killed between its write and its rename leaves: "<name>.tmp-<pid>-<n>"
    // files in W, W + "Config" and W + "Auto" whose process no longer runs.
    static void removeLeftoverTemporaryFiles();
};
