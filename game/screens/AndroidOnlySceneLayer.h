#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/network/ResourceUpdater.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItemSprite.h"

// The first-run download screen: one DOWNLOAD button, a message line and a progress counter, in
// English. A tap starts the resource updater on the packaged manifest; its events are told on the
// screen, failures let the player try again, fatal errors end the application, and a complete or
// already current package hands over to the title screen.
//
// The screen has its own box and button builders in plain RGB: it is shown before anything of the
// game's look is loaded.
class AndroidOnlySceneLayer : public eng::Layer {
  public:
    // A new plain scene with a new download layer as its only child.
    static eng::RefPtr<eng::Scene> createAndroidOnlyScene();
    static eng::RefPtr<AndroidOnlySceneLayer> create();

    ~AndroidOnlySceneLayer() override;
    bool init() override;

    // The DOWNLOAD button's handler.
    void onDownloadButton(eng::Ref* sender);
    // Creates an updater on the packaged manifest and the writable folder, listens to it and starts it.
    void callAssetsManager();
    // A listener, not yet registered, for the events of the current updater.
    eng::RefPtr<eng::CustomEventListener> createPreparedListener();
    void onAssetsManagerEvent(const eng::UpdaterEvent& event);
    // Replaces the running scene by a new title scene, without a transition.
    void finishAssetsManager();
    // Ends the application 3.0 s from now; from then on the screen ignores the updater. After a
    // fatal report the end is a failure (Director::endWithFailure), which the host tells on exit.
    void endApp();
    // endApp after a fatal report, which names the reason the application ends.
    void endAppAfterFatalReport(std::string reason);
    void quitAfterDelay();

    static eng::RefPtr<eng::Sprite> createColoredSprite(const eng::Rect& rect, const eng::Color3B& color);
    // Normal and pressed faces in the given colours, a grey disabled face.
    static eng::RefPtr<eng::MenuItemSprite> createColoredMenuItem(const eng::Rect& rect,
                                                                  const eng::Color3B& normalColor,
                                                                  const eng::Color3B& pressedColor);

    // The updater of the latest tap (null before the first).
    eng::ResourceUpdater* getAssetsManager() const { return assetsManager.get(); }

    // "update failed" reports since the count was last reset; shared by every download screen of
    // the process.
    static int updateFailCount;

    static constexpr const char* kLocalManifest = "res/project.manifest";
    static constexpr const char* kFont = "fonts/arial.ttf";
    static constexpr float kFontSize = 32;
    static constexpr float kEndDelay = 3.0f;
    // Automatic retries of the failed files before the player is asked to try again.
    static constexpr int kMaxUpdateFails = 3;

  private:
    // The updater owns its listeners: releasing it (a new tap, the end of the screen) unregisters
    // them, so no event reaches a layer that is gone.
    eng::RefPtr<eng::ResourceUpdater> assetsManager;
    // Set by a fatal report (no local manifest, an archive that cannot be unpacked): the screen
    // then keeps its message and its disabled button until the application ends, whatever the
    // rest of the run reports.
    bool _ending = false;
    // What the fatal report said: the application then ends as a failure with this reason.
    std::string _fatalReason;
};
