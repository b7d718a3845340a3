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

// A value of another type than the key holds reads as the template's value, with one line that
// names the file and the key; the next write stores the value read.
TEST_F(DataManagerConfig, ValuesOfTheWrongTypeReadAsTheTemplateWithALine) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    struct Case {
        const char* key;
        eng::Value stored;
    };
    const Case cases[] = {
        {"Map", eng::Value("true")},
        {"Map", eng::Value(eng::ValueMap{{"a", eng::Value(true)}})},
        {"Cleared", eng::Value(1)},
        {"Cleared", eng::Value("yes")},
        {"SCP", eng::Value(5)},
        {"SCP", eng::Value(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.asString());
        eng::ValueMap conf{{"SCP", eng::Value("scp_E0C0P0.plist")}, {"Map", eng::Value(true)},
                           {"Cleared", eng::Value(true)}};
        conf.set(c.key, c.stored);
        writeConfig(conf);
        std::vector<std::string> lines;
        eng::setLogHook([&](std::string_view line) { lines.emplace_back(line); });
        const bool firstTime = dm->isFirstTime();
        const bool map = dm->getMapObtain();
        const bool cleared = dm->getCleared();
        eng::setLogHook(nullptr);
        const std::string key = c.key;
        EXPECT_EQ(firstTime, key == "SCP");  // the template's "NO_DATA"
        EXPECT_EQ(map, key != "Map");        // the template's false
        EXPECT_EQ(cleared, key != "Cleared");
        ASSERT_EQ(lines.size(), 3u) << "one line for each of the three reads";
        EXPECT_NE(lines[0].find("\"" + key + "\""), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(configPath()), std::string::npos) << lines[0];

        dm->clearGame(true);
        const eng::ValueMap written = readConfig();
        EXPECT_EQ(written.at("SCP").getType(), eng::Value::Type::String);
        EXPECT_EQ(written.at("Map").getType(), eng::Value::Type::Bool);
        EXPECT_EQ(written.at("Cleared").getType(), eng::Value::Type::Bool);
    }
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
