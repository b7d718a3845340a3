/*
 * Launches the application delegate against a writable folder and checks what start-up leaves on
 * disk, in the log and in the shared Director, FileUtils and Audio objects. The launch tests go
 * the same way: lay out files where needed, construct AppDelegate, call
 * applicationDidFinishLaunching(), then read the results back. The Director outlives a test, so
 * the fixture first gives it values that a launch has to change. Two tests need no launch: the
 * manifest check is static, and the background and foreground calls act on the shared objects
 * directly.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "game/app/AppDelegate.h"
#include "game/state/DataManager.h"
#include "tests/game/StateTestSupport.h"

namespace {

eng::FileUtils& files() {
    return eng::FileUtils::shared();
}

// Answers 0 when the path can't be read, so a folder that was never made fails the comparison with
// 0755. The mask drops the file-type bits of st_mode but keeps setuid, setgid and sticky, so an
// unexpected one of those shows as well.
unsigned permissionBits(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

class StartUp : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // The Director is shared by the whole process. These values differ from what a launch is
        // expected to set (a title, 1/30, no stats), so a check can't pass on what an earlier test
        // left behind.
        eng::Director::shared().setViewName("");
        eng::Director::shared().setAnimationInterval(1.0 / 60);
        eng::Director::shared().setDisplayStats(true);
    }
};

TEST_F(StartUp, FirstLaunchMakesBothFoldersAndCopiesTheTemplate) {
    // The save folders follow the process's umask: no other user may plant or replace saves.
    const mode_t oldMask = ::umask(022);
    // With mask 022 a folder requested with 0777 ends up as 0777 & ~022 = 0755, the value checked
    // below. The mask belongs to the process, so it is put back before the checks and doesn't
    // reach later tests.
    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    ::umask(oldMask);

    EXPECT_EQ(permissionBits(_writable + "Auto"), 0755u);
    EXPECT_EQ(permissionBits(_writable + "Config"), 0755u);
    const eng::ValueMap conf = readConfig();
    EXPECT_EQ(conf.size(), 3u);
    EXPECT_EQ(conf.at("SCP").asString(), "NO_DATA");
    EXPECT_FALSE(conf.at("Map").asBool());
    EXPECT_TRUE(conf.at("Cleared").asBool());  // the template says false; every launch sets it
    EXPECT_TRUE(DataManager::getInstance()->isFirstTime());
    // The item lists are loaded.
    EXPECT_FALSE(DataManager::getInstance()->getItemMapFromType(CHARA).empty());
    EXPECT_NE(eng::Director::shared().getRunningScene(), nullptr);
}

TEST_F(StartUp, LaterLaunchKeepsTheCheckpointAndMapAndSetsClearedAgain) {
    makeSaveFolders();
    // The first two values differ from the template's NO_DATA and false, so an overwrite would
    // show. Cleared is stored as false to prove that the launch itself turns it on.
    writeConfig({{"SCP", "scp_E1C2P1.plist"}, {"Map", true}, {"Cleared", false}});
    AppDelegate app;
    app.applicationDidFinishLaunching();
    const eng::ValueMap conf = readConfig();
    EXPECT_EQ(conf.at("SCP").asString(), "scp_E1C2P1.plist");
    EXPECT_TRUE(conf.at("Map").asBool());
    EXPECT_TRUE(conf.at("Cleared").asBool());
}

TEST_F(StartUp, ConfigFolderWithoutItsFileGetsTheTemplate) {
    // The folder exists but its file doesn't: the copy of the template has to depend on the file,
    // not on whether the folder had to be made.
    ASSERT_TRUE(files().createDirectory(_writable + "Config"));
    AppDelegate app;
    app.applicationDidFinishLaunching();
    const eng::ValueMap conf = readConfig();
    EXPECT_EQ(conf.at("SCP").asString(), "NO_DATA");
    EXPECT_TRUE(conf.contains("Map"));
    EXPECT_TRUE(conf.at("Cleared").asBool());
}

TEST_F(StartUp, ConfigurationLackingAKeyTakesTheTemplateValue) {
    makeSaveFolders();
    writeConfig({{"SCP", "scp_E1C2P1.plist"}});
    AppDelegate app;
    app.applicationDidFinishLaunching();
    const eng::ValueMap conf = readConfig();
    EXPECT_EQ(conf.at("SCP").asString(), "scp_E1C2P1.plist");
    // Stops the test if the key wasn't filled in, before at() is asked for it.
    ASSERT_TRUE(conf.contains("Map"));
    EXPECT_FALSE(conf.at("Map").asBool());
    EXPECT_TRUE(conf.at("Cleared").asBool());
}

TEST_F(StartUp, ExistingFoldersAreLeftAsTheyAre) {
    makeSaveFolders();
    // The content is compared after the launch, not just the name, so a rewritten file would be
    // noticed too.
    ASSERT_TRUE(files().writeStringToFile("kept", autoPath("conv_Conv_Lobby.plist")));
    AppDelegate app;
    app.applicationDidFinishLaunching();
    EXPECT_EQ(files().getStringFromFile(autoPath("conv_Conv_Lobby.plist")), "kept");
}

// A save killed between its write and its rename leaves its temporary file; start-up removes
// those of processes that are gone and nothing else.
TEST_F(StartUp, LeftoversOfUnfinishedSavesAreRemoved) {
    makeSaveFolders();
    const std::string gone = "999999999";  // above any pid the system hands out
    const std::string alive = std::to_string(::getpid());
    // A leftover is named after its target, then .tmp-, a pid, a dash and a number. These lie in
    // Config, in Auto and in the writable folder itself, so start-up has to look in all three
    // places.
    const std::vector<std::string> removed = {
        "Config/config.plist.tmp-" + gone + "-0", "Config/config.plist.tmp-" + gone + "-17",
        "Auto/flag_Morning.plist.tmp-" + gone + "-3", "project.manifest.tmp-" + gone + "-1"};
    // Each name misses the pattern in its own way: the pid is this running process, the second
    // number is absent, it is empty, something follows it, no file name stands before .tmp-, or
    // there is no .tmp- part at all.
    const std::vector<std::string> kept = {"Config/config.plist.tmp-" + alive + "-0",  // still being written
                                           "Config/notes.tmp-12",
                                           "Config/x.tmp-" + gone + "-",
                                           "Config/x.tmp-" + gone + "-2.bak",
                                           "Auto/.tmp-" + gone + "-2",
                                           "Auto/conv_Conv_Lobby.plist"};
    for (const auto& name : removed) ASSERT_TRUE(files().writeStringToFile("half", _writable + name)) << name;
    for (const auto& name : kept) ASSERT_TRUE(files().writeStringToFile("kept", _writable + name)) << name;
    std::vector<std::string> lines;
    // The view is copied into a string because it need not stay valid after the call. The hook
    // refers to the local vector, so it is removed right after the launch, before lines goes out
    // of scope.
    eng::setLogHook([&](std::string_view line) { lines.emplace_back(line); });
    AppDelegate app;
    app.applicationDidFinishLaunching();
    eng::setLogHook(nullptr);
    for (const auto& name : removed) EXPECT_FALSE(files().isFileExist(_writable + name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(files().isFileExist(_writable + name)) << name;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("left by a save that never finished") != std::string::npos;
                            }),
              4);
}

// A resource download killed while it put its package in place: start-up keeps the new files
// that are in place, puts back an old one whose new file never came, and removes the staging
// folder, with one line.
TEST_F(StartUp, InterruptedResourceInstallIsSettled) {
    makeSaveFolders();
    ASSERT_TRUE(files().writeStringToFile("{}", _writable + "project.manifest"));
    // new.png has its new file, so the old copy kept as .replaced~ is dropped. gone.png has just
    // the old copy, which gets its name back; the staged version isn't used, so the content read
    // later is "old gone" and not "staged". The partial download goes with the staging folder.
    const std::vector<std::pair<std::string, std::string>> present = {
        {"Resouce2/new.png", "new"}, {"Resouce2/new.png.replaced~", "old"},
        {"Resouce2/gone.png.replaced~", "old gone"}, {".update~/Resouce2/gone.png", "staged"},
        {".update~/Resouce2/x.png.download~", "part"}};
    for (const auto& [name, body] : present) {
        std::filesystem::create_directories(std::filesystem::path(_writable + name).parent_path());
        ASSERT_TRUE(files().writeStringToFile(body, _writable + name)) << name;
    }
    std::vector<std::string> lines;
    eng::setLogHook([&](std::string_view line) { lines.emplace_back(line); });
    AppDelegate app;
    app.applicationDidFinishLaunching();
    eng::setLogHook(nullptr);
    EXPECT_EQ(files().getStringFromFile(_writable + "Resouce2/new.png"), "new");
    EXPECT_EQ(files().getStringFromFile(_writable + "Resouce2/gone.png"), "old gone");
    EXPECT_FALSE(files().isFileExist(_writable + "Resouce2/new.png.replaced~"));
    EXPECT_FALSE(files().isFileExist(_writable + "Resouce2/gone.png.replaced~"));
    EXPECT_FALSE(files().isDirectoryExist(_writable + ".update~"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("interrupted install") != std::string::npos; }),
              1);
}

TEST_F(StartUp, ViewFrameRateAndSearchPaths) {
    AppDelegate app;
    app.initGLContextAttrs();
    const eng::GLContextAttrs& attrs = eng::Director::shared().getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);

    app.applicationDidFinishLaunching();
    eng::Director& director = eng::Director::shared();
    EXPECT_EQ(director.getViewName(), "DetectiveZefina");
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(director.getWinSize(), eng::Size(1280, 720));
    // The downloaded package comes after the packaged files.
    const std::vector<std::string> expected = {std::string(ZEFINA_TEST_DATA) + "/", _writable + "Resouce2/"};
    EXPECT_EQ(files().getSearchPaths(), expected);

    // A view the host already made keeps its title.
    director.setViewName("HostWindow");
    // A second launch in the same process must not add Resouce2/ to the search paths again, so the
    // same two-entry list is expected.
    app.applicationDidFinishLaunching();
    EXPECT_EQ(director.getViewName(), "HostWindow");
    EXPECT_EQ(files().getSearchPaths(), expected);
}

TEST_F(StartUp, DownloadScreenComesFirstUntilTheManifestIsInTheWritableFolder) {
    EXPECT_TRUE(AppDelegate::needsResourceDownload());
    // A manifest among the packaged files does not count.
    files().addSearchPath(_writable + "package");
    // The package folder is now on the search path, so a lookup by bare name would find this
    // manifest. The check must still answer true, because the writable folder itself has none.
    ASSERT_TRUE(files().createDirectory(_writable + "package"));
    ASSERT_TRUE(files().writeStringToFile("{}", _writable + "package/project.manifest"));
    EXPECT_TRUE(AppDelegate::needsResourceDownload());
    ASSERT_TRUE(files().writeStringToFile("{}", _writable + "project.manifest"));
    EXPECT_FALSE(AppDelegate::needsResourceDownload());
}

TEST_F(StartUp, BackgroundPausesOnlyTheMusic) {
    eng::Audio& audio = eng::Audio::shared();
    audio.reset();
    audio.playBackgroundMusic("BGM_Fixture.mp3", true);
    const unsigned effect = audio.playEffect("SE_Fixture.mp3", true);
    // An id of 0 would make the isEffectPlaying() checks below meaningless, so the test stops here
    // in that case.
    ASSERT_NE(effect, 0u);
    eng::HeadlessAudioBackend* backend = audio.getHeadlessBackend();
    ASSERT_NE(backend, nullptr);

    AppDelegate app;
    // Going to the background stops the animation and pauses the music while the effect plays on.
    // Coming back has to undo both.
    app.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::shared().isAnimating());
    EXPECT_EQ(backend->getMusicState(), eng::HeadlessAudioBackend::MusicState::Paused);
    EXPECT_TRUE(audio.isEffectPlaying(effect));

    app.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::shared().isAnimating());
    EXPECT_EQ(backend->getMusicState(), eng::HeadlessAudioBackend::MusicState::Playing);
    EXPECT_TRUE(audio.isEffectPlaying(effect));
    // Audio is shared too, so nothing is left playing for the next test.
    audio.reset();
}

}  // namespace
