// Types arbitrary screenplay lines through the typewriter and the command interpreter, on the
// engine's own clock, with the test data folders as the packaged files.
//
// Input: the first byte chooses the typewriter's settings (bits below), the rest is the
// screenplay, its lines separated by zero bytes. The clock then runs for up to 20 s of game time
// in 1/30 s frames; whenever the buttons are on, Next (or, with its bit, Prev every other time) is
// pressed, a few more times than there are lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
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
constexpr int kMaxFrames = 600;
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
    std::string pattern = (std::filesystem::temp_directory_path() / "zefina_fuzz_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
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
        // The scene's HUD registers itself and its label; no stored screenplay starts with it.
        GameManager::getInstance()->setSCPFileName("");
        eng::RefPtr<eng::Scene> scene = settings & kCourt ? createCourtScene() : createAdventureScene();
        director.runWithScene(scene.get());
        director.tick(kFrame);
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
