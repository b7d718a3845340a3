#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "game/stage/MultiLayerScene.h"

class CourtGraphicLayer;

// The play scene of the court-like deduction mode: a black backdrop with the three-view court
// stage above it, the HUD, and the reaction table of the testimony being heard. Building it
// switches the typewriter's court mode on.
//
// Reaction table: element i belongs to testimony line i (the typewriter's line index) and is a
// dictionary of "Funny" (lines played for the joke button), "CorrectItem" (the item key that
// refutes the line), "StraightSuccess" and "StraightFailure" (lines played for the right and for
// any other item).
class CourtScene : public MultiLayerScene {
  public:
    static constexpr const char* kIssueLabelName = "lblIssue";
    static constexpr const char* kIssueFont = "FONTS/GenShinGothic-P-Medium.ttf";
    static constexpr float kIssueFontSize = 24;
    static constexpr float kIssueBoxSide = 154;
    // The issue label's left edge and the distance of its top edge below the top of the screen.
    static constexpr float kIssueLeft = 16;
    static constexpr float kIssueTop = 112;
    static constexpr float kIssueDropSeconds = 0.3f;

    static eng::RefPtr<CourtScene> create() { return eng::create<CourtScene>(); }
    // Not running yet; the caller replaces the running scene with it.
    static eng::RefPtr<CourtScene> createCourtScene(CourtGraphicLayer* courtStage,
                                                    InterfaceLayer* interfaceLayer);

    // Marks the scene as a court scene and adds the court stage at z 0, above the backdrop.
    void setCourtGraphicLayer(CourtGraphicLayer* courtStage);
    CourtGraphicLayer* getCourtGraphicLayer() const { return courtGraphicLayer; }

    // --- reactions ---
    // Replaces the reaction table with the file's root array.
    void setReactionVec(const std::string& fileName);
    const eng::ValueVector& getReactionVec() const { return reactionVec; }
    // The joke button: the HUD goes to Conversation and the line's "Funny" lines play.
    void startFunny();
    // Presenting an item: the HUD's window closes, the HUD goes to Conversation, and the line's
    // "StraightSuccess" plays when the key equals "CorrectItem" exactly, else "StraightFailure".
    // The answer says whether lines were started (the info list closes itself when not).
    bool startStraight(const std::string& itemKey);
    // Both do nothing but log when the table has no dictionary for the current line, or the
    // dictionary no lines under the key asked for.

    // --- the issue label on the HUD ---
    void presentIssue(const std::string& text);
    void removeIssue();

    // --- PlayStage: the three places of the court stage ---
    void mouthLeft() override;
    void mouthCenter() override;
    void mouthRight() override;
    void blinkLeft() override;
    void blinkCenter() override;
    void blinkRight() override;
    int getLeftCharaInt() const override;
    int getRightCharaInt() const override;
    int getCenterCharaType() const override;

  private:
    // The reaction of the current line, or null (logged) when there is none.
    const eng::ValueMap* currentReaction(const char* operation) const;

    CourtGraphicLayer* courtGraphicLayer = nullptr;
    eng::ValueVector reactionVec;
};
