#pragma once

#include <cstddef>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/Menu.h"

// The letter of challenge: before the solution chapter the game tells the player that every
// incident is over and every clue has been shown, and asks for three points to be deduced. The
// question block is red. The only control is an arrow button, which opens the title card of
// chapter 11 without a transition.
//
// The layer is as large as the screen and anchored at its centre: placed at the screen's centre,
// its coordinates are the screen's.
class LetterForChallengeLayer : public eng::Layer {
  public:
    // The letter, laid out and pulsing; the caller puts it into a scene and chooses the transition.
    static eng::RefPtr<LetterForChallengeLayer> createLetterForChallengeLayer();
    static eng::RefPtr<LetterForChallengeLayer> create();

    ~LetterForChallengeLayer() override;
    bool init() override;

    // The body of the letter: 288 characters in 19 lines, five of them empty.
    static const char* const kLetter;
    // The question block, by character index (line breaks counted): its six lines and the line
    // breaks after the last of them and after the empty line that follows.
    static constexpr size_t kRedFirst = 142;
    static constexpr size_t kRedLast = 239;

    // The chapter the arrow leads into.
    static constexpr const char* kNextScreenplay = "scp_E11C0P0.plist";
    static constexpr const char* kNextTitle = "第11章";
    static constexpr const char* kNextSubtitle = "対決";

  private:
    // Leaves at the first tap: the arrow's menu is disabled at once, so a second tap in the same
    // frame cannot build a second card.
    void btnPushedNext();

    eng::Menu* menu = nullptr;  // the arrow's menu, a child of the layer
};
