#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/screenplay/ScreenplayLines.h"

namespace eng {
class Action;
class Touch;
}  // namespace eng
class InterfaceLayer;

// The point-and-examine screen of the play scenes: one 1280 x 720 picture made of a background
// frame and area frames cut from the same picture. While a finger is held on the screen a
// cross-hair follows it; the area under the finger lights up, the pointer turns red and the
// area's notification shows at the top. Releasing over an area examines it: a decision sound,
// the lit box blinks, and 0.3 s later the layer hides and the area's lines play in the message
// box.
//
// Mode 0 (investigation) records every examined area in the game state's investigation flags and
// plays the area's "script" the first time and its "secondSCP" (when it has one) every later time;
// an examined area's notification starts with "(済)　". Mode 1 (judgement) reads and writes no
// flag and always plays "script".
//
// The HUD owns it as its child "invLayer" (z 3) and must be its parent: the examination hands its
// lines over through the HUD. Area boxes carry their area index as tag, equal to their entry in
// _detectVec; removeArea keeps both in step.
//
// Where boxes overlap, the area first in the sheet wins: only its box lights, only its
// notification shows and only it is examined. Bad data (an area without a record, a record
// without "notification" or "script", a frame without a rectangle) leaves that area out, with one
// log line naming the sheet and the frame; its picture still shows.
class InvestigationLayer : public eng::Layer {
  public:
    static eng::RefPtr<InvestigationLayer> create() { return eng::create<InvestigationLayer>(); }
    // Investigation mode: prepares the sheet's flag file, then builds the layer.
    static eng::RefPtr<InvestigationLayer> createInvLayer(std::string sheet, std::string areaFile,
                                                          std::string bgFrameName);
    // Judgement mode: no flags.
    static eng::RefPtr<InvestigationLayer> createInvLayerForJudgement(std::string sheet, std::string areaFile,
                                                                      std::string bgFrameName);

    bool init() override;

    virtual std::string getbgFrameName() const { return _bgFrameName; }
    virtual void setbgFrameName(std::string name) { _bgFrameName = std::move(name); }
    virtual int getInvMode() const { return _invMode; }
    virtual void setInvMode(int mode) { _invMode = mode; }

    // Hidden and deaf to touches (the layer and its boxes) / shown and listening again, which also
    // wakes the boxes that examinations paused.
    void hideInvLayer();
    void appearInvLayer();
    // Takes one area away (its picture and its box); the other boxes are re-tagged so that tags
    // stay 0 .. size - 1. Its investigation flag is left as it is. The background's name takes
    // only its picture. Any name that is not a frame of the sheet still shown (the layer's own
    // nodes, an empty name) is logged and changes nothing.
    void removeArea(const std::string& frameName);
    // Hands an examined area's lines to the typewriter through the parent HUD.
    void playScript(ScreenplayLines lines);

    // Whether a release has examined an area whose lines have not been handed over yet.
    bool isExaminationPending() const { return _examinationPending; }
    const std::vector<bool>& getDetectVec() const { return _detectVec; }
    eng::Label* getNotificationBar() const { return _notificationBar; }
    eng::Sprite* getCircle() const { return _circle; }
    eng::Sprite* getLineVertical() const { return _lineVertical; }
    eng::Sprite* getLineHorizontal() const { return _lineHorizontal; }

    // The circle's endless pulse, tag 13.
    static eng::RefPtr<eng::Action> getCircleAnimate();
    // A rectangle of the sheet's picture (origin top-left, y down) as the screen point of its centre.
    static eng::Vec2 getConvertedPositionFromSpriteRect(const eng::Rect& rect);

    static constexpr int kCircleAnimateTag = 13;
    static constexpr float kExamineDelaySeconds = 0.3f;
    static constexpr const char* kExaminedPrefix = "(済)　";

  private:
    struct Area {
        std::string frameName;
        eng::Node* box = nullptr;  // a child of the layer
        std::string notification;
        std::string examinedNotification;  // with the examined prefix
        bool examined = false;             // the flag as last read from the game state
    };

    void prepareResponses();
    void prepareEventListener();
    void prepareNotificationBar();
    void setSeparatedSprites2(const std::string& sheet);
    // Builds one area's box and listener; false (logged) when the data does not allow it.
    bool addArea(const std::string& sheet, const std::string& frameName, const eng::Value& frame, int index);
    void addHintLabel();
    void traceTouchesMove(eng::Vec2 p);
    void makeVisibleResponses(bool visible);
    void checkResponseState();
    void setPointerPictures(bool red);

    // The four touch handlers of one area, found by its box.
    void areaTouchBegan(eng::Node* box, eng::Vec2 p);
    void areaTouchMoved(eng::Node* box, eng::Vec2 p);
    void areaTouchCancelled(eng::Node* box);
    void areaTouchEnded(eng::Node* box, eng::Vec2 p);
    void examine(size_t index);
    // The index of the area that owns point p: the first whose box contains it; -1 for none.
    int areaAt(eng::Vec2 p) const;
    int indexOfBox(const eng::Node* box) const;
    int indexOfArea(const std::string& frameName) const;
    void setListenersPaused(bool paused);
    // The examined lines' hand-over: the layer (whichever the HUD holds) hides, the HUD gets a
    // message box when it has none, and the lines start.
    static void handOverLines(InterfaceLayer* hud, const ScreenplayLines& lines);
    void refreshExaminedFlags();
    eng::Vec2 toLayer(const eng::Touch* touch) const;

    std::string _bgFrameName;
    int _invMode = 0;
    eng::Size _visibleSize;
    eng::Vec2 _centerPos;
    eng::Sprite* _circle = nullptr;
    eng::Sprite* _lineVertical = nullptr;
    eng::Sprite* _lineHorizontal = nullptr;
    eng::Label* _notificationBar = nullptr;
    eng::ValueMap _frameProperties;
    eng::ValueMap _invSCPMap;
    std::vector<bool> _detectVec;

    // One entry per area, by area index, beside _detectVec.
    std::vector<Area> _areas;
    // The picture of every frame of the sheet still shown (background and left-out areas
    // included), by frame name: only these may be removed.
    std::map<std::string, eng::Node*> _pictures;
    std::string _sheetFile;
    bool _pointerRed = false;
    bool _examinationPending = false;
};
