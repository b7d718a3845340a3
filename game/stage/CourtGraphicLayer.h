#pragma once

#include <string>

#include "engine/actions/Animate.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/stage/Character.h"
#include "game/stage/GraphicLayer.h"

class SideView;

// The panel sets of the court stage.
enum CourtType { CourtTypeDining = 0, CourtTypeBus = 1, CourtTypeTrain = 2, CourtTypeHospital = 3,
                 CourtTypeHospitalNight = 4 };

// The three views of the court stage, left to right.
enum CourtPosition { CourtPositionLeft = 0, CourtPositionCenter = 1, CourtPositionRight = 2 };

// The stage of a court scene: one layer three screens wide with a background panel per screen, a
// table in front of each panel for the dining set, a side view standing at the far left and at
// the far right and a front-view character in the middle. The camera never moves: the whole layer
// slides so that one of the three views fills the screen.
//
// Pointers to children do not own them; the scene graph does.
class CourtGraphicLayer : public GraphicLayer {
public:
    // The layer is three screens wide.
    static constexpr float kScreenWidth = 1280.0f;
    static constexpr float kScreenHeight = 720.0f;
    static constexpr float kStageWidth = 3 * kScreenWidth;
    // How long the slide of switchView takes.
    static constexpr float kSwitchSeconds = 0.5f;

    // A bare stage at the left view: no panels, no tables, nobody standing.
    static eng::RefPtr<CourtGraphicLayer> create() { return eng::create<CourtGraphicLayer>(); }
    // A stage at that view with that panel set loaded, panels and tables hidden.
    static eng::RefPtr<CourtGraphicLayer> createCourtGraphicLayer(int position, int courtType);
    // The same, then the three places filled.
    static eng::RefPtr<CourtGraphicLayer> createCourtGraphicLayer(SideView* left, SideView* right,
                                                                  Character* centre, int position,
                                                                  int courtType);

    bool init() override;

    virtual int getCourtType() const { return courtType; }
    virtual void setCourtType(int type) { courtType = type; }
    virtual int getCourtPosition() const { return courtPosition; }
    virtual void setCourtPosition(int position) { courtPosition = position; }

    // --- panels and tables ---
    // Loads and shows the panel set of that type (and the dining tables), replacing the panels
    // and tables of an earlier set.
    void prepareBG(int type);
    // "Court_light/CBG_" + set infix; empty infix for an unknown type.
    static std::string getBasicFileName(int type);
    // "Court_light/CBG_<set>Left.png" and its Center / Right siblings.
    static std::string getPanelFileName(int type, int position);
    // The dining set's tables, "Court_light/CTB_Left.png" and its siblings.
    static std::string getTableFileName(int position);
    // Whether a panel set comes with tables.
    static bool hasTables(int type) { return type == CourtTypeDining; }

    // A panel animation running on that panel ends first, so that the new picture stays.
    void setBGLeft(const std::string& file);
    void setBGCenter(const std::string& file);
    void setBGRight(const std::string& file);
    eng::Sprite* getCurrentBG() const;
    eng::Sprite* getBGLeft() const { return bgLeft; }
    eng::Sprite* getBGCenter() const { return bgCenter; }
    eng::Sprite* getBGRight() const { return bgRight; }
    eng::Sprite* getTableLeft() const { return tableLeft; }
    eng::Sprite* getTableCenter() const { return tableCenter; }
    eng::Sprite* getTableRight() const { return tableRight; }
    void visibleBG(bool visible);
    void visibleTable(bool visible);

    // --- panel animations (the court effects) ---
    // The panel plays the frames at that scale, then shows its own picture at scale 1 again. A
    // panel animation still running on that panel is ended first (its own picture and scale 1
    // back), so the new one starts from the panel's own picture and only one runs per panel.
    // Nothing for a null panel or animation, or a picture that is not one of the three panels.
    void runPanelAnimation(eng::Sprite* panel, eng::Animate* animation, float scale);
    // Ends the panel animation running on that panel, if any: its own picture and scale 1 come
    // back at once.
    void endPanelAnimation(eng::Sprite* panel);

    // --- the view ---
    // Slides the layer to that view in 0.5 s (sine in-out).
    void switchView(int position);
    void switchViewInstant(int position);
    int getViewPosition() const { return courtPosition; }
    // Where the layer stands for a view: (0, 0), (-1280, 0), (-2560, 0).
    static eng::Vec2 getViewLayerPosition(int position);
    // The centre of the current view in layer coordinates; (0, 0) for a view outside 0-2.
    eng::Vec2 getCurrentCenter() const;

    // --- the three places ---
    // Nothing for null; a previous occupant is emptied (its node stays until the scene ends).
    void setLeftChara(SideView* sideView);
    void setRightChara(SideView* sideView);
    void setCenterChara(Character* character);
    SideView* getLeftChara() const { return leftChara; }
    SideView* getRightChara() const { return rightChara; }
    Character* getCenterChara() const { return centerChara; }
    // The occupants' expressions; 0 for an empty place.
    int getExpLeft() const;
    int getExpRight() const;
    int getExpCenter() const;

    // Blink loop, talking and expression change of a place; nothing for an empty place.
    void blinkLeft();
    void blinkRight();
    void blinkCenter();
    void mouthLeft();
    void mouthRight();
    void mouthCenter();
    void changeLeft(int chara, int sideExp);
    void changeRight(int chara, int sideExp);
    void changeCenter(int chara, int exp);

private:
    void removePanelSet();
    // The panel shows another picture, loaded by its file name.
    void showPanel(eng::Sprite* panel, const char* which, const std::string& file);
    // 0-2 for the left, centre and right panel; -1 for any other picture.
    int panelView(const eng::Sprite* panel) const;

    int courtType = CourtTypeDining;
    int courtPosition = CourtPositionLeft;
    Character* centerChara = nullptr;
    SideView* leftChara = nullptr;
    SideView* rightChara = nullptr;
    eng::Sprite* bgCenter = nullptr;
    eng::Sprite* bgLeft = nullptr;
    eng::Sprite* bgRight = nullptr;
    eng::Sprite* tableCenter = nullptr;
    eng::Sprite* tableLeft = nullptr;
    eng::Sprite* tableRight = nullptr;
    // What each panel showed when its running panel animation began, by view: removing the
    // animation early leaves the panel on the frame it had reached, so ending it puts this back.
    eng::RefPtr<eng::SpriteFrame> panelOwnFrames[3];
};
