#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// Dare's talking portrait in the small window of the HUD. The node's position is the portrait's
// centre; its picture is a child at the origin.
//
// The frames come from the single sheet "CHARA_SHEETS/Dare_Set.plist": "Dare_basic.png" or
// "Dare_<expression>_basic.png", the blink frames "_blink_2.png" and "_blink_3.png" in place of
// "_basic.png", and the talking frames "Dare_mouth_1.png" .. "Dare_mouth_6.png" (basic face) or
// "Dare_<expression>_mouth_2.png". An expression change shows the new face at once, without
// in-between frames. Every frame shows for 0.1 s.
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
    void showFrame(const std::string& name);

    int exp = 0;
    eng::Sprite* sprite = nullptr;
};
