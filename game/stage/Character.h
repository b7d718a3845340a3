#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/stage/PortraitLoops.h"

// A front-view character portrait: the one portrait of an adventure stage, and the centre
// character of the court stage. The node's position is the portrait's centre; its picture is a
// child at the origin.
//
// The pictures are frames of the character's sprite sheets "CHARA_SHEETS/<EN>/<EN>_Set_<i>.plist"
// (i = 0 .. the number that "NumberOfSpriteSheets.plist" holds for the character). Every frame name
// is the basic frame of an expression, "<EN>_basic.png" or "<EN>_<expression>_basic.png", with its
// ending "_basic.png" replaced: "_blink_2.png", "_blink_3.png" (blink), "_mouth_1.png" ..
// "_mouth_5.png" (talking), "_01.png" .. "_04.png" (the in-between frames of an expression change).
//
// The portrait is always blinking, talking or changing expression (a change ends in blinking);
// each start stops whatever ran before. Every frame shows for 0.1 s. The blink loop and the talking
// cycle of a face are built the first time the face needs them and run again from their start
// each later time, so that the lines of a conversation cost no building.
class Character : public eng::Node {
public:
    static constexpr float kFrameSeconds = 0.1f;
    // The still time between the blinks of the blink loop.
    static constexpr float kBlinkPauseSeconds = 1.5f;
    // Where the sheet counts of the characters are kept.
    static constexpr const char* kSheetCountFile = "NumberOfSpriteSheets.plist";

    // Builds the portrait in that expression: loads the character's sheets, shows the basic frame
    // and starts blinking.
    static eng::RefPtr<Character> createChara(int chara, int exp);
    void setupCharacter(int chara, int exp);

    // --- sheets ---
    // The highest sheet number a character may have; a larger one in the file is a fault of the
    // data (it would load that many sheets) and counts as 0.
    static constexpr int kMaxSheetIndex = 99;
    // The highest sheet number of the character, read anew from "NumberOfSpriteSheets.plist";
    // 0 (with a log line) when the file has no number for it or one outside 0..kMaxSheetIndex.
    // The one lookup of that file: the screenplay's commands use it too.
    static int getTotalNumberOfSpriteSheets(int chara);
    // "CHARA_SHEETS/<EN>/<EN>_Set_<i>.plist".
    static std::string getSheetFileName(int chara, int sheet);
    void prepareCache() { prepareCache(charaType); }
    static void prepareCache(int chara);
    void removeCache() { removeCache(charaType); }
    static void removeCache(int chara);

    // --- frame names ---
    // The basic frame of an expression.
    static std::string getSPFileName(int chara, int exp);
    // The frames of one blink, of one talking cycle, and of the change between two expressions,
    // in the order they show. A face without blink frames has no blink.
    static std::vector<std::string> blinkFrameNames(int chara, int exp);
    static std::vector<std::string> mouthFrameNames(int chara, int exp);
    static std::vector<std::string> changeFrameNames(int chara, int fromExp, int toExp);
    static bool hasBlinkFrames(int chara, int exp);

    // --- animations ---
    // Back to the basic frame of the current expression, then the blink loop: a blink, 1.5 s
    // still, two blinks, 1.5 s still, for ever (a face without blink frames stays on its basic
    // frame).
    void startAnimBlink();
    // The talking cycle of the current expression, for ever.
    void startAnimMouth();
    // The in-between frames into another expression, then the blink loop of the new one. The new
    // expression is recorded at once. Nothing when it is the current one.
    void startAnimChangeExp(int exp);
    void stopAnimation();
    // How long a caller waits for the change into `exp`: 0 for another character or the current
    // expression; else 0.2 s, plus 0.2 s for each end that is not Basic (0.4 s for an end that is
    // Character 5's happy face).
    float getTimeForChange(int chara, int exp) const;

    // Removes the picture and its animations; the node stays, empty.
    void removeCharacter();

    // --- look ---
    void setVisibleSP(bool visible);
    void grayCharacter();

    int getCharaType() const { return charaType; }
    int getExpType() const { return expType; }
    eng::Sprite* getSprite() const { return sprite; }

private:
    // What a face shows when it blinks or talks: its basic frame (null when the sheets lack it),
    // its blink loop (null for a face without blink frames) and its talking cycle.
    using FaceLoops = PortraitLoops;
    static constexpr size_t kFaceCount = 7;  // the expressions Basic .. Disgusted

    void runOnSprite(eng::Action* action);
    // The loops of the current expression, built on first use (kept only for known expressions).
    const FaceLoops& currentLoops();

    int charaType = 0;
    int expType = 0;
    eng::Sprite* sprite = nullptr;
    std::array<FaceLoops, kFaceCount> loops;
    FaceLoops unknownFace;  // an expression outside the table: built anew each time
};
