// Black panels that cover the screen and are taken away one by one, the smoke over the stage and
// the blood on the splash.
//
// The panels lie above the stage and the splash pictures and below the HUD: in a full-screen
// holder layer "tempLayer" at z 2 of the play scene (group B straight in the scene at z 2). A
// remover looks for its panel in the first holder that has a child of that name, so that a group
// shown after another one in the same scene is found even while the earlier holder is still there.

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/stage/EffectManager.h"
#include "game/stage/MultiLayerScene.h"

namespace {

constexpr int kPanelZ = MultiLayerScene::kEventLayerZ;
constexpr float kPanelFadeSeconds = 0.5f;
constexpr float kTwoBlacksFadeSeconds = 1.0f;
// Marks the fade of a panel that is on its way out, to tell an emptied holder.
constexpr int kPanelLeavingTag = 0x0B1AC;

constexpr const char* kGroupA[] = {"EF_E1C0_Black_1.png", "EF_E1C0_Black_2.png", "EF_E1C0_Black_3.png"};
constexpr const char* kGroupB[] = {"Zefina123_Black1.png", "Zefina123_Black2.png", "Zefina123_Black3.png"};
constexpr const char* kZuroLeftFile = "black_zuro_left.png";
constexpr const char* kZuroRightFile = "black_zuro_right.png";
constexpr const char* kZuroLeft = "black_zuro_left";
constexpr const char* kZuroRight = "black_zuro_right";
constexpr const char* kPoisonLeftFile = "EF_E5_Black_Left.png";
constexpr const char* kPoisonRightFile = "EF_E5_Black_Right.png";
constexpr const char* kPoisonLeft = "poisonBlackLeft";
constexpr const char* kPoisonRight = "poisonBlackRight";
constexpr const char* kTwoLeftFile = "EF_E9C1_Black_Left.png";
constexpr const char* kTwoRightFile = "EF_E9C1_Black_Right.png";
constexpr const char* kTwoLeft = "bl";
constexpr const char* kTwoRight = "br";
// The smoke: two full-screen frames for ever.
constexpr const char* kSmokeFormat = "Ageo_Smoke_%d.png";
constexpr int kSmokeFrames = 2;
constexpr const char* kSmokeName = "smoke";
constexpr float kSmokeWidth = 1280, kSmokeHeight = 720;
// The blood on the splash: three frames, the last one kept.
constexpr const char* kBloodFormat = "SP_E5_Sakon_Blood_%d.png";
constexpr int kBloodFrames = 3;

MultiLayerScene* playScene() {
    return eng::Director::shared().getRunningSceneAs<MultiLayerScene>();
}

eng::Vec2 screenCentre() {
    const eng::Size screen = eng::Director::shared().getWinSize();
    return {screen.width / 2, screen.height / 2};
}

std::string numbered(const char* format, int i) {
    return EffectManager::frameFileNames(format, format, i, i).front();
}

eng::RefPtr<eng::Sprite> panelPicture(const char* file, bool fast) {
    return fast ? EffectManager::createFastSprite(file) : eng::Sprite::create(file);
}

// Fades a panel out and lets it remove itself.
void fadeAway(eng::Node* panel, float seconds) {
    eng::RefPtr<eng::Sequence> leave =
        eng::Sequence::create({eng::FadeOut::create(seconds).get(), eng::RemoveSelf::create().get()});
    leave->setTag(kPanelLeavingTag);
    panel->runAction(leave.get());
}

// After `seconds`, the node removes itself with whatever it still holds.
void removeAfter(eng::Node* node, float seconds) {
    node->runAction(
        eng::Sequence::create({eng::DelayTime::create(seconds).get(), eng::RemoveSelf::create().get()}));
}

}  // namespace

std::vector<std::string> EffectManager::panelPictureFiles() {
    std::vector<std::string> files(std::begin(kGroupA), std::end(kGroupA));
    files.insert(files.end(), std::begin(kGroupB), std::end(kGroupB));
    files.insert(files.end(), {kZuroLeftFile, kZuroRightFile, kPoisonLeftFile, kPoisonRightFile, kTwoLeftFile,
                               kTwoRightFile});
    for (int i = 0; i < kSmokeFrames; ++i) files.push_back(numbered(kSmokeFormat, i));
    for (int i = 0; i < kBloodFrames; ++i) files.push_back(numbered(kBloodFormat, i));
    return files;
}

// --- holders and panels ---

eng::Node* EffectManager::showHolderGroup(const std::vector<PanelSpec>& panels) {
    MultiLayerScene* scene = playScene();
    if (!scene) return nullptr;
    eng::RefPtr<eng::Layer> holder = eng::Layer::create();
    holder->setContentSize(eng::Director::shared().getWinSize());
    holder->setName(kHolderName);
    for (const PanelSpec& row : panels) {
        eng::RefPtr<eng::Sprite> panel = panelPicture(row.file, row.fast);
        panel->setPosition(screenCentre());
        holder->addChild(panel.get(), 0, row.name);
    }
    scene->addChild(holder.get(), kPanelZ, kHolderName);
    return holder.get();
}

bool EffectManager::findHeldPanel(const std::string& name, eng::Node*& holder, eng::Node*& panel) {
    holder = nullptr;
    panel = nullptr;
    MultiLayerScene* scene = playScene();
    if (!scene) return false;
    for (const eng::RefPtr<eng::Node>& child : scene->getChildren()) {
        if (child->getName() != kHolderName) continue;
        if (eng::Node* found = child->getChildByName(name)) {
            holder = child.get();
            panel = found;
            return true;
        }
    }
    return false;
}

eng::Node* EffectManager::removeHeldPanel(const std::string& name, float fadeSeconds,
                                          bool takeEmptiedHolder) {
    eng::Node* holder = nullptr;
    eng::Node* panel = nullptr;
    if (!findHeldPanel(name, holder, panel)) return nullptr;
    fadeAway(panel, fadeSeconds);
    if (takeEmptiedHolder) {
        bool emptied = true;
        for (const eng::RefPtr<eng::Node>& child : holder->getChildren())
            emptied = emptied && child->getActionByTag(kPanelLeavingTag) != nullptr;
        if (emptied) removeAfter(holder, fadeSeconds);
    }
    return holder;
}

void EffectManager::removeSceneChildPanel(const std::string& name) {
    MultiLayerScene* scene = playScene();
    eng::Node* panel = scene ? scene->getChildByName(name) : nullptr;
    if (panel) fadeAway(panel, kPanelFadeSeconds);
}

void EffectManager::preload(const std::vector<std::string>& files) {
    for (const std::string& file : files) eng::TextureCache::shared().addImage(file);
}

// --- group A ---

void EffectManager::prepareThreeBlacksA() {
    preload({std::begin(kGroupA), std::end(kGroupA)});
}

void EffectManager::threeBlacksA() {
    eng::log("Effect : ThreeBlacksA");
    showHolderGroup(
        {{kGroupA[0], kGroupA[0], true}, {kGroupA[1], kGroupA[1], true}, {kGroupA[2], kGroupA[2], true}});
}

void EffectManager::removeBlackA1() {
    eng::log("Effect : RemoveBlackA1");
    removeHeldPanel(kGroupA[0], kPanelFadeSeconds, false);
}

void EffectManager::removeBlackA2() {
    eng::log("Effect : RemoveBlackA2");
    removeHeldPanel(kGroupA[1], kPanelFadeSeconds, false);
}

void EffectManager::removeBlackA3() {
    eng::log("Effect : RemoveBlackA3");
    if (eng::Node* holder = removeHeldPanel(kGroupA[2], kPanelFadeSeconds, false))
        removeAfter(holder, kPanelFadeSeconds);
}

// --- group B, straight in the scene ---

void EffectManager::prepareThreeBlacksB() {
    preload({std::begin(kGroupB), std::end(kGroupB)});
}

void EffectManager::threeBlacksB() {
    eng::log("Effect : ThreeBlacksB");
    MultiLayerScene* scene = playScene();
    if (!scene) return;
    for (const char* file : kGroupB) {
        eng::RefPtr<eng::Sprite> panel = createFastSprite(file);
        panel->setPosition(screenCentre());
        scene->addChild(panel.get(), kPanelZ, file);
    }
}

void EffectManager::removeBlackB1() {
    eng::log("Effect : RemoveBlackB1");
    removeSceneChildPanel(kGroupB[0]);
}

void EffectManager::removeBlackB2() {
    eng::log("Effect : RemoveBlackB2");
    removeSceneChildPanel(kGroupB[1]);
}

void EffectManager::removeBlackB3() {
    eng::log("Effect : RemoveBlackB3");
    removeSceneChildPanel(kGroupB[2]);
}

// --- the flash-back: the second of the two removers, whichever it is, takes the emptied holder ---

void EffectManager::prepareZuroBlacks() {
    preload({kZuroLeftFile, kZuroRightFile});
}

void EffectManager::blackZuroPast() {
    showHolderGroup({{kZuroLeftFile, kZuroLeft, false}, {kZuroRightFile, kZuroRight, false}});
}

void EffectManager::removeBlackZuro1() {
    if (removeHeldPanel(kZuroLeft, kPanelFadeSeconds, true))
        eng::TextureCache::shared().removeTextureForKey(kZuroLeftFile);
}

void EffectManager::removeBlackZuro2() {
    if (removeHeldPanel(kZuroRight, kPanelFadeSeconds, true))
        eng::TextureCache::shared().removeTextureForKey(kZuroRightFile);
}

// --- poison: as the flash-back ---

void EffectManager::poisonBlacks() {
    showHolderGroup({{kPoisonLeftFile, kPoisonLeft, true}, {kPoisonRightFile, kPoisonRight, true}});
}

void EffectManager::removePoisonBlack1() {
    removeHeldPanel(kPoisonLeft, kPanelFadeSeconds, true);
}

void EffectManager::removePoisonBlack2() {
    removeHeldPanel(kPoisonRight, kPanelFadeSeconds, true);
}

// --- two blacks ---

void EffectManager::twoBlacks() {
    showHolderGroup({{kTwoLeftFile, kTwoLeft, false}, {kTwoRightFile, kTwoRight, false}});
}

void EffectManager::removeBlackLeft() {
    eng::Node* holder = nullptr;
    eng::Node* panel = nullptr;
    // The left panel stays in its holder, transparent, until the right one's remover takes both.
    if (findHeldPanel(kTwoLeft, holder, panel))
        panel->runAction(eng::FadeOut::create(kTwoBlacksFadeSeconds).get());
}

void EffectManager::removeBlackRight() {
    eng::Node* holder = nullptr;
    eng::Node* panel = nullptr;
    if (!findHeldPanel(kTwoRight, holder, panel)) return;
    panel->runAction(eng::FadeOut::create(kTwoBlacksFadeSeconds).get());
    removeAfter(holder, kTwoBlacksFadeSeconds);
}

// --- smoke ---

void EffectManager::ageoSmoke() {
    eng::Node* holder = showHolderGroup({{"Ageo_Smoke_0.png", kSmokeName, false}});
    auto* smoke = holder ? dynamic_cast<eng::Sprite*>(holder->getChildByName(kSmokeName)) : nullptr;
    if (!smoke) return;
    std::vector<std::string> files;
    for (int i = 0; i < kSmokeFrames; ++i) files.push_back(numbered(kSmokeFormat, i));
    std::vector<eng::RefPtr<eng::SpriteFrame>> frames = framesFromFiles(files, kSmokeWidth, kSmokeHeight);
    if (frames.empty()) return;
    eng::RefPtr<eng::Animation> animation = eng::Animation::createWithSpriteFrames(frames, kFrameSeconds);
    smoke->runAction(eng::RepeatForever::create(eng::Animate::create(animation.get()).get()).get());
}

void EffectManager::removeAgeoSmoke() {
    eng::Node* holder = nullptr;
    eng::Node* smoke = nullptr;
    if (!findHeldPanel(kSmokeName, holder, smoke)) return;
    smoke->stopAllActions();
    holder->removeFromParent(true);
}

// --- blood on the splash ---

void EffectManager::sakonBlood() {
    MultiLayerScene* scene = playScene();
    eng::Sprite* splash = scene ? scene->getSplash() : nullptr;
    if (!splash) return;
    eng::RefPtr<eng::Animation> blood = eng::Animation::create();
    blood->setDelayPerUnit(kFrameSeconds);
    for (int i = 0; i < kBloodFrames; ++i) {
        const std::string file = numbered(kBloodFormat, i);
        eng::RefPtr<eng::Sprite> picture = eng::Sprite::create(file);
        eng::Texture2D* texture = picture->getTexture();
        if (!texture) continue;
        eng::RefPtr<eng::SpriteFrame> frame =
            eng::SpriteFrame::createWithTexture(texture, eng::Rect(eng::Vec2(), texture->getContentSize()));
        frame->setName(file);
        blood->addSpriteFrame(frame.get());
    }
    if (blood->getFrames().empty()) return;
    // The splash keeps the last blood frame.
    blood->setRestoreOriginalFrame(false);
    splash->runAction(eng::Animate::create(blood.get()).get());
}
