// The whole demo case played by the desktop program, headless, from a fresh installation (download,
// title, new game) through every chapter, card, window, the letter of challenge and the staff roll
// back to the title, with the taps of tests/e2e/data/whole_game.txt; and the same run twice gives
// the same trace.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "game/screenplay/SymbolProcessor.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const std::string kDemo = ZEFINA_DEMO_DATA;
const std::string kGenerated = std::string(ZEFINA_BUILD_DIR) + "/demo";
const fs::path kScript = fs::path(ZEFINA_TEST_DATA) / "whole_game.txt";
#ifdef ZEFINA_DESKTOP_HOST
constexpr const char* kHost = ZEFINA_DESKTOP_HOST;
#else
constexpr const char* kHost = "";
#endif

// Log lines that a sound run may hold although nothing is wrong: headless there is no renderer, so
// the annex photo is not taken and the court's splash of it has no picture to show.
constexpr const char* kHeadlessOnly[] = {
    "capture: no renderer",
    "getCapturePath: expected a recorded screenshot key, found \"Capture_Annex.png\"",
    "CaptureSplash: expected the path of a recorded screenshot, found none",
};

// Words of a log line that say something the run needed was not there or not done.
constexpr const char* kTrouble[] = {"not built", "not found", "could not", "missing", "expected"};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WholeGame : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(kHost).empty()) GTEST_SKIP() << "the desktop program is not built";
        root = fs::temp_directory_path() / ("zefina_whole_" + std::to_string(static_cast<long>(::getpid())));
        fs::remove_all(root);
        fs::create_directories(root);
        ASSERT_TRUE(fs::exists(kGenerated + "/server/project.manifest"))
            << "the demo pack's generated files are missing: build the demo_assets target";
        ASSERT_TRUE(fs::exists(kScript)) << kScript;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The desktop program plays the script headless on an empty writable folder (the same path
    // every time), as a process of its own; gives the trace file's text.
    std::string play(const fs::path& tracePath) {
        const fs::path writable = root / "writable";
        fs::remove_all(writable);
        fs::create_directories(writable);
        std::ostringstream command;
        command << '"' << kHost << "\" --headless --data \"" << kDemo << "\" --data \"" << kGenerated
                << "\" --writable \"" << writable.string() << "\" --script \"" << kScript.string()
                << "\" --trace \"" << tracePath.string() << "\" >\"" << (root / "stderr.txt").string()
                << "\" 2>&1";
        EXPECT_EQ(std::system(command.str().c_str()), 0) << command.str() << "\n"
                                                         << readFile(root / "stderr.txt");
        config =
            eng::FileUtils::shared().getValueMapFromFile((writable / "Config" / "config.plist").string());
        return readFile(tracePath);
    }

    fs::path root;
    eng::ValueMap config;
};

std::vector<Json> parse(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(Json::parse(line));
    return out;
}

size_t linesEqualTo(const std::vector<Json>& trace, const std::string& line) {
    return static_cast<size_t>(std::count_if(trace.begin(), trace.end(), [&](const Json& e) {
        return e.value("ev", "") == "log" && e.value("line", "") == line;
    }));
}

std::vector<std::string> logs(const std::vector<Json>& trace, const std::string& with) {
    std::vector<std::string> out;
    for (const Json& e : trace)
        if (e.value("ev", "") == "log" && e.value("line", "").find(with) != std::string::npos)
            out.push_back(e.value("line", ""));
    return out;
}

TEST_F(WholeGame, ScriptPlaysTheCaseFromAFreshInstallToTheStaffRollAndTheTitleTheSameWayTwice) {
    const std::string first = play(root / "first.jsonl");
    const std::vector<Json> trace = parse(first);
    ASSERT_FALSE(trace.empty());
    // The trace records every log line; a run in which nothing went wrong leaves the terminal
    // empty (it once got thousands of developer lines).
    EXPECT_GT(std::count_if(trace.begin(), trace.end(), [](const Json& e) { return e.value("ev", "") == "log"; }),
              1000);
    EXPECT_EQ(readFile(root / "stderr.txt"), "");

    // Every command word of the screenplay engine was dispatched on the way.
    std::set<std::string> dispatched;
    const std::string call = "symbol call : symbol = ";
    for (const std::string& line : logs(trace, call)) {
        const size_t from = line.find(call) + call.size();
        dispatched.insert(line.substr(from, line.find(',', from) - from));
    }
    std::vector<std::string> notDispatched;
    for (const std::string& word : SymbolProcessor::getInstance()->getSymbolCharacterVec())
        if (!dispatched.contains(word)) notDispatched.push_back(word);
    EXPECT_EQ(notDispatched, std::vector<std::string>());

    // Nothing the run needed was missing: no stand-in, no file, frame or sound left unread.
    const bool soundsBuilt = fs::exists(kGenerated + "/SE_Message_Male.mp3");
    for (const Json& e : trace) {
        if (e.value("ev", "") != "log") {
            if (soundsBuilt) {
                EXPECT_FALSE(e.value("missing", false)) << e.dump();
            }
            continue;
        }
        const std::string line = e.value("line", "");
        if (line.rfind("font:", 0) == 0) continue;
        if (std::any_of(std::begin(kHeadlessOnly), std::end(kHeadlessOnly),
                        [&](const char* allowed) { return line.rfind(allowed, 0) == 0; }))
            continue;
        for (const char* word : kTrouble) EXPECT_EQ(line.find(word), std::string::npos) << line;
    }

    // Download screen, title, the prologue, chapter 1's title card and morning, the annex, the end
    // card into court, the evening, chapter 2's card and kitchen, court again, the end card into
    // chapter 10, the letter, chapter 11's card, the prologue replayed in a scene of its own, the
    // solution, the staff roll and the title.
    const std::vector<std::pair<std::string, double>> expected = {
        {"Scene", 0.0},
        {"Scene", 0.0},
        {"IntermediateScene", 1.0},
        {"MultiLayerScene", 0.0},
        {"Scene", 1.0},
        {"MultiLayerScene", 0.0},
        {"IntermediateScene", 1.0},
        {"MultiLayerScene", 0.0},
        {"Scene", 1.0},
        {"CourtScene", 1.0},
        {"Scene", 1.0},
        {"MultiLayerScene", 1.0},
        {"Scene", 1.0},
        {"MultiLayerScene", 0.0},
        {"IntermediateScene", 1.0},
        {"CourtScene", 0.0},
        {"Scene", 1.0},
        {"MultiLayerScene", 1.0},
        {"Scene", 1.0},
        {"Scene", 0.0},
        {"MultiLayerScene", 0.0},
        {"MultiLayerScene", 0.5},
        {"IntermediateScene", 1.0},
        {"MultiLayerScene", 0.0},
        {"Scene", 3.0},
        {"Scene", 3.0},
    };
    std::vector<std::pair<std::string, double>> scenes;
    double staffRollAt = 0;
    for (const Json& e : trace)
        if (e.value("ev", "") == "scene") {
            scenes.emplace_back(e.value("class", ""), e.value("seconds", 0.0));
            if (scenes.size() == expected.size() - 1) staffRollAt = e.value("t", 0.0);
        }
    EXPECT_EQ(scenes, expected);

    // The story's decisions: the people asked, the rooms and places pointed at, the verdicts.
    EXPECT_EQ(logs(trace, "PSFlagCompletion True").size(), 1u);
    EXPECT_EQ(linesEqualTo(trace, "flag completed!"), 2u) << "the lobby and the annex examined whole";
    EXPECT_EQ(logs(trace, "map flag completed").size(), 1u);
    EXPECT_EQ(logs(trace, "place btn"),
              (std::vector<std::string>{"place btn Kitchen is pushed", "place btn Bath is pushed",
                                        "place btn Annex is pushed", "place btn Lobby is pushed",
                                        "place btn Annex is pushed", "place btn Lobby is pushed",
                                        "place btn Annex is pushed"}));
    EXPECT_EQ(logs(trace, "selectedItem->getName() = CH_Zaveda").size(), 1u);
    EXPECT_EQ(linesEqualTo(trace, "conv flag completed!"), 2u) << "the morning's topics and the night's";
    EXPECT_EQ(linesEqualTo(trace, "Music volume = 0"), 1u) << "the menu's sound window, on the way";
    EXPECT_EQ(logs(trace, "Game Over").size(), 0u);
    EXPECT_EQ(logs(trace, "name : 企画・脚本, sentence : さくら湯デモ制作班").size(), 1u);

    // The end: the game is cleared and the title plays its music again after the staff roll.
    ASSERT_TRUE(config.contains("Cleared"));
    EXPECT_TRUE(config.at("Cleared").asBool());
    EXPECT_EQ(config.at("SCP").asString(), "scp_E11C0P2.plist") << "the solution is the last checkpoint";
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [&](const Json& e) {
        return e.value("ev", "") == "music" && e.value("op", "") == "playMusic" &&
               e.value("file", "") == "BGM_Title.mp3" && e.value("t", 0.0) > staffRollAt;
    })) << "the title again, with its music";

    // A second run from an empty folder writes the same trace, byte for byte.
    const std::string second = play(root / "second.jsonl");
    if (first != second) {
        std::istringstream a(first), b(second);
        std::string la, lb;
        for (int n = 1; std::getline(a, la) && std::getline(b, lb); ++n)
            if (la != lb) {
                ADD_FAILURE() << "the traces differ first at line " << n << ":\n" << la << "\n" << lb;
                break;
            }
    }
    EXPECT_EQ(first.size(), second.size());
}

}  // namespace
