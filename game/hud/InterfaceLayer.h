#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/hud/InterfaceMode.h"
#include "game/hud/ModalLayer.h"
#include "game/hud/ModalLayerDelegate.h"
#include "game/screenplay/TextEngineDelegate.h"

class Dare;
class InvestigationLayer;

// The HUD of every play scene: the message box the typewriter types into, the name plate, Dare's
// window, the buttons of the current interface mode, the pop-up windows and the investigation
// layer. It is the typewriter's delegate (the HUD built last is the one the typewriter drives) and
// the delegate of its windows.
//
// A mode change removes every child and builds the new mode from scratch; only the prepared
// action-button flags survive it. Element fields point at children and do not own them.
//
// Windows: normally one is open at a time (`_modal`, the current window). The presentation map
// lies below the HUD's buttons, so the header can open a second window above it; the HUD keeps
// every window that is still on screen, the presentation and judgement maps also in references of
// their own, and closes exactly the window that asks or that the caller names. When the current
// window goes, the newest window still open becomes current again.
class InterfaceLayer : public eng::Layer, public TextEngineDelegate, public ModalLayerDelegate {
  public:
    using ModeBuilder = void (InterfaceLayer::*)();
    using ActionHandler = void (InterfaceLayer::*)();
    struct ModeRow {
        const char* word;
        ModeBuilder builder;
    };
    struct ActionRow {
        const char* caption;
        ActionHandler handler;
    };
    // The builders of the five modes, by InterfaceMode.
    static const ModeRow interfaceTable[INTERFACE_MODE_COUNT];
    // The handlers of the six action buttons, by ActionButton.
    static const ActionRow actionTable[ACTION_BUTTON_COUNT];

    static eng::RefPtr<InterfaceLayer> create() { return eng::create<InterfaceLayer>(); }
    // A HUD built in `mode` and hidden; null on failure. A mode outside 0-4 is logged and gives
    // an empty HUD in ChooseAction mode without buttons.
    static eng::RefPtr<InterfaceLayer> createInterfaceLayer(int mode);
    // The HUD of the running scene (a direct child of it), or null when the running scene has none.
    static InterfaceLayer* getRunningInterfaceLayer();

    ~InterfaceLayer() override;
    bool init() override;

    // --- modes ---
    // Sets the mode and builds it. A mode outside 0-4 is logged and changes nothing.
    void setupWithMode(int mode);
    // Removes every child (an open window, the investigation layer, hearts, issue label included)
    // and builds `mode`. A mode outside 0-4 is logged and keeps the current mode and its children;
    // the answer says whether the mode was changed.
    bool changeMode(int mode);
    int getInterfaceMode() const { return _interfaceMode; }
    static bool isValidMode(int mode) { return mode >= 0 && mode < INTERFACE_MODE_COUNT; }

    // --- TextEngineDelegate ---
    void callFromTextEngine() override {}
    void btnEnable(bool enabled) override;
    void visibleBtnPrev(bool visible) override;

    // --- ModalLayerDelegate ---
    void callFromModalLayer() override;
    void callFromModalLayer(ModalLayer* window) override;

    // --- message box and name plate ---
    void enableBtnNext(bool enabled);
    void startTriangleRight();
    void stopTriangleRight();
    // 0: centred, pure green (narration); 1: left-aligned, white; other values nothing.
    void changeLabelMode(int mode);
    // "BIG" or anything else.
    void changeFontSize(const std::string& word);
    void setNameString(const std::string& text);
    void setMessageString(const std::string& text);
    eng::Label* getLabel() const { return _labelMessage; }
    eng::Label* getLabelNamePlate() const { return _labelNamePlate; }
    eng::Sprite* getNamePlate() const { return _namePlate; }
    eng::MenuItemSprite* getBtnNext() const { return _btnNext; }
    eng::MenuItemSprite* getBtnNextTransparent() const { return _btnNextTransparent; }
    eng::MenuItemSprite* getBtnPrev() const { return _btnPrev; }
    eng::MenuItemSprite* getBtnFunny() const { return _btnFunny; }
    eng::MenuItemSprite* getBtnStraight() const { return _btnStraight; }
    eng::MenuItemSprite* getBtnBacklog() const { return _btnBacklog; }
    eng::Label* getTriangleRight() const { return _triangleRight; }
    eng::Label* getTriangleLeft() const { return _triangleLeft; }
    eng::Sprite* getDareWin() const { return _dareWin; }
    void appearNamePlate();
    void hideNamePlate();

    // --- Dare's window ---
    void appearDareWin();
    void hideDareWin();
    void dareStartBlink();
    void dareStartMouth();
    void dareStartChangeExp(int expression);
    void dareStopAnimation();
    void removeDare();
    Dare* getDare() const { return _dare; }

    // --- the whole HUD ---
    void hideInterfaces();
    void appearInterfaces();

    // --- investigation layer ---
    // The screenplay's pictures, which come without "戻る": one without an area to examine is not
    // shown (logged), and the picture it was to replace goes.
    void addInvestigationLayerFromFile(const std::string& sheet, const std::string& areaFile,
                                       const std::string& bgFrame);
    void addInvestigationLayerForJudgement(const std::string& sheet, const std::string& areaFile,
                                           const std::string& bgFrame);
    void removeInvestigationLayer();
    void visibleInvestigationlayer(bool visible);
    eng::Node* getInvLayer() const;

    // --- header, backlog, testimony buttons ---
    void setHeaderButtons();
    void visibleHeaderBtns(bool visible);
    void setBtnBacklog();
    void setBtnPrev();
    void enableBtnPrev(bool enabled);
    void startTriangleLeft();
    void stopTriangleLeft();
    void hideBtnPrev();
    void appearBtnPrev();
    void setBtnFunny();
    void setBtnStraight();

    // --- action buttons ---
    void prepareActionButtonVec(const std::vector<bool>& flags);
    void prepareActionButtonVec(bool move, bool talk, bool investigation, bool straight, bool phone,
                                bool people);
    const std::vector<bool>& getActionButtonVec() const { return _actionButtonVec; }
    void setActionButtons(const std::vector<bool>& flags);
    void btnPushedActionButton(eng::Ref* button);
    static std::string getActionString(int index);

    // --- button handlers ---
    void btnPushedMove();
    void btnPushedTalk();
    void btnPushedInvestigation();
    void btnPushedStraightAction();
    void btnPushedPhoneCall();
    void btnPushedPeopleSelection();
    void btnPushedHeaderLeft();
    void btnPushedHeaderRight();
    void btnPushedBacklog();
    void btnPushedPrev();
    void btnPushedFunny();
    void btnPushedStraight();
    void recallConvSelModal();
    void setInvestigationLayer();
    void setInvBtnClose();

    // --- windows ---
    // A list that could not be closed (no close button, and "使う" asked for with no obtained item
    // or not at all) is not opened; the call is logged.
    void addMordalInfoList(bool closeBtn, bool useBtn, const std::string& judgementFile);
    // A second presentation map replaces the one shown.
    void addMordalMapForPresentation();
    void removeMordalMapForPresentation();
    void addModalMapForJudgement();
    void removeModalMapForJudgement();
    // Open `map` as the presentation map (below the message box and the buttons, z 0) / as the
    // judgement map (above everything, z 99), remembered apart from the current window so that
    // its removal finds it whatever opened above it since.
    void openMapForPresentation(ModalLayer* map);
    void openMapForJudgement(ModalLayer* map);
    void visibleMapWindows(bool visible);
    void visibleMapDoors(bool visible);
    // Makes `window` the current window and opens it.
    void registerModal(ModalLayer* window);
    // Opens the current window: slides it up from below the screen in 0.2 s.
    void modalMovePushUp();
    // Closes the current window: slides it down in 0.2 s, then removes it.
    void modalMovePopDown();
    // Closes `window` (one of the HUD's open windows); anything else is logged and left alone.
    void modalMovePopDown(ModalLayer* window);
    ModalLayer* getModalLayer() const { return _modal; }
    ModalLayer* getMapForPresentation() const { return _mapForPresentation; }
    ModalLayer* getMapForJudgement() const { return _mapForJudgement; }
    // Every window on screen, oldest first (closing ones included until they are removed).
    const std::vector<ModalLayer*>& getOpenWindows() const { return _openWindows; }

    // --- hearts ---
    void setupHearts(int n);

    // Layout (design pixels) that other code lines up with.
    static constexpr float kMessageBoxWidth = 698;
    static constexpr float kMessageBoxHeight = 144;
    static constexpr uint8_t kBoxOpacity = 196;
    // The window slides and the pulse of the arrows.
    static constexpr float kWindowSlideSeconds = 0.2f;
    static constexpr float kTrianglePulseSeconds = 0.5f;
    // Z order inside the HUD.
    static constexpr int kTransparentNextZ = 1;
    static constexpr int kElementZ = 2;
    static constexpr int kInvestigationZ = 3;
    static constexpr int kPresentationMapZ = 0;
    static constexpr int kJudgementMapZ = 99;
    // "PrepareHeart" builds no more hearts than this; story data uses a handful.
    static constexpr int kMaxHearts = 100;

  private:
    // The mode builders.
    void setupChooseAction();
    void setupConversation();
    void setupEvent();
    void setupTestimony();
    void setupChoooseActionTalkOnly();

    void setMessageBox();
    void setNamePlate();
    void setBtnNext();
    void setBtnNextTransparent();
    void setDareWin();
    void setDare();
    // Dare's portrait, built with its window when there is none yet; null when it cannot be made.
    Dare* ensureDare();
    void clearElementReferences();
    void playMenuOpenSound();
    // Opens a window that other code made; null (a window of a later build) is logged.
    void openWindow(eng::RefPtr<ModalLayer> window, const char* what);
    void forgetWindow(ModalLayer* window);
    // Takes `window` away at once, without its slide.
    void dropWindow(ModalLayer* window);
    bool isOpenWindow(const ModalLayer* window) const;
    bool isClosing(const ModalLayer* window) const;
    void onInvBtnClose();
    // Adds the layer as "invLayer" at z 3, in place of one already there.
    void addInvestigationLayer(InvestigationLayer* layer);
    // The same for a layer that comes without "戻る" (see addInvestigationLayerFromFile).
    void addInvestigationLayerWithoutBackButton(InvestigationLayer* layer, const std::string& sheet);

    int _interfaceMode = ChooseAction;
    eng::Label* _labelMessage = nullptr;
    eng::Label* _labelNamePlate = nullptr;
    eng::Label* _triangleRight = nullptr;
    eng::Label* _triangleLeft = nullptr;
    eng::MenuItemSprite* _btnNext = nullptr;
    eng::MenuItemSprite* _btnPrev = nullptr;
    eng::MenuItemSprite* _btnFunny = nullptr;
    eng::MenuItemSprite* _btnStraight = nullptr;
    eng::MenuItemSprite* _btnNextTransparent = nullptr;
    eng::MenuItemSprite* _btnBacklog = nullptr;
    ModalLayer* _modal = nullptr;
    eng::Sprite* _dareWin = nullptr;
    eng::Sprite* _namePlate = nullptr;
    Dare* _dare = nullptr;
    // Set when the portrait could not be made for this mode's build.
    bool _dareUnavailable = false;
    std::vector<bool> _actionButtonVec;

    // Windows on screen, oldest first, and those of them that are sliding out.
    std::vector<ModalLayer*> _openWindows;
    std::vector<ModalLayer*> _closingWindows;
    ModalLayer* _mapForPresentation = nullptr;
    ModalLayer* _mapForJudgement = nullptr;
};
