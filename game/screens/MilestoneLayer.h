#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/screens/MilestoneParams.h"

namespace eng {
class Label;
class Menu;
class Node;
}  // namespace eng

// A chapter card: a full-screen layer, alone in a plain scene, between two play scenes.
//
// The title card (START) fades a line, the chapter's title and its subtitle in and out over 6.5 s
// to the card's music, then builds the chapter's adventure scene and replaces itself by it. The
// end card (END) shows the title and subtitle with a next button that works after 3.0 s; the tap
// cross-fades (1.0 s) into the play scene the record's sceneType names.
//
// Either card stores the next screenplay in GameManager before it leaves, and the new play scene
// starts it when its entry has finished: the screenplay starts once, in the new scene.
//
// Creating a card purges the engine's cached data and empties the texture cache; pictures still
// shown by the outgoing scene keep their own references.
class MilestoneLayer : public eng::Layer {
  public:
    // A new plain scene holding a new card built from the record; the caller chooses the
    // transition.
    static eng::RefPtr<eng::Scene> createMilestoneLayer(milestoneParams params);
    static eng::RefPtr<MilestoneLayer> create();

    ~MilestoneLayer() override;
    bool init() override;

    void setupEpisodeStart(milestoneParams params);
    void setupEpisodeEnd(milestoneParams params);

    // The play scene that follows an end card, built but not running: COURT a court scene on a
    // bare court stage, MULTI an adventure scene in Conversation mode, any other value an
    // adventure scene in Event mode. Both adventure scenes stand on "black.png".
    static eng::RefPtr<eng::Scene> createNextScene(int sceneType);

    // The screenplay whose title card keeps the music already playing.
    static constexpr const char* kNoMusicScreenplay = "scp_E13C0P0.plist";
    // The screenplay a title card of kind 0 leads into.
    static constexpr const char* kPrologueScreenplay = "scp_E0C0P0.plist";
    static constexpr const char* kMusic = "BGM_Milestone.mp3";
    static constexpr const char* kSound = "SE_Milestone.mp3";

    // The title card's timeline, in seconds from the card's entry.
    static constexpr float kTitleFadeIn = 1.0f;      // each of line, title, subtitle
    static constexpr float kTitleFadeOutAt = 5.5f;   // all three start fading out
    static constexpr float kTitleNextStepAt = 6.5f;  // the chapter's play scene comes
    // The end card: seconds after its creation until the next button works.
    static constexpr float kEndButtonDelay = 3.0f;
    static constexpr float kEndCrossFade = 1.0f;
    // The opacity the texts and the arrow hold at.
    static constexpr uint8_t kHoldOpacity = 196;

  private:
    // The title card's step at 6.5 s.
    static void startChapter(const milestoneParams& params);
    // The end card's next button.
    static void leaveEndCard(const milestoneParams& params, eng::Menu* menu);
};
