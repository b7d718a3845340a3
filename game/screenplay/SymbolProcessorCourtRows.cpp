// The court rows, words 38-52: the typewriter's court mode, speaker and automatic next line, the
// court stage (its view, backgrounds, places and their side views and portrait), the reactions,
// Prev at the head of a testimony and the progress bar.
//
// The stage rows act on the running court scene. In any other scene they log, change nothing and
// answer as they would have after doing their work, waits included, so that a court line played in
// the wrong scene never stalls the screenplay.

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorRowSupport.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/Character.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/MultiLayerScene.h"
#include "game/stage/SideView.h"

using namespace symbol_rows;

namespace {

// "CourtPosition": the slide is answered 0.5 s after the move-line flash starts, the jump 0.1 s
// after it.
constexpr float kNormalMoveWait = 0.5f;
constexpr float kInstantMoveWait = 0.1f;
constexpr const char* kMoveLinePicture = "Court_light/Effect_Move_Line.png";
// Above the stage and the splashes, below the HUD.
constexpr int kMoveLineZ = 2;
constexpr float kMoveLineFadeSeconds = 0.2f;

// "CourtChangeAnimation" waits the change's own length plus this; Dare's change is given 0.1 s.
constexpr float kChangeExtraWait = 0.1f;
constexpr float kDareChangeSeconds = 0.1f;

struct CourtSpeakerRow {
    const char* word;
    int kind;
};
// Any other word is no speaker.
constexpr CourtSpeakerRow kCourtSpeakers[] = {
    {"LEFT", COURT_SPEAKER_LEFT},
    {"CENTER", COURT_SPEAKER_CENTER},
    {"RIGHT", COURT_SPEAKER_RIGHT},
    {"DARE", COURT_SPEAKER_DARE},
};

// Flashes the move lines over the stage while it slides: 0.2 s in, 0.2 s out, then gone.
void showMoveLines(CourtScene* scene) {
    eng::RefPtr<eng::Sprite> lines = eng::Sprite::create(kMoveLinePicture);
    lines->setPosition(CourtGraphicLayer::kScreenWidth / 2, CourtGraphicLayer::kScreenHeight / 2);
    lines->setOpacity(0);
    scene->addChild(lines, kMoveLineZ);
    lines->runAction(eng::Sequence::create({eng::FadeIn::create(kMoveLineFadeSeconds).get(),
                                            eng::FadeOut::create(kMoveLineFadeSeconds).get(),
                                            eng::RemoveSelf::create(true).get()}));
}

}  // namespace

void SymbolProcessor::setCourtMode(std::string order) {
    eng::log("symbol processor : set court mode");
    // Only this spelling switches it on; the screenplay writes it so throughout.
    TextEngine::getInstance()->setCourtMode(order == "True");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareCourtBG(std::string order) {
    if (CourtGraphicLayer* stage = runningCourtStage("PrepareCourtBG"))
        stage->prepareBG(getCourtTypeFromStr(order));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::courtPosition(std::string order) {
    eng::log("symbol processor : court position");
    // The fields as views and short copies: a position change allocates nothing.
    const int position = getCourtPositionFromStr(std::string(getFieldView(order, "|", 0)));
    const std::string mode(getFieldView(order, "|", 1));
    CourtScene* scene = runningCourtScene("CourtPosition");
    CourtGraphicLayer* stage = scene ? scene->getCourtGraphicLayer() : nullptr;
    if (mode == "Normal") {
        if (stage) stage->switchView(position);
        // The first step of the wait runs before runWait returns, while the scene is still there.
        runWait(
            kNormalMoveWait,
            [scene] {
                if (scene) showMoveLines(scene);
            },
            [this] { callToDelegate(ContinueTyping); });
        return;
    }
    if (mode != "Instant")
        eng::log("CourtPosition: expected Normal or Instant, found \"%s\"; the view jumps", mode.c_str());
    if (stage) stage->switchViewInstant(position);
    continueAfter(kInstantMoveWait);
}

void SymbolProcessor::courtChangeAnimation(std::string order) {
    eng::log("symbol processor : court change animation");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string place = getField(fields, 0);
    const std::string expression = getField(fields, 1);
    float seconds = 0;
    if (place == "DARE") {
        // A word outside the list has no frames: Dare keeps her face, as with "Dare".
        if (isKnownExpression(getExpIntFromStr(expression))) {
            courtChangeAnimationDare(expression);
            seconds = kDareChangeSeconds;
        } else {
            eng::log("CourtChangeAnimation: expected an expression for DARE, found \"%s\"; nothing changed",
                     expression.c_str());
        }
    } else if (place == "LEFT" || place == "RIGHT") {
        if (place == "RIGHT") eng::log("change court right");
        CourtGraphicLayer* stage = runningCourtStage("CourtChangeAnimation");
        SideView* view = stage ? (place == "LEFT" ? stage->getLeftChara() : stage->getRightChara()) : nullptr;
        const int pose = getSideExpIntFromStr(expression);
        if (stage && !view) {
            eng::log("CourtChangeAnimation: nobody stands at %s; nothing changed", place.c_str());
        } else if (view && !isKnownSidePose(pose)) {
            eng::log("CourtChangeAnimation: expected a side pose, found \"%s\"; nothing changed",
                     expression.c_str());
        } else if (view) {
            const int chara = view->getCharaInt();
            // Taken before the change starts, from the pose it goes into.
            seconds = SideView::getTimeForChangeAnim(chara, pose);
            if (place == "LEFT")
                stage->changeLeft(chara, pose);
            else
                stage->changeRight(chara, pose);
        }
    } else if (place == "CENTER") {
        CourtGraphicLayer* stage = runningCourtStage("CourtChangeAnimation");
        Character* portrait = stage ? stage->getCenterChara() : nullptr;
        const int exp = getExpIntFromStr(expression);
        if (stage && !portrait) {
            eng::log("CourtChangeAnimation: nobody stands at CENTER; nothing changed");
        } else if (portrait && !isKnownExpression(exp)) {
            eng::log("CourtChangeAnimation: expected an expression, found \"%s\"; nothing changed",
                     expression.c_str());
        } else if (portrait) {
            const int chara = portrait->getCharaType();
            seconds = portrait->getTimeForChange(chara, exp);
            stage->changeCenter(chara, exp);
        }
    } else {
        eng::log("CourtChangeAnimation: expected LEFT, RIGHT, CENTER or DARE, found \"%s\"; nothing changed",
                 place.c_str());
    }
    seconds += kChangeExtraWait;
    eng::log("dTime for change animation = %f", double(seconds));
    continueAfter(seconds);
}

void SymbolProcessor::courtChangeAnimationDare(const std::string& expressionWord) {
    if (InterfaceLayer* layer = runningHud("CourtChangeAnimation DARE"))
        layer->dareStartChangeExp(getExpIntFromStr(expressionWord));
}

void SymbolProcessor::speakerCourt(std::string order) {
    eng::log("symbol processor : speaker court");
    eng::log("symbol str = %s", order.c_str());
    int kind = COURT_SPEAKER_NONE;
    for (const CourtSpeakerRow& row : kCourtSpeakers)
        if (order == row.word) kind = row.kind;
    TextEngine::getInstance()->setSpeakerCourt(kind);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::setCourtCharacter(std::string order) {
    eng::log("symbol processor : set court character");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string place = getField(fields, 0);
    const std::string name = getField(fields, 1);
    const int index = getCharaIntFromStr(name);
    if (CourtGraphicLayer* stage = runningCourtStage("SetCourtCharacter")) {
        if (!isKnownCharacter(index)) {
            // A name the list does not hold has no sheets: the one standing there stays.
            eng::log("SetCourtCharacter: expected a character's English name, found \"%s\"; nothing changed",
                     name.c_str());
        } else if (place == "CENTER") {
            eng::RefPtr<Character> portrait = Character::createChara(index, 0);
            stage->setCenterChara(portrait.get());
        } else if (place == "LEFT") {
            eng::RefPtr<SideView> view = SideView::createSideView(index, 0, 0);
            stage->setLeftChara(view.get());
        } else {
            eng::RefPtr<SideView> view = SideView::createSideView(index, 0, 1);
            stage->setRightChara(view.get());
        }
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareSideview(std::string order) {
    eng::log("symbol processor : PrepareSideview");
    const int last = SideView::getSheetNumber(getCharaIntFromStr(order));
    std::vector<std::string> pictures;
    std::vector<std::string> sheets;
    for (int i = 0; i <= last; ++i) {
        pictures.push_back(sideSheet(order, i, ".png"));
        sheets.push_back(sideSheet(order, i, ".plist"));
    }
    loadTexturesAsync(pictures, sheets);
}

void SymbolProcessor::visibleCourtBG(std::string order) {
    eng::log("symbol processor : visible Court BG");
    if (CourtGraphicLayer* stage = runningCourtStage("VisibleCourtBG")) stage->visibleBG(order == "ON");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::visibleCourtTable(std::string order) {
    eng::log("symbol processor : visible Court Table");
    if (CourtGraphicLayer* stage = runningCourtStage("VisibleCourtTable")) stage->visibleTable(order == "ON");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::setCourtBackground(std::string order) {
    eng::log("symbol processor : set court background");
    const std::vector<std::string> fields = getSplit(order, "|");
    if (CourtGraphicLayer* stage = runningCourtStage("CourtBackground")) {
        stage->setBGLeft(getField(fields, 0));
        stage->setBGCenter(getField(fields, 1));
        stage->setBGRight(getField(fields, 2));
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::setReaction(std::string order) {
    eng::log("symbol processor : set reaction");
    if (CourtScene* scene = runningCourtScene("SetReaction")) scene->setReactionVec(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::testimonyHead(std::string order) {
    eng::log("symbol processor : testimony head");
    if (InterfaceLayer* layer = runningHud("TestimonyHead")) {
        if (getBoolFromStr(order))
            layer->hideBtnPrev();
        else
            layer->appearBtnPrev();
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::visibleCourtCharacter(std::string order) {
    eng::log("symbol processor : visible court character");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string place = getField(fields, 0);
    const bool visible = getField(fields, 1) == "ON";
    if (CourtGraphicLayer* stage = runningCourtStage("VisibleCourtCharacter")) {
        eng::Node* node = nullptr;
        if (place == "LEFT")
            node = stage->getLeftChara();
        else if (place == "CENTER")
            node = stage->getCenterChara();
        else
            node = stage->getRightChara();
        if (node)
            node->setVisible(visible);
        else
            eng::log("VisibleCourtCharacter: nobody stands at %s; nothing changed", place.c_str());
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::nextLineAutomatic(std::string order) {
    eng::log("symbol processor : nextLineAutimatic");
    TextEngine::getInstance()->setNextLineAutomatic(order == "ON");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::progressBar(std::string order) {
    eng::log("symbol processor : progress bar");
    if (MultiLayerScene* scene = runningPlayScene("ProgressBar"))
        scene->progressBar(float(readDouble(order)));
    callToDelegate(ContinueTyping);
}
