#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/hud/ModalLayer.h"
#include "game/screenplay/ScreenplayLines.h"

// The pop-up window in which the player picks a person by portrait. It is given a map of person
// keys to screenplay lines and shows a portrait button, named by the key, for each person of the
// packaged people list "ItemMapChara.plist" that the map names, in the list's key order. A pick
// hides the other portraits, flashes a white box over the picked one and, half a second later,
// closes the window and plays that person's lines in Conversation mode.
//
// The action "人物選択" opens it with a close button, the command "PeopleSelection" without one.
class PeopleSelectionLayer : public ModalLayer {
  public:
    static eng::RefPtr<PeopleSelectionLayer> create() { return eng::create<PeopleSelectionLayer>(); }
    static eng::RefPtr<PeopleSelectionLayer> createPeopleSelectionLayerWithoutCloseBtn(
        const eng::ValueMap& map);
    static eng::RefPtr<PeopleSelectionLayer> createPeopleSelectionLayer(const eng::ValueMap& map);

    virtual eng::ValueMap getSCPMap() const { return _SCPMap; }
    virtual void setSCPMap(eng::ValueMap map) { _SCPMap = std::move(map); }

    void setup();
    // The pick of a portrait button (the sender).
    void btnCallback_Dinner(eng::Ref* button);

    eng::Menu* getMenu() const { return _menu; }
    // Portrait buttons shown, in list order.
    const std::vector<eng::MenuItemSprite*>& getPortraitButtons() const { return _buttons; }
    // A window the player can leave: someone to pick, or the close button.
    bool offersSomethingToTap() const { return !_buttons.empty() || getCloseMenu(); }

    // Where portrait `n` of `count` offered people stands (its centre). Up to ten: two rows of
    // five, y 432 and 288. Eleven to fifteen add a third row below (y 144); sixteen to twenty
    // stand in four rows from y 576 down. The close button's corner stays clear in every case.
    static eng::Vec2 portraitPosition(int n, int count);
    // Places there are; people beyond them are logged and not shown.
    static constexpr int kMaxPeople = 20;
    static constexpr int kPerRow = 5;
    static constexpr float kPortraitSize = 128;
    static constexpr float kPictureSize = 96;
    static constexpr float kPickActSeconds = 0.5f;
    static constexpr const char* kPeopleList = "ItemMapChara.plist";

  private:
    void act(const std::string& key);

    eng::ValueMap _SCPMap;
    eng::Menu* _menu = nullptr;
    std::vector<eng::MenuItemSprite*> _buttons;
    bool _picked = false;
};
