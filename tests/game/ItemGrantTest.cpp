/*
 * Checks how DataManager marks entries of its four item lists as obtained, one at a time, by story
 * position or by step, and which of these calls write the lists to disk. DataManager is a shared
 * instance, so state carries over between calls: the fixture fills the lists before each test, and
 * tests that need a clean start midway call resetState and then initItemMaps. The helpers at the
 * top read the Obtained flags back from the live lists, either for one key, as a count, or as a
 * set of (list, key) pairs. The first tests probe single cases, while the last two compare the
 * complete set of flags against full tables, so an extra grant fails them as surely as a missing
 * one.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/FileUtils.h"
#include "game/state/DataManager.h"
#include "tests/game/StateTestSupport.h"

namespace {

// The key has to exist in the list: the lookup uses at(), so a misspelt key is not quietly
// reported as "not obtained".
bool obtained(int type, const char* key) {
    return DataManager::getInstance()->getItemMapFromType(type).at(key).asValueMap().at("Obtained").asBool();
}

size_t obtainedCount() {
    // The loop depends on the list types having consecutive values from CHARA to PICTURE. A type
    // added outside that range would be left out of the count here and out of obtainedSet, and
    // wrong grants in it would go unnoticed.
    size_t n = 0;
    for (int type = CHARA; type <= PICTURE; ++type)
        for (const auto& [key, entry] : DataManager::getInstance()->getItemMapFromType(type))
            if (entry.asValueMap().at("Obtained").asBool()) ++n;
    return n;
}

// Every obtained entry as (list, key).
std::set<std::pair<int, std::string>> obtainedSet() {
    // The list type is part of the pair because a file name alone does not tell which list holds
    // it: some MR_ names sit in the curious list. As a set, the result compares equal whatever
    // order the entries were visited in.
    std::set<std::pair<int, std::string>> set;
    for (int type = CHARA; type <= PICTURE; ++type)
        for (const auto& [key, entry] : DataManager::getInstance()->getItemMapFromType(type))
            if (entry.asValueMap().at("Obtained").asBool()) set.emplace(type, key);
    return set;
}

class ItemLists : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // Made before any test body runs, because several tests write Saved_ files and read them
        // back.
        makeSaveFolders();
        // Leaves all lists filled with no entry obtained, which is the zero count that the tests
        // start from.
        DataManager::getInstance()->initItemMaps();
    }
};

TEST_F(ItemLists, ObtainAndRemoveChangeOnlyTheFlagOfKnownEntries) {
    auto* dm = DataManager::getInstance();
    ASSERT_FALSE(dm->getItemMapFromType(CURIOUS).empty());
    // A type outside the four lists, whether just past the last one or negative, yields an empty
    // map, so callers can iterate the result without checking the type first.
    EXPECT_TRUE(dm->getItemMapFromType(4).empty());
    EXPECT_TRUE(dm->getItemMapFromType(-1).empty());

    dm->obtainItem(CURIOUS, "Item0.png");
    EXPECT_TRUE(obtained(CURIOUS, "Item0.png"));
    // Setting the flag must leave the other fields of the entry as they were.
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
    // The comparison above covers only the curious list; this one catches an entry being created
    // in the list that was wrongly addressed.
    EXPECT_FALSE(dm->getItemMapFromType(CHARA).contains("Item0.png"));
    EXPECT_EQ(obtainedCount(), 0u);
}

TEST_F(ItemLists, SavedCopiesHoldTheLists) {
    auto* dm = DataManager::getInstance();
    dm->obtainItem(PICTURE, "Picture_3.png");
    dm->saveItemMaps();
    // One saved copy per list; all four must exist although only the picture list was changed.
    const char* saved[] = {"Saved_ItemMapChara.plist", "Saved_ItemMapCuriousThing2.plist",
                           "Saved_ItemMapMurderRelated2.plist", "Saved_ItemMapPicture.plist"};
    for (const char* name : saved) EXPECT_TRUE(exists(autoPath(name))) << name;
    // Reading the file back shows that the grant itself was saved, since the list in memory has
    // Picture_3.png flagged.
    const eng::ValueMap pictures =
        eng::FileUtils::shared().getValueMapFromFile(autoPath("Saved_ItemMapPicture.plist"));
    EXPECT_EQ(pictures, dm->getItemMapFromType(PICTURE));
}

// EpisodeList.plist of the fixture has 40 entries; position p is the entry at index p.
TEST_F(ItemLists, ProductionGrantsFollowTheStoryPosition) {
    // The position is not handed to DataManager, which works it out from the key. It only serves
    // the failure message and the check for early positions.
    struct Case {
        const char* key;
        int position;
        bool map;
        std::vector<std::pair<int, const char*>> granted;
        std::vector<std::pair<int, const char*>> notGranted;
    };
    // A row is passed when the position is greater than its threshold, not equal to it. Item13.png
    // has threshold 30, so it is missing at position 30 and present at 31. The map flag is off at
    // 30 and on at 31.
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
        // Clears what the previous case saved, so that the file read at the end of the loop comes
        // from this case's own call.
        dm->removeAutoSavedFiles();
        dm->mapObtain(!c.map);  // so that the grant has to change it
        dm->prepareNeededItemsProduction(c.key);
        EXPECT_EQ(dm->getMapObtain(), c.map) << "position " << c.position;
        for (auto [type, key] : c.granted) EXPECT_TRUE(obtained(type, key)) << key;
        for (auto [type, key] : c.notGranted) EXPECT_FALSE(obtained(type, key)) << key;
        // The lowest threshold is 3, so at position 3 no row is passed and nothing in any list may
        // be flagged.
        if (c.position <= 3) {
            EXPECT_EQ(obtainedCount(), 0u);
        }
        // The grants are saved.
        const eng::ValueMap saved =
            eng::FileUtils::shared().getValueMapFromFile(autoPath("Saved_ItemMapCuriousThing2.plist"));
        // This also holds for position 3, where nothing was granted: the lists are saved whether
        // or not a row was passed.
        EXPECT_EQ(saved, dm->getItemMapFromType(CURIOUS));
    }
}

TEST_F(ItemLists, ProductionGrantsOnlyEverAdd) {
    auto* dm = DataManager::getInstance();
    // Position 39 passes the rows up to threshold 37. There is no reset before the second call,
    // which is the point of the test: going back to position 4 must not take away what 39 granted.
    dm->prepareNeededItemsProduction("scp_E4C1P3");  // position 39
    const size_t afterLate = obtainedCount();
    EXPECT_GT(afterLate, 0u);
    dm->prepareNeededItemsProduction("scp_E1C1P4");  // position 4
    EXPECT_EQ(obtainedCount(), afterLate);
    EXPECT_FALSE(dm->getMapObtain());  // the map follows the latest position
}

TEST_F(ItemLists, ProductionWithoutAnEpisodeListChangesNothing) {
    auto* dm = DataManager::getInstance();
    // Switched on first because low positions turn the flag off. If a missing list were treated as
    // position 0, the flag would change and the test would notice.
    dm->mapObtain(true);
    // Changed only after SetUp has filled the item lists from the packaged files.
    eng::FileUtils::shared().setSearchPaths({_writable});  // no packaged files at all
    dm->prepareNeededItemsProduction("scp_E3C2Deduction");
    EXPECT_TRUE(dm->getMapObtain());
    EXPECT_EQ(obtainedCount(), 0u);
    // No saved copy either, so the call gives up before the save and not merely before the grants.
    EXPECT_FALSE(exists(autoPath("Saved_ItemMapChara.plist")));
}

TEST_F(ItemLists, PrepareItemsStepsGrantTheirSetsInMemoryOnly) {
    auto* dm = DataManager::getInstance();
    // Steps 0 to 3 have no set, so running them leaves all lists untouched.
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
    // Unlike the grants by story position, the step grants are not written to disk; saving them
    // takes a separate call.
    EXPECT_FALSE(exists(autoPath("Saved_ItemMapCuriousThing2.plist")));

    // A step on its own grants only its own set.
    dm->resetState();
    dm->initItemMaps();
    dm->prepareNeededItems(8);
    EXPECT_EQ(obtainedCount(), 3u);
    // Step 9 has no set, so the count stays at the three entries that step 8 granted.
    dm->prepareNeededItems(9);
    EXPECT_EQ(obtainedCount(), 3u);
}

// The whole story-position table: at each threshold a row is not yet granted, one position past it
// the row is, and nothing else than the rows passed so far is ever obtained.
TEST_F(ItemLists, EveryProductionRowIsGrantedJustPastItsThreshold) {
    struct Row {
        int threshold;
        std::vector<std::pair<int, std::string>> items;
    };
    // Rows must stay in ascending order of threshold, because the loop below adds them up as it
    // goes. An item may appear in more than one row, as Picture_10.png does at 55 and 80; the set
    // keeps it once.
    const Row rows[] = {
        {3, {{CHARA, "CH_Dare"}}},
        {6, {{CURIOUS, "Item0.png"}}},
        {8, {{CHARA, "CH_Zefina"}, {CURIOUS, "Item1.png"}}},
        {9, {{CHARA, "CH_Hikari"}, {CURIOUS, "Item2.png"}}},
        {10, {{CURIOUS, "Item3.png"}}},
        {11, {{CHARA, "CH_Dizedazu"}, {CURIOUS, "Item4.png"}, {CURIOUS, "Item5.png"}}},
        {12, {{CURIOUS, "Item6.png"}, {CURIOUS, "Item7.png"}}},
        {14, {{CURIOUS, "Item8.png"}}},
        {19, {{CHARA, "CH_Zaveda"}}},
        {22, {{CURIOUS, "Item9.png"}, {CHARA, "CH_Sarasa"}}},
        {26, {{CURIOUS, "Item10.png"}}},
        {29, {{CURIOUS, "Item11.png"}, {CURIOUS, "Item12.png"}}},
        {30, {{CURIOUS, "Item13.png"}}},
        {32,
         {{CHARA, "CH_Ageo"},
          {CHARA, "CH_Taeko"},
          {CHARA, "CH_Mirei"},
          {CHARA, "CH_Shuto"},
          {CHARA, "CH_Sakon"},
          {CURIOUS, "Item14.png"},
          {CURIOUS, "Item15.png"},
          {CURIOUS, "Item16.png"},
          {CURIOUS, "Item17.png"},
          {CURIOUS, "Item18.png"}}},
        {33, {{PICTURE, "Picture_18.png"}}},
        {37,
         {{CHARA, "Dead_Zaveda.png"},
          {PICTURE, "Picture_15.png"},
          {MURDER, "Item19.png"},
          {MURDER, "Item20.png"},
          {MURDER, "Item21.png"},
          {MURDER, "Item22.png"}}},
        {40, {{MURDER, "Item23.png"}, {MURDER, "Item24.png"}}},
        {42, {{MURDER, "Item25.png"}}},
        {46,
         {{CHARA, "Dead_Sakon.png"},
          {PICTURE, "Picture_3.png"},
          {MURDER, "Item26.png"},
          {MURDER, "Item27.png"},
          {MURDER, "Item28.png"}}},
        {49, {{MURDER, "Item29.png"}, {MURDER, "Item30.png"}}},
        {50, {{MURDER, "Item31.png"}}},
        {55,
         {{CHARA, "Dead_Ageo.png"},
          {PICTURE, "Picture_10.png"},
          {MURDER, "Item32.png"},
          {MURDER, "Item33.png"},
          {MURDER, "Item34.png"},
          {MURDER, "Item35.png"}}},
        {59, {{MURDER, "Item36.png"}}},
        {62,
         {{CHARA, "Dead_Sarasa_1.png"},
          {CHARA, "Dead_Sarasa_2.png"},
          {PICTURE, "Picture_16.png"},
          {MURDER, "Item37.png"}}},
        {63,
         {{CHARA, "Dead_Shuto.png"},
          {PICTURE, "Picture_6.png"},
          {MURDER, "Item38.png"},
          {MURDER, "Item39.png"}}},
        {64, {{MURDER, "Item40.png"}, {MURDER, "Item41.png"}}},
        {71, {{CHARA, "Dead_Taeko.png"}, {PICTURE, "Picture_11.png"}}},
        {72, {{CHARA, "Dead_Mirei.png"}, {PICTURE, "Picture_2.png"}, {MURDER, "Item42.png"}}},
        {78, {{CHARA, "Dead_Dizedazu.png"}, {PICTURE, "Picture_1.png"}}},
        {80,
         {{CHARA, "Dead_Zefina.png"},
          {PICTURE, "Picture_8.png"},
          {PICTURE, "Picture_9.png"},
          {PICTURE, "Picture_4.png"},
          {PICTURE, "Picture_5.png"},
          {PICTURE, "Picture_7.png"},
          {PICTURE, "Picture_10.png"},
          {PICTURE, "Picture_12.png"},
          {PICTURE, "Picture_13.png"},
          {PICTURE, "Picture_14.png"},
          {PICTURE, "Picture_17.png"}}},
        {81, {{CHARA, "Dead_Dare.png"}}},
        {82, {{MURDER, "Item43.png"}}},
        {86, {{MURDER, "Item44.png"}}},
        {87, {{MURDER, "Item45.png"}}},
    };
    // A story list long enough for every row: entry p is "pos_<p>".
    const std::string package = _writable + "package/";
    ASSERT_TRUE(eng::FileUtils::shared().createDirectory(package));
    eng::ValueVector entries;
    // The last row has threshold 87 and is checked at position 88, so the list needs at least 89
    // entries. A later row with a higher threshold needs a longer list, since a key that is not
    // found counts as the number of entries.
    for (int p = 0; p < 90; ++p) entries.emplace_back("pos_" + std::to_string(p));
    ASSERT_TRUE(eng::FileUtils::shared().writeValueVectorToFile(entries, package + "EpisodeList.plist"));
    // The package folder comes first so that its episode list is taken instead of the fixture's,
    // while the item lists still come from the fixture. With the 40-entry list, every "pos_" key
    // would be unlisted and count as position 40.
    eng::FileUtils::shared().setSearchPaths({package, ZEFINA_TEST_DATA});

    auto* dm = DataManager::getInstance();
    // Starts from fresh lists on each call because grants only add; otherwise the result would mix
    // in rows granted at an earlier position.
    auto grantAt = [dm](int position) {
        dm->resetState();
        dm->initItemMaps();
        dm->prepareNeededItemsProduction("pos_" + std::to_string(position));
        return obtainedSet();
    };
    std::set<std::pair<int, std::string>> passed;
    // For the first row, position 3 must give an empty set and position 4 just CH_Dare. For the
    // next, position 6 must still give only CH_Dare, and position 7 adds Item0.png. Adjacent
    // thresholds work too: position 30 both completes the row of 29 and shows that the row of 30
    // is still held back.
    for (const Row& row : rows) {
        SCOPED_TRACE("threshold " + std::to_string(row.threshold));
        EXPECT_EQ(grantAt(row.threshold), passed);
        for (const auto& item : row.items) passed.insert(item);
        EXPECT_EQ(grantAt(row.threshold + 1), passed);
    }
}

// Each step grants exactly its own set, and the steps without a set grant nothing.
TEST_F(ItemLists, EveryStepGrantsExactlyItsSet) {
    struct Step {
        int step;
        std::vector<std::pair<int, std::string>> items;
    };
    // Sets may overlap: CT_Peeping.png belongs to steps 4, 11 and 12. Each step is therefore run
    // on fresh lists, so that its own grant is what gets seen.
    const Step steps[] = {
        {4, {{MURDER, "MR_Zaveda_Window.png"}, {MURDER, "MR_Zaveda_Door.png"}, {CURIOUS, "CT_Peeping.png"}}},
        {5,
         {{CURIOUS, "CT_Sakon_Daydreaming.png"},
          {CURIOUS, "CT_Ageo_Taeko.png"},
          {MURDER, "MR_Tea.png"},
          {MURDER, "MR_Two_Medicines.png"}}},
        {6,
         {{CURIOUS, "CT_Lodge_Without_Chainsaw.png"},
          {MURDER, "MR_Ageo_Room.png"},
          {MURDER, "MR_Power_Shortage.png"},
          {CURIOUS, "CT_Zaveda_Drunk.png"},
          {CURIOUS, "CT_Shuto_From_Sakon_Room.png"},
          {CURIOUS, "CT_Shuto_Slippers.png"}}},
        {7,
         {{CHARA, "CH_Mirei"},
          {CURIOUS, "CT_Sakon_Room2.png"},
          {CURIOUS, "CT_Entrance.png"},
          {CURIOUS, "CT_Warehouse.png"},
          {CURIOUS, "CT_Snowmans.png"},
          {MURDER, "MR_Sarasa_Cloth.png"}}},
        {8,
         {{CURIOUS, "CT_Taeko_Fusuma.png"}, {CURIOUS, "CT_Mirei_Toilet.png"}, {MURDER, "MR_Mirei_Dead.png"}}},
        {11,
         {{CURIOUS, "CT_Bear_Outside.png"},
          {CURIOUS, "CT_Big_Clock_Fixed.png"},
          {CURIOUS, "CT_Chandelier_Rope.png"},
          {CURIOUS, "CT_Inn_Facility.png"},
          {CURIOUS, "CT_One_PC.png"},
          {CURIOUS, "CT_Peeping.png"},
          {CURIOUS, "CT_Sarasa_Slip.png"},
          {CURIOUS, "MR_Zuro_VS_Criminal.png"}}},
        {12,
         {{CURIOUS, "CT_Zaveda_Secret.png"},
          {MURDER, "MR_Left_Temp.png"},
          {CURIOUS, "CT_Sarasa_Selfie.png"},
          {MURDER, "MR_Sakon_Dying.png"},
          {CURIOUS, "CT_Sarasa_Slip.png"},
          {CURIOUS, "CT_Peeping.png"},
          {CURIOUS, "CT_Big_Clock_Fixed.png"},
          {CURIOUS, "CT_Detective_Ranking.png"},
          {CURIOUS, "CT_Sweet_Potato.png"},
          {CURIOUS, "CT_Dare_Home.png"},
          {CURIOUS, "CT_Hikari_Broach.png"},
          {CURIOUS, "CT_Heavy_Scale.png"},
          {CURIOUS, "CT_Ultra_Hand.png"},
          {CURIOUS, "CT_Zuro_Mintos.png"}}},
    };
    auto* dm = DataManager::getInstance();
    // The range goes one beyond both ends, so -1 and 13 are checked as well. For these, and for 0
    // to 3, 9 and 10, the table has no row, expected stays empty and the step must grant nothing.
    for (int step = -1; step <= 13; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::set<std::pair<int, std::string>> expected;
        for (const Step& s : steps)
            if (s.step == step) expected.insert(s.items.begin(), s.items.end());
        dm->resetState();
        dm->initItemMaps();
        dm->prepareNeededItems(step);
        EXPECT_EQ(obtainedSet(), expected);
    }
}

}  // namespace
