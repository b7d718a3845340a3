/*
 * Checks how DataManager keeps the player's progress: conversation topics, investigation areas,
 * map places, people and screenshots. For the first three, a prepare call loads the saved copy
 * from Auto if there is one and otherwise builds it from the packaged file; update calls change it
 * and confirm calls answer whether it is complete. Conversation updates reach the file at once,
 * while investigation flags need their save call before a confirm sees them. DataManager is one
 * shared object, so the order in which files are prepared decides what is in memory.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "game/state/DataManager.h"
#include "tests/game/StateTestSupport.h"

namespace {

eng::FileUtils& files() {
    return eng::FileUtils::shared();
}

// A conversation holds one map per topic, with the flags one level down, as in Weather, then
// isRead. Both at() calls expect their key to exist.
bool topicFlag(const eng::ValueMap& conv, const char* topic, const char* key) {
    return conv.at(topic).asValueMap().at(key).asBool();
}

using Conversation = StateTest;

TEST_F(Conversation, WorkingCopySurvivesUntilTheCleanUp) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    // On first use the packaged file is copied to Auto as conv_ plus its name. Later prepares read
    // that copy, which is why the flags set below survive a change of conversation.
    dm->prepareConvMap("Conv_Lobby.plist");
    EXPECT_EQ(dm->getConvFileName(), "Conv_Lobby.plist");
    ASSERT_TRUE(exists(autoPath("conv_Conv_Lobby.plist")));
    EXPECT_FALSE(topicFlag(dm->getConvMap(), "Weather", "isRead"));

    // The topic list marks the topic read and unlocks its trigger.
    dm->updateCurrentConvMap("Conv_Lobby.plist", "Weather", "isRead", eng::Value(true));
    dm->updateCurrentConvMap("Conv_Lobby.plist", "Rumour", "isAvailable", eng::Value(true));

    // Left and entered again (the in-memory map replaced meanwhile): the saved values come back.
    dm->prepareConvMap("Conv_Kitchen.plist");
    dm->prepareConvMap("Conv_Lobby.plist");
    EXPECT_TRUE(topicFlag(dm->getConvMap(), "Weather", "isRead"));
    EXPECT_TRUE(topicFlag(dm->getConvMap(), "Rumour", "isAvailable"));
    // The working copy keeps the rest of the packaged topic.
    EXPECT_EQ(dm->getConvMap().at("Weather").asValueMap().at("trigger").asString(), "Rumour");
    EXPECT_EQ(dm->getConvMap().at("Weather").asValueMap().at("scp").asValueVector().size(), 2u);

    // With the copy deleted, the next prepare starts again from the package, where both flags are
    // false.
    dm->removeAutoSavedFiles();
    dm->prepareConvMap("Conv_Lobby.plist");
    EXPECT_FALSE(topicFlag(dm->getConvMap(), "Weather", "isRead"));
    EXPECT_FALSE(topicFlag(dm->getConvMap(), "Rumour", "isAvailable"));
}

// The screenplay names packaged files, which may lie in a folder: their saved copies are files of
// the auto-save folder itself, so they can be written, and never land anywhere else.
TEST_F(Conversation, WorkingCopiesOfFilesNamedWithFoldersStayInTheAutoSaveFolder) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    dm->prepareConvMap("selection/Conv_Hall.plist");
    // The slash becomes an underscore, so the copy lies directly in Auto and needs no subfolder
    // there.
    ASSERT_TRUE(exists(autoPath("conv_selection_Conv_Hall.plist")));
    EXPECT_FALSE(dm->getConvMap().empty()) << "the working copy is read back";

    dm->prepareConvMap("../data/Conv_Lobby.plist");  // refused as a packaged name: nothing to copy
    // The iterator doesn't descend, so it sees just the direct entries of the writable folder. A
    // plain file among them would mean that a copy had been written outside Auto.
    for (const auto& entry : std::filesystem::directory_iterator(_writable))
        EXPECT_TRUE(entry.is_directory()) << "nothing written beside the save folders: " << entry.path();
}

TEST_F(Conversation, UnknownTopicChangesNeitherMemoryNorFile) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    dm->prepareConvMap("Conv_Lobby.plist");
    // Taken by value, so it can't follow a change made by the update. The file is compared as text
    // as well, since memory could be right and the file wrong.
    const eng::ValueMap before = dm->getConvMap();
    const std::string fileBefore = files().getStringFromFile(autoPath("conv_Conv_Lobby.plist"));
    dm->updateCurrentConvMap("Conv_Lobby.plist", "NoSuchTopic", "isRead", eng::Value(true));
    EXPECT_EQ(dm->getConvMap(), before);
    EXPECT_FALSE(dm->getConvMap().contains("NoSuchTopic"));
    EXPECT_EQ(files().getStringFromFile(autoPath("conv_Conv_Lobby.plist")), fileBefore);
}

TEST_F(Conversation, MissingPackagedConversationMakesNoWorkingCopy) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    dm->prepareConvMap("Conv_Nowhere.plist");
    // A file written here would be taken for a real working copy by a later prepare.
    EXPECT_FALSE(exists(autoPath("conv_Conv_Nowhere.plist")));
    EXPECT_TRUE(dm->getConvMap().empty());
}

TEST_F(Conversation, CompletionNeedsEveryTopicRead) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    // Never prepared: no working copy, so not complete.
    EXPECT_FALSE(dm->confirmConvFlagCompletion("Conv_Kitchen.plist"));

    dm->prepareConvMap("Conv_Kitchen.plist");  // its only topic is read in the package
    // The lobby is prepared last and so is the current conversation, which the name check below
    // relies on.
    dm->prepareConvMap("Conv_Lobby.plist");
    EXPECT_TRUE(dm->confirmConvFlagCompletion("Conv_Kitchen.plist"));
    // The check loads the file it checks but leaves the current conversation's name alone.
    EXPECT_EQ(dm->getConvFileName(), "Conv_Lobby.plist");
    // Recipe is the kitchen's topic: the map now holds the kitchen while the name still says
    // lobby. Code that uses the map after a check has to allow for that.
    EXPECT_TRUE(dm->getConvMap().contains("Recipe"));

    EXPECT_FALSE(dm->confirmConvFlagCompletion("Conv_Lobby.plist"));
    // One unfinished file is enough to make the whole list incomplete.
    EXPECT_FALSE(dm->confirmConvFlagCompletionFromMultipleFiles({"Conv_Kitchen.plist", "Conv_Lobby.plist"}));

    dm->updateCurrentConvMap("Conv_Lobby.plist", "Weather", "isRead", eng::Value(true));
    // Weather is read but Rumour isn't, so one of the two topics is still open.
    EXPECT_FALSE(dm->confirmConvFlagCompletion("Conv_Lobby.plist"));
    // Completion looks at isRead and not at isAvailable: Rumour is unavailable in the package and
    // isn't unlocked here, yet the lobby is complete once both topics are read.
    dm->updateCurrentConvMap("Conv_Lobby.plist", "Rumour", "isRead", eng::Value(true));
    EXPECT_TRUE(dm->confirmConvFlagCompletion("Conv_Lobby.plist"));
    EXPECT_TRUE(dm->confirmConvFlagCompletionFromMultipleFiles({"Conv_Kitchen.plist", "Conv_Lobby.plist"}));
}

TEST_F(Conversation, PickAfterACompletionCheckOfAnotherFileUpdatesItsOwnWorkingCopy) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    dm->prepareConvMap("Conv_Kitchen.plist");
    dm->prepareConvMap("Conv_Lobby.plist");  // the topic list is open on the lobby
    const std::string kitchenBefore = files().getStringFromFile(autoPath("conv_Conv_Kitchen.plist"));
    // A screenplay command checks the kitchen while the list stays open.
    EXPECT_TRUE(dm->confirmConvFlagCompletion("Conv_Kitchen.plist"));

    // The map in memory is the kitchen's at this point. The update names its file, so it has to
    // change the lobby's copy and not whatever was loaded last.
    dm->updateCurrentConvMap("Conv_Lobby.plist", "Weather", "isRead", eng::Value(true));

    const eng::ValueMap lobby = files().getValueMapFromFile(autoPath("conv_Conv_Lobby.plist"));
    // Weather and Rumour make two; Recipe from the kitchen must not have been mixed in.
    EXPECT_EQ(lobby.size(), 2u);
    EXPECT_TRUE(topicFlag(lobby, "Weather", "isRead"));
    EXPECT_EQ(files().getStringFromFile(autoPath("conv_Conv_Kitchen.plist")), kitchenBefore);
}

using InvestigationFlags = StateTest;

// Inv_Lobby.plist has four frames: the background and three areas.
TEST_F(InvestigationFlags, SheetIsCompleteWhenExactlyOneFlagIsLeftFalse) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    EXPECT_FALSE(dm->confirmInvFlagCompletion("Inv_Lobby.plist"));  // never prepared

    dm->prepareInvFlagFile("Inv_Lobby.plist");
    // Keeps a copy with all four flags false, from which each case below starts.
    const eng::ValueMap flags = dm->getInvFlagMap();
    ASSERT_EQ(flags.size(), 4u);
    for (const auto& [frame, flag] : flags) EXPECT_FALSE(flag.asBool()) << frame;

    struct Case {
        std::vector<const char*> examined;
        bool complete;
    };
    // Traced over four flags: none set leaves four false, two set leave two, three set leave one
    // and the sheet is complete, four set leave none and it isn't. In the complete case the flag
    // left false is the background's.
    const Case cases[] = {
        {{}, false},
        {{"Lobby_clock.png", "Lobby_vase.png"}, false},
        {{"Lobby_clock.png", "Lobby_vase.png", "Lobby_rug.png"}, true},
        {{"Lobby_clock.png", "Lobby_vase.png", "Lobby_rug.png", "Lobby_bg.png"}, false},
    };
    for (const Case& c : cases) {
        // Without this reset, flags set in one case would carry over into the next.
        dm->setInvFlagMap(flags);
        for (const char* frame : c.examined) dm->updateCurrentInvFlag(frame, true);
        // The confirm goes by the saved file, not by memory, so the flags are saved first.
        dm->saveInvFlagMap("Inv_Lobby.plist");
        EXPECT_EQ(dm->confirmInvFlagCompletion("Inv_Lobby.plist"), c.complete)
            << c.examined.size() << " flags set";
    }
}

TEST_F(InvestigationFlags, FlagsAreKeptOnlyOnceSaved) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    dm->prepareInvFlagFile("Inv_Cellar.plist");
    dm->updateCurrentInvFlag("Cellar_barrel.png", true);
    // The barrel is set in memory alone, so the saved file still counts as incomplete.
    EXPECT_FALSE(dm->confirmInvFlagCompletion("Inv_Cellar.plist"));
    // This still writes the flag set before the confirm, so an investigation confirm leaves the
    // map in memory as it was, unlike the conversation one.
    dm->saveInvFlagMap("Inv_Cellar.plist");
    EXPECT_TRUE(dm->confirmInvFlagCompletion("Inv_Cellar.plist"));

    // Prepared again, the saved flags are loaded, not the packaged frames.
    dm->setInvFlagMap({});
    // Memory was emptied first, so a true flag can come from nowhere but the file.
    dm->prepareInvFlagFile("Inv_Cellar.plist");
    EXPECT_TRUE(dm->getInvFlagMap().at("Cellar_barrel.png").asBool());
}

TEST_F(InvestigationFlags, MultipleSheetsNeedEveryFileAndEverySheetComplete) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    dm->prepareInvFlagFile("Inv_Cellar.plist");
    dm->updateCurrentInvFlag("Cellar_barrel.png", true);
    dm->saveInvFlagMap("Inv_Cellar.plist");
    EXPECT_TRUE(dm->confirmInvFlagCompletionFromMultipleFiles({"Inv_Cellar.plist"}));
    // The lobby was never prepared.
    EXPECT_FALSE(dm->confirmInvFlagCompletionFromMultipleFiles({"Inv_Lobby.plist", "Inv_Cellar.plist"}));

    // Replaces the cellar's flags in memory with the lobby's, so the three updates below go to the
    // lobby. The cellar's result is already on disk.
    dm->prepareInvFlagFile("Inv_Lobby.plist");
    for (const char* frame : {"Lobby_clock.png", "Lobby_vase.png", "Lobby_rug.png"})
        dm->updateCurrentInvFlag(frame, true);
    dm->saveInvFlagMap("Inv_Lobby.plist");
    EXPECT_TRUE(dm->confirmInvFlagCompletionFromMultipleFiles({"Inv_Lobby.plist", "Inv_Cellar.plist"}));
}

TEST_F(InvestigationFlags, SheetWithoutFramesMakesNoFlagFile) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    dm->prepareInvFlagFile("Conv_Lobby.plist");  // a property list without "frames"
    // No empty flag file may be left in Auto, where a later prepare would find and load it.
    EXPECT_FALSE(exists(autoPath("invFlag_Conv_Lobby.plist")));
    EXPECT_TRUE(dm->getInvFlagMap().empty());
}

using MapFlags = StateTest;

TEST_F(MapFlags, NeverPreparedMapConfirmsTrue) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    EXPECT_FALSE(dm->existMapFlag("MapSCP_FirstFloor.plist"));
    // The opposite of conversations and investigation sheets, where a file that was never prepared
    // counts as incomplete. The confirm answers true both for a finished map and for one never
    // prepared; existMapFlag() tells them apart.
    EXPECT_TRUE(dm->confirmMapFlag("MapSCP_FirstFloor.plist"));
}

TEST_F(MapFlags, PlacesStartFalseAndTheMapIsDoneWhenAllAreSet) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    dm->prepareMapFlag("MapSCP_FirstFloor.plist");
    EXPECT_TRUE(dm->existMapFlag("MapSCP_FirstFloor.plist"));
    // One flag for each place: Lobby, Kitchen and Cellar.
    ASSERT_EQ(dm->getMapFlags().size(), 3u);
    EXPECT_FALSE(dm->confirmMapFlag("MapSCP_FirstFloor.plist"));

    dm->updateMapFlag("Lobby", true);
    dm->updateMapFlag("Kitchen", true);
    dm->saveMapFlag("MapSCP_FirstFloor.plist");
    // Two of three are set, so the map isn't done. Here no flag may stay false, whereas an
    // investigation sheet needs exactly one that does.
    EXPECT_FALSE(dm->confirmMapFlag("MapSCP_FirstFloor.plist"));

    // Prepared again, the saved flags stand.
    dm->prepareMapFlag("MapSCP_FirstFloor.plist");
    EXPECT_TRUE(dm->getMapFlags().at("Lobby").asBool());
    EXPECT_FALSE(dm->getMapFlags().at("Cellar").asBool());

    dm->updateMapFlag("Cellar", true);
    dm->saveMapFlag("MapSCP_FirstFloor.plist");
    EXPECT_TRUE(dm->confirmMapFlag("MapSCP_FirstFloor.plist"));
}

TEST_F(MapFlags, UnknownPlaceIsNotAdded) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    dm->prepareMapFlag("MapSCP_FirstFloor.plist");
    // An unknown name changes nothing, so a misspelt place can't become an extra flag.
    dm->updateMapFlag("Attic", true);
    EXPECT_FALSE(dm->getMapFlags().contains("Attic"));
    EXPECT_EQ(dm->getMapFlags().size(), 3u);
}

TEST_F(MapFlags, ScriptsAndJudgementAreReadWhole) {
    auto* dm = DataManager::getInstance();
    // Works without the save folders. Each place maps to a list of script lines, and the text
    // comes back with its tag and its Japanese as written.
    dm->prepareMapSCP("MapSCP_FirstFloor.plist");
    EXPECT_EQ(dm->getMapSCPFileName(), "MapSCP_FirstFloor.plist");
    EXPECT_EQ(dm->getMapSCPMap().at("Kitchen").asValueVector().at(0).asString(),
              "<Background|Kitchen.png>台所だ。");
    dm->prepareMapJudgement("MapJudgement_Stairs.plist");
    EXPECT_EQ(dm->getMapJudgementMap().at("CorrectPlace").asString(), "Kitchen");
}

using PeopleSelection = StateTest;

TEST_F(PeopleSelection, PreparingResetsItsOwnKeysAndKeepsTheOthers) {
    auto* dm = DataManager::getInstance();
    // The values in the file do not matter: every key starts false.
    dm->preparePeopleSelectionFlag("PSFlag_Night.plist");
    EXPECT_EQ(dm->getPSFlagMap().size(), 2u);
    EXPECT_FALSE(dm->getPSFlagMap().at("CH_Hikari").asBool());
    EXPECT_FALSE(dm->confirmPSFlagCompletion());

    dm->updatePeopleSelectionFlag("CH_Hikari");
    dm->updatePeopleSelectionFlag("CH_Ageo");
    EXPECT_TRUE(dm->confirmPSFlagCompletion());

    // Both flags were true, so false here proves that preparing the same file again starts over.
    dm->preparePeopleSelectionFlag("PSFlag_Night.plist");
    EXPECT_FALSE(dm->getPSFlagMap().at("CH_Hikari").asBool());
    EXPECT_FALSE(dm->getPSFlagMap().at("CH_Ageo").asBool());

    // Ageo is set, then a file naming Sarasa and Hikari is prepared. The two keys in memory plus
    // the two new ones, with Hikari in both, give three: Ageo stays true and the other two are
    // false.
    dm->updatePeopleSelectionFlag("CH_Ageo");
    dm->preparePeopleSelectionFlag("PSFlag_Morning.plist");  // CH_Sarasa and CH_Hikari
    const eng::ValueMap flags = dm->getPSFlagMap();
    EXPECT_EQ(flags.size(), 3u);
    EXPECT_TRUE(flags.at("CH_Ageo").asBool());
    EXPECT_FALSE(flags.at("CH_Sarasa").asBool());
    EXPECT_FALSE(flags.at("CH_Hikari").asBool());
}

TEST_F(PeopleSelection, CompletionWithNoFlagsIsTrueAndUnknownKeysAreNotAdded) {
    auto* dm = DataManager::getInstance();
    // Nothing is false in an empty map, so it counts as complete.
    EXPECT_TRUE(dm->confirmPSFlagCompletion());
    dm->updatePeopleSelectionFlag("CH_Nobody");
    EXPECT_TRUE(dm->getPSFlagMap().empty());
}

TEST_F(PeopleSelection, ScriptsAndPhoneLines) {
    auto* dm = DataManager::getInstance();
    dm->preparePeopleSelectionSCP("PeopleSelection_Night.plist");
    EXPECT_EQ(dm->getPeopleSelectionSCPMap().size(), 2u);
    // The first call takes the entries from two to one; the second names nobody in the map and
    // changes nothing.
    dm->removePeopleSelection("CH_Ageo");
    dm->removePeopleSelection("CH_Nobody");
    EXPECT_EQ(dm->getPeopleSelectionSCPMap().size(), 1u);
    EXPECT_TRUE(dm->getPeopleSelectionSCPMap().contains("CH_Hikari"));

    dm->preparePhoneSCP("Phone_Office.plist");
    // Has to stop the test on failure, because the next line indexes element 1.
    ASSERT_EQ(dm->getPhoneSCPVec().size(), 2u);
    EXPECT_EQ(dm->getPhoneSCPVec()[1].asString(), "<Speaker|Zefina>私だ。");
}

using Screenshots = StateTest;

TEST_F(Screenshots, CapturedPathIsSavedAndOtherKeysKeepTheirDefaults) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    // No prepare call is needed: the two default paths are filled in, one is replaced, and the
    // whole map is written.
    dm->saveCaptureMap("CaptureLobby", "/shots/lobby.png");
    const eng::ValueMap saved = files().getValueMapFromFile(autoPath("CaptureMap.plist"));
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.at("CaptureLobby").asString(), "/shots/lobby.png");
    EXPECT_EQ(saved.at("CaptureStairs").asString(), "capture_default_stairs.png");

    // A later process reads the saved map.
    dm->resetState();
    // resetState() dropped what was in memory, so this path has to come from the file.
    EXPECT_EQ(dm->getCapturePath("CaptureLobby"), "/shots/lobby.png");
    EXPECT_EQ(dm->getCapturePath("CaptureStairs"), "capture_default_stairs.png");
}

TEST_F(Screenshots, UnknownKeyIsNeitherRecordedNorFound) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    // A known key is saved first, so that there is a file in which to look for the unknown one.
    dm->saveCaptureMap("CaptureLobby", "/shots/lobby.png");
    dm->saveCaptureMap("CaptureRoof", "/shots/roof.png");
    EXPECT_FALSE(files().getValueMapFromFile(autoPath("CaptureMap.plist")).contains("CaptureRoof"));
    EXPECT_EQ(dm->getCapturePath("CaptureRoof"), "");
    // Asking for an unknown key must not insert it, as operator[] on a standard map would.
    EXPECT_FALSE(dm->getCaptureMap().contains("CaptureRoof"));
}

using AutoSaveFolder = StateTest;

TEST_F(AutoSaveFolder, CleanUpRemovesOnlyDirectEntriesOfAuto) {
    makeSaveFolders();
    auto* dm = DataManager::getInstance();
    // Fills Auto with different kinds of record, a conversation, map flags and the item lists, so
    // the clean-up isn't tried on one kind alone.
    dm->prepareConvMap("Conv_Lobby.plist");
    dm->prepareMapFlag("MapSCP_FirstFloor.plist");
    dm->initItemMaps();
    dm->saveItemMaps();
    // The clean-up doesn't descend: this folder and the file in it have to survive, so Nested is
    // the single entry listed afterwards.
    ASSERT_TRUE(files().createDirectory(autoPath("Nested")));
    ASSERT_TRUE(files().writeStringToFile("x", autoPath("Nested/inner.txt")));
    // Takes the name as it stands in Auto, prefix included, whereas prepareConvMap() takes the
    // packaged name.
    EXPECT_TRUE(dm->checkExistFileInAutoSavePath("conv_Conv_Lobby.plist"));

    dm->removeAutoSavedFiles();

    EXPECT_FALSE(dm->checkExistFileInAutoSavePath("conv_Conv_Lobby.plist"));
    EXPECT_FALSE(dm->existMapFlag("MapSCP_FirstFloor.plist"));
    EXPECT_FALSE(exists(autoPath("Saved_ItemMapChara.plist")));
    EXPECT_EQ(files().listDirectory(_writable + "Auto"), std::vector<std::string>{"Nested"});
    EXPECT_TRUE(exists(autoPath("Nested/inner.txt")));
    EXPECT_TRUE(exists(configPath()));
    // Memory is left as it was.
    EXPECT_FALSE(dm->getConvMap().empty());
    EXPECT_EQ(dm->getMapFlags().size(), 3u);
}

}  // namespace
