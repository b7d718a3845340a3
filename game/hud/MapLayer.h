#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/widgets/Menu.h"
#include "game/hud/ModalLayer.h"

// The floor map of the inn, a pop-up window in three variants:
// - the move map (createMap): the places the current chapter lets the player enter are buttons;
//   a pick moves the story there and starts that place's lines;
// - the presentation map (createMapForPresentation): a read-only view the screenplay shows under
//   the HUD's buttons, or the in-game menu shows in its map window;
// - the judgement map (createMapForJudgement): every place is a button; the pick plays the
//   correct or the wrong lines of the prepared judgement.
//
// The picture is the sheet "OTHER_SHEETS/TiledMap.plist": frames of one 1280 x 720 picture
// (background, corridors, doors, windows and one frame per place, the frame name being the place
// id). Everything the window shows is a child found again by name ("sp_" + frame name,
// "menuPlace", "menuUtil", the screenplay's marker names).
class MapLayer : public ModalLayer {
  public:
    static eng::RefPtr<MapLayer> create() { return eng::create<MapLayer>(); }
    static eng::RefPtr<MapLayer> createMap();
    static eng::RefPtr<MapLayer> createMapForPresentation();
    static eng::RefPtr<MapLayer> createMapForJudgement();

    // The three builders; each builds the picture, the title and legend and the toggles.
    void setupMap2();
    void setupMap3();
    void setupMap4Judgement();
    void setTitleLabel();
    void setWindowsAndDoors();

    // Show or hide the windows / doors overlay; nothing when the sheet has none.
    void visibleWindows(bool visible);
    void visibleDoors(bool visible);

    // A blinking "↓" marker named `name`; several may share a name.
    void addPointer(const eng::Vec2& position, const eng::Color4B& color, const std::string& name);
    // Removes one child named `name`, with its actions; nothing when there is none.
    void removePointer(const std::string& name);

    void placeBtnCallback(eng::Ref* button);
    void placeBtnCallbackJudgement(eng::Ref* button);

    // A sheet rectangle ({{x,y},{w,h}}, y down from the top of the 1280 x 720 picture) to the
    // design point of its centre, y up.
    static eng::Vec2 getConvertedPositionFromSpriteRect(const eng::Rect& rect);

    static constexpr const char* kSheetFile = "OTHER_SHEETS/TiledMap.plist";
    static constexpr const char* kPlaceNameFile = "TiledMapPlaceName.plist";
    static constexpr const char* kWindowsFrame = "tm_windows.png";
    static constexpr const char* kDoorsFrame = "tm_doors.png";
    // The one chapter whose move map marks the places already done.
    static constexpr const char* kDoneMarkScreenplay = "scp_E4X_0.plist";
    static constexpr const char* kDoneMarkFlagFile = "Map_E4X.plist";
    static constexpr const char* kDoneMark = "（済）　";
    // A pick pulses five times, 0.2 s apart, and acts 1.0 s after the tap.
    static constexpr int kPulseCount = 5;
    static constexpr float kPulseInterval = 0.2f;
    static constexpr uint8_t kWindowOpacity = 196;
    static constexpr uint8_t kPlaceButtonOpacity = 128;
    // Z order inside the window.
    static constexpr int kBackgroundZ = 0;
    static constexpr int kCorridorZ = 1;
    static constexpr int kPlaceZ = 2;
    static constexpr int kOverlayZ = 3;
    static constexpr int kPlaceMenuZ = 4;
    static constexpr int kLabelZ = 5;
    static constexpr int kPointerZ = 6;

  private:
    enum class Variant { Move, Presentation, Judgement };
    void buildPicture(Variant variant);
    void toggleChild(const char* frame);
    void setChildVisible(const char* frame, bool visible);
    void disableMenus();
    void runPick(const eng::Vec2& at, std::function<void()> finish);
    void addPulse(const eng::Vec2& at);
    void addFaceMarker();

    // The close button's menu of the move map, so that a pick can switch it off with the others.
    eng::Menu* _closeBtnMenu = nullptr;
};
