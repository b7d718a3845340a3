/*
 * Shows one character from the side and animates its blinking, talking and pose changes by
 * swapping sprite frames. createSideView loads the character's sheets before making the sprite,
 * and the destructor unloads them. The recorded pose selects the loops, which currentLoops builds
 * on first use and keeps for later runs. startBlink, startMouth and startChangeExp share the one
 * sprite and clear its actions before running their own, and a finished pose change leads into
 * blinking. Once removeSideView has dropped the sprite, these calls do nothing.
 */
#include "game/stage/SideView.h"

#include <algorithm>
#include <iterator>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Repeat.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/files/FileUtils.h"
#include "game/state/UtilityManager.h"

namespace {

// A character in one pose.
struct Pose {
    int chara;
    int pose;
};

// The highest side-sheet number of each character; the others have sheets 0 .. kOtherSheetNumber.
struct SheetRow {
    int chara;
    int highestSheet;
};
constexpr SheetRow kSheetNumbers[] = {
    {0, 3}, {1, 3}, {2, 3}, {4, 3}, {5, 3}, {3, 5}, {6, 7}, {8, 7}, {7, 6}, {9, 6}, {10, 4}, {11, 2},
};
constexpr int kOtherSheetNumber = 5;

// Poses whose sheets hold no blink frames.
constexpr Pose kPosesWithoutBlink[] = {{2, 1}, {0, 2}, {9, 3}, {3, 1}, {5, 1}, {5, 3}};
// Poses whose sheets hold no mouth frames.
constexpr Pose kPosesWithoutTalking[] = {{5, 1}, {5, 3}, {3, 1}};
// Poses whose talking opens the mouth up to the third frame.
constexpr Pose kPosesWithThirdMouthFrame[] = {{8, 4}, {2, 3}, {0, 3}, {4, 3}, {7, 2}, {7, 3}, {5, 4}, {6, 3}};
// Pose changes whose numbered frames run twice.
constexpr Pose kChangesShownTwice[] = {{8, 1}};

// Both numbers must match. The array length is deduced, so a table can grow without a change here.
template <size_t N>
bool isIn(const Pose (&set)[N], int chara, int pose) {
    return std::any_of(std::begin(set), std::end(set),
                       [&](const Pose& p) { return p.chara == chara && p.pose == pose; });
}

// "<EN>_side_<pose>" (English name, lower-case pose name): the stem of every frame of a pose.
std::string frameStem(int chara, int pose) {
    UtilityManager* names = UtilityManager::getInstance();
    return names->getCharaNameEng(chara) + "_side_" + names->getSideExpNameNonCap(pose);
}

// Makes a new Animate on each call. An action holds its own progress, so a sequence that plays the
// same frames several times needs a separate one for each place.
eng::RefPtr<eng::Animate> animateFrames(const std::vector<std::string>& names) {
    eng::RefPtr<eng::Animation> animation = eng::Animation::create();
    animation->setDelayPerUnit(SideView::kFrameSeconds);
    for (const std::string& name : names) animation->addSpriteFrameWithName(name);
    return eng::Animate::create(animation);
}

}  // namespace

eng::RefPtr<SideView> SideView::createSideView(int chara, int pose, int isRight) {
    eng::RefPtr<SideView> view = eng::create<SideView>();
    if (!view) return nullptr;
    view->charaInt = chara;
    view->exp = pose;
    // Must come before the sprite is created, because the frame is looked up by name among the
    // loaded sheets.
    prepareCache(chara);
    // The sprite starts with pose 0's basic frame whichever pose was asked for; exp already holds
    // the requested one.
    eng::RefPtr<eng::Sprite> picture = eng::Sprite::createWithSpriteFrameName(getBasicFrameName(chara, 0));
    if (isRight == 0) {
        // The left end faces right: the pictures are drawn facing left.
        picture->setFlippedX(true);
        picture->setAnchorPoint(eng::Vec2(0, 0.5f));
    } else {
        // Anchored by its outer edge: here the picture extends to the left of the view's position,
        // in the other case to the right.
        picture->setAnchorPoint(eng::Vec2(1, 0.5f));
    }
    view->sprite = picture;
    view->addChild(picture);
    return view;
}

SideView::~SideView() { removeCache(charaInt); }

// --- sheets ---

int SideView::getSheetNumber(int chara) {
    for (const SheetRow& row : kSheetNumbers)
        if (row.chara == chara) return row.highestSheet;
    return kOtherSheetNumber;
}

std::string SideView::getSheetFileName(int chara, int sheet) {
    const std::string name = UtilityManager::getInstance()->getCharaNameEng(chara);
    return "SIDE_SHEETS/" + name + "/" + name + "_Side_Set_" + std::to_string(sheet) + ".plist";
}

std::string SideView::getSheetTextureFileName(int chara, int sheet) {
    const std::string name = UtilityManager::getInstance()->getCharaNameEng(chara);
    return "SIDE_SHEETS/" + name + "/" + name + "_Side_Set_" + std::to_string(sheet) + ".png";
}

void SideView::prepareCache(int chara) {
    // The number is the highest index, not a count: character 11 has 2 and so loads sheets 0, 1
    // and 2. removeCache walks the same range, so it covers each sheet loaded here.
    const int last = getSheetNumber(chara);
    for (int i = 0; i <= last; ++i) eng::SpriteFrameCache::shared().addSpriteFramesWithFile(getSheetFileName(chara, i));
}

void SideView::removeCache(int chara) {
    const int last = getSheetNumber(chara);
    for (int i = 0; i <= last; ++i)
        eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(getSheetFileName(chara, i));
}

// --- frame names ---

std::string SideView::getBasicFrameName(int chara, int pose) { return frameStem(chara, pose) + "_basic.png"; }

// The tables behind this and hasTalkingAnimation list exceptions, so an unlisted pair counts as
// having the loop. Pair (5, 1) has neither loop; (2, 1) talks but does not blink.
bool SideView::hasBlinkLoop(int chara, int pose) { return !isIn(kPosesWithoutBlink, chara, pose); }
bool SideView::hasTalkingAnimation(int chara, int pose) { return !isIn(kPosesWithoutTalking, chara, pose); }
bool SideView::needThirdMouthFrame(int chara, int pose) { return isIn(kPosesWithThirdMouthFrame, chara, pose); }
bool SideView::showsChangeTwice(int chara, int pose) { return isIn(kChangesShownTwice, chara, pose); }

std::vector<std::string> SideView::blinkFrameNames(int chara, int pose) {
    const std::string stem = frameStem(chara, pose);
    return {stem + "_basic.png", stem + "_blink1.png", stem + "_blink2.png", stem + "_blink1.png",
            stem + "_basic.png"};
}

// Opens and closes the mouth symmetrically: basic, 1, 2, 1, basic, or with the third frame basic,
// 1, 2, 3, 2, 1, basic. Both ends are the basic frame, so the repeated loop joins without a jump.
std::vector<std::string> SideView::mouthFrameNames(int chara, int pose) {
    const std::string stem = frameStem(chara, pose);
    std::vector<std::string> names = {stem + "_basic.png", stem + "_mouth1.png", stem + "_mouth2.png"};
    if (needThirdMouthFrame(chara, pose)) {
        names.push_back(stem + "_mouth3.png");
        names.push_back(stem + "_mouth2.png");
    }
    names.push_back(stem + "_mouth1.png");
    names.push_back(stem + "_basic.png");
    return names;
}

// An empty list means that there is no change to play, which happens only for Plain. Other poses
// end on their basic frame. With a last number of 3 the list is 0, 1, 2, 3, basic; for pair (8, 1)
// the numbered part comes twice, giving nine names.
std::vector<std::string> SideView::changeFrameNames(int chara, int pose) {
    if (pose == int(SideExpType::Plain)) return {};
    const std::string stem = frameStem(chara, pose);
    const int last = getSpliceNumber(chara, pose);
    std::vector<std::string> names;
    const int runs = showsChangeTwice(chara, pose) ? 2 : 1;
    // Zero is also what a failed lookup returns, so it means no numbered frames at all, not frame
    // 0 alone.
    if (last > 0)
        for (int run = 0; run < runs; ++run)
            for (int i = 0; i <= last; ++i) names.push_back(stem + std::to_string(i) + ".png");
    names.push_back(stem + "_basic.png");
    return names;
}

// Returns the number of the last numbered frame, or 0 when the table has no usable entry. The file
// is requested again on each call.
int SideView::getSpliceNumber(int chara, int pose) {
    UtilityManager* names = UtilityManager::getInstance();
    const std::string character = names->getCharaNameEng(chara);
    const std::string poseName = names->getSideExpNameCap(pose);
    const eng::ValueMap table = eng::FileUtils::shared().getValueMapFromFile(kSpliceNumberFile);
    // The pointers found here point into the local table and are valid only while it exists.
    const eng::Value* poses = table.find(character);
    const eng::Value* count = poses && poses->isMap() ? poses->asValueMap().find(poseName) : nullptr;
    if (!count || !count->isNumber() || count->asInt() < 0) {
        eng::log("SideView: expected a frame count for %s / %s in %s, found none; no numbered frames",
                 character.c_str(), poseName.c_str(), kSpliceNumberFile);
        return 0;
    }
    // Read in 64 bits so that a number too large for int is compared with the limit before it is
    // narrowed.
    const int64_t last = count->asInt64();
    // changeFrameNames builds one name for each number up to this value, so the limit also bounds
    // the length of its list.
    if (last > kMaxSpliceNumber) {
        eng::log(
            "SideView: expected a frame count from 0 to %d for %s / %s in %s, found %lld; no numbered "
            "frames",
            kMaxSpliceNumber, character.c_str(), poseName.c_str(), kSpliceNumberFile,
            static_cast<long long>(last));
        return 0;
    }
    return static_cast<int>(last);
}

float SideView::getTimeForChangeAnim(int chara, int pose) {
    if (pose == int(SideExpType::Plain)) return kPlainChangeSeconds;
    // Frames 0 to last are last + 1 pictures and the basic frame adds one: a last number of 3
    // gives five frame times.
    return float(getSpliceNumber(chara, pose) + 2) * kFrameSeconds;
}

// --- animations ---

const SideView::PoseLoops& SideView::currentLoops() {
    // The sign is tested before the cast, since a negative pose would turn into a huge index.
    const bool known = exp >= 0 && size_t(exp) < kPoseCount;
    PoseLoops& pose = known ? loops[size_t(exp)] : unknownPose;
    // Poses outside the table share one slot, which may hold another pose's loops, so it is
    // rebuilt on each call.
    if (pose.built && known) return pose;
    pose = PoseLoops();
    // Set even if the basic frame turns out to be missing, so a known pose is looked up and logged
    // once rather than at every start.
    pose.built = true;
    const std::string basic = getBasicFrameName(charaInt, exp);
    pose.basic = eng::SpriteFrameCache::shared().getSpriteFrameByName(basic);
    if (!pose.basic)
        eng::log("SideView: expected the frame %s in the loaded side sheets, found none", basic.c_str());
    if (hasBlinkLoop(charaInt, exp)) {
        const std::vector<std::string> blink = blinkFrameNames(charaInt, exp);
        // One round is a blink, a pause, two blinks in a row and a second pause.
        pose.blink = eng::RepeatForever::create(eng::Sequence::create(
            {animateFrames(blink).get(), eng::DelayTime::create(kBlinkPauseSeconds).get(),
             animateFrames(blink).get(), animateFrames(blink).get(),
             eng::DelayTime::create(kBlinkPauseSeconds).get()}));
    }
    if (hasTalkingAnimation(charaInt, exp))
        pose.mouth = eng::RepeatForever::create(animateFrames(mouthFrameNames(charaInt, exp)));
    return pose;
}

void SideView::showBasicFrame(const PoseLoops& pose) {
    // Without a basic frame the sprite keeps the picture it has.
    if (sprite && pose.basic) sprite->setSpriteFrame(pose.basic.get());
}

void SideView::runOnSprite(eng::Action* action) {
    if (sprite && action) sprite->runAction(action);
}

void SideView::startBlink() {
    if (!sprite) return;
    const PoseLoops& pose = currentLoops();
    if (!pose.blink) {
        if (mouthRunning) {
            sprite->stopAllActions();
            // Talking stopped somewhere in its cycle: close the mouth rather than freeze it open.
            showBasicFrame(pose);
        }
        return;
    }
    // Loops left running side by side would both set the sprite's frame, so the old one has to go
    // first.
    sprite->stopAllActions();
    showBasicFrame(pose);
    runOnSprite(pose.blink.get());
    mouthRunning = false;
}

void SideView::startMouth() {
    if (!sprite) return;
    const PoseLoops& pose = currentLoops();
    if (!pose.mouth) {
        if (!mouthRunning) sprite->stopAllActions();
        return;
    }
    sprite->stopAllActions();
    runOnSprite(pose.mouth.get());
    // Tells startBlink that a mouth may be open, which it needs for a pose without a blink loop.
    mouthRunning = true;
}

void SideView::startChangeExp(int pose) {
    if (!sprite) return;
    sprite->stopAllActions();
    const std::vector<std::string> frames = changeFrameNames(charaInt, pose);
    // Recorded now: the command resumes typing after its wait, and the talking it starts then must
    // already use the new pose's frames, also when the change outlasts the wait.
    exp = pose;
    // Plain has no change frames, so its basic frame and blinking start at once.
    if (frames.empty()) {
        startBlink();
        return;
    }
    // The callback belongs to the sequence: if startMouth clears the sprite's actions to talk
    // before the last frame, the rest of the change and the return to blinking are dropped
    // together.
    runOnSprite(eng::Sequence::create(
        {animateFrames(frames).get(), eng::CallFunc::create([this] { startBlink(); }).get()}));
}

void SideView::stopAnim() {
    // The sprite stays on the frame it shows. The built loops are kept, so a later start can run
    // them again.
    if (sprite) sprite->stopAllActions();
}

void SideView::removeSideView() {
    if (!sprite) return;
    sprite->removeFromParent();
    sprite = nullptr;
    // Releases the frames and actions held for the poses.
    loops = {};
    unknownPose = PoseLoops();
}

// --- look ---

void SideView::doubleSize(bool on) {
    // Sets an absolute scale, so repeated calls with the same value do not add up.
    if (sprite) sprite->setScale(on ? kDoubleScale : 1.0f);
}

// Only builds the shake; the caller runs it. The steps take the node to offsets 1, -1, 1, -1, 1
// and 0 over 6 x 0.05 = 0.3 s. The moves are relative and sum to zero, so a full run ends where it
// began, while one cut short can leave the node off by 1.
eng::RefPtr<eng::Sequence> SideView::getShakeSequence() const {
    constexpr float kStepSeconds = 0.05f;
    constexpr float kSteps[] = {1, -2, 2, -2, 2, -1};
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> moves;
    for (float dx : kSteps) moves.push_back(eng::MoveBy::create(kStepSeconds, eng::Vec2(dx, 0)));
    return eng::Sequence::create(moves);
}
