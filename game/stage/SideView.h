#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/actions/Sequence.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/stage/PortraitLoops.h"

// A character seen in profile at one end of the court stage: the left one mirrored, the right one
// as drawn. The node has no size of its own; its position is the anchor point of its picture
// (middle-left for the left end, middle-right for the right end), a child at the node's origin.
//
// The pictures are frames of the character's side sheets "SIDE_SHEETS/<EN>/<EN>_Side_Set_<i>.plist"
// (i = 0 .. getSheetNumber). A pose's frames are "<EN>_side_<pose>_basic.png" and its "_blink1",
// "_blink2", "_mouth1" .. "_mouth3" siblings; a change into a pose runs through the numbered frames
// "<EN>_side_<pose><n>.png", as many as "SpliceNumberList.plist" gives for the pose.
//
// A new side view stands still; it blinks after startBlink, talks after startMouth and blinks again
// after a pose change. Every frame shows for 0.1 s. The blink loop and the talking cycle of a pose
// are built the first time the pose needs them and run again from their start each later time.
// When it is destroyed (at the end of its scene)
// it takes its character's side sheets out of the frame cache.
class SideView : public eng::Node {
public:
    static constexpr float kFrameSeconds = 0.1f;
    // The still time between the blinks of the blink loop.
    static constexpr float kBlinkPauseSeconds = 1.2f;
    // What "CourtChangeAnimation" waits for a change into Plain, which itself is instant.
    static constexpr float kPlainChangeSeconds = 0.2f;
    // The scale of doubleSize(true).
    static constexpr float kDoubleScale = 1.25f;
    // Where the number of in-between frames of every character's pose changes is kept.
    static constexpr const char* kSpliceNumberFile = "SpliceNumberList.plist";
    // The highest in-between frame number a pose change may have; a larger count in the file is
    // a fault of the data (it would ask for that many frame names) and counts as none.
    static constexpr int kMaxSpliceNumber = 99;

    // A side view of that character, its pose recorded, showing the plain basic frame whatever the
    // pose; isRight 0 is the left end (mirrored), 1 the right end. Loads the side sheets.
    static eng::RefPtr<SideView> createSideView(int chara, int pose, int isRight);
    ~SideView() override;

    // --- sheets ---
    // The highest side-sheet number of a character.
    static int getSheetNumber(int chara);
    // "SIDE_SHEETS/<EN>/<EN>_Side_Set_<i>.plist" and the picture it goes with.
    static std::string getSheetFileName(int chara, int sheet);
    static std::string getSheetTextureFileName(int chara, int sheet);
    static void prepareCache(int chara);
    static void removeCache(int chara);

    // --- frame names and the exception sets ---
    static std::string getBasicFrameName(int chara, int pose);
    // One blink, one talking cycle and the change into a pose, in the order they show.
    static std::vector<std::string> blinkFrameNames(int chara, int pose);
    static std::vector<std::string> mouthFrameNames(int chara, int pose);
    // Empty for Plain (the change is instant).
    static std::vector<std::string> changeFrameNames(int chara, int pose);
    static bool hasBlinkLoop(int chara, int pose);
    static bool hasTalkingAnimation(int chara, int pose);
    static bool needThirdMouthFrame(int chara, int pose);
    static bool showsChangeTwice(int chara, int pose);
    // The highest numbered in-between frame of the change into a pose ("SpliceNumberList.plist",
    // read whole at every call); 0, logged, when the file does not hold the character and pose or
    // holds a count outside 0..kMaxSpliceNumber.
    static int getSpliceNumber(int chara, int pose);
    // How long "CourtChangeAnimation" waits for the change into a pose: 0.2 s for Plain, else one
    // frame for each numbered frame and for the basic frame, plus one.
    static float getTimeForChangeAnim(int chara, int pose);

    // --- animations ---
    // The blink loop: a blink, 1.2 s still, two blinks, 1.2 s still, for ever. A pose without a
    // blink loop only stops the talking and shows its basic frame.
    void startBlink();
    // The talking cycle, for ever; a pose without one keeps still.
    void startMouth();
    // The change into a pose, then the blink loop. The pose is recorded at once, so that talking
    // and blinking started after the caller's wait use the new pose's frames.
    void startChangeExp(int pose);
    void stopAnim();
    // Removes the picture and its animations; the node stays, empty (the court stage keeps a
    // replaced side view until the scene ends).
    void removeSideView();

    // --- look ---
    void doubleSize(bool on);
    // A 0.3 s shake, not run: six moves of 0.05 s by +1, -2, +2, -2, +2, -1 pixels along x.
    eng::RefPtr<eng::Sequence> getShakeSequence() const;

    int getCharaInt() const { return charaInt; }
    int getExp() const { return exp; }
    eng::Sprite* getSprite() const { return sprite; }
    bool isMouthRunning() const { return mouthRunning; }

private:
    // What a pose shows when it blinks or talks: its basic frame (null when the sheets lack it)
    // and its loops (null where the pose has none).
    using PoseLoops = PortraitLoops;
    static constexpr size_t kPoseCount = 5;  // Plain .. Proud

    void runOnSprite(eng::Action* action);
    // The loops of the current pose, built on first use (kept only for known poses).
    const PoseLoops& currentLoops();
    void showBasicFrame(const PoseLoops& pose);

    int charaInt = 0;
    int exp = 0;
    eng::Sprite* sprite = nullptr;
    bool mouthRunning = false;
    std::array<PoseLoops, kPoseCount> loops;
    PoseLoops unknownPose;  // a pose outside the table: built anew each time
};
