#include <gtest/gtest.h>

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
        EXPECT_EQ(cm->getColorNameVector().at(static_cast<size_t>(c.index)), c.name);
    }
    EXPECT_EQ(GRAY, 46);
    EXPECT_EQ(CLEAR, 47);
    EXPECT_EQ(cm->getColor(GRAY).rgb(), eng::Color3B::GRAY);
}

TEST(ColorManager, UnknownNamesAndIndexesGiveBlack) {
    ColorManager* cm = ColorManager::getInstance();
    const eng::Color4B black{0, 0, 0, 255};
    for (const char* name : {"white", "Gray", "", "rg_red_6", "CLEAR "})
        EXPECT_EQ(cm->getColorFromString(name), black) << '"' << name << '"';
    for (int index : {-1, 48, 1000}) EXPECT_EQ(cm->getColor(index), black) << index;
}

TEST(ColorManager, VectorsHoldTheWholePaletteInOrder) {
    ColorManager* cm = ColorManager::getInstance();
    const std::vector<eng::Color4B> colors = cm->getColorVector();
    const std::vector<std::string> names = cm->getColorNameVector();
    ASSERT_EQ(colors.size(), 48u);
    ASSERT_EQ(names.size(), 48u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(cm->getColorFromString(names[i]), colors[i]) << names[i];
    EXPECT_EQ(names[rg_green_1], "rg_green_1");
    EXPECT_EQ(names[BLACK], "BLACK");
}

TEST(Wrapper, EachCallReachesTheHostUnderItsName) {
    eng::HostBridge& bridge = eng::HostBridge::shared();
    bridge.reset();
    std::vector<std::string> calls;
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
    bridge.registerCall("review");
    Wrapper::twitter();
    Wrapper::review();
    EXPECT_EQ(calls, std::vector<std::string>{"review"});
    bridge.reset();
    Wrapper::line();
}

}  // namespace
