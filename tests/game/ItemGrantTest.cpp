#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "game/state/DataManager.h"
#include "tests/game/StateTestSupport.h"

namespace {

bool obtained(int type, const char* key) {
    return DataManager::getInstance()->getItemMapFromType(type).at(key).asValueMap().at("Obtained").asBool();
}

size_t obtainedCount() {
    size_t n = 0;
    for (int type = CHARA; type <= PICTURE; ++type)
        for (const auto& [key, entry] : DataManager::getInstance()->getItemMapFromType(type))
            if (entry.asValueMap().at("Obtained").asBool()) ++n;
    return n;
}

class ItemLists : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        makeSaveFolders();
        DataManager::getInstance()->initItemMaps();
    }
};

TEST_F(ItemLists, ObtainAndRemoveChangeOnlyTheFlagOfKnownEntries) {
    auto* dm = DataManager::getInstance();
    ASSERT_FALSE(dm->getItemMapFromType(CURIOUS).empty());
    EXPECT_TRUE(dm->getItemMapFromType(4).empty());
    EXPECT_TRUE(dm->getItemMapFromType(-1).empty());

    dm->obtainItem(CURIOUS, "Item0.png");
    EXPECT_TRUE(obtained(CURIOUS, "Item0.png"));
    EXPECT_EQ(dm->getItemMapFromType(CURIOUS).at("Item0.png").asValueMap().at("Image").asString(),
              "Item0.png");
    dm->removeItem(CURIOUS, "Item0.png");
    EXPECT_FALSE(obtained(CURIOUS, "Item0.png"));

    // Unknown keys and types are logged and change nothing; no entry is invented.
    const eng::ValueMap before = dm->getItemMapFromType(CURIOUS);
    dm->obtainItem(CURIOUS, "Item999.png");
    dm->obtainItem(CHARA, "Item0.png");  // a key of another list
    dm->obtainItem(7, "Item0.png");
    EXPECT_EQ(dm->getItemMapFromType(CURIOUS), before);
    EXPECT_FALSE(dm->getItemMapFromType(CHARA).contains("Item0.png"));
    EXPECT_EQ(obtainedCount(), 0u);
}

TEST_F(ItemLists, SavedCopiesHoldTheLists) {
    auto* dm = DataManager::getInstance();
    dm->obtainItem(PICTURE, "Picture_3.png");
    dm->saveItemMaps();
    const char* saved[] = {"Saved_ItemMapChara.plist", "Saved_ItemMapCuriousThing2.plist",
                           "Saved_ItemMapMurderRelated2.plist", "Saved_ItemMapPicture.plist"};
    for (const char* name : saved) EXPECT_TRUE(exists(autoPath(name))) << name;
    const eng::ValueMap pictures =
        eng::FileUtils::shared().getValueMapFromFile(autoPath("Saved_ItemMapPicture.plist"));
    EXPECT_EQ(pictures, dm->getItemMapFromType(PICTURE));
}

// EpisodeList.plist of the fixture has 40 entries; position p is the entry at index p.
TEST_F(ItemLists, ProductionGrantsFollowTheStoryPosition) {
    struct Case {
        const char* key;
        int position;
        bool map;
        std::vector<std::pair<int, const char*>> granted;
        std::vector<std::pair<int, const char*>> notGranted;
    };
    const Case cases[] = {
        {"scp_E1C1P3", 3, false, {}, {{CHARA, "CH_Dare"}}},
        {"scp_E1C1P4", 4, false, {{CHARA, "CH_Dare"}}, {{CURIOUS, "Item0.png"}}},
        {"scp_E3C2P2",
         30,
         false,
         {{CURIOUS, "Item11.png"}, {CURIOUS, "Item12.png"}},
         {{CURIOUS, "Item13.png"}}},
        {"scp_E3C2Deduction", 31, true, {{CURIOUS, "Item13.png"}}, {{CHARA, "CH_Ageo"}}},
        // Not in the list: the position is the number of entries, 40, and the row of 40 is not passed.
        {"scp_Unlisted",
         40,
         true,
         {{CHARA, "Dead_Zaveda.png"}, {PICTURE, "Picture_15.png"}, {MURDER, "Item22.png"}},
         {{MURDER, "Item23.png"}, {MURDER, "Item24.png"}}},
    };
    auto* dm = DataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        dm->resetState();
        dm->initItemMaps();
        dm->removeAutoSavedFiles();
        dm->mapObtain(!c.map);  // so that the grant has to change it
        dm->prepareNeededItemsProduction(c.key);
        EXPECT_EQ(dm->getMapObtain(), c.map) << "position " << c.position;
        for (auto [type, key] : c.granted) EXPECT_TRUE(obtained(type, key)) << key;
        for (auto [type, key] : c.notGranted) EXPECT_FALSE(obtained(type, key)) << key;
        if (c.position <= 3) {
            EXPECT_EQ(obtainedCount(), 0u);
        }
        // The grants are saved.
        const eng::ValueMap saved =
            eng::FileUtils::shared().getValueMapFromFile(autoPath("Saved_ItemMapCuriousThing2.plist"));
        EXPECT_EQ(saved, dm->getItemMapFromType(CURIOUS));
    }
}

TEST_F(ItemLists, ProductionGrantsOnlyEverAdd) {
    auto* dm = DataManager::getInstance();
    dm->prepareNeededItemsProduction("scp_E4C1P3");  // position 39
    const size_t afterLate = obtainedCount();
    EXPECT_GT(afterLate, 0u);
    dm->prepareNeededItemsProduction("scp_E1C1P4");  // position 4
    EXPECT_EQ(obtainedCount(), afterLate);
    EXPECT_FALSE(dm->getMapObtain());  // the map follows the latest position
}

TEST_F(ItemLists, ProductionWithoutAnEpisodeListChangesNothing) {
    auto* dm = DataManager::getInstance();
    dm->mapObtain(true);
    eng::FileUtils::shared().setSearchPaths({_writable});  // no packaged files at all
    dm->prepareNeededItemsProduction("scp_E3C2Deduction");
    EXPECT_TRUE(dm->getMapObtain());
    EXPECT_EQ(obtainedCount(), 0u);
    EXPECT_FALSE(exists(autoPath("Saved_ItemMapChara.plist")));
}

TEST_F(ItemLists, PrepareItemsStepsGrantTheirSetsInMemoryOnly) {
    auto* dm = DataManager::getInstance();
    for (int step = 0; step <= 3; ++step) dm->prepareNeededItems(step);
    EXPECT_EQ(obtainedCount(), 0u);

    // What the command does with 12: every step from 0 to 12.
    for (int step = 0; step <= 12; ++step) dm->prepareNeededItems(step);
    const std::pair<int, const char*> oneOfEachStep[] = {
        {MURDER, "MR_Zaveda_Window.png"},      // 4
        {MURDER, "MR_Two_Medicines.png"},      // 5
        {CURIOUS, "CT_Shuto_Slippers.png"},    // 6
        {CHARA, "CH_Mirei"},                   // 7
        {MURDER, "MR_Mirei_Dead.png"},         // 8
        {CURIOUS, "MR_Zuro_VS_Criminal.png"},  // 11, a case-related name in the curious list
        {CURIOUS, "CT_Zuro_Mintos.png"},       // 12
    };
    for (auto [type, key] : oneOfEachStep) EXPECT_TRUE(obtained(type, key)) << key;
    EXPECT_FALSE(exists(autoPath("Saved_ItemMapCuriousThing2.plist")));

    // A step on its own grants only its own set.
    dm->resetState();
    dm->initItemMaps();
    dm->prepareNeededItems(8);
    EXPECT_EQ(obtainedCount(), 3u);
    dm->prepareNeededItems(9);
    EXPECT_EQ(obtainedCount(), 3u);
}

}  // namespace
