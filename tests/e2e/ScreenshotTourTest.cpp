// The screenshot tour: the desktop program draws the demo offscreen and takes a picture of each kind
// of screen (download, title, episode list, adventure, every window, investigation, court, letter,
// chapter card, staff roll); each picture is probed where the layout puts the screen's backdrop and
// first buttons. Short runs each start where their screen is near: a fresh installation, or an
// installed one continuing from a checkpoint (a few tour-only screenplays in tests/e2e/data open a
// window at once). The pictures stay in the build folder's "screenshot_tour" for a look.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/e2e/DemoInstall.h"

namespace fs = std::filesystem;

namespace {

using demo_install::kDemo;
using demo_install::kGenerated;
const fs::path kTourDir = fs::path(ZEFINA_BUILD_DIR) / "screenshot_tour";
#ifdef ZEFINA_DESKTOP_HOST
constexpr const char* kHost = ZEFINA_DESKTOP_HOST;
#else
constexpr const char* kHost = "";
#endif

struct Rgb {
    int r, g, b;
};

// A design-pixel point (origin bottom-left) and the colour the layout puts there.
struct Probe {
    const char* what;
    int x, y;
    Rgb rgb;
};

// A box (design pixels, origin bottom-left) in which at least `count` pixels are near `rgb`: the
// letters of a caption, wherever the font puts their strokes.
struct Ink {
    const char* what;
    int x0, y0, x1, y1;
    Rgb rgb;
    int count;
};

struct Shot {
    const char* name;
    std::vector<Probe> probes;
    std::vector<Ink> inks = {};
};

// One run of the program: where it starts ("" for a fresh installation, else the checkpoint that
// "前回の続きから" continues) and its script; "shot NAME" lines take the pictures.
struct TourRun {
    const char* checkpoint;
    const char* script;
    std::vector<Shot> shots;
};

// Buttons are two-tone (a lighter upper half); the probes sit in the lower half of each button.
const Rgb kLobby{0x6b, 0x4f, 0x3a}, kHeaderGreen{0xad, 0xc2, 0x48}, kPurpleButton{0x8c, 0x3b, 0x8c},
    kDimmed{0x19, 0x12, 0x0d}, kChoice{0x40, 0x6b, 0x8c}, kMenuGreen{0xae, 0xc5, 0x33};

const std::vector<TourRun> kRuns = {
    {"",
     "wait 0.5\nshot download\ntap 640 360\nwait 1\nshot title\ntap 640 206\nwait 1\nshot episodes\n",
     {{"download",
       {{"DOWNLOAD button", 640, 340, {0xff, 0x92, 0x00}}, {"black ground", 100, 600, {0, 0, 0}}}},
      {"title",
       {{"new game", 490, 438, {0xaf, 0xc8, 0x31}},
        {"continue, greyed without a checkpoint", 490, 322, {0x96, 0x92, 0xa0}},
        {"episode select", 490, 206, {0xaf, 0xc8, 0x31}}}},
      {"episodes",
       {{"first row", 300, 656, {0xff, 0xcb, 0x85}},
        {"second row", 300, 560, {0xff, 0xcb, 0x85}},
        {"backdrop", 40, 300, {0x10, 0x3a, 0x6a}}}}}},
    // The night: Dare's line in the lobby, the backlog over it, then at the actions the info list,
    // the menu with its map view and the move map.
    {"scp_E4X_0.plist",
     "wait 1\ntap 640 322\nwait 15\ntap 1200 80\nwait 3\nshot adventure\n"
     "tap 911 160\nwait 1\nshot backlog\ntap 80 80\nwait 1\ntap 1200 80\nwait 3\ntap 1200 80\nwait 5\n"
     "tap 1200 80\nwait 2\ntap 93 656\nwait 1\nshot infolist\ntap 80 80\nwait 1\ntap 1187 656\nwait 1\n"
     "shot menu\ntap 188 356\nwait 1\nshot menumap\ntap 80 80\nwait 1\ntap 472 88\nwait 1\nshot floormap\n",
     {{"adventure",
       {{"lobby background", 600, 400, kLobby},
        {"情報", 30, 656, kHeaderGreen},
        {"Next", 1150, 100, kPurpleButton},
        {"message box", 640, 80, {0x19, 0x12, 0x0d}}}},
      {"backlog",
       {{"close", 30, 100, kPurpleButton},
        {"first line's box", 310, 600, {0xa4, 0xc2, 0x00}},
        {"dimmed play scene", 300, 300, kDimmed}}},
      {"infolist",
       {{"people tab", 200, 690, {0xff, 0xd9, 0x20}},
        {"curious tab", 200, 500, {0xff, 0x92, 0x00}},
        {"photo tab", 200, 320, {0xd2, 0x35, 0xd2}},
        {"close", 30, 100, kPurpleButton}}},
      {"menu",
       {{"column", 60, 450, kMenuGreen},
        {"シェア", 100, 632, kPurpleButton},
        {"view", 800, 300, kMenuGreen},
        {"close", 30, 100, kPurpleButton}}},
      {"menumap", {{"map view", 1000, 300, {0x72, 0x72, 0x5d}}}},
      {"floormap",
       {{"annex", 1100, 600, {0x5d, 0x3d, 0x6d}},
        {"kitchen", 500, 250, {0x7c, 0x6c, 0x4d}},
        {"close", 30, 100, kPurpleButton}}}}},
    // The annex examined with "見る".
    {"scp_E1C1P2.plist",
     "wait 1\ntap 640 322\nwait 14.5\ntap 1200 80\nwait 4\ntap 1200 80\nwait 5\n"
     "tap 1200 80\nwait 2\ntap 472 88\nwait 1\nshot investigation\n",
     {{"investigation",
       {{"background", 640, 600, {0x5a, 0x3a, 0x6b}},
        {"tray", 700, 240, {0xc8, 0xa8, 0x78}},
        {"window", 250, 460, {0x80, 0xb0, 0xd8}},
        {"desk", 1020, 280, {0x8a, 0x6a, 0x4a}},
        {"戻る", 40, 100, {0xc7, 0xb2, 0x4a}}}}}},
    // The first court: its title animation, then Zefina's side view on the left with three hearts.
    {"E1C2Deduction.plist",
     "wait 1\ntap 640 322\nwait 3.9\nshot logo\nwait 7.4\nshot court\n",
     {{"logo",
       {{"dining room", 300, 300, {0x5a, 0x46, 0x32}}, {"Ageo's side view", 1120, 250, {0x6a, 0x8a, 0x4a}}},
       {{"the yellow title 審議", 580, 250, 700, 460, {0xff, 0xff, 0x00}, 800}}},
      {"court",
       {{"Zefina's side view", 160, 250, {0x4a, 0x6a, 0xd0}},
        {"dining room", 600, 300, {0x5a, 0x46, 0x32}},
        {"a heart", 1222, 595, {0xd9, 0x10, 0x0c}},
        {"Next", 1150, 100, kPurpleButton}}}}},
    // Chapter 11's topics.
    {"scp_E11C0P0.plist",
     "wait 1\ntap 640 322\nwait 10\ntap 1200 80\nwait 4\ntap 1200 80\nwait 4\n"
     "tap 1200 80\nwait 2\ntap 472 88\nwait 1\nshot topics\n",
     {{"topics",
       {{"first topic", 400, 600, kChoice},
        {"second topic", 400, 480, kChoice},
        {"no third", 400, 360, kDimmed}}}}},
    {"Tour_People.plist",
     "wait 1\ntap 640 322\nwait 5\ntap 472 88\nwait 1\nshot people\n",
     {{"people",
       {{"first portrait's frame", 300, 432, {0xd8, 0x4e, 0xd8}},
        {"second portrait's frame", 444, 432, {0xd8, 0x4e, 0xd8}},
        {"no third", 640, 432, kDimmed},
        {"close", 30, 100, kPurpleButton}}}}},
    {"Tour_Reaction.plist",
     "wait 1\ntap 640 322\nwait 6\nshot reaction\n",
     {{"reaction",
       {{"first choice", 400, 600, kChoice},
        {"second choice", 400, 480, kChoice},
        {"the unavailable third is not shown", 400, 360, kDimmed}}}}},
    // Chapter 10 into the letter, whose arrow leads to chapter 11's title card.
    {"scp_E10C1P1.plist",
     "wait 1\ntap 640 322\nwait 12\ntap 1200 80\nwait 4\ntap 1200 80\nwait 5\n"
     "shot letter\ntap 1200 80\nwait 3\nshot card\n",
     {{"letter", {{"arrow", 1230, 100, {0x6c, 0x2d, 0x6c}}, {"black ground", 1000, 400, {0, 0, 0}}}},
      {"card",
       {{"the line across", 640, 360, {0x66, 0x7b, 0x00}},
        {"the line's left end", 100, 360, {0x66, 0x7b, 0x00}},
        {"black ground", 640, 200, {0, 0, 0}}}}}},
    {"Tour_Ending.plist",
     "wait 1\ntap 640 322\nwait 7\nshot staffroll\n",
     {{"staffroll",
       {{"black ground", 640, 360, {0, 0, 0}}, {"black ground", 100, 100, {0, 0, 0}}},
       {{"the heading scrolling in", 440, 30, 840, 110, {0xff, 0xff, 0xff}, 300}}}}},
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScreenshotTour : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(kHost).empty()) GTEST_SKIP() << "the desktop program is not built";
        ASSERT_TRUE(fs::exists(kGenerated + "/server/project.manifest"))
            << "the demo pack's generated files are missing: build the demo_assets target";
        fs::remove_all(kTourDir);
        fs::create_directories(kTourDir);
    }

    // An installation whose package was downloaded before, continuing from `checkpoint`.
    static void seed(const fs::path& writable, const std::string& checkpoint) {
        demo_install::seedInstalledPackage(writable);
        demo_install::seedCheckpoint(writable, checkpoint, true);
    }

    // Runs one tour run offscreen; "shot NAME" becomes a screenshot into the tour folder.
    void play(const TourRun& run, size_t index) {
        const fs::path work = kTourDir / ("run" + std::to_string(index));
        const fs::path writable = work / "writable";
        fs::create_directories(writable);
        if (*run.checkpoint) seed(writable, run.checkpoint);
        std::istringstream in(run.script);
        std::ostringstream script;
        for (std::string line; std::getline(in, line);)
            script << (line.rfind("shot ", 0) == 0
                           ? "screenshot " + (kTourDir / (line.substr(5) + ".png")).string()
                           : line)
                   << "\n";
        std::ofstream(work / "script.txt") << script.str();
        // Offscreen runs load the system's GL driver, whose own allocations the address sanitizer's
        // leak checker reports when the program ends (as for the backend suite's host runs).
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" +
                                    std::string(kHost) + "' --offscreen --data '" + kDemo + "' --data '" +
                                    kGenerated + "' --data '" + ZEFINA_TEST_DATA + "' --writable '" +
                                    writable.string() + "' --script '" + (work / "script.txt").string() +
                                    "' >'" + (work / "out.txt").string() + "' 2>&1";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command << "\n" << readFile(work / "out.txt");
        std::error_code ec;
        fs::remove_all(writable, ec);  // the pictures, scripts and output stay
    }
};

TEST_F(ScreenshotTour, EachKindOfScreenShowsItsBackdropAndButtonsWhereTheLayoutPutsThem) {
    int shots = 0;
    for (size_t i = 0; i < kRuns.size(); ++i) {
        const TourRun& run = kRuns[i];
        SCOPED_TRACE(*run.checkpoint ? run.checkpoint : "a fresh installation");
        play(run, i);
        for (const Shot& shot : run.shots) {
            SCOPED_TRACE(shot.name);
            ++shots;
            const fs::path file = kTourDir / (std::string(shot.name) + ".png");
            eng::Image img;
            ASSERT_TRUE(img.initWithPngFile(file.string())) << file;
            ASSERT_EQ(img.getWidth(), 1280);
            ASSERT_EQ(img.getHeight(), 720);
            for (const Probe& p : shot.probes) {
                const uint32_t px = img.pixelAt(p.x, img.getHeight() - 1 - p.y);
                const int got[3] = {int(px >> 24), int((px >> 16) & 0xff), int((px >> 8) & 0xff)};
                const int want[3] = {p.rgb.r, p.rgb.g, p.rgb.b};
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[c], want[c], 8) << p.what << " at (" << p.x << ", " << p.y << ")";
            }
            for (const Ink& ink : shot.inks) {
                int found = 0;
                for (int y = ink.y0; y < ink.y1; ++y)
                    for (int x = ink.x0; x < ink.x1; ++x) {
                        const uint32_t px = img.pixelAt(x, img.getHeight() - 1 - y);
                        found += std::abs(int(px >> 24) - ink.rgb.r) < 24 &&
                                 std::abs(int((px >> 16) & 0xff) - ink.rgb.g) < 24 &&
                                 std::abs(int((px >> 8) & 0xff) - ink.rgb.b) < 24;
                    }
                EXPECT_GE(found, ink.count) << ink.what;
            }
        }
    }
    EXPECT_EQ(shots, 18);
}

}  // namespace
