// The court attack and judgement animations. Most play their frames on the background panel of
// the current view, so that the picture in view turns into the animation and then returns to the
// panel's own picture; the warp line has a picture of its own above the whole court stage.
//
// Every frame is a picture file of its own, read when the effect runs (only the file's header: the
// pixels are decoded when a frame is first drawn).

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/EffectManager.h"

namespace {

// An attack: its frames first..last from two file formats (a 0 before numbers up to 9), the size of
// a frame, the scale the panel plays them at, and the sound.
struct AttackRow {
    const char* name;
    const char* lowFormat;
    const char* highFormat;
    int first;
    int last;
    bool andBack;  // the frames again from the last down to the first
    float width;
    float height;
    float scale;
    const char* sound;
};

// A 640 x 480 frame at double size covers the view's whole screen.
constexpr float kFrameW = 640, kFrameH = 480, kCover = 2.0f;

constexpr AttackRow kAttacks[] = {
    {"AttackZaveda", "ruvo-btleffect141_0%d.png", "ruvo-btleffect141_%d.png", 1, 30, false, kFrameW, kFrameH,
     kCover, "SE_Attack_Zaveda.mp3"},
    {"AttackDizedazu", "kamifubuki64_0%d.png", "kamifubuki64_%d.png", 1, 36, false, kFrameW, kFrameH, kCover,
     "SE_Attack_Dizedazu.mp3"},
    {"AttackMirei", "ruvo-btleffect130_0%d.png", "ruvo-btleffect130_%d.png", 1, 24, false, kFrameW, kFrameH,
     kCover, "SE_Attack_Mirei.mp3"},
    {"AttackShuto", "ruvo-btleffect153_0%d.png", "ruvo-btleffect153_%d.png", 1, 12, false, kFrameW, kFrameH,
     kCover, "SE_Attack_Shuto.mp3"},
    {"AttackTaeko", "nivelka1_0%d.png", "nivelka1_%d.png", 1, 30, false, kFrameW, kFrameH, kCover,
     "SE_Attack_Taeko.mp3"},
    // Three-digit numbers, 001 to 020.
    {"AttackAgeo", "ruvo-lightburst00%d.png", "ruvo-lightburst0%d.png", 1, 20, false, kFrameW, kFrameH,
     kCover, "SE_Attack_Ageo.mp3"},
    {"AttackSarasa", "ruvo-btleffect147_0%d.png", "ruvo-btleffect147_%d.png", 1, 16, false, kFrameW, kFrameH,
     kCover, "SE_Attack_Sarasa.mp3"},
    // 800 x 600 frames at 1.5: 1200 x 900 on screen.
    {"AttackSakon", "shoukan_effect_0%d.png", "shoukan_effect_%d.png", 1, 16, false, 800, 600, 1.5f,
     "SE_Attack_Sakon.mp3"},
    // Ten frames numbered from 00.
    {"AttackZefina", "ruvo-btleffect145_0%d.png", "ruvo-btleffect145_0%d.png", 0, 9, false, kFrameW, kFrameH,
     kCover, "SE_Attack_Zefina.mp3"},
    // 1 to 10 and back down to 1: frame 10 twice in a row.
    {"AttackDare", "Kaleidoscope0%d.png", "Kaleidoscope%d.png", 1, 10, true, kFrameW, kFrameH, kCover,
     "SE_Attack_Dare.mp3"},
    {"AttackHikari", "ruvo-btleffect146_0%d.png", "ruvo-btleffect146_%d.png", 1, 16, false, kFrameW, kFrameH,
     kCover, "SE_Attack_Hikari.mp3"},
};
enum AttackIndex {
    kZaveda,
    kDizedazu,
    kMirei,
    kShuto,
    kTaeko,
    kAgeo,
    kSarasa,
    kSakon,
    kZefina,
    kDare,
    kHikari,
};

// The judgement fire cycles its five frames three times.
constexpr const char* kFireFormat = "gamenfire0%d.png";
constexpr int kFireFrames = 5;
constexpr int kFireLoops = 3;
constexpr const char* kDamagedFormat = "ruvo-btleffect126_0%d.png";
constexpr int kDamagedFrames = 5;
// The flash of insight: 240 x 240 frames at triple size.
constexpr const char* kHiramekiFormat = "ruvo-btleffect152_0%d.png";
constexpr int kHiramekiFrames = 9;
constexpr float kHiramekiSide = 240;
constexpr float kHiramekiScale = 3.0f;
// The warp line: its own picture above the panels, the characters and the tables.
constexpr const char* kWarpFormat = "warp4_640_0%d.png";
constexpr int kWarpFrames = 6;
constexpr const char* kWarpPicture = "warp4_640_01.png";
constexpr int kWarpZ = 3;

void playSound(const char* file) {
    eng::Audio::shared().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// The format with its "%d" replaced by the number.
std::string withNumber(const std::string& format, int number) {
    const size_t at = format.find("%d");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + std::to_string(number) + format.substr(at + 2);
}

std::vector<std::string> attackFiles(const AttackRow& row) {
    std::vector<std::string> files =
        EffectManager::frameFileNames(row.lowFormat, row.highFormat, row.first, row.last);
    if (row.andBack) {
        const std::vector<std::string> back(files.rbegin(), files.rend());
        files.insert(files.end(), back.begin(), back.end());
    }
    return files;
}

}  // namespace

std::vector<std::string> EffectManager::frameFileNames(const std::string& low, const std::string& high,
                                                       int first, int last) {
    std::vector<std::string> files;
    for (int i = first; i <= last; ++i) files.push_back(withNumber(i <= 9 ? low : high, i));
    return files;
}

std::vector<eng::RefPtr<eng::SpriteFrame>> EffectManager::framesFromFiles(
    const std::vector<std::string>& files, float width, float height) {
    std::vector<eng::RefPtr<eng::SpriteFrame>> frames;
    frames.reserve(files.size());
    for (const std::string& file : files)
        if (eng::RefPtr<eng::SpriteFrame> frame =
                eng::SpriteFrame::create(file, eng::Rect(0, 0, width, height)))
            frames.push_back(frame);
    return frames;
}

std::vector<std::string> EffectManager::courtPictureFiles() {
    std::vector<std::string> files;
    for (const AttackRow& row : kAttacks) {
        std::vector<std::string> own = frameFileNames(row.lowFormat, row.highFormat, row.first, row.last);
        files.insert(files.end(), own.begin(), own.end());
    }
    for (const std::vector<std::string>& own :
         {frameFileNames(kFireFormat, kFireFormat, 1, kFireFrames),
          frameFileNames(kDamagedFormat, kDamagedFormat, 1, kDamagedFrames),
          frameFileNames(kHiramekiFormat, kHiramekiFormat, 1, kHiramekiFrames),
          frameFileNames(kWarpFormat, kWarpFormat, 1, kWarpFrames)})
        files.insert(files.end(), own.begin(), own.end());
    return files;
}

void EffectManager::playOnCourtBG(eng::Animate* animation, float scale) {
    CourtGraphicLayer* court = courtStageFor("court background animation");
    eng::Sprite* panel = court ? court->getCurrentBG() : nullptr;
    if (!panel || !animation) return;
    // The stage ends an animation still running on that panel first, so that this one starts from
    // the panel's own picture and scale.
    court->runPanelAnimation(panel, animation, scale);
}

void EffectManager::animateForCourtBG(eng::Animate* animation) {
    playOnCourtBG(animation, kCover);
}

void EffectManager::attack(size_t index) {
    const AttackRow& row = kAttacks[index];
    playSound(row.sound);
    CourtGraphicLayer* court = courtStageFor(row.name);
    if (!court || !court->getCurrentBG()) return;
    eng::RefPtr<eng::Animate> animation =
        getAnimateActionFromFrames(framesFromFiles(attackFiles(row), row.width, row.height));
    playOnCourtBG(animation.get(), row.scale);
}

void EffectManager::attackZaveda() {
    attack(kZaveda);
}
void EffectManager::attackDizedazu() {
    attack(kDizedazu);
}
void EffectManager::attackMirei() {
    attack(kMirei);
}
void EffectManager::attackShuto() {
    attack(kShuto);
}
void EffectManager::attackTaeko() {
    attack(kTaeko);
}
void EffectManager::attackAgeo() {
    attack(kAgeo);
}
void EffectManager::attackSarasa() {
    attack(kSarasa);
}
void EffectManager::attackSakon() {
    attack(kSakon);
}
void EffectManager::attackZefina() {
    attack(kZefina);
}
void EffectManager::attackDare() {
    attack(kDare);
}
void EffectManager::attackHikari() {
    attack(kHikari);
}

void EffectManager::judgementBG() {
    playSound("SE_Judgement_BG.mp3");
    CourtGraphicLayer* court = courtStageFor("JudgementBG");
    if (!court || !court->getCurrentBG()) return;
    eng::RefPtr<eng::Animation> fire = eng::Animation::createWithSpriteFrames(
        framesFromFiles(frameFileNames(kFireFormat, kFireFormat, 1, kFireFrames), kFrameW, kFrameH),
        kFrameSeconds, kFireLoops);
    fire->setRestoreOriginalFrame(true);
    animateForCourtBG(eng::Animate::create(fire.get()).get());
}

void EffectManager::damaged() {
    CourtGraphicLayer* court = courtStageFor("Damaged");
    if (!court || !court->getCurrentBG()) return;
    animateForCourtBG(getAnimateActionFromFrames(
                          framesFromFiles(frameFileNames(kDamagedFormat, kDamagedFormat, 1, kDamagedFrames),
                                          kFrameW, kFrameH))
                          .get());
}

void EffectManager::hirameki() {
    playSound("SE_Hirameki2.mp3");
    CourtGraphicLayer* court = courtStageFor("Hirameki");
    if (!court || !court->getCurrentBG()) return;
    eng::RefPtr<eng::Animate> insight = getAnimateActionFromFrames(framesFromFiles(
        frameFileNames(kHiramekiFormat, kHiramekiFormat, 1, kHiramekiFrames), kHiramekiSide, kHiramekiSide));
    playOnCourtBG(insight.get(), kHiramekiScale);
}

void EffectManager::consolidatedLine() {
    playSound("SE_Consolidated_Line.mp3");
    CourtGraphicLayer* court = courtStageFor("ConsolidatedLine");
    if (!court) return;
    eng::RefPtr<eng::Animate> warp = getAnimateActionFromFrames(
        framesFromFiles(frameFileNames(kWarpFormat, kWarpFormat, 1, kWarpFrames), kFrameW, kFrameH));
    eng::RefPtr<eng::Sprite> line = eng::Sprite::create(kWarpPicture);
    line->setPosition(court->getCurrentCenter());
    line->setVisible(false);
    line->setScale(kCover);
    court->addChild(line.get(), kWarpZ);
    line->runAction(
        eng::Sequence::create({eng::Show::create().get(), warp.get(), eng::RemoveSelf::create().get()}));
}
