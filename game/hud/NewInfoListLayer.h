#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/hud/ModalLayer.h"
#include "game/screenplay/ScreenplayLines.h"

// The info lists: what the detective has gathered, in four lists (people, curious things,
// case-related things, photos), one per ItemListType. A column of tabs on the left switches the
// list; each list has a detail panel above a scrolling strip of the thumbnails of the items
// obtained when the window was built, in the item list's order. A tapped thumbnail fills the panel;
// "詳細" opens the item's large picture ("Big_" + key) over the whole screen, "使う" presents it.
//
// Three ways to present:
// - a judgement (the screenplay's "PopUpInfoLayer" with a judgement file): the list and key of the
//   shown item are compared with the file, and its correct or wrong lines play, their line 0
//   replaced by the file's "JudgementSequence"; closing such a list types the previous line again;
// - a testimony (the HUD's "ツッコむ" and "反論する"): in a court scene the shown item goes to
//   CourtScene::startStraight, which closes the window and plays the reaction to it; elsewhere the
//   list only closes;
// - "使う" asked for without a judgement file: the list closes and the previous line types again.
//
// The item entries are read by key, and missing keys are tolerated: an entry without "Obtained"
// is not obtained, missing texts show as empty text, and a missing picture leaves its place empty
// (its file name is logged once per window).
class NewInfoListLayer : public ModalLayer {
  public:
    static constexpr int kListCount = 4;
    // Before the first switch.
    static constexpr int kNoList = 99;
    // Six thumbnails make a page of the strip.
    static constexpr int kThumbnailsPerPage = 6;

    // Node names.
    static constexpr const char* kPanelPictureName = "sp";
    static constexpr const char* kStripName = "scrView";
    static constexpr const char* kSelectionName = "selSq";
    static constexpr const char* kSpecialMenuName = "menuSpBtns";
    static constexpr const char* kDetailButtonName = "btnDetail";
    static constexpr const char* kDetailCaptionName = "lblDetail";
    static constexpr const char* kUseButtonName = "btnUse";
    static constexpr const char* kUseCaptionName = "lblUse";
    static constexpr const char* kTabMenuName = "menuTabs";
    static constexpr const char* kCloseMenuName = "menuClose";
    static constexpr const char* kDetailOverlayName = "detailLayer";

    // Z order inside the window.
    static constexpr int kListZ = 0;
    static constexpr int kShownListZ = 1;
    static constexpr int kButtonLayerZ = 3;
    static constexpr int kOwnCloseBtnZ = 3;
    static constexpr int kDetailOverlayZ = 4;

    // The strip: its window onto the thumbnails, and the step from one thumbnail to the next.
    static constexpr float kStripWidth = 698;
    static constexpr float kStripHeight = 128;
    static constexpr float kThumbnailStep = 112;
    // The large picture overlay shows the picture at this scale.
    static constexpr float kDetailScale = 0.9f;
    // "使う" blinks this long before the verdict.
    static constexpr float kUseBlinkSeconds = 0.3f;
    static constexpr int kUseBlinks = 3;

    static eng::RefPtr<NewInfoListLayer> create() { return eng::create<NewInfoListLayer>(); }
    // The bare window: every list laid out, the people list shown; no close button, no "使う".
    static eng::RefPtr<NewInfoListLayer> createInfoLayer();
    // The window with a close button when `closeBtn`, "使う" on a tapped item when `useBtn`, and
    // the judgement file `judgementFile` (none when empty).
    static eng::RefPtr<NewInfoListLayer> createInfoLayer(bool closeBtn, bool useBtn,
                                                         const std::string& judgementFile);
    // The list of a testimony: a close button, and "使う" presenting the shown item to the court.
    static eng::RefPtr<NewInfoListLayer> createStraightInfoLayer();

    // The frame's close button, at z 3, running this window's close handler.
    void setupCloseBtn() override;
    // Whether the player can leave the window: it has a close button, or "使う" is offered and some
    // list holds an obtained item to tap.
    bool offersAWayOut() const;

    virtual const eng::ValueMap& getJudgementMap() const { return JudgementMap; }
    virtual void setJudgementMap(const eng::ValueMap& map) { JudgementMap = map; }
    virtual bool getIsNeededUseBtn() const { return isNeededUseBtn; }
    virtual void setIsNeededUseBtn(bool on) { isNeededUseBtn = on; }
    virtual bool getIsJudgement() const { return isJudgement; }
    virtual void setIsJudgement(bool on) { isJudgement = on; }
    bool getIsStraight() const { return isStraight; }
    void setIsStraight(bool on) { isStraight = on; }

    // Shows list `type` with an empty panel; the list already shown stays as it is.
    void switchList(int type);
    // Fills the panel of list `type` with the item `key`, read afresh from the game state.
    void updateContentView2(int type, const std::string& key);
    // Empties the panel of list `type` and hides its selection frame.
    void resetContentView(int type);
    void enableDetailBtn(bool enabled);
    void enableUseBtn(bool enabled);
    void btnDetailCallback(eng::Ref* sender);
    void btnUseCallback(eng::Ref* sender);
    // The close button's tap: panels of lists 0-2 emptied (the photo list keeps its panel while the
    // window slides out), the window closed, and for a judgement the previous line typed again.
    void btnCloseCallback();
    // The large picture of an item ("Big_" + key); null (logged once) when there is none.
    eng::RefPtr<eng::Sprite> getDetailSprite(int type, const std::string& key);

    // The list layer of `type`, null for any other value.
    eng::Layer* getTargetLayer(int type) const;
    eng::Layer* getButtonLayer() const { return _buttonLayer; }
    eng::ValueMap getItemMap(int type) const;
    static int getDefaultColorByListType(int type);
    static int getReverseColorByListType(int type);

    int getCurrentList() const { return _currentList; }
    int getSelectedIndex() const { return _selectedIndex; }
    const std::string& getItemKey() const { return _itemKey; }

  private:
    void setupListLayers();
    void prepareBG(int type);
    void prepareScrollView2(int type);
    void setupButtonLayer();
    void setupSwitchButtons();
    void setupSpecialButtons();

    void tabTapped(int type);
    void thumbnailTapped(eng::Ref* sender);
    void closeDetailOverlay(eng::Ref* sender);
    // The verdict, 0.3 s after "使う": for the item shown when "使う" was tapped.
    void judge(int list, const std::string& key, int selectedIndex);
    void presentToCourt(const std::string& key);
    // The lines a verdict plays: the correct or wrong array with its line 0 replaced by the
    // judgement line; without usable lines, none.
    ScreenplayLines verdictLines(bool correct) const;
    // Closes the window and types the line before it again.
    void closeAndRetypePreviousLine();
    // Logs, once, what the judgement file lacks.
    void checkJudgementMap(const std::string& file) const;
    // A picture file as a sprite, or null when it cannot be shown (logged once per name).
    eng::RefPtr<eng::Sprite> loadPicture(const std::string& file, const std::string& what);

    eng::ValueMap JudgementMap;
    bool isNeededUseBtn = false;
    bool isJudgement = false;
    int _currentList = kNoList;
    int _selectedIndex = -1;
    std::string _itemKey;
    eng::Layer* _listLayers[kListCount] = {};
    eng::Layer* _buttonLayer = nullptr;

    // "使う" presents to the court ("ツッコむ", "反論する").
    bool isStraight = false;
    bool _hasCloseBtn = false;
    // Thumbnails of all four lists together.
    int _thumbnailCount = 0;
    // Set once "使う" or the close button has been tapped: the window is on its way out and takes
    // no second verdict or close.
    bool _isLeaving = false;
    // Each list's "Details" flags as they were when the window was built, by item key.
    std::map<std::string, bool> _detailsAtBuild[kListCount];
    // Picture names already reported missing.
    std::set<std::string> _reportedPictures;
};
