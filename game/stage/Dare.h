#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/stage/PortraitLoops.h"

// Dare's talking portrait in the small window of the HUD. The node's position is the portrait's
// centre; its picture is a child at the origin.
//
// The frames come from the single sheet "CHARA_SHEETS/Dare_Set.plist": "Dare_basic.png" or
// "Dare_<expression>_basic.png", the blink frames "_blink_2.png" and "_blink_3.png" in place of
// "_basic.png", and the talking frames "Dare_mouth_1.png" .. "Dare_mouth_6.png" (basic face) or
// "Dare_<expression>_mouth_2.png". An expression change shows the new face at once, without
// in-between frames. Every frame shows for 0.1 s. The blink loop and the talking cycle of a face are
// built the first time the face needs them and run again from their start each later time.
class Dare : public eng::Node {
public:
    static constexpr float kFrameSeconds = 0.1f;
    // The still time between the blinks of the blink loop.
    static constexpr float kBlinkPauseSeconds = 1.2f;
    static constexpr const char* kSheetFile = "CHARA_SHEETS/Dare_Set.plist";

    // Loads the sheet and shows the basic frame of that expression; no animation starts (the HUD
    // starts the blink loop once it has placed the portrait).
    static eng::RefPtr<Dare> createDare(int exp);

    // The basic frame of an expression.
    static std::string getSPFileName(int exp);
    // One blink and one talking cycle, in the order they show.
    static std::vector<std::string> blinkFrameNames(int exp);
    static std::vector<std::string> mouthFrameNames(int exp);

    // Back to the basic frame, then the blink loop: two blinks, 1.2 s still, a blink, 1.2 s still,
    // for ever.
    void startAnimBlink();
    // The talking cycle of the current expression, for ever.
    void startAnimMouth();
    // Stops what runs and shows the new expression's basic frame at once; nothing restarts.
    void startAnimChangeExp(int exp);
    void stopAnim();

    int getExp() const { return exp; }
    eng::Sprite* getSprite() const { return sprite; }

private:
    // What a face shows when it blinks or talks: its basic frame (null when the sheet lacks it)
    // and its two loops.
    using FaceLoops = PortraitLoops;
    static constexpr size_t kFaceCount = 7;  // the expressions Basic .. Disgusted

    void showFrame(const std::string& name);
    // The loops of the current expression, built on first use (kept only for known expressions).
    const FaceLoops& currentLoops();

    int exp = 0;
    eng::Sprite* sprite = nullptr;
    std::array<FaceLoops, kFaceCount> loops;
    FaceLoops unknownFace;  // an expression outside the table: built anew each time
};
