// End-to-end runs of the game on the demo pack, in headless mode with the clock stepped by the host:
// a fresh installation goes through the download screen, the title and a new game into the
// prologue, and the desktop program itself plays from the title on an installation that has
// already downloaded its package.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/backend/HostRunner.h"
#include "engine/backend/Script.h"
#include "engine/backend/Trace.h"
#include "engine/backend/TracingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/MenuItem.h"
#include "game/app/AppDelegate.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/DataManager.h"
#include "tests/e2e/DemoInstall.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using demo_install::kDemo;
using demo_install::kGenerated;

// Where the scripts touch, in design pixels (origin bottom-left).
constexpr const char* kDownloadButton = "640 360";
constexpr const char* kNewGameButton = "640 438";
constexpr const char* kContinueButton = "640 322";
constexpr const char* kChapterButton = "640 206";
// The episode list's rows are 96 px high, the first one 16 px below the top of the screen.
constexpr const char* kSecondEpisodeRow = "640 560";
constexpr const char* kNextButton = "1200 80";  // the HUD's Next, 16 px from the bottom-right corner
// The morning's two actions, "話す" and "人物選択", and the first portrait of a people selection.
constexpr const char* kTalkButton = "472 88";
constexpr const char* kLookButton = "632 88";
constexpr const char* kPeopleButton = "792 88";
constexpr const char* kFirstPortrait = "352 432";

// Characters that the typewriter types without a message sound.
const std::vector<std::string> kRestCharacters = {"、", "。", "…", "\u3000", "！", "？", "）", "\n"};

using demo_install::readTrace;

bool isLog(const Json& e, const std::string& text) {
    return e.value("ev", "") == "log" && e.value("line", "").find(text) != std::string::npos;
}

bool hasLog(const std::vector<Json>& trace, const std::string& text) {
    return std::any_of(trace.begin(), trace.end(), [&](const Json& e) { return isLog(e, text); });
}

bool isEffect(const Json& e, const std::string& file) {
    return e.value("ev", "") == "sound" && e.value("op", "") == "playEffect" && e.value("file", "") == file;
}

// Every picture, sheet and sound that the run asked for is in the demo pack. Fonts are left to the
// installed ones; sounds only count when the build had an encoder to make them.
void expectEveryFileInThePack(const std::vector<Json>& trace) {
    const bool soundsBuilt = fs::exists(kGenerated + "/SE_Message_Male.mp3");
    for (const Json& e : trace) {
        if (e.value("ev", "") == "log") {
            const std::string line = e.value("line", "");
            const bool sound = line.rfind("audio: sound file", 0) == 0;
            if (line.rfind("font:", 0) == 0 || (sound && !soundsBuilt)) continue;
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        } else if (soundsBuilt) {
            EXPECT_FALSE(e.value("missing", false)) << e.dump();
        }
    }
}

// The scene changes of a run: class and transition seconds.
std::vector<std::pair<std::string, double>> sceneChanges(const std::vector<Json>& trace) {
    std::vector<std::pair<std::string, double>> out;
    for (const Json& e : trace)
        if (e.value("ev", "") == "scene") out.emplace_back(e.value("class", ""), e.value("seconds", 0.0));
    return out;
}

// The text a screenplay line shows: the line without its inline commands.
std::string shownText(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == '<') {
            const size_t close = line.find('>', i);
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            out += line[i++];
        }
    }
    return out;
}

// The UTF-8 characters of a text that make a message sound.
int soundingCharacters(const std::string& text) {
    int count = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string ch = text.substr(i, size);
        if (std::find(kRestCharacters.begin(), kRestCharacters.end(), ch) == kRestCharacters.end()) ++count;
        i += size;
    }
    return count;
}

std::vector<std::string> screenplayLines(const std::string& file) {
    std::vector<std::string> lines;
    for (const eng::Value& v : eng::FileUtils::shared().getValueVectorFromFile(file))
        lines.emplace_back(v.stringView());
    return lines;
}

// --- presenting in the demo ---

// The testimony's "ツッコむ" and "ボケる", above Next and Prev.
constexpr const char* kStraightButton = "1200 280";
constexpr const char* kFunnyButton = "80 280";
// The morning's question is answered with the two teacups, thumbnail 1 of the case-related list
// (after the annex door); the court's testimony is refuted at its second line with their photo.
constexpr int kPeopleList = 0, kCaseList = 2, kPhotoList = 3;
constexpr int kTeacupsThumbnail = 1, kAnnexDoorThumbnail = 0, kTeacupPhotoThumbnail = 0;
constexpr const char* kQuestionFile = "E1C1Question.plist";
constexpr const char* kTestimonyFile = "E1C2Testimony.plist";

void append(std::vector<std::string>& script, const std::vector<std::string>& more) {
    script.insert(script.end(), more.begin(), more.end());
}

// Next taps, each followed by enough time for the line to type.
void tapNext(std::vector<std::string>& script, size_t times) {
    for (size_t i = 0; i < times; ++i) append(script, {std::string("tap ") + kNextButton, "wait 10"});
}

// Taps that present thumbnail `n` of info list `list` ("使う" must be offered): the list's tab in
// the column on the left, the thumbnail in the strip, then "使う"; the verdict's first line types.
std::vector<std::string> presentItem(int list, int n) {
    const std::string tab = "tap 232.5 " + std::to_string(652.5 - 103.0 * list);
    const std::string thumbnail = "tap " + std::to_string(291 + 64 + 112 * n) + " 226";
    return {tab, "wait 1", thumbnail, "wait 1", "tap 1053 392", "wait 10"};
}

// The texts a list of lines shows, in order.
void addShown(std::vector<std::string>& read, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (!shownText(line).empty()) read.push_back(shownText(line));
}

std::vector<std::string> packageLines(const std::string& file) {
    return screenplayLines(kDemo + "/package/" + file);
}

std::vector<std::string> arrayIn(const std::string& file, const std::string& key) {
    const eng::ValueMap map = eng::FileUtils::shared().getValueMapFromFile(kDemo + "/package/" + file);
    std::vector<std::string> out;
    for (const eng::Value& v : map.at(key).asValueVector()) out.emplace_back(v.stringView());
    return out;
}

// The screen point at the centre of an investigation area: its "sourceColorRect" measured from the
// picture's top-left corner, turned over.
std::string areaCentre(const eng::ValueMap& frames, const std::string& frame) {
    const eng::Rect r =
        eng::PropertyList::rectFromString(frames.at(frame).asValueMap().at("sourceColorRect").stringView());
    return std::to_string(static_cast<int>(r.getMidX())) + " " +
           std::to_string(static_cast<int>(720 - r.getMidY()));
}

eng::ValueMap sheetFrames(const std::string& sheet) {
    return eng::FileUtils::shared().getValueMapFromFile(kGenerated + "/" + sheet).at("frames").asValueMap();
}

// The lines an area of an investigation picture plays ("script").
std::vector<std::string> areaScript(const std::string& areaFile, const std::string& frame) {
    const eng::ValueMap areas = eng::FileUtils::shared().getValueMapFromFile(kDemo + "/package/" + areaFile);
    std::vector<std::string> out;
    for (const eng::Value& v : areas.at(frame).asValueMap().at("script").asValueVector())
        out.emplace_back(v.stringView());
    return out;
}

// A tap that examines an area of the picture, then Next through the lines it plays, the last of
// which shows the picture again or goes on. Gives those lines.
std::vector<std::string> examineArea(std::vector<std::string>& script, const std::string& sheet,
                                     const std::string& areaFile, const std::string& frame) {
    append(script, {"tap " + areaCentre(sheetFrames(sheet), frame), "wait 10"});
    const std::vector<std::string> played = areaScript(areaFile, frame);
    tapNext(script, played.size() - 1);
    return played;
}

// The first court's question where the second cup stood: a wrong place first (the picture comes
// back), then the right one, which goes on at the line after the question.
void answerWhereTheCupStood(std::vector<std::string>& script, std::vector<std::string>& read) {
    for (const char* frame : {"Dining_Inv_table.png", "Dining_Inv_annexdoor.png"})
        addShown(read, examineArea(script, "INV_E1C2_Dining.plist", "INV_E1C2_Dining_Judge.plist", frame));
}

size_t countLogsEqualTo(const std::vector<Json>& trace, const std::string& text) {
    return static_cast<size_t>(std::count_if(trace.begin(), trace.end(), [&](const Json& e) {
        return e.value("ev", "") == "log" && e.value("line", "") == text;
    }));
}

// Next through a screenplay of the package from its first line to its last, which is left
// untapped. Where a line hands over to the morning's question or the court's testimony, the right
// item is presented and the story comes back to the next line. Gives the texts read on the way.
std::vector<std::string> nextThrough(std::vector<std::string>& script, const std::string& file) {
    const std::vector<std::string> lines = packageLines(file);
    std::vector<std::string> read;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        addShown(read, {lines[i]});
        if (lines[i].find(std::string("ChangeScreenplay|") + kQuestionFile) != std::string::npos) {
            const std::vector<std::string> question = packageLines(kQuestionFile);
            const eng::ValueMap judgement =
                eng::FileUtils::shared().getValueMapFromFile(kDemo + "/package/Judge_E1C1_Tea.plist");
            std::vector<std::string> verdict = arrayIn("Judge_E1C1_Tea.plist", "CorrectSCP");
            verdict[0] = judgement.at("JudgementSequence").asString();
            tapNext(script, 1);
            append(script, presentItem(kCaseList, kTeacupsThumbnail));
            tapNext(script, verdict.size() - 1);
            addShown(read, question);
            addShown(read, verdict);
            continue;
        }
        if (lines[i].find("<InvLayerForJudge|ADD|INV_E1C2_Dining.plist|") != std::string::npos) {
            answerWhereTheCupStood(script, read);
            continue;
        }
        if (lines[i].find(std::string("ChangeScreenplay|") + kTestimonyFile) != std::string::npos) {
            const std::vector<std::string> testimony = packageLines(kTestimonyFile);
            const eng::ValueVector reactions =
                eng::FileUtils::shared().getValueVectorFromFile(kDemo + "/package/E1C2Reaction.plist");
            std::vector<std::string> refuted;
            for (const eng::Value& v : reactions.at(1).asValueMap().at("StraightSuccess").asValueVector())
                refuted.emplace_back(v.stringView());
            tapNext(script, 1);
            append(script, {std::string("tap ") + kStraightButton, "wait 1"});
            append(script, presentItem(kPhotoList, kTeacupPhotoThumbnail));
            tapNext(script, refuted.size() - 1);
            addShown(read, {testimony[0], testimony[1]});
            addShown(read, refuted);
            continue;
        }
        tapNext(script, 1);
    }
    addShown(read, {lines.back()});
    return read;
}

eng::ValueMap readConfig(const fs::path& writable) {
    return eng::FileUtils::shared().getValueMapFromFile((writable / "Config" / "config.plist").string());
}

class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("zefina_e2e_" + std::string(info->name()) + "_" +
                                            std::to_string(static_cast<long>(::getpid())));
        fs::remove_all(root);
        writable = root / "writable";
        fs::create_directories(writable);
        tracePath = root / "trace.jsonl";
        ASSERT_TRUE(fs::exists(kGenerated + "/res/project.manifest"))
            << "the demo pack's generated files are missing: build the demo_assets target";
    }
    void TearDown() override {
        eng::Director::shared().reset();
        eng::Audio::shared().setBackend(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // An installation whose resource package was downloaded before: the stored manifest and the
    // unpacked package files under "Resouce2".
    void seedInstalledPackage() { demo_install::seedInstalledPackage(writable); }

    // Runs the game in this process, as the desktop host does headless, with the script's lines.
    std::vector<Json> runInProcess(const std::vector<std::string>& script) {
        return demo_install::playInProcess(script, writable, tracePath, platform, "e2e");
    }

    fs::path root, writable, tracePath;
    // The headless host: frames take no real time, and the runner holds its clock while the
    // download runs.
    eng::HostPlatform platform;
};

TEST_F(HeadlessRun, FreshInstallDownloadsThePackageAndStartsTheProloguesLines) {
    const std::vector<std::string> lines = screenplayLines(kDemo + "/scp_E0C0P0.plist");
    ASSERT_GE(lines.size(), 5u) << "the demo prologue is too short for this run";
    constexpr int kNextTaps = 3;

    std::vector<std::string> script = {"wait 1", std::string("tap ") + kDownloadButton, "wait 1",
                                       std::string("tap ") + kNewGameButton, "wait 30"};
    for (int i = 0; i < kNextTaps; ++i) {
        script.push_back(std::string("tap ") + kNextButton);
        script.push_back("wait 20");
    }
    const std::vector<Json> trace = runInProcess(script);

    // The download: the package arrives, its manifest is stored and it unpacks under "Resouce2".
    EXPECT_TRUE(hasLog(trace, "Update finished")) << "the resource package was not downloaded";
    EXPECT_TRUE(fs::exists(writable / "project.manifest"));
    EXPECT_TRUE(fs::exists(writable / "Resouce2" / "scp_E1C1P1.plist"));

    // Download screen, title without transition, then new game through the intermediate scene.
    const auto scenes = sceneChanges(trace);
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[0], std::make_pair(std::string("Scene"), 0.0));
    EXPECT_EQ(scenes[1], std::make_pair(std::string("Scene"), 0.0));
    EXPECT_EQ(scenes[2], std::make_pair(std::string("IntermediateScene"), 1.0));
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const Json& e) { return isEffect(e, "SE_BTN_Item_Select.mp3"); }));

    // The configuration file after a new game on a fresh installation.
    const eng::ValueMap conf = readConfig(writable);
    ASSERT_TRUE(conf.contains("Map") && conf.contains("Cleared") && conf.contains("SCP"));
    EXPECT_FALSE(conf.at("Map").asBool()) << "new game locks the floor map";
    EXPECT_TRUE(conf.at("Cleared").asBool()) << "every launch marks the game cleared";

    ASSERT_GE(scenes.size(), 4u);
    EXPECT_EQ(scenes[3].second, 0.0) << "the intermediate scene hands over without a transition";
    EXPECT_EQ(conf.at("SCP").asString(), "scp_E0C0P0.plist")
        << "the prologue is listed, so it is the checkpoint";

    // Every picture, sheet and sound of the prologue is in the demo pack.
    expectEveryFileInThePack(trace);

    // The first line is typed in narration mode: one narration blip for every sounding character,
    // none for the rest characters, all before the first Next.
    const auto firstNext = std::find_if(trace.begin(), trace.end(), [](const Json& e) {
        return e.value("ev", "") == "touch" && e.value("phase", "") == "ended" && e.value("x", 0.0) == 1200.0;
    });
    ASSERT_NE(firstNext, trace.end());
    const auto prologueStart = std::find_if(trace.begin(), trace.end(), [](const Json& e) {
        return e.value("ev", "") == "log" &&
               e.value("line", "").find("scp_E0C0P0.plist") != std::string::npos &&
               e.value("line", "").find("Intermediate") == std::string::npos;
    });
    ASSERT_NE(prologueStart, trace.end());
    const long narrationBlips = std::count_if(
        prologueStart, firstNext, [](const Json& e) { return isEffect(e, "SE_Message_Naration.mp3"); });
    EXPECT_EQ(narrationBlips, soundingCharacters(shownText(lines[0])));
    // The fourth line is spoken in normal mode by a speaker without a portrait: the narration blip
    // on every second sounding character, the first of the line silent (narration mode left the
    // alternation where it was at the start).
    const auto lastNext = std::find_if(trace.rbegin(), trace.rend(), [](const Json& e) {
        return e.value("ev", "") == "touch" && e.value("phase", "") == "ended" && e.value("x", 0.0) == 1200.0;
    });
    const long spokenBlips = std::count_if(
        trace.rbegin(), lastNext, [](const Json& e) { return isEffect(e, "SE_Message_Naration.mp3"); });
    EXPECT_EQ(spokenBlips, soundingCharacters(shownText(lines[kNextTaps])) / 2);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const Json& e) { return isEffect(e, "SE_BTN_Message2.mp3"); }),
              kNextTaps)
        << "each Next plays its sound once";

    // The backlog holds the shown text of every line typed so far, oldest first.
    std::vector<std::string> expected;
    for (int i = 0; i <= kNextTaps; ++i)
        if (!shownText(lines[static_cast<size_t>(i)]).empty())
            expected.push_back(shownText(lines[static_cast<size_t>(i)]));
    std::vector<std::string> backlog = DataManager::getInstance()->getBacklogVec();
    EXPECT_EQ(backlog, expected);
}

TEST_F(HeadlessRun, EpisodeListPlaysTheMorningSceneOfTheDownloadedPackage) {
    seedInstalledPackage();
    const std::vector<std::string> lines = screenplayLines(kDemo + "/package/scp_E1C1P1.plist");
    ASSERT_GE(lines.size(), 3u);
    // Next on every line but the first, the last of which leaves the player at the actions; the
    // question on the way is answered with the teacups. What the backlog is to hold: every line
    // shown, in the order it was read.
    std::vector<std::string> script = {"wait 1", std::string("tap ") + kChapterButton, "wait 1",
                                       std::string("tap ") + kSecondEpisodeRow, "wait 30"};
    std::vector<std::string> read = nextThrough(script, "scp_E1C1P1.plist");
    // A tap that starts lines, then Next through them: the last one ends, returns or hands over.
    auto playLines = [&](const char* tapAt, const std::vector<std::string>& played) {
        script.push_back(std::string("tap ") + tapAt);
        script.push_back("wait 5");
        for (size_t i = 0; i < played.size(); ++i) {
            if (!shownText(played[i]).empty()) read.push_back(shownText(played[i]));
            if (i + 1 == played.size()) break;
            script.push_back(std::string("tap ") + kNextButton);
            script.push_back("wait 5");
        }
    };
    auto arrayOf = [](const std::string& file, const std::string& key, const char* sub) {
        const eng::ValueMap map = eng::FileUtils::shared().getValueMapFromFile(kDemo + "/package/" + file);
        const eng::Value& entry = sub ? map.at(key).asValueMap().at(sub) : map.at(key);
        std::vector<std::string> out;
        for (const eng::Value& v : entry.asValueVector()) out.emplace_back(v.stringView());
        return out;
    };
    // "人物選択" asks Hikari and comes back to the actions; "話す" opens the topics, which come back
    // to the list until all four are read ("宿のこと" twice, "二つの湯のみ" once "ゆうべの離れ" has
    // made it available); the last one hands over to the morning's end.
    const char* kConv = "Conv_E1C1_Hikari.plist";
    playLines(kPeopleButton, {});
    playLines(kFirstPortrait, arrayOf("PS_E1C1_Morning.plist", "CH_Hikari", nullptr));
    // "見る" opens the lobby: every area once, in sheet order; the last one completes the lobby, whose
    // summary comes back to the actions.
    const eng::ValueMap lobby = sheetFrames("INV_E1C1_Lobby.plist");
    script.push_back(std::string("tap ") + kLookButton);
    script.push_back("wait 2");
    for (const auto& [frame, props] : lobby)
        if (frame != "Lobby_Inv_bg.png")
            playLines(areaCentre(lobby, frame).c_str(),
                      arrayOf("INV_E1C1_Lobby_Area.plist", frame, "script"));
    script.push_back("wait 5");
    const std::vector<std::string> summary = packageLines("scp_E1C1P1_Lobby.plist");
    tapNext(script, summary.size() - 1);
    addShown(read, summary);
    script.push_back(std::string("tap ") + kTalkButton);
    script.push_back("wait 1");
    playLines("640 600", arrayOf(kConv, "ゆうべの離れ", "scp"));
    playLines("640 480", arrayOf(kConv, "宿のこと", "scp"));
    playLines("640 480", arrayOf(kConv, "宿のこと", "scp"));
    playLines("640 360", arrayOf(kConv, "二つの湯のみ", "scp"));
    playLines("640 240", arrayOf(kConv, "ダレのこと", "scp"));
    const std::vector<std::string> after = screenplayLines(kDemo + "/package/scp_E1C1P1_Talked.plist");
    script.push_back("wait 5");
    for (size_t i = 0; i + 1 < after.size(); ++i) {
        script.push_back(std::string("tap ") + kNextButton);
        script.push_back("wait 10");
    }
    for (const std::string& line : after)
        if (!shownText(line).empty()) read.push_back(shownText(line));
    const std::vector<Json> trace = runInProcess(script);

    EXPECT_TRUE(hasLog(trace, "cell scp_E1C1P1 is touched"));
    EXPECT_TRUE(hasLog(trace, "start episode : filename = scp_E1C1P1.plist"));
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const Json& e) { return isEffect(e, "SE_BTN_Decide.mp3"); }));
    // Title, the intermediate scene, the morning; the talk's end leaves the player at the actions.
    const auto scenes = sceneChanges(trace);
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0], std::make_pair(std::string("Scene"), 0.0)) << "the title, at once";
    EXPECT_EQ(scenes[1], std::make_pair(std::string("IntermediateScene"), 1.0));
    EXPECT_EQ(scenes[2].first, "MultiLayerScene");
    EXPECT_TRUE(hasLog(trace, "symbol processor : prepare phone scp"));
    EXPECT_EQ(readConfig(writable).at("SCP").asString(), "scp_E1C1P1.plist")
        << "the screenplay after the talk is not listed, so the morning stays the checkpoint";
    expectEveryFileInThePack(trace);

    // Hikari's portrait speaks with the female blip; the unvoiced narrator of the letter and the
    // assistant with the male one.
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const Json& e) { return isEffect(e, "SE_Message_Female.mp3"); }));
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const Json& e) { return isEffect(e, "SE_Message_Male.mp3"); }));
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const Json& e) {
        return e.value("ev", "") == "music" && e.value("op", "") == "playMusic" &&
               e.value("file", "") == "BGM_Inn.mp3";
    }));

    // Every line with text went to the backlog in the order it was read; it keeps the last 20.
    const std::vector<std::string> backlog = DataManager::getInstance()->getBacklogVec();
    ASSERT_GE(read.size(), 20u);
    EXPECT_EQ(backlog, std::vector<std::string>(read.end() - 20, read.end()));
    // The topics were all read, the locked one made available on the way.
    const eng::ValueMap conv = eng::FileUtils::shared().getValueMapFromFile(
        (writable / "Auto" / ("conv_" + std::string(kConv))).string());
    ASSERT_EQ(conv.size(), 4u);
    for (const auto& [topic, entry] : conv) EXPECT_TRUE(entry.asValueMap().at("isRead").asBool()) << topic;
    EXPECT_TRUE(conv.at("二つの湯のみ").asValueMap().at("isAvailable").asBool());
    EXPECT_TRUE(hasLog(trace, "conv flag completed!"));
    EXPECT_TRUE(hasLog(trace, "selectedItem->getName() = CH_Hikari"));
    // Every area of the lobby was examined once, its flag written, and the lobby completed.
    const eng::ValueMap flags = eng::FileUtils::shared().getValueMapFromFile(
        (writable / "Auto" / "invFlag_INV_E1C1_Lobby.plist").string());
    EXPECT_EQ(flags.size(), lobby.size());
    for (const auto& [frame, flag] : flags) EXPECT_EQ(flag.asBool(), frame != "Lobby_Inv_bg.png") << frame;
    EXPECT_EQ(countLogsEqualTo(trace, "flag completed!"), 1u);

    // The obtained person is announced and saved with the item lists.
    EXPECT_TRUE(
        std::any_of(trace.begin(), trace.end(), [](const Json& e) { return isEffect(e, "SE_Obtain.mp3"); }));
    const eng::ValueMap people = eng::FileUtils::shared().getValueMapFromFile(
        (writable / "Auto" / "Saved_ItemMapChara.plist").string());
    ASSERT_TRUE(people.contains("CH_Hikari"));
    EXPECT_TRUE(people.at("CH_Hikari").asValueMap().at("Obtained").asBool());
}

TEST_F(HeadlessRun, ContinueFromACourtCheckpointEntersTheCourtScene) {
    seedInstalledPackage();
    demo_install::seedCheckpoint(writable, "E1C2Deduction.plist", true);
    const std::vector<std::string> lines = screenplayLines(kDemo + "/package/E1C2Deduction.plist");
    ASSERT_GE(lines.size(), 3u);
    // The two opening lines set the stage; Next then goes through every speaker to the last line,
    // Ageo's testimony on the way refuted with the photo of the teacups.
    std::vector<std::string> script = {"wait 1", std::string("tap ") + kContinueButton, "wait 30"};
    nextThrough(script, "E1C2Deduction.plist");
    // The last line asks for a reaction: pressing Ageo (the first choice, three lines) asks who the
    // guest was; Ageo himself is the wrong answer (two lines, then the people again), Zaveda (the
    // second portrait) the right one, whose last line, the chapter's end, is left untapped.
    auto pickThenNext = [&script](const char* tapAt, int nexts) {
        script.push_back(std::string("tap ") + tapAt);
        script.push_back("wait 5");
        for (int i = 0; i < nexts; ++i) {
            script.push_back(std::string("tap ") + kNextButton);
            script.push_back("wait 5");
        }
    };
    pickThenNext("640 600", 2);
    pickThenNext("640 432", 1);
    pickThenNext("496 432", 1);
    const std::vector<Json> trace = runInProcess(script);

    EXPECT_TRUE(hasLog(trace, "key = E1C2Deduction"));
    const auto scenes = sceneChanges(trace);
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[1], std::make_pair(std::string("IntermediateScene"), 1.0));
    EXPECT_EQ(scenes[2].first, "CourtScene") << "a checkpoint named with \"Deduction\" continues in court";
    const eng::ValueMap conf = readConfig(writable);
    EXPECT_EQ(conf.at("SCP").asString(), "E1C2Deduction.plist");
    EXPECT_FALSE(conf.at("Map").asBool()) << "so early in the story the floor map is locked again";
    expectEveryFileInThePack(trace);
    EXPECT_FALSE(hasLog(trace, "expected a side view"));
    EXPECT_TRUE(hasLog(trace, "symbol processor : selection"));
    EXPECT_TRUE(hasLog(trace, "selectedItem->getName() = CH_Ageo"));
    EXPECT_TRUE(hasLog(trace, "selectedItem->getName() = CH_Zaveda"));
    EXPECT_TRUE(hasLog(trace, "scpVec line 1 = <Effect|WhiteFlash>")) << "the right guest's lines";
    // Three hearts were set up; the evasion cost one.
    EXPECT_EQ(DataManager::getInstance()->getHeartCount(), 2);
    // Zefina on the left speaks with the male blip, Hikari in the centre with the female one.
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const Json& e) { return isEffect(e, "SE_Message_Male.mp3"); }));
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const Json& e) { return isEffect(e, "SE_Message_Female.mp3"); }));
}

// The places of the story where hand-overs went, in order ("file, splitVec[1] = line").
std::vector<std::string> handOvers(const std::vector<Json>& trace) {
    std::vector<std::string> out;
    for (const Json& e : trace)
        if (isLog(e, "change screenplay, splitVec[0] = ")) {
            const std::string line = e.value("line", "");
            out.push_back(line.substr(line.find("= ") + 2));
        }
    return out;
}

std::string handOverAt(const std::string& file, size_t line) {
    return file + ", splitVec[1] = " + std::to_string(line);
}

size_t lineHandingOverTo(const std::vector<std::string>& lines, const std::string& file) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("ChangeScreenplay|" + file) != std::string::npos) return i;
    return lines.size();
}

// The morning's question: a person is the wrong answer, its verdict asks again; the teacups go on.
TEST_F(HeadlessRun, DemoQuestionAsksAgainAfterAWrongItem) {
    seedInstalledPackage();
    const std::vector<std::string> morning = packageLines("scp_E1C1P1.plist");
    const size_t question = lineHandingOverTo(morning, kQuestionFile);
    ASSERT_LT(question + 1, morning.size());
    std::vector<std::string> script = {"wait 1", std::string("tap ") + kChapterButton, "wait 1",
                                       std::string("tap ") + kSecondEpisodeRow, "wait 30"};
    tapNext(script, question + 1);  // the question and its window
    append(script, presentItem(kPeopleList, 0));
    tapNext(script, arrayIn("Judge_E1C1_Tea.plist", "WrongSCP").size() - 1);
    append(script, presentItem(kCaseList, kTeacupsThumbnail));
    tapNext(script, arrayIn("Judge_E1C1_Tea.plist", "CorrectSCP").size() - 1);
    const std::vector<Json> trace = runInProcess(script);

    std::vector<std::string> verdicts;
    for (const Json& e : trace)
        if (isLog(e, "current list = ")) verdicts.push_back(e.value("line", ""));
    EXPECT_EQ(verdicts, (std::vector<std::string>{"current list = 0", "current list = 2"}));
    EXPECT_EQ(handOvers(trace),
              (std::vector<std::string>{handOverAt(kQuestionFile, 0), handOverAt(kQuestionFile, 1),
                                        handOverAt("scp_E1C1P1.plist", question + 1)}));
    // The presented item stood in a mention window, which the verdict's last line took away again.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const Json& e) {
                                return isLog(e, "symbol call : symbol = MentionWindow, order = REMOVE");
                            }),
              2);
    EXPECT_EQ(TextEngine::getInstance()->getCurrentLine(), morning[question + 1]);
    expectEveryFileInThePack(trace);
}

// The court's testimony: a joke and a wrong item each start it over; the photo of the teacups at its
// second line refutes it and the court goes on.
TEST_F(HeadlessRun, DemoTestimonyStartsOverAfterAJokeOrAWrongItem) {
    seedInstalledPackage();
    demo_install::seedCheckpoint(writable, "E1C2Deduction.plist", true);
    const std::vector<std::string> court = packageLines("E1C2Deduction.plist");
    const size_t testimony = lineHandingOverTo(court, kTestimonyFile);
    ASSERT_LT(testimony + 1, court.size());
    const eng::ValueVector reactions =
        eng::FileUtils::shared().getValueVectorFromFile(kDemo + "/package/E1C2Reaction.plist");
    ASSERT_GE(reactions.size(), 2u);
    auto linesOf = [&](const char* key) { return reactions[1].asValueMap().at(key).asValueVector().size(); };
    // Past the question where the second cup stood, which goes on at the line after it.
    const size_t cupQuestion =
        static_cast<size_t>(std::find_if(court.begin(), court.end(),
                                         [](const std::string& l) {
                                             return l.find("<InvLayerForJudge|ADD|") != std::string::npos;
                                         }) -
                            court.begin());
    ASSERT_LT(cupQuestion, testimony);
    std::vector<std::string> script = {"wait 1", std::string("tap ") + kContinueButton, "wait 30"};
    tapNext(script, cupQuestion);
    std::vector<std::string> answered;
    answerWhereTheCupStood(script, answered);
    tapNext(script, testimony - cupQuestion);  // to the testimony's second line
    append(script, {std::string("tap ") + kFunnyButton, "wait 10"});
    tapNext(script, linesOf("Funny") - 1 + 1);  // the joke, then the testimony again, its second line
    append(script, {std::string("tap ") + kStraightButton, "wait 1"});
    append(script, presentItem(kCaseList, kAnnexDoorThumbnail));
    tapNext(script, linesOf("StraightFailure") - 1 + 1);
    append(script, {std::string("tap ") + kStraightButton, "wait 1"});
    append(script, presentItem(kPhotoList, kTeacupPhotoThumbnail));
    tapNext(script, linesOf("StraightSuccess") - 1);
    const std::vector<Json> trace = runInProcess(script);

    EXPECT_EQ(handOvers(trace),
              (std::vector<std::string>{handOverAt("E1C2Deduction.plist", cupQuestion + 1),
                                        handOverAt(kTestimonyFile, 0), handOverAt(kTestimonyFile, 0),
                                        handOverAt(kTestimonyFile, 0),
                                        handOverAt("E1C2Deduction.plist", testimony + 1)}));
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const Json& e) { return isLog(e, "correctItem = Picture_18.png"); }),
              2);
    EXPECT_EQ(TextEngine::getInstance()->getCurrentLine(), court[testimony + 1]);
    expectEveryFileInThePack(trace);
}

// The first court's "point at the place" question: a wrong place is answered and the picture comes
// back; the right one goes on with the court's lines after the question.
TEST_F(HeadlessRun, CourtJudgementShowsThePictureAgainAfterAWrongPlaceAndGoesOnAfterTheRightOne) {
    seedInstalledPackage();
    demo_install::seedCheckpoint(writable, "E1C2Deduction.plist", true);
    const std::vector<std::string> lines = packageLines("E1C2Deduction.plist");
    const auto question = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("<InvLayerForJudge|ADD|") != std::string::npos;
    });
    ASSERT_NE(question, lines.end());
    const size_t questionIndex = static_cast<size_t>(question - lines.begin());
    ASSERT_LT(questionIndex + 1, lines.size());
    EXPECT_NE(areaScript("INV_E1C2_Dining_Judge.plist", "Dining_Inv_annexdoor.png")
                  .back()
                  .find("<ChangeScreenplay|E1C2Deduction.plist|" + std::to_string(questionIndex + 1) + ">"),
              std::string::npos)
        << "the right place must go on right after the question";

    std::vector<std::string> script = {"wait 1", std::string("tap ") + kContinueButton, "wait 30"};
    tapNext(script, questionIndex);
    std::vector<std::string> read;
    answerWhereTheCupStood(script, read);
    script.push_back("wait 10");
    const std::vector<Json> trace = runInProcess(script);

    const std::vector<std::string> backlog = DataManager::getInstance()->getBacklogVec();
    addShown(read, {lines[questionIndex + 1]});
    ASSERT_GE(backlog.size(), read.size() + 1);
    EXPECT_EQ(std::vector<std::string>(backlog.end() - static_cast<long>(read.size()), backlog.end()), read)
        << "the wrong place's lines, the right place's, then the court's next line";
    EXPECT_EQ(backlog[backlog.size() - read.size() - 1], shownText(*question));
    EXPECT_EQ(countLogsEqualTo(trace, "containsPoint"), 2u) << "one examination per place pointed at";
    EXPECT_FALSE(fs::exists(writable / "Auto" / "invFlag_INV_E1C2_Dining.plist"))
        << "a judgement keeps no flags";
    expectEveryFileInThePack(trace);
}

TEST_F(HeadlessRun, BackgroundPausesTheMusicAndForegroundResumesIt) {
    seedInstalledPackage();
    const std::vector<Json> trace = runInProcess({"wait 1", "background", "wait 2", "foreground", "wait 1"});
    std::vector<std::string> ops;
    for (const Json& e : trace)
        if ((e.value("ev", "") == "music" || e.value("ev", "") == "sound") && e.value("t", 0.0) >= 1.0)
            ops.push_back(e.value("op", ""));
    EXPECT_EQ(ops, (std::vector<std::string>{"pauseMusic", "resumeMusic"})) << "sound effects are left alone";
}

#ifdef ZEFINA_DESKTOP_HOST
// The desktop program itself, headless, on an installation whose package was downloaded before:
// the title comes first, and new game leaves it through the intermediate scene.
TEST_F(HeadlessRun, DesktopProgramPlaysFromTheTitleOfAnInstalledGame) {
    seedInstalledPackage();
    const fs::path script = root / "script.txt";
    std::ofstream(script) << "wait 1\ntap " << kNewGameButton << "\nwait 10\n";

    std::ostringstream command;
    command << '"' << ZEFINA_DESKTOP_HOST << "\" --headless --data \"" << kDemo << "\" --data \""
            << kGenerated << "\" --writable \"" << writable.string() << "\" --script \"" << script.string()
            << "\" --trace \"" << tracePath.string() << "\" >\"" << (root / "stderr.txt").string()
            << "\" 2>&1";
    ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str();
    const std::vector<Json> trace = readTrace(tracePath);

    const auto scenes = sceneChanges(trace);
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], std::make_pair(std::string("Scene"), 0.0)) << "the title, at once";
    EXPECT_EQ(scenes[1], std::make_pair(std::string("IntermediateScene"), 1.0));
    EXPECT_FALSE(hasLog(trace, "Please push the DOWNLOAD button")) << "no download screen once installed";
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const Json& e) {
        return e.value("ev", "") == "music" && e.value("op", "") == "playMusic" &&
               e.value("file", "") == "BGM_Title.mp3";
    }));
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [&](const Json& e) {
        return e.value("ev", "") == "write" &&
               e.value("path", "") == (writable / "Config" / "config.plist").string();
    }));
    EXPECT_FALSE(readConfig(writable).at("Map").asBool());
}
#endif

}  // namespace
