// The demo's night at the inn, played whole in this process on the installed demo pack: the in-game
// menu's windows, then the move map takes the player through three rooms, the last one hands over
// to the map judgement, a wrong answer asks again and the right one ends the chapter with its end
// card.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/backend/HostRunner.h"
#include "engine/backend/Script.h"
#include "engine/backend/Trace.h"
#include "engine/backend/TracingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "game/app/AppDelegate.h"
#include "game/hud/MapLayer.h"
#include "game/state/DataManager.h"
#include "tests/e2e/DemoInstall.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using demo_install::kDemo;
using demo_install::kGenerated;

// Where the script touches, in design pixels (origin bottom-left).
constexpr const char* kContinueButton = "tap 640 322";
constexpr const char* kNext = "tap 1200 80";
constexpr const char* kMove = "tap 472 88";  // "移動する", the only action button
constexpr const char* kMenu = "tap 1187 656";
constexpr const char* kClose = "tap 80 80";

class NightMapDemo : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("zefina_night_" + std::to_string(static_cast<long>(::getpid())));
        fs::remove_all(root);
        writable = root / "writable";
        fs::create_directories(writable / "Resouce2");
        ASSERT_TRUE(fs::exists(kGenerated + "/server/project.manifest"))
            << "the demo pack's generated files are missing: build the demo_assets target";
        // An installation that has downloaded its package before.
        demo_install::seedInstalledPackage(writable);
        // The night is the checkpoint that "前回の続きから" goes on from.
        demo_install::seedCheckpoint(writable, "scp_E4X_0.plist", false);
    }
    void TearDown() override {
        eng::SpriteFrameCache::shared().removeAll();
        eng::Director::shared().reset();
        eng::Audio::shared().setBackend(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    std::vector<Json> run(const std::vector<std::string>& script) {
        return demo_install::playInProcess(script, writable, root / "trace.jsonl", platform, "night");
    }

    // A room's centre on the map, from the packaged sheet.
    static std::string tapRoom(const std::string& place) {
        const eng::ValueMap sheet =
            eng::FileUtils::shared().getValueMapFromFile(kGenerated + "/" + MapLayer::kSheetFile);
        const eng::ValueMap& frame = sheet.at("frames").asValueMap().at(place).asValueMap();
        const eng::Vec2 at = MapLayer::getConvertedPositionFromSpriteRect(
            eng::PropertyList::rectFromString(frame.at("sourceColorRect").stringView()));
        return "tap " + std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y));
    }

    fs::path root, writable;
    eng::HostPlatform platform;
};

std::vector<std::string> logsWith(const std::vector<Json>& trace, const std::string& text) {
    std::vector<std::string> out;
    for (const Json& e : trace)
        if (e.value("ev", "") == "log" && e.value("line", "").find(text) != std::string::npos)
            out.push_back(e.value("line", ""));
    return out;
}

void add(std::vector<std::string>& script, const std::vector<std::string>& steps, int times = 1) {
    for (int i = 0; i < times; ++i) script.insert(script.end(), steps.begin(), steps.end());
}

TEST_F(NightMapDemo, PlayerOpensTheMenuWalksTheInnAndAnswersTheMapIntoTheEndCard) {
    eng::FileUtils::shared().setSearchPaths({kDemo + "/", kGenerated + "/"});
    const std::vector<std::string> next = {kNext, "wait 3"};
    std::vector<std::string> script = {"wait 1", kContinueButton, "wait 8"};
    add(script, next, 6);  // the night's opening lines, into ChooseAction
    // The menu: the sound window's music slider to its left end, the map window, closed again.
    add(script, {kMenu, "wait 1", "tap 188 540", "wait 1", "tap 738 508", "wait 1", "tap 188 356", "wait 1",
                 kClose, "wait 1"});
    add(script, {kMove, "wait 1", tapRoom("Kitchen"), "wait 4"});
    add(script, next, 2);
    add(script, {kMove, "wait 1", tapRoom("Bath"), "wait 4"});
    add(script, next, 1);
    add(script, {kMove, "wait 1", tapRoom("Annex"), "wait 4"});
    add(script, next, 1);  // the last room completes the flags: the judgement screenplay follows
    add(script, {"wait 3"});
    add(script, next, 2);
    add(script, {"wait 2", tapRoom("Lobby"), "wait 4"});  // wrong: asked again
    add(script, next, 2);
    add(script, {"wait 2", tapRoom("Annex"), "wait 4"});
    add(script, next, 4);  // the right answer's lines end the chapter
    add(script, {"wait 3"});
    const std::vector<Json> trace = run(script);

    EXPECT_EQ(logsWith(trace, "place btn"),
              (std::vector<std::string>{"place btn Kitchen is pushed", "place btn Bath is pushed",
                                        "place btn Annex is pushed", "place btn Lobby is pushed",
                                        "place btn Annex is pushed"}));
    EXPECT_EQ(logsWith(trace, "map flag completed").size(), 1u);
    EXPECT_EQ(logsWith(trace, "btn call back 4 judgement").size(), 2u);
    EXPECT_TRUE(logsWith(trace, "missing in nameMap").empty());
    EXPECT_EQ(logsWith(trace, "Music volume = 0").size(), 1u);
    EXPECT_EQ(logsWith(trace, "symbol processor : milestone").size(), 1u);

    const std::vector<std::string> backlog = DataManager::getInstance()->getBacklogVec();
    auto shown = [&backlog](const std::string& text) {
        return std::find(backlog.begin(), backlog.end(), text) != backlog.end();
    };
    EXPECT_TRUE(shown("台所です。湯のみが二つ、洗って伏せてあります。"));
    EXPECT_TRUE(shown("おいおい、そこじゃねえだろ。もう一度考えろ。"));
    EXPECT_TRUE(shown("離れです。上尾さんは、ゆうべ離れにお茶を運んだのです。"));

    // Title, intermediate, the night, then the chapter's end card under a 1.0 s cross-fade.
    std::vector<std::pair<std::string, double>> scenes;
    for (const Json& e : trace)
        if (e.value("ev", "") == "scene") scenes.emplace_back(e.value("class", ""), e.value("seconds", 0.0));
    ASSERT_EQ(scenes.size(), 4u);
    EXPECT_EQ(scenes[2].first, "MultiLayerScene");
    EXPECT_EQ(scenes[3], std::make_pair(std::string("Scene"), 1.0));
    EXPECT_TRUE(DataManager::getInstance()->getMapObtain()) << "the night unlocks the map";
    EXPECT_FLOAT_EQ(eng::Audio::shared().getBackgroundMusicVolume(), 0.0f) << "the slider's left end";
}

// At the night's actions the menu's "タイトルへ" and its OK leave the play scene for a new title.
TEST_F(NightMapDemo, PlayerLeavesTheNightByTheMenuForTheTitle) {
    std::vector<std::string> script = {"wait 1", kContinueButton, "wait 8"};
    add(script, {kNext, "wait 3"}, 6);
    add(script, {kMenu, "wait 1", "tap 188 448", "wait 1", "tap 1162 268", "wait 3"});
    const std::vector<Json> trace = run(script);

    // Title, intermediate, the night, the empty scene of the end-game OK, the title under 2.0 s.
    std::vector<std::pair<std::string, double>> scenes;
    for (const Json& e : trace)
        if (e.value("ev", "") == "scene") scenes.emplace_back(e.value("class", ""), e.value("seconds", 0.0));
    ASSERT_EQ(scenes.size(), 5u);
    EXPECT_EQ(scenes[2].first, "MultiLayerScene");
    EXPECT_EQ(scenes[4], std::make_pair(std::string("Scene"), 2.0));
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const Json& e) {
        return e.value("ev", "") == "music" && e.value("op", "") == "playMusic" &&
               e.value("file", "") == "BGM_Title.mp3" && e.value("t", 0.0) > 10;
    })) << "the title again, with its music";
}

// The packaged map data names only rooms the sheet has, and the name list covers the sheet.
TEST_F(NightMapDemo, MapDataNamesOnlyRoomsOfTheSheet) {
    auto& files = eng::FileUtils::shared();
    files.setSearchPaths({kDemo + "/", kGenerated + "/", kDemo + "/package/"});
    const eng::ValueMap frames = files.getValueMapFromFile(MapLayer::kSheetFile).at("frames").asValueMap();
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(MapLayer::kSheetFile);
    const eng::ValueMap names = files.getValueMapFromFile(MapLayer::kPlaceNameFile);
    ASSERT_GE(frames.size(), 9u) << "four layers and at least five rooms";
    for (const auto& [frame, dict] : frames) {
        EXPECT_TRUE(names.contains(frame)) << frame;
        const eng::Rect r =
            eng::PropertyList::rectFromString(dict.asValueMap().at("sourceColorRect").stringView());
        EXPECT_TRUE(r.size.width > 0 && r.origin.x >= 0 && r.origin.y >= 0 && r.getMaxX() <= 1280 &&
                    r.getMaxY() <= 720)
            << frame;
        // Each layer is drawn where its rectangle lies in the one 1280 x 720 picture.
        const eng::SpriteFrame* drawn = eng::SpriteFrameCache::shared().getSpriteFrameByName(frame);
        ASSERT_NE(drawn, nullptr) << frame;
        EXPECT_EQ(drawn->getOriginalSize(), eng::Size(1280, 720)) << frame;
        EXPECT_EQ(drawn->getOffset(), MapLayer::getConvertedPositionFromSpriteRect(r) - eng::Vec2(640, 360))
            << frame;
    }
    for (const char* file : {"MapSCP_E4X.plist", "Map_E4X.plist", "DefaultBG_E4X.plist"})
        for (const auto& [place, lines] : files.getValueMapFromFile(file))
            EXPECT_TRUE(frames.contains(place)) << file << ": " << place;
    for (const char* file : {"MapJudgement_E4X.plist", "MapJudgement_E2C2.plist"}) {
        const eng::ValueMap judgement = files.getValueMapFromFile(file);
        EXPECT_TRUE(frames.contains(judgement.at("CorrectPlace").stringView())) << file;
        EXPECT_FALSE(judgement.at("CorrectSCP").asValueVector().empty()) << file;
        EXPECT_FALSE(judgement.at("WrongSCP").asValueVector().empty()) << file;
    }
}

}  // namespace
