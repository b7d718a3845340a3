#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/screenplay/PlayStage.h"
#include "game/stage/LogoAnimationLayer.h"

class GraphicLayer;
class InterfaceLayer;
class NowLoadingLayer;

// A scene on which the story is played: a fixed stack of layers and the presentation operations
// that the screenplay commands, the typewriter, the HUD and the effects call.
//
// Layer stack (z inside the scene):
//   0  the stage: a GraphicLayer (adventure, prologue), or in a court scene a black backdrop with
//      the CourtGraphicLayer above it
//   1  the splash layer (splash pictures, the orchid, the pointer arrow)
//   2  the prologue cut-scene layer "eLayer", full-screen effect overlays
//   3  the HUD (InterfaceLayer)
//   4  the particle effect
//   5  the title-animation layer, "menWin", "obWin", the loading overlay "nl", "black_layer", the
//      white flash
//   6  the touch blocker "blankLayer"
//
// When its entry transition has finished the scene starts the screenplay that GameManager holds,
// unless its builder said otherwise (setStartsStoredScreenplay). It has no per-frame work.
//
// Fields that point at children do not own them; the scene graph does.
class MultiLayerScene : public eng::Scene, public PlayStage {
  public:
    // Z order of the layer stack.
    static constexpr int kStageZ = 0;
    static constexpr int kSplashZ = 1;
    static constexpr int kEventLayerZ = 2;
    static constexpr int kInterfaceZ = 3;
    static constexpr int kParticleZ = 4;
    static constexpr int kOverlayZ = 5;
    static constexpr int kTouchBlockerZ = 6;

    // Node names other code looks the scene's children up by.
    static constexpr const char* kSplashName = "Splash";
    static constexpr const char* kBlackLayerName = "black_layer";
    static constexpr const char* kTouchBlockerName = "blankLayer";
    static constexpr const char* kMentionWindowName = "menWin";
    static constexpr const char* kObtainWindowName = "obWin";
    static constexpr const char* kNowLoadingName = "nl";

    // A bare scene: no stage, no splash layer, no HUD; the title-animation layer made but not
    // added; the typewriter's court mode switched off.
    static eng::RefPtr<MultiLayerScene> create() { return eng::create<MultiLayerScene>(); }
    // The adventure scene: the stage at z 0, a new splash layer at z 1, the HUD at z 3, the
    // title-animation layer at z 5. Not running yet; the caller replaces the running scene with it.
    static eng::RefPtr<MultiLayerScene> createWithLayers(GraphicLayer* graphicLayer,
                                                         InterfaceLayer* interfaceLayer);

    bool init() override;
    // Logs, then starts the stored screenplay (GameManager::callTextEngineAfterTransition) unless
    // told not to.
    void onEnterTransitionDidFinish() override;

    // Whether the scene starts GameManager's stored screenplay when its entry transition has
    // finished (true unless set otherwise). A builder that starts its own screenplay turns it off.
    void setStartsStoredScreenplay(bool starts) { startsStoredScreenplay = starts; }
    bool getStartsStoredScreenplay() const { return startsStoredScreenplay; }

    // --- the layers ---
    // The adventure stage; null in a court scene, whose stage slot holds a plain black backdrop.
    GraphicLayer* getGraphicLayer() const;
    // Whatever the stage slot holds (the GraphicLayer, or the court scene's black backdrop).
    eng::Node* getStageLayer() const { return graphicLayer; }
    InterfaceLayer* getInterfaceLayer() const { return interfaceLayer; }
    eng::Layer* getSplashLayer() const { return splashLayer; }
    LogoAnimationLayer* getLogoAnimationLayer() const { return logoAnimationLayer; }
    NowLoadingLayer* getNowLoadingLayer() const { return nowLoadingLayer; }
    bool isCourtScene() const { return courtScene; }

    // A picture node for a name: a loaded sheet frame, else a loaded texture, else the file.
    static eng::RefPtr<eng::Sprite> createFastSprite(const std::string& name);

    // --- splash pictures (on the splash layer) ---
    void setSplash(const std::string& name);
    void setGraySplash(const std::string& name);
    void setInvertSplash(const std::string& name);
    // A screenshot file stretched to cover the screen, in grey. A file that cannot be read or a
    // picture without a size shows nothing and logs.
    void setCaptureSplash(const std::string& filePath);
    // The orchid and its first n - 1 petals.
    void setRiviziSplash(int n);
    void changeSplash(const std::string& name);
    void changeSplashGray(const std::string& name);
    void fadeOutSplash();
    void pointerForSplash(const eng::Vec2& position);
    void removeSplash();
    // The earliest-added splash still shown, or null.
    eng::Sprite* getSplash() const;
    static void glGrayShader(eng::Sprite* picture);
    static void glInvertShader(eng::Sprite* picture);

    // --- fades to and from black, touch blocker ---
    // A second fade or cut to black while the black layer is shown reuses that layer.
    void fadeToBlack();
    void goToBlack();
    void fadeFromBlack();
    void backFromBlack();
    void setTouchDisable(bool disable);

    // --- title animations (forwarded to the title-animation layer) ---
    void logoAnimCombineLabels(const std::string& textA, const std::string& textB);
    void logoAnimDeliberation();
    void logoAnimQED();
    void logoAnimFukidashi(const std::string& text);
    void logoAnimTessarine();

    // --- loading overlay ---
    // Shows a new overlay "nl" at the screen centre; one still remembered is removed first.
    void startNowLoading();
    // Shows an overlay when none is remembered, then moves its bar towards the percentage.
    void progressBar(float percent);
    // Fills the bar at once and removes exactly that overlay 0.5 s later.
    void endNowLoading();
    static constexpr float kNowLoadingEndSeconds = 0.5f;

    // --- mention and obtain windows ---
    // side 0: at the left edge, otherwise at the right edge.
    void presentMentionWindow(eng::Sprite* picture, int side);
    void removeMentionWindow();
    void presentObtainWindow(const eng::ValueMap& entry, int listType);
    void removeObtainWindow();

    // --- PlayStage: the adventure portrait and Dare's window ---
    void startMouthAnimation() override;
    void startBlinkAnimation() override;
    int getCharaType() const override;
    void dareStartMouth() override;
    void dareStartBlink() override;
    void removeInvestigationLayer() override;

  protected:
    // Stores a stage node and adds it at z 0.
    void attachStage(eng::Node* stage);
    void attachSplashLayer();
    void attachInterfaceLayer(InterfaceLayer* hud);
    void attachLogoAnimationLayer();
    void setCourtSceneFlag(bool court) { courtScene = court; }

  private:
    eng::Sprite* addSplashPicture(eng::RefPtr<eng::Sprite> picture);
    eng::Node* addBlackLayer(uint8_t opacity);
    static void swallowTouches(eng::Node* node);
    // Whether the node is one of the scene's children now (compares addresses only).
    bool hasChild(const eng::Node* node) const;

    bool courtScene = false;
    eng::Node* graphicLayer = nullptr;
    eng::Layer* splashLayer = nullptr;
    InterfaceLayer* interfaceLayer = nullptr;
    LogoAnimationLayer* logoAnimationLayer = nullptr;
    NowLoadingLayer* nowLoadingLayer = nullptr;
    // Counts the overlays started, so that an ending one is told from its successor.
    unsigned nowLoadingSerial = 0;
    // Owns the title-animation layer between its creation and its adding.
    eng::RefPtr<LogoAnimationLayer> pendingLogoAnimationLayer;
    bool startsStoredScreenplay = true;
};
