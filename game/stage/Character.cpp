/*
 * Turns a character index and an expression index into sprite frame names, and those names into
 * the actions that run on one child sprite. Setup loads the character's sheets into the shared
 * frame cache first, since the picture and the loops are then looked up there by name. Blinking,
 * talking and changing expression each clear the sprite's actions before starting their own, so
 * one animation runs at a time. The current expression selects the stored loops, and a finished
 * change hands control back to blinking.
 */
#include "game/stage/Character.h"

#include <algorithm>
#include <iterator>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/files/FileUtils.h"
#include "game/stage/StagePicture.h"
#include "game/state/UtilityManager.h"

namespace {

// A character in one expression.
struct Face {
    int chara;
    // 0 is the basic expression, whose frame names carry no expression part.
    int exp;
};

// Faces whose sheets hold no blink frames: the portrait keeps still on its basic frame.
constexpr Face kFacesWithoutBlink[] = {{8, 1}, {0, 5}};

// Faces whose expression change has two more in-between frames, "_03" and "_04", on top of the
// "_01" and "_02" every other face has.
constexpr Face kFacesWithLongChange[] = {{5, 1}};

// Characters whose basic face talks with the short cycle of the other expressions.
constexpr int kShortTalkInBasic[] = {3};

constexpr const char* kBasicEnding = "_basic.png";

// One blink: the eyes close over two frames and open again.
constexpr const char* kBlinkEndings[] = {"_basic.png", "_blink_2.png", "_blink_3.png", "_blink_2.png",
                                         "_basic.png"};
// The talking cycle of the basic face: the mouth through its five shapes.
constexpr const char* kLongTalkEndings[] = {"_basic.png",   "_mouth_1.png", "_mouth_2.png",
                                            "_mouth_3.png", "_mouth_4.png", "_mouth_5.png"};
// The talking cycle of the other expressions.
constexpr const char* kShortTalkEndings[] = {"_basic.png", "_mouth_2.png", "_mouth_3.png"};

bool isFace(const Face* begin, const Face* end, int chara, int exp) {
    return std::any_of(begin, end, [&](const Face& f) { return f.chara == chara && f.exp == exp; });
}

// Both changeFrameNames and getTimeForChange ask here, which keeps the frames shown and the time
// waited in step.
bool hasLongChange(int chara, int exp) {
    return isFace(std::begin(kFacesWithLongChange), std::end(kFacesWithLongChange), chara, exp);
}

// The basic frame name with "_basic.png" replaced by `ending`.
std::string withEnding(const std::string& basicName, const char* ending) {
    // Only the length of the ending is used, with no check of the text, so the name passed in must
    // end in "_basic.png". "A_basic.png" has 11 characters; cutting 10 leaves "A", and
    // "_mouth_2.png" makes it "A_mouth_2.png".
    const size_t basicLength = std::char_traits<char>::length(kBasicEnding);
    return basicName.substr(0, basicName.size() - basicLength) + ending;
}

template <size_t N>
std::vector<std::string> framesWithEndings(const std::string& basicName, const char* const (&endings)[N]) {
    std::vector<std::string> names;
    names.reserve(N);
    for (const char* ending : endings) names.push_back(withEnding(basicName, ending));
    return names;
}

// The running time follows from the number of names: the five blink frames take 0.5 s, the six of
// the long talking cycle 0.6 s.
eng::RefPtr<eng::Animate> animateFrames(const std::vector<std::string>& names) {
    eng::RefPtr<eng::Animation> animation = eng::Animation::create();
    animation->setDelayPerUnit(Character::kFrameSeconds);
    for (const std::string& name : names) animation->addSpriteFrameWithName(name);
    return eng::Animate::create(animation);
}

}  // namespace

eng::RefPtr<Character> Character::createChara(int chara, int exp) {
    eng::RefPtr<Character> character = eng::create<Character>();
    if (!character) return nullptr;
    character->setupCharacter(chara, exp);
    return character;
}

void Character::setupCharacter(int chara, int exp) {
    charaType = chara;
    expType = exp;
    // Uses charaType, so it comes after the assignment above, and before the sprite is created
    // from a frame of these sheets.
    prepareCache();
    eng::RefPtr<eng::Sprite> picture = eng::Sprite::createWithSpriteFrameName(getSPFileName(chara, exp));
    // A plain pointer: the child list keeps the sprite alive once the local reference is gone.
    sprite = picture;
    addChild(picture);
    startAnimBlink();
}

// --- sheets ---

int Character::getTotalNumberOfSpriteSheets(int chara) {
    // The result is the last index and not a count: 3 means the four sheets 0 to 3. The 0 returned
    // on a failure therefore still stands for one sheet.
    const std::string name = UtilityManager::getInstance()->getCharaNameEng(chara);
    const eng::ValueMap counts = eng::FileUtils::shared().getValueMapFromFile(kSheetCountFile);
    const eng::Value* count = counts.find(name);
    if (!count) {
        eng::log("%s: expected a sheet count for \"%s\", found none; one sheet assumed", kSheetCountFile,
                 name.c_str());
        return 0;
    }
    const int64_t last = count->asInt64();
    // Compared in 64 bits before the cast, so that a huge number cannot be cut down to one that
    // looks valid.
    if (last < 0 || last > kMaxSheetIndex) {
        eng::log("%s: expected a sheet index from 0 to %d for \"%s\", found %lld; 0 used", kSheetCountFile,
                 kMaxSheetIndex, name.c_str(), static_cast<long long>(last));
        return 0;
    }
    return static_cast<int>(last);
}

std::string Character::getSheetFileName(int chara, int sheet) {
    const std::string name = UtilityManager::getInstance()->getCharaNameEng(chara);
    return "CHARA_SHEETS/" + name + "/" + name + "_Set_" + std::to_string(sheet) + ".plist";
}

void Character::prepareCache(int chara) {
    const int last = getTotalNumberOfSpriteSheets(chara);
    for (int i = 0; i <= last; ++i) eng::SpriteFrameCache::shared().addSpriteFramesWithFile(getSheetFileName(chara, i));
}

void Character::removeCache(int chara) {
    const int last = getTotalNumberOfSpriteSheets(chara);
    // The file is read again here, so the same sheets go that prepareCache loaded as long as its
    // number is unchanged. A face whose loops are first built after this no longer finds these
    // frames in the cache.
    for (int i = 0; i <= last; ++i) eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(getSheetFileName(chara, i));
}

// --- frame names ---

std::string Character::getSPFileName(int chara, int exp) {
    UtilityManager* names = UtilityManager::getInstance();
    const std::string english = names->getCharaNameEng(chara);
    if (exp == 0) return english + kBasicEnding;
    return english + "_" + names->getExpNameNonCap(exp) + kBasicEnding;
}

bool Character::hasBlinkFrames(int chara, int exp) {
    return !isFace(std::begin(kFacesWithoutBlink), std::end(kFacesWithoutBlink), chara, exp);
}

std::vector<std::string> Character::blinkFrameNames(int chara, int exp) {
    if (!hasBlinkFrames(chara, exp)) return {};
    return framesWithEndings(getSPFileName(chara, exp), kBlinkEndings);
}

std::vector<std::string> Character::mouthFrameNames(int chara, int exp) {
    const bool shortInBasic = std::find(std::begin(kShortTalkInBasic), std::end(kShortTalkInBasic), chara) !=
                              std::end(kShortTalkInBasic);
    // Character 3 thus talks with three frames (0.3 s a cycle) in every expression, the others
    // with six in the basic one.
    if (exp == 0 && !shortInBasic) return framesWithEndings(getSPFileName(chara, exp), kLongTalkEndings);
    return framesWithEndings(getSPFileName(chara, exp), kShortTalkEndings);
}

std::vector<std::string> Character::changeFrameNames(int chara, int fromExp, int toExp) {
    std::vector<std::string> names;
    // Each change passes through the basic face: the old expression's in-between frames run
    // backwards to it, the new one's forwards from it. For character 5 going from 1 to 0 that
    // gives _04, _03, _02, _01, basic.
    if (fromExp != 0) {
        const std::string from = getSPFileName(chara, fromExp);
        if (hasLongChange(chara, fromExp)) {
            names.push_back(withEnding(from, "_04.png"));
            names.push_back(withEnding(from, "_03.png"));
        }
        names.push_back(withEnding(from, "_02.png"));
        names.push_back(withEnding(from, "_01.png"));
    }
    names.push_back(getSPFileName(chara, 0));
    if (toExp != 0) {
        const std::string to = getSPFileName(chara, toExp);
        names.push_back(withEnding(to, "_01.png"));
        names.push_back(withEnding(to, "_02.png"));
        if (hasLongChange(chara, toExp)) {
            names.push_back(withEnding(to, "_03.png"));
            names.push_back(withEnding(to, "_04.png"));
        }
        names.push_back(to);
    }
    return names;
}

// --- animations ---

void Character::runOnSprite(eng::Action* action) {
    // A null action is ignored, which is how a face without a blink loop simply keeps still.
    if (sprite && action) sprite->runAction(action);
}

const Character::FaceLoops& Character::currentLoops() {
    // The sign is tested before the cast, as a negative index would turn into a huge size_t.
    const bool known = expType >= 0 && size_t(expType) < kFaceCount;
    FaceLoops& face = known ? loops[size_t(expType)] : unknownFace;
    if (face.built && known) return face;
    face = FaceLoops();
    // Set even if the basic frame turns out to be missing, so for a known face the log line
    // appears once and the null frame stays until removeCharacter.
    face.built = true;
    const std::string basic = getSPFileName(charaType, expType);
    face.basic = eng::SpriteFrameCache::shared().getSpriteFrameByName(basic);
    if (!face.basic) eng::log("Character: expected the frame %s in the loaded sheets, found none", basic.c_str());
    const std::vector<std::string> blink = blinkFrameNames(charaType, expType);
    // One round lasts 4.5 s: 0.5 blink, 1.5 still, two blinks of 0.5, 1.5 still. Each blink gets
    // an Animate of its own, since an action in a sequence carries its own progress.
    if (!blink.empty())
        face.blink = eng::RepeatForever::create(eng::Sequence::create(
            {animateFrames(blink).get(), eng::DelayTime::create(kBlinkPauseSeconds).get(),
             animateFrames(blink).get(), animateFrames(blink).get(),
             eng::DelayTime::create(kBlinkPauseSeconds).get()}));
    face.mouth = eng::RepeatForever::create(animateFrames(mouthFrameNames(charaType, expType)));
    return face;
}

void Character::startAnimBlink() {
    if (!sprite) return;
    // Comes before currentLoops, because the stored loop about to be run may be the one still on
    // the sprite, and an unknown face's loops are replaced there.
    sprite->stopAllActions();
    const FaceLoops& face = currentLoops();
    // A portrait that stops talking shows its basic frame again, also when its face has no blink
    // that would bring it back.
    if (face.basic) sprite->setSpriteFrame(face.basic.get());
    runOnSprite(face.blink.get());
}

void Character::startAnimMouth() {
    if (!sprite) return;
    sprite->stopAllActions();
    runOnSprite(currentLoops().mouth.get());
}

void Character::startAnimChangeExp(int exp) {
    if (exp == expType || !sprite) return;
    sprite->stopAllActions();
    // Built while expType still holds the old expression, the start of the change.
    const std::vector<std::string> frames = changeFrameNames(charaType, expType, exp);
    // Recorded now, so that the blink loop at the end already belongs to the new expression.
    expType = exp;
    // The return to blinking is part of the sequence, so another start that interrupts the change
    // drops it too and no late blink cuts into talking. The callback holds a plain this, so the
    // sequence must not outlive the node.
    runOnSprite(eng::Sequence::create(
        {animateFrames(frames).get(), eng::CallFunc::create([this] { startAnimBlink(); }).get()}));
}

void Character::stopAnimation() {
    // The picture stays on whichever frame it had reached; startAnimBlink brings the basic one
    // back.
    if (sprite) sprite->stopAllActions();
}

float Character::getTimeForChange(int chara, int exp) const {
    // Ask before calling startAnimChangeExp: that records the new expression at once, and the
    // answer would then be 0.
    if (chara != charaType || exp == expType) return 0;
    // From 1 to 2 with short changes gives 2 + 2 + 2 = 6 frames, 0.6 s, exactly what is shown. A
    // change to basic shows three frames but counts four, so the wait ends 0.1 s after the last
    // one.
    int frames = 2;
    if (expType != 0) frames += hasLongChange(charaType, expType) ? 4 : 2;
    if (exp != 0) frames += hasLongChange(chara, exp) ? 4 : 2;
    return kFrameSeconds * float(frames);
}

void Character::removeCharacter() {
    if (!sprite) return;
    sprite->removeFromParent();
    // Removal may free the sprite; the null makes later animation calls do nothing.
    sprite = nullptr;
    // Loops are stored by expression alone, so they must be emptied before the node could be set
    // up for another character.
    loops = {};
    unknownFace = FaceLoops();
}

// --- look ---

void Character::setVisibleSP(bool visible) {
    if (sprite) sprite->setVisible(visible);
}

void Character::grayCharacter() { StagePicture::applyGrayShader(sprite); }
