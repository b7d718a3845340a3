#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "game/state/DataManager.h"
#include "tests/game/StateTestSupport.h"

namespace {

using DataManagerConfig = StateTest;

TEST_F(DataManagerConfig, CheckpointIsWrittenOnlyForListedNamesWithTheFullNameStored) {
    makeSaveFolders();
    struct Case {
        const char* started;
        const char* expectedSCP;  // "SCP" afterwards
    };
    // Each case starts from the previous one's configuration, so an unlisted name must leave the
    // last checkpoint in place.
    const Case cases[] = {
        {"scp_E0C0P0.plist", "scp_E0C0P0.plist"},
        {"scp_Branch_Phone.plist", "scp_E0C0P0.plist"},                // not in EpisodeList.plist
        {"scp_E1C2P1.plist.old.plist", "scp_E1C2P1.plist.old.plist"},  // cut at the first ".plist"
        {"scp_E1C2P1", "scp_E1C2P1"},                                  // no ".plist": the whole name
        {"scp_E1C2", "scp_E1C2P1"},                                    // a prefix of an entry is not an entry
        {"", "scp_E1C2P1"},
    };
    for (const Case& c : cases) {
        DataManager::getInstance()->save(c.started);
        EXPECT_EQ(readConfig().at("SCP").asString(), c.expectedSCP) << "after starting " << c.started;
    }
    EXPECT_FALSE(DataManager::getInstance()->isFirstTime());
}

TEST_F(DataManagerConfig, FirstTimeOnlyForTheExactNoDataText) {
    makeSaveFolders();
    struct Case {
        const char* scp;
        bool firstTime;
    };
    const Case cases[] = {
        {"NO_DATA", true}, {"no_data", false}, {"NO_DATA ", false}, {"", false}, {"scp_E0C0P0.plist", false}};
    for (const Case& c : cases) {
        writeConfig({{"SCP", c.scp}, {"Map", false}, {"Cleared", true}});
        EXPECT_EQ(DataManager::getInstance()->isFirstTime(), c.firstTime) << "SCP = \"" << c.scp << "\"";
    }
}

TEST_F(DataManagerConfig, FlagsAreWrittenToTheFileAndReadBackFresh) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    dm->save("scp_E1C1P2.plist");
    dm->mapObtain(true);
    dm->clearGame(true);
    eng::ValueMap conf = readConfig();
    EXPECT_EQ(conf.at("SCP").asString(), "scp_E1C1P2.plist");
    EXPECT_TRUE(conf.at("Map").asBool());
    EXPECT_TRUE(conf.at("Cleared").asBool());

    // Nothing is cached: a file changed behind the store's back is what the readers see.
    writeConfig({{"SCP", "scp_E1C1P2.plist"}, {"Map", false}, {"Cleared", false}});
    EXPECT_FALSE(dm->getMapObtain());
    EXPECT_FALSE(dm->getCleared());
    dm->mapObtain(true);
    EXPECT_TRUE(dm->getMapObtain());
    EXPECT_FALSE(dm->getCleared());
    EXPECT_EQ(readConfig().at("SCP").asString(), "scp_E1C1P2.plist");
}

TEST_F(DataManagerConfig, MissingOrUnreadableConfigurationTakesTheTemplateValues) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();

    // Lacking "Map": the template's false, and the other keys stay as stored.
    writeConfig({{"SCP", "scp_E0C0P0.plist"}, {"Cleared", true}});
    EXPECT_FALSE(dm->getMapObtain());
    EXPECT_TRUE(dm->getCleared());
    EXPECT_FALSE(dm->isFirstTime());

    // Writing one key into a file that lacks others writes them back from the template.
    writeConfig({{"Map", true}});
    dm->clearGame(true);
    eng::ValueMap conf = readConfig();
    EXPECT_EQ(conf.at("SCP").asString(), "NO_DATA");
    EXPECT_TRUE(conf.at("Map").asBool());
    EXPECT_TRUE(conf.at("Cleared").asBool());

    // A file that is not a property list at all reads as the template.
    ASSERT_TRUE(eng::FileUtils::shared().writeStringToFile("not a property list <", configPath()));
    EXPECT_TRUE(dm->isFirstTime());
    EXPECT_FALSE(dm->getMapObtain());
    EXPECT_FALSE(dm->getCleared());
    EXPECT_EQ(dm->getConfMap().size(), 3u);

    // No file at all: the checkpoint write recreates it whole.
    ASSERT_TRUE(eng::FileUtils::shared().removeFile(configPath()));
    dm->save("scp_E0C0P0.plist");
    conf = readConfig();
    EXPECT_EQ(conf.at("SCP").asString(), "scp_E0C0P0.plist");
    EXPECT_TRUE(conf.contains("Map"));
    EXPECT_TRUE(conf.contains("Cleared"));
}

TEST_F(DataManagerConfig, ConfigurationPathsAreUnderTheWritableFolder) {
    EXPECT_EQ(DataManager::getWritablePathConfig(), _writable + "Config/");
    EXPECT_EQ(DataManager::getWritablePathAutoSave(), _writable + "Auto/");
}

using DataManagerBacklog = StateTest;

TEST_F(DataManagerBacklog, KeepsTheLastTwentyLinesOldestFirst) {
    auto* dm = DataManager::getInstance();
    for (int i = 1; i <= 21; ++i) dm->pushBackLog("line " + std::to_string(i));
    const std::vector<std::string> backlog = dm->getBacklogVec();
    ASSERT_EQ(backlog.size(), 20u);
    for (size_t i = 0; i < backlog.size(); ++i) EXPECT_EQ(backlog[i], "line " + std::to_string(i + 2));

    dm->pushBackLog("line 22");
    EXPECT_EQ(dm->getBacklogVec().front(), "line 3");
    EXPECT_EQ(dm->getBacklogVec().back(), "line 22");
}

TEST_F(DataManagerBacklog, AnOverlongBacklogHandedInComesBackToTwenty) {
    auto* dm = DataManager::getInstance();
    std::vector<std::string> lines;
    for (int i = 0; i < 25; ++i) lines.push_back("old " + std::to_string(i));
    dm->setBacklogVec(lines);
    dm->pushBackLog("new");
    const std::vector<std::string> backlog = dm->getBacklogVec();
    ASSERT_EQ(backlog.size(), 20u);
    EXPECT_EQ(backlog.front(), "old 6");
    EXPECT_EQ(backlog.back(), "new");
}

}  // namespace
