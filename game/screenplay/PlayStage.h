#pragma once

// What the screenplay engine needs from the running play scene: the speaker's mouth and blinking
// (the adventure portrait, the three places of the court stage, Dare's window on the HUD), who
// stands where when the message sound is chosen, and the HUD's investigation layer.
//
// The play scenes implement it: MultiLayerScene derives from PlayStage and forwards each operation
// to its graphic layer or its HUD (GraphicLayer::startMouthAnimation, InterfaceLayer::dareStartMouth,
// ...); CourtScene adds the court operations, forwarding to its CourtGraphicLayer and to the side
// views and the centre portrait on it. Every operation has a harmless default, so an adventure scene
// leaves the court ones alone and a scene without a HUD leaves the HUD ones alone.
//
// The typewriter and the commands reach it only through PlaySceneAccess::getRunningPlayStage(), so
// they do nothing at all while the running scene is not a play scene.
class PlayStage {
public:
    // A place of the stage where no one stands.
    static constexpr int kNoCharacter = -1;
    // The character index of "no one": what the adventure portrait reports before it was ever set.
    static constexpr int kNobody = 12;

    virtual ~PlayStage() = default;

    // --- adventure stage: the portrait of the graphic layer ---
    virtual void startMouthAnimation() {}
    // Stops the mouth; the portrait goes back to blinking.
    virtual void startBlinkAnimation() {}
    // The portrait's character index; kNobody when no portrait was ever set.
    virtual int getCharaType() const { return kNobody; }

    // --- court stage: the left and right side views and the centre portrait ---
    virtual void mouthLeft() {}
    virtual void mouthCenter() {}
    virtual void mouthRight() {}
    virtual void blinkLeft() {}
    virtual void blinkCenter() {}
    virtual void blinkRight() {}
    // The character index of the side view at that place (SideView::getCharaInt), or kNoCharacter.
    virtual int getLeftCharaInt() const { return kNoCharacter; }
    virtual int getRightCharaInt() const { return kNoCharacter; }
    // The centre portrait's character index (Character::getCharaType), or kNoCharacter.
    virtual int getCenterCharaType() const { return kNoCharacter; }

    // --- HUD ---
    // Dare's window talks / goes back to blinking.
    virtual void dareStartMouth() {}
    virtual void dareStartBlink() {}
    // Removes the HUD's investigation layer, when it shows one.
    virtual void removeInvestigationLayer() {}
};
