/*
 * Checks a fixed palette of 48 colours that can be reached by index, by name or as whole vectors,
 * and a set of static calls that are passed on to the host by name. The palette tests compare
 * these ways in with each other and with literal values, so an entry that moves, is renamed or
 * changes colour fails at least one of them. The host test works on the shared bridge, so it
 * resets that bridge before and after recording.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/host/HostBridge.h"
#include "game/state/ColorManager.h"
#include "game/state/Wrapper.h"

namespace {

TEST(ColorManager, EntriesByIndexAndByName) {
    ColorManager* cm = ColorManager::getInstance();
    struct Case {
        const char* name;
        int index;
        eng::Color4B color;
    };
    // Samples from across the index range: rg_red_1 is 0, olb_lightblue_3 is 17 and CLEAR is 47,
    // the last. CLEAR is the one entry with alpha 0.
    const Case cases[] = {
        {"rg_red_1", rg_red_1, {255, 115, 115, 255}},
        {"olb_lightblue_3", olb_lightblue_3, {11, 97, 164, 255}},
        {"ydb_darkblue_5", ydb_darkblue_5, {32, 7, 114, 255}},
        {"lgp_purple_5", lgp_purple_5, {108, 0, 108, 255}},
        {"WHITE", WHITE, {255, 255, 255, 255}},
        {"GRAY", GRAY, {166, 166, 166, 255}},
        {"CLEAR", CLEAR, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cm->getColor(c.index), c.color) << c.name;
        EXPECT_EQ(cm->getColorFromString(c.name), c.color) << c.name;
        // at() throws on an index outside the vector, where operator[] would be undefined
        // behaviour.
        EXPECT_EQ(cm->getColorNameVector().at(static_cast<size_t>(c.index)), c.name);
    }
    EXPECT_EQ(GRAY, 46);
    EXPECT_EQ(CLEAR, 47);
    // rgb() leaves out the alpha, so the entry can be compared with the engine's three-channel
    // grey.
    EXPECT_EQ(cm->getColor(GRAY).rgb(), eng::Color3B::GRAY);
}

// The fallback equals the BLACK entry, so a caller can't tell a failed lookup from a real black by
// the result alone.
TEST(ColorManager, UnknownNamesAndIndexesGiveBlack) {
    ColorManager* cm = ColorManager::getInstance();
    const eng::Color4B black{0, 0, 0, 255};
    // Names must match exactly: case counts, a trailing space is not trimmed, and the shades stop
    // at 5.
    for (const char* name : {"white", "Gray", "", "rg_red_6", "CLEAR "})
        EXPECT_EQ(cm->getColorFromString(name), black) << '"' << name << '"';
    // 48 is the first index past the end, since CLEAR is 47.
    for (int index : {-1, 48, 1000}) EXPECT_EQ(cm->getColor(index), black) << index;
}

TEST(ColorManager, VectorsHoldTheWholePaletteInOrder) {
    ColorManager* cm = ColorManager::getInstance();
    const std::vector<eng::Color4B> colors = cm->getColorVector();
    const std::vector<std::string> names = cm->getColorNameVector();
    // The sizes are asserted first because the loop and the checks after it index both vectors
    // unchecked.
    ASSERT_EQ(colors.size(), 48u);
    ASSERT_EQ(names.size(), 48u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(cm->getColorFromString(names[i]), colors[i]) << names[i];
    EXPECT_EQ(names[rg_green_1], "rg_green_1");
    EXPECT_EQ(names[BLACK], "BLACK");
}

// The whole palette, in index order, as the game's windows and screenplays name it.
TEST(ColorManager, EveryEntryHasItsNameAndValue) {
    struct Entry {
        const char* name;
        eng::Color4B color;
    };
    // A row's position is its index, so rows must follow the enum: rg_green_1 is row 5 and WHITE
    // row 40. Some colours occur twice, such as rg_red_3 and RED, so only the name check notices
    // if those two are swapped.
    const Entry entries[] = {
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
        {"WHITE", {255, 255, 255, 255}},
        {"BLACK", {0, 0, 0, 255}},
        {"BLUE", {0, 0, 255, 255}},
        {"GREEN", {0, 255, 0, 255}},
        {"RED", {255, 0, 0, 255}},
        {"YELLOW", {255, 255, 0, 255}},
        {"GRAY", {166, 166, 166, 255}},
        {"CLEAR", {0, 0, 0, 0}},
    };
    ColorManager* cm = ColorManager::getInstance();
    const std::vector<std::string> names = cm->getColorNameVector();
    ASSERT_EQ(names.size(), std::size(entries));
    for (size_t i = 0; i < std::size(entries); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(names[i], entries[i].name);
        EXPECT_EQ(cm->getColor(static_cast<int>(i)), entries[i].color);
        EXPECT_EQ(cm->getColorFromString(entries[i].name), entries[i].color);
    }
}

TEST(Wrapper, EachCallReachesTheHostUnderItsName) {
    eng::HostBridge& bridge = eng::HostBridge::shared();
    bridge.reset();
    std::vector<std::string> calls;
    // The handler holds a reference to the local vector, so it must not be called once this test
    // has ended. Each name is copied into a string, so the record does not depend on the view
    // passed in.
    bridge.setHandler([&calls](std::string_view name) { calls.emplace_back(name); });
    Wrapper::line();
    Wrapper::facebook();
    Wrapper::twitter();
    Wrapper::twitterZuro();
    Wrapper::review();
    const std::vector<std::string> expected = {"line", "facebook", "twitter", "twitterZuro", "review"};
    EXPECT_EQ(calls, expected);

    // A host that lacks a function: nothing happens, nothing breaks.
    calls.clear();
    // With no name registered, all five calls arrived; once one is, only registered names do, so
    // twitter is dropped and review gets through.
    bridge.registerCall("review");
    Wrapper::twitter();
    Wrapper::review();
    EXPECT_EQ(calls, std::vector<std::string>{"review"});
    bridge.reset();
    // Nothing is expected after this call; it only has to return with the bridge reset.
    Wrapper::line();
}

}  // namespace
