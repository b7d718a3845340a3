// The commands that drive the play scenes: background and portrait, splashes, the mention and
// obtain windows, the court's issue label, the loading overlay, the court scene change and the
// prologue's cuts.
//
// Each acts on the running play scene. A command that finds no play scene, or not the kind of
// scene it needs (the adventure stage in a court scene, the issue label outside one, the cut-scene
// layer outside the prologue), logs one line, changes nothing and answers as it would after
// doing nothing, so the screenplay never stalls.

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/stage/CourtScene.h"
#include "game/stage/EventLayerZavedaMurder.h"
#include "game/stage/EventScene.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/DataManager.h"
#include "game/state/UtilityManager.h"
#include "game/state/IntermediateParams.h"
#include "game/state/IntermediateScene.h"

namespace {

// The background's fade-in; the screenplay goes on when it ends.
constexpr float kBackgroundFadeSeconds = 1.0f;
constexpr float kReplaceSceneFadeSeconds = 1.0f;
// The scene type that replaceSceneCourt hands to the intermediate scene.
constexpr int kCourtSceneType = 1;

// Callers must test the result for null. The word is the command's name and serves only the log
// line.
MultiLayerScene* playScene(const char* word) {
    MultiLayerScene* scene = eng::Director::shared().getRunningSceneAs<MultiLayerScene>();
    if (!scene) eng::log("%s: expected a play scene, found another scene; nothing changed", word);
    return scene;
}

// The adventure stage of the running scene; null (logged) in a court scene or outside play.
GraphicLayer* adventureStage(const char* word) {
    // playScene has already logged when it returns null, so leaving at once keeps it to one line
    // per failed command. A null stage in a valid play scene is logged separately below.
    MultiLayerScene* scene = playScene(word);
    if (!scene) return nullptr;
    GraphicLayer* stage = scene->getGraphicLayer();
    if (!stage) eng::log("%s: expected the adventure stage, found a court scene; nothing changed", word);
    return stage;
}

// Stricter than playScene: an adventure scene gives null here as well.
CourtScene* courtScene(const char* word) {
    CourtScene* scene = eng::Director::shared().getRunningSceneAs<CourtScene>();
    if (!scene) eng::log("%s: expected a court scene, found another scene; nothing changed", word);
    return scene;
}

}  // namespace

void SymbolProcessor::background(std::string order) {
    eng::log("symbol processor : background");
    GraphicLayer* stage = adventureStage("Background");
    if (!stage) {
        callToDelegate(ContinueTyping);
        return;
    }
    // The new picture is set before the action starts, so it is already in place when the fade
    // begins.
    stage->setBackground(order);
    // The answer is the last step of the sequence, so typing stays paused for the length of the
    // fade. Nothing may answer after this statement as well: an extra answer at a line's end would
    // run the line end again and could file the line in the backlog twice.
    stage->runAction(eng::Sequence::create({eng::FadeIn::create(kBackgroundFadeSeconds).get(),
                                            eng::CallFunc::create([] {
                                                SymbolProcessor::getInstance()->callToDelegate(
                                                    ContinueTyping);
                                            }).get()}));
}

void SymbolProcessor::character(std::string order) {
    eng::log("symbol processor : character");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string name = getField(fields, 0);
    const std::string expression = getField(fields, 1);
    eng::log("character setup : %s : %s", name.c_str(), expression.c_str());
    GraphicLayer* stage = adventureStage("Character");
    if (!stage) {
        callToDelegate(ContinueTyping);
        return;
    }
    const int chara = getCharaIntFromStr(name);
    const int exp = getExpIntFromStr(expression);
    // A word outside the lists has no sheets or frames: the portrait on stage stays as it is.
    if (chara >= int(UtilityManager::getInstance()->getCharaNameVecEng().size())) {
        eng::log("Character: expected a character's English name, found \"%s\"; nothing changed", name.c_str());
        callToDelegate(ContinueTyping);
        return;
    }
    // The expression is tested only after the name has passed, so a command with two wrong words
    // logs just the first.
    if (exp >= int(UtilityManager::getInstance()->getExpNameVecCap().size())) {
        eng::log("Character: expected an expression, found \"%s\"; nothing changed", expression.c_str());
        callToDelegate(ContinueTyping);
        return;
    }
    // The answer travels with the call as a callback, so there is none at the end of this
    // function. The early returns above answer for themselves because they never get this far.
    stage->setCharacter(chara, exp,
                        [] { SymbolProcessor::getInstance()->callToDelegate(ContinueTyping); });
}

void SymbolProcessor::visibleCharacter(std::string order) {
    eng::log("symbol processor : visible character");
    // Only "ON" passes true; any other word passes false.
    if (GraphicLayer* stage = adventureStage("VisibleCharacter")) stage->visibleCharacter(order == "ON");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::mentionWindow(std::string order) {
    eng::log("symbol processor : mentionWindow");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string picture = getField(fields, 0);
    if (MultiLayerScene* scene = playScene("MentionWindow")) {
        // REMOVE is tested first, so it can never serve as a picture's name in this command.
        if (picture == "REMOVE") {
            scene->removeMentionWindow();
        } else {
            eng::RefPtr<eng::Sprite> sprite = eng::Sprite::create(picture);
            // The side is 0 for LEFT and 1 for any other word: "a.png|LEFT" gives 0, "a.png|RIGHT"
            // gives 1.
            scene->presentMentionWindow(sprite, getField(fields, 1) == "LEFT" ? 0 : 1);
        }
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::obtainWindow(std::string order) {
    eng::log("symbol processor : obtainWindow");
    const std::vector<std::string> fields = getSplit(order, "|");
    const int type = getItemListTypeFromStr(getField(fields, 1));
    const std::string key = getField(fields, 2);
    // The scene may be null here. It is tested only where a window is shown or removed, because
    // the item itself does not depend on it.
    MultiLayerScene* scene = playScene("ObtainWindow");
    if (getField(fields, 0) == "ADD") {
        DataManager* data = DataManager::getInstance();
        // The item is obtained and saved before the scene is considered, so the player keeps it
        // even when no window can be shown.
        data->obtainItem(type, key);
        data->saveItemMaps();
        // The list is read after the item was obtained, so that the new entry can be found. It is
        // kept in a named local because entry points into it and must not outlive it.
        const eng::ValueMap list = data->getItemMapFromType(type);
        const eng::Value* entry = list.find(key);
        if (!entry || !entry->isMap())
            eng::log("ObtainWindow: expected the item \"%s\" in list %d, found none; no window shown",
                     key.c_str(), type);
        else if (scene)
            scene->presentObtainWindow(entry->asValueMap(), type);
    } else if (scene) {
        // Every first word other than ADD takes the window away and leaves the item lists as they
        // are.
        scene->removeObtainWindow();
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::issue(std::string order) {
    eng::log("symbol processor : issue");
    const std::vector<std::string> fields = getSplit(order, "|");
    if (CourtScene* scene = courtScene("Issue")) {
        // ADD shows the label with the text of the second field; any other word removes it, and
        // the second field is then ignored.
        if (getField(fields, 0) == "ADD")
            scene->presentIssue(getField(fields, 1));
        else
            scene->removeIssue();
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::splash(std::string order) {
    eng::log("symbol processor : splash");
    if (MultiLayerScene* scene = playScene("Splash")) {
        // REMOVE is a reserved word; any other order is passed on as the splash to set.
        if (order == "REMOVE")
            scene->removeSplash();
        else
            scene->setSplash(order);
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::graySplash(std::string order) {
    eng::log("symbol processor : gray splash");
    if (MultiLayerScene* scene = playScene("GraySplash")) {
        // The plain, gray and inverted commands share one removeSplash call, so a REMOVE need not
        // come from the command that set the splash.
        if (order == "REMOVE")
            scene->removeSplash();
        else
            scene->setGraySplash(order);
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::invertSplash(std::string order) {
    eng::log("symbol processor : invert splash");
    if (MultiLayerScene* scene = playScene("InvertSplash")) {
        if (order == "REMOVE")
            scene->removeSplash();
        else
            scene->setInvertSplash(order);
    }
    callToDelegate(ContinueTyping);
}

// Here the order is not a path: DataManager turns it into the path of the capture. There is no
// REMOVE word, so that text would be looked up like any other.
void SymbolProcessor::captureSplash(std::string order) {
    if (MultiLayerScene* scene = playScene("CaptureSplash"))
        scene->setCaptureSplash(DataManager::getInstance()->getCapturePath(order));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::changeSplash(std::string order) {
    eng::log("symbol processor : change splash");
    const std::vector<std::string> fields = getSplit(order, "|");
    if (MultiLayerScene* scene = playScene("ChangeSplash")) {
        // The picture is always in the second field, so a plain change needs a first field too:
        // "GRAY|b.png" takes the gray call, while "NORMAL|b.png" takes the plain one.
        if (getField(fields, 0) == "GRAY")
            scene->changeSplashGray(getField(fields, 1));
        else
            scene->changeSplash(getField(fields, 1));
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::fadeOutSplash(std::string order) {
    // No callback is passed, unlike in background, so the answer below does not depend on the end
    // of the fade.
    if (MultiLayerScene* scene = playScene("FadeOutSplash")) scene->fadeOutSplash();
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::riviziSplash(std::string order) {
    eng::log("symbol processor : orchid splash");
    // This splash is chosen by number, not by a picture's name.
    if (MultiLayerScene* scene = playScene("RiviziSplash")) scene->setRiviziSplash(readInt(order));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::splashPointer(std::string order) {
    eng::log("symbol processor : splash pointer");
    if (MultiLayerScene* scene = playScene("SplashPointer"))
        scene->pointerForSplash(getPositionFromStr(order));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::nowLoading(std::string order) {
    eng::log("symbol processor : now loading");
    if (MultiLayerScene* scene = playScene("NowLoading")) {
        // Only START opens the overlay; any other word, such as END, closes it.
        if (order == "START")
            scene->startNowLoading();
        else
            scene->endNowLoading();
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::progressBar(std::string order) {
    eng::log("symbol processor : progress bar");
    if (MultiLayerScene* scene = playScene("ProgressBar")) scene->progressBar(float(readDouble(order)));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::replaceSceneCourt(std::string order) {
    eng::log("symbol processor : replace scene court");
    // The answer must come before the buttons are switched off: the typewriter's reset switches
    // them on again through its delegate, which would undo the next line.
    callToDelegate(EndScreenplay);
    if (InterfaceLayer* layer = InterfaceLayer::getRunningInterfaceLayer()) layer->btnEnable(false);
    const std::vector<std::string> fields = getSplit(order, "|");
    IntermediateParams params(kCourtSceneType, getField(fields, 0));
    // The court is reached through the intermediate scene, which gets the scene type and the first
    // field. The temporary pointer lives until the whole statement ends, so the scene is valid
    // during the call.
    eng::Director::shared().replaceScene(IntermediateScene::createIMScene(params).get(),
                                         kReplaceSceneFadeSeconds);
}

void SymbolProcessor::nextCutZavedaMurder(std::string order) {
    eng::log("symbol processor : nextCutZavedaMurder");
    // The layer is looked up from the running scene on each call, so no pointer to it is kept
    // between commands.
    EventLayerZavedaMurder* cuts = EventScene::getEventLayer(eng::Director::shared().getRunningScene());
    if (!cuts) {
        eng::log("NextCutZavedaMurder: expected the prologue's cut-scene layer, found none; nothing played");
        callToDelegate(ContinueTyping);
        return;
    }
    // The test comes before the step, so no cut is asked for past the count. If the count were 5,
    // a current cut of 4 would still step on, while 5 ends the screenplay and the rest of the line
    // is not typed.
    if (cuts->getCurrentCut() >= EventLayerZavedaMurder::kCutCount) {
        callToDelegate(EndScreenplay);
        return;
    }
    cuts->nextCut();
    callToDelegate(ContinueTyping);
}
