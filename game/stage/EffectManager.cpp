/*
 * Plays the numbered screen effects of the running play scene. A single table ties an effect's
 * index to its name, its member function and the wait after it; init derives the name list, the
 * name-to-index map and the wait list from it, and callEffect dispatches through it. Effects look
 * up the running scene when called and keep no pointer to what they add: panels and speed lines
 * are found again by child name, the train sway by action tag. On the court stage, points are
 * shifted to the view being shown, because that layer is three screens wide.
 */
#include "game/stage/EffectManager.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/stage/Character.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/stage/SideView.h"
#include "game/stage/StagePicture.h"

// Effect i: name, member, the command's wait after it.
const EffectManager::EffectRow EffectManager::effectTable[kEffectCount] = {
    /*  0 */ {"WhiteFlash", &EffectManager::whiteFlash, 0.1f},
    /*  1 */ {"ScreenShake", &EffectManager::screenShake, 0.1f},
    /*  2 */ {"ShakeCharacter", &EffectManager::shakeCharacter, 0.1f},
    /*  3 */ {"StartTrainShake", &EffectManager::startTrainShake, 0.1f},
    /*  4 */ {"StopTrainShake", &EffectManager::stopTrainShake, 0.1f},
    /*  5 */ {"BlackBG", &EffectManager::blackBG, 1.0f},
    /*  6 */ {"ReturnBG", &EffectManager::returnBG, 1.0f},
    /*  7 */ {"BlackBGInstant", &EffectManager::blackBGInstant, 0.1f},
    /*  8 */ {"ReturnBGInstant", &EffectManager::returnBGInstant, 0.1f},
    /*  9 */ {"ReturnAllBG", &EffectManager::returnAllBG, 0.1f},
    /* 10 */ {"BlackFadeOut", &EffectManager::blackFadeOut, 1.0f},
    /* 11 */ {"FadeInFromBlack", &EffectManager::fadeInFromBlack, 1.0f},
    /* 12 */ {"BlackOutInstant", &EffectManager::blackOutInstant, 0.1f},
    /* 13 */ {"FromBlackInstant", &EffectManager::fromBlackInstant, 0.1f},
    /* 14 */ {"RemoveSpeedline", &EffectManager::removeSpeedline, 0.1f},
    /* 15 */ {"BGSpeedLineBlue", &EffectManager::bgSpeedLineBlue, 0.1f},
    /* 16 */ {"BGSpeedLineRed", &EffectManager::bgSpeedLineRed, 0.1f},
    /* 17 */ {"BGSpeedLineYellow", &EffectManager::bgSpeedLineYellow, 0.1f},
    /* 18 */ {"AttackZaveda", &EffectManager::attackZaveda, 0.1f},
    /* 19 */ {"AttackDizedazu", &EffectManager::attackDizedazu, 0.1f},
    /* 20 */ {"AttackMirei", &EffectManager::attackMirei, 0.1f},
    /* 21 */ {"AttackShuto", &EffectManager::attackShuto, 0.1f},
    /* 22 */ {"AttackTaeko", &EffectManager::attackTaeko, 0.1f},
    /* 23 */ {"AttackAgeo", &EffectManager::attackAgeo, 0.1f},
    /* 24 */ {"AttackSarasa", &EffectManager::attackSarasa, 0.1f},
    /* 25 */ {"AttackSakon", &EffectManager::attackSakon, 0.1f},
    /* 26 */ {"AttackZefina", &EffectManager::attackZefina, 0.1f},
    /* 27 */ {"AttackDare", &EffectManager::attackDare, 0.1f},
    /* 28 */ {"AttackHikari", &EffectManager::attackHikari, 0.1f},
    /* 29 */ {"JudgementBG", &EffectManager::judgementBG, 0.1f},
    /* 30 */ {"Damaged", &EffectManager::damaged, 0.1f},
    /* 31 */ {"Hirameki", &EffectManager::hirameki, 0.1f},
    /* 32 */ {"ConsolidatedLine", &EffectManager::consolidatedLine, 0.1f},
    /* 33 */ {"BlackWhiteBG", &EffectManager::blackWhiteBG, 0.1f},
    /* 34 */ {"BlackWhiteSplash", &EffectManager::blackWhiteSplash, 0.1f},
    /* 35 */ {"InvertBG", &EffectManager::invertBG, 0.1f},
    /* 36 */ {"GalaxyParticle", &EffectManager::galaxyParticle, 0.1f},
    /* 37 */ {"VisibleCharacter", &EffectManager::visibleCharacter, 0.1f},
    /* 38 */ {"InvisibleCharacter", &EffectManager::invisibleCharacter, 0.1f},
    /* 39 */ {"GrayCharacter", &EffectManager::grayCharacter, 0.1f},
    /* 40 */ {"PrepareThreeBlacksA", &EffectManager::prepareThreeBlacksA, 0.1f},
    /* 41 */ {"ThreeBlacksA", &EffectManager::threeBlacksA, 0.1f},
    /* 42 */ {"RemoveBlackA1", &EffectManager::removeBlackA1, 0.1f},
    /* 43 */ {"RemoveBlackA2", &EffectManager::removeBlackA2, 0.1f},
    /* 44 */ {"RemoveBlackA3", &EffectManager::removeBlackA3, 0.1f},
    /* 45 */ {"PrepareThreeBlacksB", &EffectManager::prepareThreeBlacksB, 0.1f},
    /* 46 */ {"ThreeBlacksB", &EffectManager::threeBlacksB, 0.1f},
    /* 47 */ {"RemoveBlackB1", &EffectManager::removeBlackB1, 0.1f},
    /* 48 */ {"RemoveBlackB2", &EffectManager::removeBlackB2, 0.1f},
    /* 49 */ {"RemoveBlackB3", &EffectManager::removeBlackB3, 0.1f},
    /* 50 */ {"PrepareZuroBlacks", &EffectManager::prepareZuroBlacks, 0.1f},
    /* 51 */ {"BlackZuroPast", &EffectManager::blackZuroPast, 0.1f},
    /* 52 */ {"RemoveBlackZuro1", &EffectManager::removeBlackZuro1, 0.1f},
    /* 53 */ {"RemoveBlackZuro2", &EffectManager::removeBlackZuro2, 0.1f},
    /* 54 */ {"PoisonBlacks", &EffectManager::poisonBlacks, 0.1f},
    /* 55 */ {"RemovePoisonBlack1", &EffectManager::removePoisonBlack1, 0.1f},
    /* 56 */ {"RemovePoisonBlack2", &EffectManager::removePoisonBlack2, 0.1f},
    /* 57 */ {"SakonBlood", &EffectManager::sakonBlood, 0.1f},
    /* 58 */ {"TwoBlacks", &EffectManager::twoBlacks, 0.1f},
    /* 59 */ {"RemoveBlackLeft", &EffectManager::removeBlackLeft, 0.1f},
    /* 60 */ {"RemoveBlackRight", &EffectManager::removeBlackRight, 0.1f},
    /* 61 */ {"AgeoSmoke", &EffectManager::ageoSmoke, 0.1f},
    /* 62 */ {"RemoveAgeoSmoke", &EffectManager::removeAgeoSmoke, 0.1f},
};

// Null until the first getInstance call creates the manager.
EffectManager* EffectManager::effectManager = nullptr;

namespace {

// A shake is six relative moves of 0.05 s that end where they began.
constexpr float kShakeStepSeconds = 0.05f;
// The distance in pixels to either side of the resting place, so a full swing covers twice as
// much.
constexpr float kScreenShakeAmplitude = 16;
constexpr float kCharacterShakeAmplitude = 4;
// The train sway: one cycle of four 0.2 s moves of 4 pixels.
constexpr float kSwayStepSeconds = 0.2f;
constexpr float kSwayAmplitude = 4;
constexpr float kFlashStepSeconds = 0.1f;
// Equal to the 1.0 s wait of BlackBG and ReturnBG in the table, so the script goes on as the fade
// ends. Change the two together.
constexpr float kBlackBGSeconds = 1.0f;
// The instant variants still fade, over the same 0.1 s that the table has them wait.
constexpr float kBlackBGInstantSeconds = 0.1f;
// The speed-line sheets: five 640 x 480 frames stacked downwards, shown at twice their size.
constexpr int kSpeedLineFrames = 5;
constexpr float kSpeedLineFrameWidth = 640;
constexpr float kSpeedLineFrameHeight = 480;
// 640 x 480 becomes 1280 x 960, which fills a 1280 x 720 screen with 120 pixels to spare above and
// below.
constexpr float kSpeedLineScale = 2.0f;
// Each view of the court stage is one screen wide.
constexpr float kCourtScreenWidth = 1280;

constexpr const char* kWhitePicture = "white.png";
constexpr const char* kBlackPicture = "black.png";
constexpr const char* kGalaxyFile = "galaxy.plist";
// Indexed by CourtPosition, so the order must stay left, centre, right. The names also end the
// child names of the black panels, such as "black_LEFT".
constexpr const char* kCourtViewNames[] = {"LEFT", "CENTER", "RIGHT"};

void playSound(const char* file) {
    eng::Audio::shared().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// Null when the running scene is not a play scene; callers test for it and then do nothing.
MultiLayerScene* playScene() {
    return eng::Director::shared().getRunningSceneAs<MultiLayerScene>();
}

// Wants the scene type, the court flag and a stage. A court scene without a stage gives null here
// although isCourtScene() answers true.
CourtGraphicLayer* runningCourtStage() {
    CourtScene* court = eng::Director::shared().getRunningSceneAs<CourtScene>();
    return court && court->isCourtScene() ? court->getCourtGraphicLayer() : nullptr;
}

// In screen coordinates, (640, 360) for a 1280 x 720 window. A child of the court stage needs it
// passed through convertToCourtPosition first.
eng::Vec2 screenCentre() {
    const eng::Size screen = eng::Director::shared().getWinSize();
    return {screen.width / 2, screen.height / 2};
}

}  // namespace

// --- the manager ---

EffectManager* EffectManager::getInstance() {
    if (!effectManager) {
        effectManager = new EffectManager();
        // Held for the whole process, never freed.
        effectManager->retain();
        effectManager->init();
    }
    return effectManager;
}

bool EffectManager::init() {
    if (!eng::Node::init()) return false;
    // The name list must be filled before the map, which is built from it; the waits come straight
    // from the table.
    setupEffectVec();
    setupEffectMap();
    setupDelayVector();
    return true;
}

// Clearing first keeps position i equal to effect index i if the setup runs again.
void EffectManager::setupEffectVec() {
    effectNames.clear();
    for (const EffectRow& row : effectTable) effectNames.emplace_back(row.name);
}

// Turns a name into the index callEffect takes, for example "ScreenShake" into 1. Names in the
// table must differ, because a repeated one would keep the later index alone.
void EffectManager::setupEffectMap() {
    effectNameIntMap.clear();
    for (size_t i = 0; i < effectNames.size(); ++i) effectNameIntMap[effectNames[i]] = static_cast<int>(i);
}

// Runs parallel to the names: the entry at index 5 is the 1.0 s wait of BlackBG.
void EffectManager::setupDelayVector() {
    delayVector.clear();
    for (const EffectRow& row : effectTable) delayVector.push_back(row.wait);
}

void EffectManager::callEffect(int index) {
    // Negative values are ruled out before the cast to an unsigned type. Index 62 is still
    // accepted and runs RemoveAgeoSmoke.
    if (index < 0 || static_cast<size_t>(index) >= kEffectCount) {
        eng::log("Effect: expected an effect index 0-%zu, found %d; nothing played", kEffectCount - 1, index);
        return;
    }
    (this->*effectTable[index].member)();
}

// --- shared operations ---

bool EffectManager::isCourtScene() {
    // Asks for the scene's flag alone and says nothing about whether a court stage is present.
    MultiLayerScene* scene = playScene();
    return scene && scene->isCourtScene();
}

// The court stage comes first, then the layer the play scene itself reports. Null without a play
// scene, so callers must test the result.
GraphicLayer* EffectManager::getGraphicLayer() {
    if (CourtGraphicLayer* court = runningCourtStage()) return court;
    MultiLayerScene* scene = playScene();
    return scene ? scene->getGraphicLayer() : nullptr;
}

std::string EffectManager::getCourtPositionName() {
    CourtGraphicLayer* court = runningCourtStage();
    if (!court) return {};
    const int view = court->getViewPosition();
    // The range test guards the array; a view outside 0-2 gives an empty name, as does a scene
    // without a court stage.
    return view >= 0 && view < 3 ? kCourtViewNames[view] : std::string();
}

// Turns a screen point into layer coordinates of the view being shown. The screen centre (640,
// 360) becomes (1920, 360) in the centre view; the layer stands at x = -1280 there, so the point
// lands at 640 on the screen again. The right view gives (3200, 360). Left view, unknown view and
// adventure stage return the point unchanged.
eng::Vec2 EffectManager::convertToCourtPosition(const eng::Vec2& point) {
    CourtGraphicLayer* court = runningCourtStage();
    if (!court) return point;
    switch (court->getViewPosition()) {
        case CourtPositionCenter:
            return {point.x + kCourtScreenWidth, point.y};
        case CourtPositionRight:
            return {point.x + 2 * kCourtScreenWidth, point.y};
        default:
            return point;
    }
}

void EffectManager::visibleBG(bool visible) {
    if (CourtGraphicLayer* court = runningCourtStage()) {
        court->visibleBG(visible);
    } else if (GraphicLayer* stage = getGraphicLayer()) {
        stage->visibleBG(visible);
    }
}

// Tries the sources in order: a frame of a loaded sheet, a texture already in the cache, and last
// the file itself. A picture loaded beforehand therefore appears without reading the file at the
// moment of the effect.
eng::RefPtr<eng::Sprite> EffectManager::createFastSprite(const std::string& name) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().getSpriteFrameByName(name))
        return eng::Sprite::createWithSpriteFrame(frame);
    if (eng::Texture2D* texture = eng::TextureCache::shared().getTextureForKey(name)) {
        // The whole texture, as a frame that carries the name asked for.
        eng::RefPtr<eng::SpriteFrame> frame =
            eng::SpriteFrame::createWithTexture(texture, eng::Rect(eng::Vec2(), texture->getContentSize()));
        frame->setName(name);
        return eng::Sprite::createWithSpriteFrame(frame.get());
    }
    return eng::Sprite::create(name);
}

eng::RefPtr<eng::Animate> EffectManager::getAnimateActionFromFrames(
    const std::vector<eng::RefPtr<eng::SpriteFrame>>& frames) {
    // Plays the frames once, kFrameSeconds each.
    eng::RefPtr<eng::Animation> animation = eng::Animation::createWithSpriteFrames(frames, kFrameSeconds, 1);
    // Puts the sprite's earlier picture back when the animation runs to its end; one that is
    // stopped early does not get that far.
    animation->setRestoreOriginalFrame(true);
    return eng::Animate::create(animation);
}

// For effects that make sense on the court stage alone. The text is used for the log line, and a
// null answer tells the caller to stop.
CourtGraphicLayer* EffectManager::courtStageFor(const char* effect) {
    CourtGraphicLayer* court = runningCourtStage();
    if (!court) eng::log("Effect : %s needs the court stage, found another scene; nothing shown", effect);
    return court;
}

// The counterpart of courtStageFor: a court scene is refused with a log line, while a missing play
// scene gives null silently.
GraphicLayer* EffectManager::adventureStageFor(const char* effect) {
    MultiLayerScene* scene = playScene();
    if (!scene) return nullptr;
    if (scene->isCourtScene()) {
        eng::log("Effect : %s acts on the adventure stage, found a court scene; nothing changed", effect);
        return nullptr;
    }
    return scene->getGraphicLayer();
}

// --- white flash, shakes, sway ---

void EffectManager::whiteFlash() {
    eng::log("Effect : WhiteFlash");
    MultiLayerScene* scene = playScene();
    // Leaving here also skips the sound, so a flash is not heard without being seen.
    if (!scene) return;
    eng::RefPtr<eng::Sprite> flash = createFastSprite(kWhitePicture);
    flash->setPosition(screenCentre());
    // Starts transparent so that the sprite does not show at full white before the fade-in begins.
    flash->setOpacity(0);
    // A child of the scene and not of the stage, so the screen centre needs no shift to the court
    // view.
    scene->addChild(flash.get(), MultiLayerScene::kOverlayZ);
    // 0.1 s in and 0.1 s out, then the sprite removes itself, so repeated flashes do not pile up.
    flash->runAction(eng::Sequence::create({eng::FadeIn::create(kFlashStepSeconds).get(),
                                            eng::FadeOut::create(kFlashStepSeconds).get(),
                                            eng::RemoveSelf::create().get()}));
    playSound("SE_White_Flash.mp3");
}

// With a = 16 the target goes to y +16, -16 and 0, then to x +16, -16 and 0, in 6 x 0.05 = 0.3 s.
// The moves are relative and add up to zero, so the start position need not be stored. Anyone
// changing the steps must keep both sums at zero, or every shake shifts the target for good. A
// null target is ignored.
void EffectManager::shake(eng::Node* target, float a) {
    if (!target) return;
    const eng::Vec2 moves[] = {{0, a}, {0, -2 * a}, {0, a}, {a, 0}, {-2 * a, 0}, {a, 0}};
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> steps;
    for (const eng::Vec2& move : moves) steps.push_back(eng::MoveBy::create(kShakeStepSeconds, move));
    target->runAction(eng::Sequence::create(steps));
}

void EffectManager::screenShake() {
    eng::log("Effect : ScreenShake");
    MultiLayerScene* scene = playScene();
    if (!scene) return;
    // Moves the scene node itself, so its children shake along with it.
    shake(scene, kScreenShakeAmplitude);
    playSound("SE_Screen_Shake.mp3");
}

void EffectManager::shakeCharacter() {
    // Stays null for an empty place or an unknown view, which shake accepts as nothing to do.
    eng::Node* target = nullptr;
    if (CourtGraphicLayer* court = runningCourtStage()) {
        // Picks the occupant of the view on screen, since the others stand outside it.
        switch (court->getViewPosition()) {
            case CourtPositionLeft:
                target = court->getLeftChara();
                break;
            case CourtPositionCenter:
                target = court->getCenterChara();
                break;
            case CourtPositionRight:
                target = court->getRightChara();
                break;
            default:
                break;
        }
    } else if (GraphicLayer* stage = getGraphicLayer()) {
        target = stage->getCharacter();
    }
    shake(target, kCharacterShakeAmplitude);
}

void EffectManager::startTrainShake() {
    eng::log("Effect : StartTrainShake");
    MultiLayerScene* scene = playScene();
    eng::Node* slot = scene ? scene->getStageLayer() : nullptr;
    if (!slot) return;
    // One sway at a time: a second one would go on after the stop and carry the stage away.
    if (slot->getActionByTag(kTrainShakeTag)) return;
    // One cycle goes 4 pixels up and back, then 4 pixels right and back, in 0.8 s. It closes on
    // its starting point, so repeating it for ever causes no drift.
    const float a = kSwayAmplitude;
    eng::RefPtr<eng::RepeatForever> sway = eng::RepeatForever::create(
        eng::Sequence::create({eng::MoveBy::create(kSwayStepSeconds, {0, a}).get(),
                               eng::MoveBy::create(kSwayStepSeconds, {0, -a}).get(),
                               eng::MoveBy::create(kSwayStepSeconds, {a, 0}).get(),
                               eng::MoveBy::create(kSwayStepSeconds, {-a, 0}).get()})
            .get());
    // The tag is how the check above and stopTrainShake recognise the sway, so it must be set
    // before the action runs.
    sway->setTag(kTrainShakeTag);
    slot->runAction(sway.get());
}

void EffectManager::stopTrainShake() {
    eng::log("Effect : StopTrainShake");
    MultiLayerScene* scene = playScene();
    eng::Node* slot = scene ? scene->getStageLayer() : nullptr;
    // Stops by tag so that other actions on the slot carry on.
    if (slot) slot->stopActionByTag(kTrainShakeTag);
}

// --- black background panels ---

void EffectManager::addBlackPanel(float fadeSeconds) {
    GraphicLayer* stage = getGraphicLayer();
    if (!stage) return;
    eng::RefPtr<eng::Sprite> panel = createFastSprite(kBlackPicture);
    // The fade-in has to begin from a transparent panel.
    panel->setOpacity(0);
    // The panel is a child of the stage layer, so in a court scene it must be placed over the view
    // being shown.
    panel->setPosition(convertToCourtPosition(screenCentre()));
    // A court panel carries its view's name, for example "black_CENTER", so the three views can be
    // black independently. The adventure stage has a single name. returnBG and returnBGInstant
    // build the name by the same rule, so a change here has to be made there too.
    const std::string name = isCourtScene() ? "black_" + getCourtPositionName() : std::string(kBlackName);
    stage->addChild(panel.get(), 0, name);
    panel->runAction(eng::FadeIn::create(fadeSeconds).get());
}

// Does nothing if no panel has that name. Removing the node after the fade frees the name for a
// later panel.
void EffectManager::fadeBlackPanel(const std::string& name, float fadeSeconds) {
    GraphicLayer* stage = getGraphicLayer();
    eng::Node* panel = stage ? stage->getChildByName(name) : nullptr;
    if (!panel) return;
    panel->runAction(
        eng::Sequence::create({eng::FadeOut::create(fadeSeconds).get(), eng::RemoveSelf::create().get()}));
}

void EffectManager::blackBG() {
    addBlackPanel(kBlackBGSeconds);
}

void EffectManager::blackBGInstant() {
    // Tested here as well as in addBlackPanel, because the sound should stay silent when there is
    // no stage to darken.
    if (!getGraphicLayer()) return;
    addBlackPanel(kBlackBGInstantSeconds);
    playSound("SE_Black_BG_Instant.mp3");
}

// Looks for the panel of the view shown now. If BlackBG ran in the left view and the camera has
// since moved to the centre, the left panel stays; ReturnAllBG clears it.
void EffectManager::returnBG() {
    fadeBlackPanel(isCourtScene() ? "black_" + getCourtPositionName() : std::string(kBlackName),
                   kBlackBGSeconds);
}

// The same lookup as returnBG with the 0.1 s fade.
void EffectManager::returnBGInstant() {
    fadeBlackPanel(isCourtScene() ? "black_" + getCourtPositionName() : std::string(kBlackName),
                   kBlackBGInstantSeconds);
}

void EffectManager::returnAllBG() {
    if (!isCourtScene()) {
        fadeBlackPanel(kBlackName, kBlackBGInstantSeconds);
        return;
    }
    // Tries all three view names, whichever view is shown; names without a panel are skipped by
    // fadeBlackPanel.
    for (const char* view : kCourtViewNames)
        fadeBlackPanel(std::string("black_") + view, kBlackBGInstantSeconds);
}

// --- fades of the whole scene ---

void EffectManager::blackFadeOut() {
    eng::log("Effect : BlackFadeOut");
    // The scene carries out the fade itself, as it does for the three effects that follow, so the
    // panel fade times above have no influence on it.
    if (MultiLayerScene* scene = playScene()) scene->fadeToBlack();
}

void EffectManager::fadeInFromBlack() {
    if (MultiLayerScene* scene = playScene()) scene->fadeFromBlack();
}

void EffectManager::blackOutInstant() {
    if (MultiLayerScene* scene = playScene()) scene->goToBlack();
}

void EffectManager::fromBlackInstant() {
    if (MultiLayerScene* scene = playScene()) scene->backFromBlack();
}

// --- speed lines ---

void EffectManager::bgSpeedLine(const std::string& file) {
    // Checked before anything is built or hidden, so without a stage the background is left alone.
    GraphicLayer* stage = getGraphicLayer();
    if (!stage) return;
    eng::RefPtr<eng::Animation> animation = eng::Animation::create();
    animation->setDelayPerUnit(kFrameSeconds);
    // Frame i is cut out at y = 480 * i, that is 0, 480, 960, 1440 and 1920, so a sheet has to be
    // 640 x 2400.
    for (int i = 0; i < kSpeedLineFrames; ++i)
        animation->addSpriteFrame(
            eng::SpriteFrame::create(file, eng::Rect(0, kSpeedLineFrameHeight * static_cast<float>(i),
                                                     kSpeedLineFrameWidth, kSpeedLineFrameHeight))
                .get());
    // Begins on the first frame of the sheet, so the picture is right before the loop has run a
    // step.
    eng::RefPtr<eng::Sprite> lines =
        eng::Sprite::create(file, eng::Rect(0, 0, kSpeedLineFrameWidth, kSpeedLineFrameHeight));
    lines->setPosition(convertToCourtPosition(screenCentre()));
    lines->setScale(kSpeedLineScale);
    // The lines take the place of the background. removeSpeedline shows it again, so the two
    // effects belong together.
    visibleBG(false);
    // The three colours share this name, which lets removeSpeedline work without knowing which one
    // is running.
    stage->addChild(lines.get(), 0, kSpeedLineName);
    if (!animation->getFrames().empty())
        lines->runAction(eng::RepeatForever::create(eng::Animate::create(animation.get()).get()).get());
}

void EffectManager::removeSpeedline() {
    eng::log("Effect : removeSpeedline");
    GraphicLayer* stage = getGraphicLayer();
    eng::Node* lines = stage ? stage->getChildByName(kSpeedLineName) : nullptr;
    // Without speed lines the background is not touched, so a stray call cannot reveal one that
    // was hidden for another reason.
    if (!lines) return;
    lines->stopAllActions();
    lines->removeFromParent(true);
    visibleBG(true);
}

// The colours differ in their sheet alone, so all sheets must have the same five-frame layout.
void EffectManager::bgSpeedLineBlue() {
    eng::log("Effect : bgSpeedLineBlue");
    bgSpeedLine("ruvo-btleffect149a.png");
}

void EffectManager::bgSpeedLineRed() {
    eng::log("Effect : bgSpeedLineRed");
    bgSpeedLine("ruvo-btleffect149b.png");
}

void EffectManager::bgSpeedLineYellow() {
    eng::log("Effect : bgSpeedLineYellow");
    bgSpeedLine("ruvo-btleffect149c.png");
}

// --- shaders, particles, portrait ---

void EffectManager::applyStageShader(const char* effect, bool gray) {
    // In a court scene the stage comes back null, already logged under the effect's name, and no
    // shader is applied.
    GraphicLayer* stage = adventureStageFor(effect);
    eng::Sprite* background = stage ? stage->getBackground() : nullptr;
    if (!background) return;
    if (gray)
        StagePicture::applyGrayShader(background);
    else
        StagePicture::applyInvertShader(background);
}

void EffectManager::blackWhiteBG() {
    eng::log("Effect : blackwhite");
    // The text is the effect's name in the table, so a refusal in the log can be traced back to
    // its row.
    applyStageShader("BlackWhiteBG", true);
}

void EffectManager::blackWhiteSplash() {
    eng::log("Effect : blackwhite splash");
    MultiLayerScene* scene = playScene();
    // Works on the scene's splash and not on the stage background, so unlike BlackWhiteBG it is
    // not refused in a court scene.
    if (scene) MultiLayerScene::glGrayShader(scene->getSplash());
}

void EffectManager::invertBG() {
    eng::log("Effect : invert bg");
    applyStageShader("InvertBG", false);
}

void EffectManager::galaxyParticle() {
    MultiLayerScene* scene = playScene();
    if (!scene) return;
    eng::RefPtr<eng::ParticleSystem> galaxy = eng::ParticleSystem::create(kGalaxyFile);
    // Lets the finished particle node leave the scene by itself; no name or pointer is kept to
    // remove it with.
    galaxy->setAutoRemoveOnFinish(true);
    // Places the node at the source position read from the particle file, so the file decides
    // where the effect appears.
    galaxy->setPosition(galaxy->getSourcePosition());
    scene->addChild(galaxy.get(), MultiLayerScene::kParticleZ);
}

namespace {
// Handed to portraitEffect as a plain int, so these values can stay local to the source file.
enum PortraitOperation { kShowPortrait, kHidePortrait, kGrayPortrait };
}

void EffectManager::portraitEffect(const char* effect, int what) {
    // Both a court scene and an adventure stage without a character end in the null test below;
    // the first is also logged.
    GraphicLayer* stage = adventureStageFor(effect);
    Character* portrait = stage ? stage->getCharacter() : nullptr;
    if (!portrait) return;
    switch (what) {
        case kShowPortrait:
            portrait->setVisibleSP(true);
            break;
        case kHidePortrait:
            portrait->setVisibleSP(false);
            break;
        // Handles kGrayPortrait, and any other value would gray the portrait too, so a new
        // operation needs its own case above.
        default:
            portrait->grayCharacter();
            break;
    }
}

void EffectManager::visibleCharacter() {
    eng::log("Effect : visibleCharacter");
    portraitEffect("VisibleCharacter", kShowPortrait);
}

void EffectManager::invisibleCharacter() {
    eng::log("Effect : invisibleCharacter");
    portraitEffect("InvisibleCharacter", kHidePortrait);
}

void EffectManager::grayCharacter() {
    eng::log("Effect : gray character");
    portraitEffect("GrayCharacter", kGrayPortrait);
}

// Gathers the picture files the effects use: the two plain colours and three speed-line sheets
// first, then the court and panel lists. The galaxy particle file is not among them. A new picture
// used by an effect above belongs in the first list.
std::vector<std::string> EffectManager::getPictureFiles() {
    std::vector<std::string> files = {kWhitePicture, kBlackPicture, "ruvo-btleffect149a.png",
                                      "ruvo-btleffect149b.png", "ruvo-btleffect149c.png"};
    // The braced list keeps both returned vectors alive for the whole loop, so reading them by
    // reference is valid.
    for (const std::vector<std::string>& more : {courtPictureFiles(), panelPictureFiles()})
        files.insert(files.end(), more.begin(), more.end());
    return files;
}
