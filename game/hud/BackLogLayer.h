#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/widgets/ScrollView.h"
#include "game/hud/ModalLayer.h"

// The window of "読み返す": the lines the player has read (the game state's backlog, oldest
// first), each in a box like the message box, in a list that scrolls vertically and bounces at its
// ends, with the close button. Built from a copy of the backlog; lines finished later appear the
// next time it opens. It opens on the oldest line.
class BackLogLayer : public ModalLayer {
  public:
    static eng::RefPtr<BackLogLayer> create() { return eng::create<BackLogLayer>(); }
    static eng::RefPtr<BackLogLayer> createBackLogLayer(const std::vector<std::string>& lines);

    void setup(const std::vector<std::string>& lines);
    eng::ScrollView* getScrollView() const { return _scrollView; }

    // The content has room for exactly the backlog's 20 boxes of 144, 16 apart.
    static constexpr size_t kMaxEntries = 20;
    static constexpr float kBoxWidth = 698;
    static constexpr float kBoxHeight = 144;
    static constexpr float kBoxStep = 160;
    static constexpr float kContentHeight =
        kMaxEntries * kBoxHeight + (kMaxEntries - 1) * (kBoxStep - kBoxHeight);

  private:
    eng::ScrollView* _scrollView = nullptr;
};
