// The commands that drive the HUD: Dare's window, the name plate, the text mode and size, Prev,
// the interface modes and buttons, the scene changes through the intermediate scene and to the
// prologue, and the hearts.
//
// Each acts on the HUD of the running scene; without one (the title, a chapter card, the
// intermediate scene) the HUD part is skipped and the command answers as usual, so the
// screenplay never stalls on a missing HUD.

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/DataManager.h"
#include "game/state/UtilityManager.h"
#include "game/state/IntermediateParams.h"
#include "game/state/IntermediateScene.h"

namespace {

// Narration is typed slower than speech.
constexpr float kNarationTextSpeed = 0.2f;
constexpr float kSpeechTextSpeed = 0.05f;
constexpr float kReplaceSceneFadeSeconds = 1.0f;
constexpr float kHeartFadeSeconds = 0.5f;
constexpr float kPrologueFadeSeconds = 0.5f;
constexpr const char* kPrologueScreenplay = "scp_E0C0P0.plist";

InterfaceLayer* hud(const char* word) {
    InterfaceLayer* layer = InterfaceLayer::getRunningInterfaceLayer();
    if (!layer) eng::log("%s: the running scene has no HUD", word);
    return layer;
}

std::string heartName(int index) {
    return "heart_" + std::to_string(index);
}

}  // namespace

void SymbolProcessor::dare(std::string order) {
    eng::log("symbol processor : dare");
    const int exp = getExpIntFromStr(order);
    eng::log("int Exp = %d", exp);
    if (exp >= int(UtilityManager::getInstance()->getExpNameVecCap().size()))
        // Dare keeps the expression she has: a word outside the list has no frames.
        eng::log("Dare: expected an expression, found \"%s\"; nothing changed", order.c_str());
    else if (InterfaceLayer* layer = hud("Dare"))
        layer->dareStartChangeExp(exp);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::dareWin(std::string order) {
    eng::log("symbol processor : dareWin");
    if (InterfaceLayer* layer = hud("DareWin")) {
        if (order == "ON")
            layer->appearDareWin();
        else if (order == "OFF")
            layer->hideDareWin();
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::namePlate(std::string order) {
    eng::log("symbol processor : namePlate");
    if (InterfaceLayer* layer = hud("NamePlate")) {
        if (order == "OFF") {
            layer->hideNamePlate();
        } else {
            layer->appearNamePlate();
            layer->setNameString(order);
        }
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::textMode(std::string order) {
    eng::log("symbol processor : text mode");
    const bool naration = order == "Naration";
    if (InterfaceLayer* layer = hud("TextMode")) layer->changeLabelMode(naration ? 0 : 1);
    TextEngine::getInstance()->setNarationMode(naration);
    TextEngine::getInstance()->setTextSpeed(naration ? kNarationTextSpeed : kSpeechTextSpeed);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::textSize(std::string order) {
    eng::log("symbol processor : text size");
    if (InterfaceLayer* layer = hud("TextSize")) layer->changeFontSize(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::testimonyHead(std::string order) {
    eng::log("symbol processor : testimony head");
    if (InterfaceLayer* layer = hud("TestimonyHead")) {
        if (getBoolFromStr(order))
            layer->hideBtnPrev();
        else
            layer->appearBtnPrev();
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::changeInterface(std::string order) {
    eng::log("symbol processor : changeInterface");
    const int mode = getInterfaceIntFromStr(order);
    if (!InterfaceLayer::isValidMode(mode)) {
        eng::log(
            "ChangeInterface: expected ChooseAction, Conversation, Event, Testimony or ChooseActionTalkOnly, "
            "found \"%s\"; the mode is kept",
            order.c_str());
        callToDelegate(ContinueTyping);
        return;
    }
    InterfaceLayer* layer = hud("ChangeInterface");
    if (mode == ChooseAction || mode == ChooseActionTalkOnly) {
        // The screenplay ends here: the player picks an action next.
        callToDelegate(EndScreenplay);
        if (layer) layer->changeMode(mode);
        return;
    }
    if (layer) {
        layer->changeMode(mode);
        layer->enableBtnNext(false);
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::visibleInterface(std::string order) {
    eng::log("symbol processor : visibleInterface");
    if (InterfaceLayer* layer = hud("VisibleInterface")) layer->setVisible(order == "ON");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::visibleNamePlate(std::string order) {
    eng::log("symbol processor : visible name plate");
    if (InterfaceLayer* layer = hud("VisibleNamePlate")) {
        if (order == "ON")
            layer->appearNamePlate();
        else
            layer->hideNamePlate();
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareActionButtons(std::string order) {
    eng::log("symbol processor : prepare action buttons");
    std::vector<bool> flags;
    for (const std::string& field : getSplit(order, "|")) flags.push_back(field == "TRUE");
    if (InterfaceLayer* layer = hud("PrepareActionButtons")) layer->prepareActionButtonVec(flags);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::enableInterfaceBtn(std::string order) {
    if (InterfaceLayer* layer = hud("EnableInterfaceBtn")) layer->enableBtnNext(order == "ON");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::replaceScene(std::string order) {
    eng::log("symbol processor : replace scene");
    callToDelegate(EndScreenplay);
    if (InterfaceLayer* layer = hud("ReplaceScene")) layer->btnEnable(false);
    const std::vector<std::string> fields = getSplit(order, "|");
    for (size_t i = 0; i < fields.size(); ++i)
        eng::log("orderVec.at(%d) = %s", static_cast<int>(i), fields[i].c_str());
    IntermediateParams params(0, getField(fields, 1));
    eng::Director::shared().replaceScene(IntermediateScene::createIMScene(params).get(),
                                         kReplaceSceneFadeSeconds);
}

void SymbolProcessor::replaceSceneZavedaEvent(std::string order) {
    eng::log("symbol processor : replace scene zaveda event");
    callToDelegate(EndScreenplay);
    auto stage = GraphicLayer::createGraphicLayer("black.png");
    auto layer = InterfaceLayer::createInterfaceLayer(Event);
    eng::RefPtr<MultiLayerScene> scene = MultiLayerScene::createWithLayers(stage.get(), layer.get());
    if (!scene) {
        eng::log("ReplaceSceneZavedaEvent: the prologue scene could not be built");
        return;
    }
    // The prologue starts from this command's own wait, so the scene must not start the stored
    // screenplay as well when its fade ends: one start of the prologue, not two.
    scene->setStartsStoredScreenplay(false);
    runWait(
        kPrologueFadeSeconds,
        [scene] { eng::Director::shared().replaceScene(scene.get(), kPrologueFadeSeconds); },
        [] { TextEngine::getInstance()->initiateScreenplay(kPrologueScreenplay); });
}

void SymbolProcessor::prepareHeart(std::string order) {
    if (InterfaceLayer* layer = hud("PrepareHeart")) layer->setupHearts(readInt(order));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::heartCount(std::string order) {
    InterfaceLayer* layer = hud("HeartCount");
    DataManager* data = DataManager::getInstance();
    const int count = data->getHeartCount();
    eng::Node* heart = layer ? layer->getChildByName(heartName(count - 1)) : nullptr;
    if (heart) {
        // The name goes at once: hearts prepared again during the fade must not find this one.
        heart->setName("");
        heart->runAction(
            eng::Sequence::create({eng::FadeOut::create(kHeartFadeSeconds), eng::RemoveSelf::create()})
                .get());
        data->setHeartCount(count - 1);
        // What the loss means is for the screenplay's next lines; the typewriter goes on.
        if (count - 1 == 0) eng::log("Game Over");
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::visibleHeart(std::string order) {
    if (InterfaceLayer* layer = hud("VisibleHeart")) {
        const int count = DataManager::getInstance()->getHeartCount();
        for (int i = 0; i < count; ++i)
            if (eng::Node* heart = layer->getChildByName(heartName(i))) heart->setVisible(order == "ON");
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::courtChangeAnimationDare(const std::string& expressionWord) {
    if (InterfaceLayer* layer = hud("CourtChangeAnimation DARE"))
        layer->dareStartChangeExp(getExpIntFromStr(expressionWord));
}
