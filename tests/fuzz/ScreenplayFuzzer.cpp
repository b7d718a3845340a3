// Types arbitrary screenplay lines through the typewriter and the command interpreter, on the
// engine's own clock, with the test data folders as the packaged files.
//
// Input: the first byte chooses the typewriter's settings (bits below), the rest is the
// screenplay, its lines separated by zero bytes. The clock then runs in 1/30 s frames; whenever
// the buttons are on, Next (or, with its bit, Prev every other time) is pressed, a few more times
// than there are lines.
//
// Two builds of this file: the fast one (screenplay_fuzzer) runs 1.5 s of game time per input and
// keeps each kind of play scene between inputs (building one is most of an input's cost there),
// handing its HUD to each input's fresh typewriter and building it again every so often; the deep
// one (screenplay_fuzzer_deep, ZEFINA_FUZZ_DEEP) builds a fresh scene for every input and runs
// 20 s. A crash that the fast build finds but that does not come back when its input runs alone
// depends on what earlier inputs left in the scene: run the deep build on the same corpus.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/widgets/MenuItem.h"
#include "game/app/SceneFactory.h"
#include "game/screenplay/PlaySceneAccess.h"
#include "game/screenplay/PlayStage.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"

namespace {

enum Settings : uint8_t {
    kAutomatic = 1 << 0,
    kCourt = 1 << 1,
    kNarration = 1 << 2,
    kColour = 1 << 3,
    kStage = 1 << 4,
    kPrev = 1 << 5,
    kSpeaker = 1 << 6,
    // A real play scene runs (the court scene with kCourt, else the adventure scene) with its own
    // stage and HUD, instead of the recording HUD and no scene.
    kPlayScene = 1 << 7,
};

constexpr double kFrame = 1.0 / 30;
#ifdef ZEFINA_FUZZ_DEEP
constexpr bool kDeep = true;
#else
constexpr bool kDeep = false;
#endif
constexpr int kMaxFrames = kDeep ? 600 : 45;
// The fast build builds a kept play scene again after this many inputs, or as soon as inputs have
// left more than this many nodes in it beyond those it was built with, so that what inputs leave
// in it cannot pile up: every input pauses, cleans up and resumes each node of the scene, and
// that costs more than linear time in their number.
constexpr int kSceneUses = 256;
constexpr size_t kSceneExtraNodes = 64;
constexpr size_t kMaxInput = 4096;

class FuzzHud : public TextEngineDelegate {
  public:
    void callFromTextEngine() override {}
    void btnEnable(bool enabled) override { on = enabled; }
    void visibleBtnPrev(bool) override {}
    bool on = false;
};

// A play scene whose places hold whoever the input names, in range or not.
class FuzzStage : public PlayStage {
  public:
    int getCharaType() const override { return chara; }
    int getLeftCharaInt() const override { return chara - 3; }
    int getRightCharaInt() const override { return chara + 5; }
    int getCenterCharaType() const override { return chara % 7 == 0 ? kNoCharacter : chara; }
    int chara = kNobody;
};

// Once per process: quiet log, a writable folder of its own with the save folders, the fixture
// folders as the packaged files, the item lists loaded.
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::setLogToStderr(false);
    // In memory where there is such a folder: commands save flags and captures, and each write
    // waits for the disk otherwise.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "zefina_fuzz_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    static std::string folder;
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    const std::string writable = pattern + "/";
    eng::FileUtils& files = eng::FileUtils::shared();
    files.setWritablePath(writable);
    files.setSearchPaths({std::string(ZEFINA_TEST_DATA) + "/screenplay", ZEFINA_TEST_DATA});
    files.createDirectory(writable + "Auto");
    files.createDirectory(writable + "Config");
    files.writeValueMapToFile(files.getValueMapFromFile("SaveTemplate.plist"),
                              writable + "Config/config.plist");
    DataManager::getInstance()->initItemMaps();
}

// A play scene kept between inputs (fast build) and what its HUD handed the typewriter when it
// was built, for the fresh typewriter of each input.
struct KeptScene {
    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<eng::Ref> hud;  // keeps the delegate alive with the scene
    TextEngineDelegate* delegate = nullptr;
    eng::RefPtr<eng::Label> message;
    eng::RefPtr<eng::Label> namePlate;
    eng::RefPtr<eng::MenuItem> next;
    int uses = 0;
    size_t builtNodes = 0;  // nodes of the scene as it was built
};

size_t countNodes(const eng::Node* node) {
    size_t n = 1;
    for (const auto& child : node->getChildren()) n += countNodes(child.get());
    return n;
}

// Runs the play scene of the kind (court or adventure) with its HUD on the typewriter: a new one
// in the deep build, the kept one in the fast build while it has uses left.
void runPlayScene(bool court) {
    eng::Director& director = eng::Director::shared();
    // Never destroyed: the scenes must not outlive the engine's singletons at exit.
    static KeptScene* const kept = new KeptScene[2];
    KeptScene& k = kept[court ? 1 : 0];
    TextEngine* typewriter = TextEngine::getInstance();
    if (!kDeep && k.scene && k.uses < kSceneUses && countNodes(k.scene.get()) <= k.builtNodes + kSceneExtraNodes) {
        ++k.uses;
        director.runWithScene(k.scene.get());
        typewriter->setDelegate(k.delegate);
        typewriter->registerLabelMessage(k.message.get());
        typewriter->registerLabelNamePlate(k.namePlate.get());
        typewriter->registerBtnNext(k.next.get());
        director.tick(kFrame);
        return;
    }
    // The scene's HUD registers itself and its label; no stored screenplay starts with it.
    GameManager::getInstance()->setSCPFileName("");
    eng::RefPtr<eng::Scene> scene = court ? createCourtScene() : createAdventureScene();
    director.runWithScene(scene.get());
    director.tick(kFrame);
    if (kDeep) return;
    k = KeptScene{};
    k.scene = scene;
    k.delegate = typewriter->getDelegate();
    k.hud = dynamic_cast<eng::Ref*>(k.delegate);
    k.message = typewriter->getLabelMessage();
    k.namePlate = typewriter->getLabelNamePlate();
    k.next = typewriter->getBtnNext();
    k.uses = 1;
    k.builtNodes = countNodes(scene.get());
}

std::vector<std::string> splitLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            lines.emplace_back();
        else
            lines.back().push_back(static_cast<char>(data[i]));
    }
    return lines;
}

}  // namespace

// The fast build keeps the address sanitizer's quarantine of freed memory at 64 MB instead of
// 256 MB: every input frees what a scene built, so the full quarantine is always full, and it is
// most of the process's memory. The deep build keeps the default, for the longest reach back to a
// use after free. ASAN_OPTIONS still wins.
#ifndef ZEFINA_FUZZ_DEEP
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}
#endif

// The fast build leaves leak checks to the deep one: the scenes it keeps make most inputs end
// with more memory than they started with, and each such input would cost a whole leak scan.
// Workers that share a corpus folder look for each other's finds every 10 s instead of every
// second: with thousands of files in the folder, looking costs a tenth of the time. Either option
// given on the command line still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (kDeep) return 0;
    static char noLeakChecks[] = "-detect_leaks=0";
    static char slowerReload[] = "-reload=10";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    for (char* option : {noLeakChecks, slowerReload}) {
        const std::string_view name(option, std::string_view(option).find('=') + 1);
        bool given = false;
        for (int i = 1; i < *argc; ++i) given = given || std::string_view((*argv)[i]).starts_with(name);
        if (!given) args.push_back(option);
    }
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    setUpOnce();
    eng::Director& director = eng::Director::shared();
    director.reset();
    director.setAnimationInterval(kFrame);
    eng::Audio::shared().reset();
    TextEngine::destroyInstance();

    const uint8_t settings = data[0];
    FuzzHud hud;
    FuzzStage stage;
    stage.chara = size > 1 ? data[1] % 16 : PlayStage::kNobody;
    if (settings & kStage) PlaySceneAccess::setFinder([&stage]() -> PlayStage* { return &stage; });

    TextEngine* typewriter = TextEngine::getInstance();
    eng::RefPtr<eng::Label> label = eng::Label::create();
    const bool playScene = settings & kPlayScene;
    if (playScene) {
        runPlayScene(settings & kCourt);
    } else {
        typewriter->setDelegate(&hud);
        typewriter->registerLabelMessage(label.get());
    }
    typewriter->setNextLineAutomatic(settings & kAutomatic);
    typewriter->setCourtMode(settings & kCourt);
    typewriter->setNarationMode(settings & kNarration);
    if (settings & kColour) typewriter->setTextColor(eng::Color3B::RED);
    if (settings & kSpeaker) {
        typewriter->setSpeaker(SPEAKER_CHARA);
        typewriter->setSpeakerCourt(settings & kCourt ? COURT_SPEAKER_LEFT : COURT_SPEAKER_NONE);
    }

    ScreenplayLines lines;
    for (std::string& line : splitLines(data + 1, size - 1)) lines.emplace_back(std::move(line));
    const int presses = static_cast<int>(lines.size()) + 3;
    typewriter->initiateScreenplayWithVector(lines);

    int pressed = 0;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        director.tick(kFrame);
        if (playScene) {
            // The scene's HUD plays the player: Next once a line has ended.
            if (TextEngine::getInstance()->isTyping()) continue;
        } else {
            // The HUD a command's reset made the typewriter forget registers its label again.
            if (!TextEngine::getInstance()->getLabelMessage())
                TextEngine::getInstance()->registerLabelMessage(label.get());
            if (!hud.on) continue;
            hud.on = false;
        }
        if (pressed >= presses) break;
        if ((settings & kPrev) && pressed % 2 == 1)
            TextEngine::getInstance()->playPreviousLine();
        else
            TextEngine::getInstance()->playNextLine();
        ++pressed;
    }

    TextEngine::getInstance()->clearDelegate(&hud);
    PlaySceneAccess::setFinder(nullptr);
    SymbolProcessor::getInstance()->setDelegate(nullptr);
    TextEngine::destroyInstance();
    director.reset();
    return 0;
}
