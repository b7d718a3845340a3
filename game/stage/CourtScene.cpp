/*
 * Builds the court play scene and turns a testimony line into the reaction lines the typewriter
 * plays. The factory stacks the backdrop, HUD, splash, court stage and logo layers, then switches
 * the typewriter to court mode. A reaction is looked up by the typewriter's current line index, so
 * setReactionVec has to run before startFunny or startStraight can play anything. Both hand a copy
 * of the chosen lines to the same TextEngine instance. The mouth, blink and character queries are
 * passed on to the court stage, which may be null.
 */
#include "game/stage/CourtScene.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "game/hud/InterfaceLayer.h"
#include "game/hud/InterfaceMode.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/SideView.h"

// Court mode is switched on last, after the null return, so a scene that could not be created
// leaves the typewriter's mode as it was.
eng::RefPtr<CourtScene> CourtScene::createCourtScene(CourtGraphicLayer* courtStage, InterfaceLayer* hud) {
    eng::RefPtr<CourtScene> scene = create();
    if (!scene) return nullptr;
    const eng::Size screen = eng::Director::shared().getWinSize();
    // The plain black layer takes the stage slot at full window size. The court stage does not go
    // into that slot but is added as a child of its own by setCourtGraphicLayer.
    scene->attachStage(eng::LayerColor::create(eng::Color4B::BLACK, screen.width, screen.height));
    scene->attachInterfaceLayer(hud);
    scene->attachSplashLayer();
    scene->setCourtGraphicLayer(courtStage);
    scene->attachLogoAnimationLayer();
    TextEngine::getInstance()->setCourtMode(true);
    return scene;
}

// The court flag is set even for a null stage, so isCourtScene() can answer true while
// getCourtGraphicLayer() is null. Code that needs the stage must test the pointer and not just the
// flag.
void CourtScene::setCourtGraphicLayer(CourtGraphicLayer* courtStage) {
    setCourtSceneFlag(true);
    courtGraphicLayer = courtStage;
    if (courtStage) addChild(courtStage, kStageZ);
}

// --- reactions ---

void CourtScene::setReactionVec(const std::string& fileName) {
    // The old table is replaced before the check, so a file without reactions leaves an empty
    // table and the reactions then play nothing until another file is loaded.
    reactionVec = eng::FileUtils::shared().getValueVectorFromFile(fileName);
    if (reactionVec.empty()) eng::log("CourtScene: expected reactions in %s, found none", fileName.c_str());
}

const eng::ValueMap* CourtScene::currentReaction(const char* operation) const {
    const int line = TextEngine::getInstance()->getLineCount();
    if (line < 0 || size_t(line) >= reactionVec.size() || !reactionVec[size_t(line)].isMap()) {
        eng::log("CourtScene %s: expected a reaction for line %d, the table has %zu; nothing played",
                 operation, line, reactionVec.size());
        return nullptr;
    }
    return &reactionVec[size_t(line)].asValueMap();
}

namespace {

// The lines under `key`; empty (logged) when the reaction has none.
ScreenplayLines reactionLines(const eng::ValueMap& reaction, const char* key) {
    // A value of another type, such as a single string, counts as missing. An empty array passes
    // this test without a log and comes back empty, which is why the callers test lines.empty()
    // themselves.
    const eng::Value* lines = reaction.find(key);
    if (!lines || lines->getType() != eng::Value::Type::Vector) {
        eng::log("CourtScene: expected the lines \"%s\" in the reaction, found none", key);
        return {};
    }
    return lines->asValueVector();
}

}  // namespace

void CourtScene::startFunny() {
    const eng::ValueMap* reaction = currentReaction("startFunny");
    if (!reaction) return;
    // A copy: the HUD's mode change below must not pull the lines away under the typewriter.
    const ScreenplayLines lines = reactionLines(*reaction, "Funny");
    // Without lines the HUD stays as it is, so the player is not left in a mode with nothing to play.
    if (lines.empty()) return;
    // The HUD is optional here: without one the lines still go to the typewriter.
    if (InterfaceLayer* hud = getInterfaceLayer()) hud->changeMode(Conversation);
    TextEngine::getInstance()->initiateScreenplayWithVector(lines);
}

bool CourtScene::startStraight(const std::string& itemKey) {
    const eng::ValueMap* reaction = currentReaction("startStraight");
    if (!reaction) return false;
    const eng::Value* correct = reaction->find("CorrectItem");
    const std::string correctItem = correct ? correct->asString() : std::string();
    eng::log("correctItem = %s", correctItem.c_str());
    // The test on correct keeps a reaction without "CorrectItem" from counting as solved when
    // itemKey is empty, because correctItem is then an empty string too.
    const ScreenplayLines lines =
        reactionLines(*reaction, correct && itemKey == correctItem ? "StraightSuccess" : "StraightFailure");
    if (lines.empty()) return false;
    // Reached with lines in hand, so a false answer means that the HUD's window and mode are
    // unchanged and the caller can react to it.
    if (InterfaceLayer* hud = getInterfaceLayer()) {
        hud->callFromModalLayer();
        hud->changeMode(Conversation);
    }
    TextEngine::getInstance()->initiateScreenplayWithVector(lines);
    return true;
}

// --- the issue label ---

void CourtScene::presentIssue(const std::string& text) {
    InterfaceLayer* hud = getInterfaceLayer();
    if (!hud) return;
    eng::RefPtr<eng::Label> label =
        eng::Label::createWithTTF(text, kIssueFont, kIssueFontSize, eng::Size(kIssueBoxSide, kIssueBoxSide));
    // Lets text without spaces wrap inside the fixed box width.
    label->setLineBreakWithoutSpace(true);
    const eng::Size screen = eng::Director::shared().getWinSize();
    const eng::Size size = label->getContentSize();
    // Positions are those of the label's centre, hence the half sizes. For a label of 154 x 154 on
    // a screen 720 high it starts at (93, 797), just above the top edge, and drops to y = 720 -
    // 112 - 77 = 531.
    label->setPosition(kIssueLeft + size.width / 2, screen.height + size.height / 2);
    // The name is the handle removeIssue uses later; no pointer to the label is kept.
    hud->addChild(label, 3, kIssueLabelName);
    // The back-out easing runs a little past the target and settles back onto it.
    label->runAction(eng::EaseBackOut::create(eng::MoveTo::create(
        kIssueDropSeconds, {kIssueLeft + size.width / 2, screen.height - kIssueTop - size.height / 2})));
}

void CourtScene::removeIssue() {
    if (InterfaceLayer* hud = getInterfaceLayer()) hud->removeChildByName(kIssueLabelName, true);
}

// --- PlayStage ---

void CourtScene::mouthLeft() {
    if (courtGraphicLayer) courtGraphicLayer->mouthLeft();
}
void CourtScene::mouthCenter() {
    if (courtGraphicLayer) courtGraphicLayer->mouthCenter();
}
void CourtScene::mouthRight() {
    if (courtGraphicLayer) courtGraphicLayer->mouthRight();
}
void CourtScene::blinkLeft() {
    if (courtGraphicLayer) courtGraphicLayer->blinkLeft();
}
void CourtScene::blinkCenter() {
    if (courtGraphicLayer) courtGraphicLayer->blinkCenter();
}
void CourtScene::blinkRight() {
    if (courtGraphicLayer) courtGraphicLayer->blinkRight();
}

// kNoCharacter stands for both cases, no court stage and nobody at that place; the right and
// centre queries work the same way.
int CourtScene::getLeftCharaInt() const {
    SideView* side = courtGraphicLayer ? courtGraphicLayer->getLeftChara() : nullptr;
    return side ? side->getCharaInt() : kNoCharacter;
}

int CourtScene::getRightCharaInt() const {
    SideView* side = courtGraphicLayer ? courtGraphicLayer->getRightChara() : nullptr;
    return side ? side->getCharaInt() : kNoCharacter;
}

int CourtScene::getCenterCharaType() const {
    Character* centre = courtGraphicLayer ? courtGraphicLayer->getCenterChara() : nullptr;
    return centre ? centre->getCharaType() : kNoCharacter;
}
