/*
 * Shows Dare's portrait and runs its blinking and talking as endless frame loops on one child
 * sprite. Frame names are derived from the expression's basic frame name and looked up in the
 * sheet that createDare loads, so the sheet comes first. currentLoops builds a face's two loops on
 * first use and keeps them for the known expressions. The methods that start a loop or change the
 * face stop the sprite's actions first, so one loop at a time sets its picture.
 */
#include "game/stage/Dare.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "game/state/UtilityManager.h"

namespace {

// getSPFileName appends this ending and withEnding cuts it off again by its length alone, so a
// name passed to withEnding must end in it.
constexpr const char* kBasicEnding = "_basic.png";
// The basic face talks through six mouth shapes; the other faces open the mouth once.
constexpr int kBasicMouthFrames = 6;

// "Dare_basic.png" with "_blink_2.png" loses its last 10 characters and becomes
// "Dare_blink_2.png".
std::string withEnding(const std::string& basicName, const char* ending) {
    const size_t basicLength = std::char_traits<char>::length(kBasicEnding);
    return basicName.substr(0, basicName.size() - basicLength) + ending;
}

// One pass through the names at 0.1 s each; repeating is left to the caller. The five blink frames
// take 0.5 s.
eng::RefPtr<eng::Animate> animateFrames(const std::vector<std::string>& names) {
    eng::RefPtr<eng::Animation> animation = eng::Animation::create();
    animation->setDelayPerUnit(Dare::kFrameSeconds);
    for (const std::string& name : names) animation->addSpriteFrameWithName(name);
    return eng::Animate::create(animation);
}

}  // namespace

eng::RefPtr<Dare> Dare::createDare(int exp) {
    // Must come before the sprite is created, since the frame is found by name in the cache this
    // call fills.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kSheetFile);
    eng::RefPtr<Dare> dare = eng::create<Dare>();
    if (!dare) return nullptr;
    dare->exp = exp;
    eng::RefPtr<eng::Sprite> picture = eng::Sprite::createWithSpriteFrameName(getSPFileName(exp));
    // The member is a plain pointer; adding the picture as a child is what keeps it alive after
    // the local reference ends.
    dare->sprite = picture;
    dare->addChild(picture);
    return dare;
}

std::string Dare::getSPFileName(int exp) {
    if (exp == 0) return std::string("Dare") + kBasicEnding;
    return "Dare_" + UtilityManager::getInstance()->getExpNameNonCap(exp) + kBasicEnding;
}

// Both ends are the basic frame, so two blinks in a row show open eyes for 0.2 s between them.
std::vector<std::string> Dare::blinkFrameNames(int exp) {
    const std::string basic = getSPFileName(exp);
    return {basic, withEnding(basic, "_blink_2.png"), withEnding(basic, "_blink_3.png"),
            withEnding(basic, "_blink_2.png"), basic};
}

// The basic face gives eight names, 0.8 s per cycle, and another face three, 0.3 s.
std::vector<std::string> Dare::mouthFrameNames(int exp) {
    const std::string basic = getSPFileName(exp);
    if (exp != 0)
        return {basic, "Dare_" + UtilityManager::getInstance()->getExpNameNonCap(exp) + "_mouth_2.png",
                basic};
    std::vector<std::string> names = {basic};
    for (int i = 1; i <= kBasicMouthFrames; ++i) names.push_back("Dare_mouth_" + std::to_string(i) + ".png");
    names.push_back(basic);
    return names;
}

// A frame the sheet lacks is logged and the old picture stays.
void Dare::showFrame(const std::string& name) {
    if (!sprite) return;
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().getSpriteFrameByName(name))
        sprite->setSpriteFrame(frame);
    else
        eng::log("Dare: expected the frame %s in %s, found none", name.c_str(), kSheetFile);
}

// Expressions outside the table share unknownFace, which the next such call overwrites, so the
// reference should not be kept.
const Dare::FaceLoops& Dare::currentLoops() {
    const bool known = exp >= 0 && size_t(exp) < kFaceCount;
    FaceLoops& face = known ? loops[size_t(exp)] : unknownFace;
    if (face.built && known) return face;
    // Drops the previous loops of an unknown face. Both callers have stopped the sprite's actions
    // by then, so none of them is still running.
    face = FaceLoops();
    // Set even if the basic frame turns out to be missing, so a known face is looked up and logged
    // once.
    face.built = true;
    const std::string basic = getSPFileName(exp);
    face.basic = eng::SpriteFrameCache::shared().getSpriteFrameByName(basic);
    if (!face.basic) eng::log("Dare: expected the frame %s in %s, found none", basic.c_str(), kSheetFile);
    const std::vector<std::string> blink = blinkFrameNames(exp);
    // One round lasts 0.5 + 0.5 + 1.2 + 0.5 + 1.2 = 3.9 s. Each step is an object of its own
    // because a running action holds its own progress.
    face.blink = eng::RepeatForever::create(
        eng::Sequence::create({animateFrames(blink).get(), animateFrames(blink).get(),
                               eng::DelayTime::create(kBlinkPauseSeconds).get(), animateFrames(blink).get(),
                               eng::DelayTime::create(kBlinkPauseSeconds).get()}));
    face.mouth = eng::RepeatForever::create(animateFrames(mouthFrameNames(exp)));
    return face;
}

void Dare::startAnimBlink() {
    if (!sprite) return;
    // The loops are reused objects, so the one to be started must not still be running on the
    // sprite.
    sprite->stopAllActions();
    const FaceLoops& face = currentLoops();
    // Talking stopped somewhere in its cycle: the mouth closes at once, not at the first blink.
    if (face.basic) sprite->setSpriteFrame(face.basic.get());
    if (face.blink) sprite->runAction(face.blink.get());
}

// No reset to the basic frame is needed, as the talking cycle begins with it.
void Dare::startAnimMouth() {
    if (!sprite) return;
    sprite->stopAllActions();
    if (const FaceLoops& face = currentLoops(); face.mouth) sprite->runAction(face.mouth.get());
}

void Dare::startAnimChangeExp(int newExp) {
    // Stored even without a sprite, and before the frame is shown, so the next blink or talk loop
    // uses the new face.
    exp = newExp;
    if (!sprite) return;
    sprite->stopAllActions();
    showFrame(getSPFileName(newExp));
}

// The picture stays on the frame it had reached; startAnimBlink brings the basic one back.
void Dare::stopAnim() {
    if (sprite) sprite->stopAllActions();
}
