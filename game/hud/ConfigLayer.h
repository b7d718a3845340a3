#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/GridNode.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/Slider.h"
#include "game/hud/ModalLayer.h"

// The in-game menu: a left column of up to four buttons and a large panel on the right in which
// the window chosen with a left button is shown: share (0), sound (1), end game (2) and, once the
// floor map is unlocked, the floor map (3). The captions of the left buttons come from
// "btnNameList.plist". A window's children are added to the menu itself and named in
// `windowChildNames`, so that the next choice removes exactly them; the floor-map window is the
// exception and stays until the menu closes.
class ConfigLayer : public ModalLayer {
  public:
    using WindowBuilder = void (ConfigLayer::*)();
    // The window builders, by left-button index.
    static const WindowBuilder menuTable[4];
    static constexpr size_t kWindowCount = 4;

    static eng::RefPtr<ConfigLayer> create() { return eng::create<ConfigLayer>(); }
    static eng::RefPtr<ConfigLayer> createConfigModal();

    void setup();
    // The captions, read afresh; at most one per window (entries past the fourth are logged and
    // left out).
    std::vector<std::string> getBtnNameVec() const;
    void cleanupWindowChildren();

    void onMenuButton(int index);
    void openMenuWindow(int index);

    // --- the windows ---
    void shareMenu();
    void soundMenu();
    void titleMenu();
    void MapMenu();

    void onShareTwitter();
    void onShareFacebook();
    void onShareLine();
    void onShareReview();
    void onMusicSlider(int percent);
    void onSoundSlider(int percent);
    void onResetVolumes();
    void onEndGameOk();
    // Runs once the empty scene that replaced the play scene has entered.
    static void returnToTitle();

    // Boxes and buttons of plain RGB colours (the share buttons carry the makers' colours).
    static eng::RefPtr<eng::Sprite> createColoredSprite(const eng::Rect& rect, const eng::Color3B& color);
    static eng::RefPtr<eng::MenuItemSprite> createColoredMenuItem(const eng::Rect& rect,
                                                                  const eng::Color3B& normal,
                                                                  const eng::Color3B& pressed);
    // Each of red, green and blue 20 lower, stopping at 0.
    static eng::Color3B getPushedColor(const eng::Color3B& normal);

    const eng::Vec2& getWindowCenter() const { return windowCenter; }
    const eng::Size& getWindowSize() const { return windowSize; }
    const std::vector<std::string>& getWindowChildNames() const { return windowChildNames; }
    eng::GridNode* getGridNode() const { return _grid; }

    static constexpr const char* kBtnNameFile = "btnNameList.plist";
    static constexpr const char* kSelectSound = "SE_BTN_List_Select.mp3";
    // The change of window: tiles shuffle out in 0.2 s and back in 0.2 s.
    static constexpr float kShuffleSeconds = 0.2f;
    static constexpr int kShuffleTiles = 32;
    static constexpr uint32_t kShuffleSeed = 16;
    // The return to the title fades in over this long.
    static constexpr float kTitleFadeSeconds = 2.0f;

  private:
    // Adds a window's child at z 0 and remembers its name for the next clean-up.
    void addWindowChild(eng::Node* child, const std::string& name);
    void addWindowTitle(const std::string& text);

    eng::Vec2 windowCenter;
    eng::Size windowSize;
    std::vector<std::string> windowChildNames;
    eng::GridNode* _grid = nullptr;  // a child of the menu
    eng::Slider* _sliderMusic = nullptr;
    eng::Slider* _sliderSound = nullptr;
    // The end-game "OK" leaves once: a second tap before the scene has changed does nothing.
    bool _endGameChosen = false;
};
