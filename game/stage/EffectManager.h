#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

class CourtGraphicLayer;
class GraphicLayer;
class MultiLayerScene;

// The 63 named screen, stage and portrait effects that the screenplay's "Effect" command plays.
//
// An effect acts at once on the running play scene: it adds, animates or removes overlay nodes,
// moves the scene or the stage, swaps shader programs or plays frames on the court background,
// usually with a sound. It returns at once and never reports its end; the command alone waits
// (the wait column of effectTable).
//
// The effects are grouped in files: EffectManager.cpp (the manager, the shared operations and the
// screen effects), EffectManagerCourt.cpp (the court attack and judgement animations),
// EffectManagerPanels.cpp (black panels, smoke and blood).
//
// An effect that finds nothing to act on does nothing: no play scene, no target node, no court
// stage, no splash. Court effects outside a court scene and portrait or background effects inside
// one log a line and change nothing (a court effect's sound still plays).
//
// A node of the engine that is never added to a scene; created on first use, never destroyed.
class EffectManager : public eng::Node {
  public:
    using Effect = void (EffectManager::*)();
    struct EffectRow {
        const char* name;
        Effect member;
        float wait;  // seconds the command keeps before typing resumes
    };
    static constexpr size_t kEffectCount = 63;
    // Effect i: its name, its member and the command's wait after it, in the order of the names.
    static const EffectRow effectTable[kEffectCount];

    // Tag of the endless train sway on the stage slot.
    static constexpr int kTrainShakeTag = 99;
    // Node names of the overlays.
    static constexpr const char* kBlackName = "black";
    static constexpr const char* kSpeedLineName = "bgSpeedline";
    static constexpr const char* kHolderName = "tempLayer";
    // Every effect animation shows a frame for 0.1 s.
    static constexpr float kFrameSeconds = 0.1f;

    static EffectManager* getInstance();
    bool init() override;

    // Runs effect `index` on the running scene and returns at once. An index outside the table is
    // logged and runs nothing.
    void callEffect(int index);
    std::map<std::string, int> getEffectNameIntMap() const { return effectNameIntMap; }
    std::vector<float> getDelayVector() const { return delayVector; }
    const std::vector<std::string>& getEffectNames() const { return effectNames; }

    // --- shared operations ---
    static bool isCourtScene();
    // The stage layer: the court scene's CourtGraphicLayer, else the scene's GraphicLayer; null
    // outside a play scene.
    static GraphicLayer* getGraphicLayer();
    // "LEFT", "CENTER" or "RIGHT" for the court view; empty outside a court scene or for another
    // view.
    static std::string getCourtPositionName();
    // In a court scene the point moved onto the current view's screen of the three-screen stage.
    static eng::Vec2 convertToCourtPosition(const eng::Vec2& point);
    static void visibleBG(bool visible);
    // A picture from a loaded sheet frame of that name, else a loaded texture, else the file.
    static eng::RefPtr<eng::Sprite> createFastSprite(const std::string& name);
    // The frames at 0.1 s each, played once, the node's own picture put back at the end.
    static eng::RefPtr<eng::Animate> getAnimateActionFromFrames(
        const std::vector<eng::RefPtr<eng::SpriteFrame>>& frames);
    // The current court background panel plays the animation at double size, then returns to its
    // own picture at scale 1; an animation still running on that panel ends first. Nothing without
    // a panel.
    static void animateForCourtBG(eng::Animate* animation);
    // Speed lines from a sheet of five 640 x 480 frames stacked downwards, covering the view, the
    // background hidden under them.
    void bgSpeedLine(const std::string& file);

    // --- the effects, in table order ---
    void whiteFlash();
    void screenShake();
    void shakeCharacter();
    void startTrainShake();
    void stopTrainShake();
    void blackBG();
    void returnBG();
    void blackBGInstant();
    void returnBGInstant();
    void returnAllBG();
    void blackFadeOut();
    void fadeInFromBlack();
    void blackOutInstant();
    void fromBlackInstant();
    void removeSpeedline();
    void bgSpeedLineBlue();
    void bgSpeedLineRed();
    void bgSpeedLineYellow();
    void attackZaveda();
    void attackDizedazu();
    void attackMirei();
    void attackShuto();
    void attackTaeko();
    void attackAgeo();
    void attackSarasa();
    void attackSakon();
    void attackZefina();
    void attackDare();
    void attackHikari();
    void judgementBG();
    void damaged();
    void hirameki();
    void consolidatedLine();
    void blackWhiteBG();
    void blackWhiteSplash();
    void invertBG();
    void galaxyParticle();
    void visibleCharacter();
    void invisibleCharacter();
    void grayCharacter();
    void prepareThreeBlacksA();
    void threeBlacksA();
    void removeBlackA1();
    void removeBlackA2();
    void removeBlackA3();
    void prepareThreeBlacksB();
    void threeBlacksB();
    void removeBlackB1();
    void removeBlackB2();
    void removeBlackB3();
    void prepareZuroBlacks();
    void blackZuroPast();
    void removeBlackZuro1();
    void removeBlackZuro2();
    void poisonBlacks();
    void removePoisonBlack1();
    void removePoisonBlack2();
    void sakonBlood();
    void twoBlacks();
    void removeBlackLeft();
    void removeBlackRight();
    void ageoSmoke();
    void removeAgeoSmoke();

    // --- frame files of the court animations ---
    // The file names of frames first..last: `low` (a 0 before the number) up to 9, `high` from 10.
    static std::vector<std::string> frameFileNames(const std::string& low, const std::string& high, int first,
                                                   int last);
    // The rectangle (0, 0, w, h) of each file as a frame; files that cannot be read are skipped.
    static std::vector<eng::RefPtr<eng::SpriteFrame>> framesFromFiles(const std::vector<std::string>& files,
                                                                      float width, float height);
    // The picture files every court animation and overlay names, for the pack's checks.
    static std::vector<std::string> getPictureFiles();

  private:
    EffectManager() = default;
    void setupEffectVec();
    void setupEffectMap();
    void setupDelayVector();

    // The court effects: the court stage, or null (logged, the effect's sound still playing)
    // outside a court scene.
    static CourtGraphicLayer* courtStageFor(const char* effect);
    // The adventure stage for the portrait and background effects: null (logged) in a court scene.
    static GraphicLayer* adventureStageFor(const char* effect);
    // Plays the frames on the current panel: scale at once, the frames, back to scale 1.
    static void playOnCourtBG(eng::Animate* animation, float scale);
    void attack(size_t row);
    void shake(eng::Node* target, float amplitude);
    void addBlackPanel(float fadeSeconds);
    void fadeBlackPanel(const std::string& name, float fadeSeconds);
    void applyStageShader(const char* effect, bool gray);
    void portraitEffect(const char* effect, int what);

    // Panel groups.
    struct PanelSpec {
        const char* file;
        const char* name;
        bool fast;  // made with createFastSprite, else straight from the file
    };
    static eng::Node* showHolderGroup(const std::vector<PanelSpec>& panels);
    // The first holder that has a child of that name, and that child; false when there is none.
    static bool findHeldPanel(const std::string& name, eng::Node*& holder, eng::Node*& panel);
    // Fades the held panel out and removes it; with `takeEmptiedHolder` the holder goes too, after
    // the fade, when no other panel is left in it.
    static eng::Node* removeHeldPanel(const std::string& name, float fadeSeconds, bool takeEmptiedHolder);
    static void removeSceneChildPanel(const std::string& name);
    static void preload(const std::vector<std::string>& files);
    static std::vector<std::string> courtPictureFiles();
    static std::vector<std::string> panelPictureFiles();

    static EffectManager* effectManager;

    std::vector<std::string> effectNames;
    std::vector<float> delayVector;
    std::map<std::string, int> effectNameIntMap;
};
