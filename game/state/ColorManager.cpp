/*
 * Holds the game's fixed colours in one table and serves them by index or by name. The first
 * getInstance call builds the single manager, and init copies the table's colours into the member
 * vector that the index lookup reads. Names stay in the table alone, so a name lookup finds the
 * row there and takes the colour at the same place in the vector. Both lookups answer BLACK when
 * nothing matches.
 */
#include "game/state/ColorManager.h"

#include <iterator>

#include "engine/base/Log.h"

namespace {

struct PaletteEntry {
    const char* name;
    eng::Color4B color;
};

// In ColorIndex order; "_1" is the lightest shade of each family.
constexpr PaletteEntry kPalette[] = {
    {"rg_red_1", {255, 115, 115, 255}},
    {"rg_red_2", {255, 64, 64, 255}},
    {"rg_red_3", {255, 0, 0, 255}},
    {"rg_red_4", {191, 48, 48, 255}},
    {"rg_red_5", {166, 0, 0, 255}},
    {"rg_green_1", {103, 230, 103, 255}},
    {"rg_green_2", {57, 230, 57, 255}},
    {"rg_green_3", {0, 204, 0, 255}},
    {"rg_green_4", {38, 153, 38, 255}},
    {"rg_green_5", {0, 133, 0, 255}},
    {"olb_orange_1", {255, 195, 115, 255}},
    {"olb_orange_2", {255, 173, 64, 255}},
    {"olb_orange_3", {255, 146, 0, 255}},
    {"olb_orange_4", {191, 130, 48, 255}},
    {"olb_orange_5", {166, 95, 0, 255}},
    {"olb_lightblue_1", {102, 163, 210, 255}},
    {"olb_lightblue_2", {63, 146, 210, 255}},
    {"olb_lightblue_3", {11, 97, 164, 255}},
    {"olb_lightblue_4", {37, 86, 123, 255}},
    {"olb_lightblue_5", {3, 62, 107, 255}},
    {"ydb_yellow_1", {255, 231, 115, 255}},
    {"ydb_yellow_2", {255, 222, 64, 255}},
    {"ydb_yellow_3", {255, 211, 0, 255}},
    {"ydb_yellow_4", {191, 167, 48, 255}},
    {"ydb_yellow_5", {166, 137, 0, 255}},
    {"ydb_darkblue_1", {135, 110, 215, 255}},
    {"ydb_darkblue_2", {106, 72, 215, 255}},
    {"ydb_darkblue_3", {57, 20, 175, 255}},
    {"ydb_darkblue_4", {65, 44, 132, 255}},
    {"ydb_darkblue_5", {32, 7, 114, 255}},
    {"lgp_lightgreen_1", {227, 251, 113, 255}},
    {"lgp_lightgreen_2", {218, 251, 63, 255}},
    {"lgp_lightgreen_3", {204, 246, 0, 255}},
    {"lgp_lightgreen_4", {161, 185, 46, 255}},
    {"lgp_lightgreen_5", {133, 160, 0, 255}},
    {"lgp_purple_1", {210, 95, 210, 255}},
    {"lgp_purple_2", {210, 53, 210, 255}},
    {"lgp_purple_3", {166, 0, 166, 255}},
    {"lgp_purple_4", {124, 31, 124, 255}},
    {"lgp_purple_5", {108, 0, 108, 255}},
    {"WHITE", eng::Color4B::WHITE},
    {"BLACK", eng::Color4B::BLACK},
    {"BLUE", eng::Color4B::BLUE},
    {"GREEN", eng::Color4B::GREEN},
    {"RED", eng::Color4B::RED},
    {"YELLOW", eng::Color4B::YELLOW},
    {"GRAY", eng::Color4B::GRAY},
    {"CLEAR", {0, 0, 0, 0}},
};
// This checks the number of rows, not their order: two swapped rows still compile, but every use
// of those two indices would then show the other colour.
static_assert(std::size(kPalette) == COLOR_INDEX_COUNT, "one palette row per ColorIndex");

}  // namespace

ColorManager* ColorManager::_colorManager = nullptr;

// The pointer is set once and never cleared, so later calls skip the set-up and return the same
// object.
ColorManager* ColorManager::getInstance() {
    if (!_colorManager) {
        _colorManager = new ColorManager();
        _colorManager->retain();  // the palette lives until the process ends
        _colorManager->init();
    }
    return _colorManager;
}

bool ColorManager::init() {
    if (!Node::init()) return false;
    // Cleared first so that a second init does not append the palette again and leave 96 entries.
    _colors.clear();
    for (const auto& entry : kPalette) _colors.push_back(entry.color);
    return true;
}

eng::Color4B ColorManager::getColor(int index) const {
    // The negative test must come before the cast to size_t below, which would turn -1 into a huge
    // index. Valid indices run from 0 to 47; 48, the value of COLOR_INDEX_COUNT, is already
    // outside.
    if (index < 0 || index >= static_cast<int>(_colors.size())) {
        eng::log("ColorManager: palette index %d is outside 0-%d, using BLACK", index,
                 static_cast<int>(_colors.size()) - 1);
        return eng::Color4B::BLACK;
    }
    return _colors[static_cast<size_t>(index)];
}

eng::Color4B ColorManager::getColorFromString(const std::string& name) const {
    // The second bound keeps the lookup inside the vector while init has not filled it. A name
    // that is not found gives BLACK without a log line, so the caller cannot tell it from the
    // entry "BLACK".
    for (size_t i = 0; i < std::size(kPalette) && i < _colors.size(); ++i)
        if (name == kPalette[i].name) return _colors[i];
    return eng::Color4B::BLACK;
}

std::vector<std::string> ColorManager::getColorNameVector() const {
    std::vector<std::string> names;
    names.reserve(std::size(kPalette));
    for (const auto& entry : kPalette) names.emplace_back(entry.name);
    return names;
}
