#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/hud/ModalLayer.h"
#include "game/screenplay/ScreenplayLines.h"

// The pop-up list of choices: the topic list of a conversation ("話す" and "ReturnToConvSel") and
// the reaction choice a screenplay asks for ("Selection"). Each available choice is a button
// captioned with its key, in the order of the keys in the file. A pick disables the list, blinks
// the button and acts half a second later: the window closes and the choice's lines play as an
// in-memory screenplay. A topic pick also marks the topic read, makes its trigger available (both
// written to the conversation's working copy) and switches the HUD to Conversation; a reaction
// choice leaves the HUD's mode alone.
//
// Bad entries are logged with the file and the key and left out (not a dictionary, no
// "isAvailable"); a shown choice without lines closes the window and plays nothing.
class SelectionLayer : public ModalLayer {
  public:
    enum Kind {
        kTopicList = 0,
        kReactionChoice = 1,
    };

    static eng::RefPtr<SelectionLayer> create() { return eng::create<SelectionLayer>(); }
    // The topic list of a conversation file (made current and loaded from its working copy).
    static eng::RefPtr<SelectionLayer> createSelectionLayerForSelection2(const std::string& convFileName);
    // The reaction choice of a reaction file, read afresh; it has no close button.
    static eng::RefPtr<SelectionLayer> createSelectionLayerForReaction(const std::string& reactionFileName);

    // Builds the list of `fileName` as a topic list (kind 0) or a reaction choice (kind 1).
    void setup2(const std::string& fileName, int kind);

    // Buttons shown, in list order.
    const std::vector<eng::MenuItemSprite*>& getChoiceButtons() const { return _buttons; }
    eng::Menu* getMenu() const { return _menu; }
    // A window the player can leave: at least one choice, or the close button.
    bool offersSomethingToTap() const { return !_buttons.empty() || getCloseMenu(); }

    // Where choice `index` of `count` stands (its centre) and how wide it is. Up to five choices
    // stand in one column from y 600 down, 120 apart. More would fall off the bottom of the
    // screen, so from six on they stand in columns of up to five rows at the same heights,
    // narrower, filled column by column, all of them clear of the close button's corner.
    struct ChoicePlace {
        eng::Vec2 centre;
        float width;
    };
    static ChoicePlace choicePlace(int index, int count);

    static constexpr float kChoiceWidth = 560;
    static constexpr float kChoiceHeight = 88;
    static constexpr int kRowsPerColumn = 5;
    static constexpr float kPickActSeconds = 0.5f;

  private:
    struct Choice {
        std::string key;
        ScreenplayLines lines;
        bool hasLines = false;
        std::string trigger;
    };

    void addChoice(const std::string& key, const eng::ValueMap& entry, int index, int count);
    void pick(size_t index);
    void act(size_t index);

    std::string _fileName;
    int _kind = kTopicList;
    eng::Menu* _menu = nullptr;
    std::vector<Choice> _choices;
    std::vector<eng::MenuItemSprite*> _buttons;
};
