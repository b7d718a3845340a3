// The commands that leave play for a progression screen: a chapter card, the letter of challenge,
// the staff roll. Each answers EndScreenplay; the screen builds the next play scene itself and
// that scene starts the next screenplay.

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screens/EndingSceneLayer.h"
#include "game/screens/LetterForChallengeLayer.h"
#include "game/screens/MilestoneLayer.h"
#include "game/screens/MilestoneParams.h"

namespace {

// These fades are handed to Director::replaceScene along with the new scene.
constexpr float kMilestoneFadeSeconds = 1.0f;
constexpr float kLetterFadeSeconds = 1.0f;
constexpr float kEndingFadeSeconds = 3.0f;

// One row of a word table. The pointer refers to a string literal, so the row owns nothing.
struct WordValue {
    const char* word;
    int value;
};

// The first row of each table is also the fallback of valueOfWord, so the row order matters: an
// unknown card kind becomes START and an unknown scene type MULTI.
constexpr WordValue kMilestoneKinds[] = {{"START", START}, {"END", END}};
constexpr WordValue kMilestoneSceneTypes[] = {{"MULTI", MULTI}, {"EVENT", EVENT}, {"COURT", COURT}};

// The value of a word of the table; the first row's value, logged, for any other word.
template <size_t N>
int valueOfWord(const WordValue (&table)[N], const std::string& word, const char* field) {
    // The comparison is by content and case-sensitive: "court" does not match "COURT" and falls
    // through to the first row.
    for (const WordValue& row : table)
        if (word == row.word) return row.value;
    eng::log("Milestone: expected one of the words of the %s, found \"%s\"; %s taken", field, word.c_str(),
             table[0].word);
    return table[0].value;
}

}  // namespace

void SymbolProcessor::milestone(std::string order) {
    eng::log("symbol processor : milestone");
    if (InterfaceLayer* layer = InterfaceLayer::getRunningInterfaceLayer()) layer->btnEnable(false);
    // The answer resets the typewriter, which files the shown text in the backlog and clears its
    // lines and label. The order is this function's own copy, so it can still be split afterwards.
    callToDelegate(EndScreenplay);
    const std::vector<std::string> fields = getSplit(order, "|");
    milestoneParams params;
    params.episode = readInt(getField(fields, 0));
    // The messages count fields from 1 while getField counts from 0, so "field 2" is index 1.
    params.kind = valueOfWord(kMilestoneKinds, getField(fields, 1), "card kind (field 2)");
    params.sceneType = valueOfWord(kMilestoneSceneTypes, getField(fields, 2), "scene type (field 3)");
    params.scpFileName = getField(fields, 3);
    params.title = getField(fields, 4);
    params.subtitle = getField(fields, 5);
    eng::RefPtr<eng::Scene> card = MilestoneLayer::createMilestoneLayer(params);
    // The screenplay has already ended here, so a failed card leaves the player in the running
    // scene.
    if (!card) {
        eng::log("Milestone: the chapter card could not be built");
        return;
    }
    eng::Director::shared().replaceScene(card.get(), kMilestoneFadeSeconds);
}

void SymbolProcessor::letterForChallenge(std::string order) {
    eng::log("letter for challenge");
    eng::RefPtr<LetterForChallengeLayer> letter = LetterForChallengeLayer::createLetterForChallengeLayer();
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    if (letter && scene) {
        const eng::Size win = eng::Director::shared().getWinSize();
        // The letter is placed at the middle of the window: 960 by 640 gives 480, 320.
        letter->setPosition(win.width / 2, win.height / 2);
        scene->addChild(letter.get());
        eng::Director::shared().replaceScene(scene.get(), kLetterFadeSeconds);
    } else {
        eng::log("LetterForChallenge: the letter could not be built");
    }
    // The answer stands after both branches, so the screenplay ends whether or not the letter was
    // built.
    callToDelegate(EndScreenplay);
}

void SymbolProcessor::ending(std::string order) {
    callToDelegate(EndScreenplay);
    // The smart pointer keeps the new scene alive until the director has been given it below.
    eng::RefPtr<eng::Scene> roll = EndingSceneLayer::createEndingScene();
    if (!roll) {
        eng::log("Ending: the staff roll could not be built");
        return;
    }
    eng::Director::shared().replaceScene(roll.get(), kEndingFadeSeconds);
}
