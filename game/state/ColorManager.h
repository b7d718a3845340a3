#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

// The 48 colours of the game's palette, in palette order. The UI takes its colours from here by
// index; the screenplay names them by the text of the entry.
// clang-format off
enum ColorIndex {
    rg_red_1, rg_red_2, rg_red_3, rg_red_4, rg_red_5,
    rg_green_1, rg_green_2, rg_green_3, rg_green_4, rg_green_5,
    olb_orange_1, olb_orange_2, olb_orange_3, olb_orange_4, olb_orange_5,
    olb_lightblue_1, olb_lightblue_2, olb_lightblue_3, olb_lightblue_4, olb_lightblue_5,
    ydb_yellow_1, ydb_yellow_2, ydb_yellow_3, ydb_yellow_4, ydb_yellow_5,
    ydb_darkblue_1, ydb_darkblue_2, ydb_darkblue_3, ydb_darkblue_4, ydb_darkblue_5,
    lgp_lightgreen_1, lgp_lightgreen_2, lgp_lightgreen_3, lgp_lightgreen_4, lgp_lightgreen_5,
    lgp_purple_1, lgp_purple_2, lgp_purple_3, lgp_purple_4, lgp_purple_5,
    WHITE, BLACK, BLUE, GREEN, RED, YELLOW, GRAY, CLEAR,
    COLOR_INDEX_COUNT
};
// clang-format on

// The game's fixed palette. A node only so that it shares the managers' life cycle; it is never
// added to a scene.
class ColorManager : public eng::Node {
  public:
    static ColorManager* getInstance();

    bool init() override;

    // Palette entry `index`; an index outside the palette logs and gives BLACK.
    eng::Color4B getColor(int index) const;
    // The entry whose name equals `name` exactly (case included); any other text gives BLACK.
    eng::Color4B getColorFromString(const std::string& name) const;
    std::vector<eng::Color4B> getColorVector() const { return _colors; }
    // The names in palette order, built afresh on every call.
    std::vector<std::string> getColorNameVector() const;

  private:
    static ColorManager* _colorManager;
    std::vector<eng::Color4B> _colors;
};
