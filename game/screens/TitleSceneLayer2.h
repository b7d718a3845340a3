#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItemSprite.h"

// The title screen: background, logo, new game, continue, choose a chapter, and the share and
// review buttons. It is built anew each time it is shown, and stays empty until its scene's entry
// transition has finished; then it plays the title music, empties the engine's picture caches,
// deletes the auto-save files of the last playthrough and lays out its content. The in-memory
// game state is left as it is: only the files go.
class TitleSceneLayer2 : public eng::Layer {
  public:
    // A new plain scene holding a new title layer; the caller chooses the transition.
    static eng::RefPtr<eng::Scene> createTitleScene();
    static eng::RefPtr<TitleSceneLayer2> create();

    ~TitleSceneLayer2() override;
    void onEnterTransitionDidFinish() override;
    bool init() override;

    // Builds the content and applies the enabling rules.
    void setup();
    void enableMenu(bool enabled);
    // As enableMenu, and nothing when the menu is missing.
    void enableTitleMenu(bool enabled);

    void btnPushedStart(eng::Ref* sender);
    void btnPushedLoad(eng::Ref* sender);
    void btnPushedEpSel(eng::Ref* sender);
    // Continues the story at the screenplay file `scpFileName`.
    void startEpisode(const std::string& scpFileName);

    void resetSavedFiles();
    // A fresh read of W + "Config/config.plist".
    eng::ValueMap getConfMap() const;
    std::string getSavedConfSCPName() const;

    static eng::RefPtr<eng::Sprite> createColoredSprite(const eng::Rect& rect, const eng::Color3B& color);
    // Normal and pressed faces only: these buttons are never disabled.
    static eng::RefPtr<eng::MenuItemSprite> createColoredMenuItem(const eng::Rect& rect,
                                                                  const eng::Color3B& normalColor,
                                                                  const eng::Color3B& pressedColor);
    // Each channel 20 darker, stopping at 0.
    static eng::Color3B getPushedColor(const eng::Color3B& normalColor);

    // Kept for the layer's completeness; no flow of the game calls them.
    void checkClear();
    void updateConfSCP(const std::string& scpFileName);

    static constexpr const char* kBackground = "SP_E2C4_Dare_Zefina.png";
    static constexpr const char* kClearedBackground = "SP_E12_Dare_Zefina_Video_Phone.png";
    // The picture checkClear shows; it differs from the one setup shows after the game is cleared.
    static constexpr const char* kCheckClearBackground = "SP_Dare_Zefina_Video_Phone.png";
    static constexpr const char* kLogo = "Logo_Zefina_J.png";
    static constexpr const char* kMusic = "BGM_Title.mp3";
    static constexpr const char* kButtonSound = "SE_BTN_Item_Select.mp3";
    static constexpr const char* kPrologue = "scp_E0C0P0.plist";
    static constexpr float kVolume = 0.5f;
    static constexpr float kLeaveFade = 1.0f;
};
