// The scene-change, data and map rows, words 79-107: scene changes through the intermediate scene,
// to the prologue and within it, the prologue and special-sequence pictures, the story data
// (situation, place, item lists), the floor map's scripts, flags, windows and markers, the chapter
// cards, the letter of challenge and the staff roll, the hearts, waits, the map unlock and the
// host's share call.
//
// A row that needs the HUD and finds none (the title, a chapter card, the intermediate scene) logs
// one line, skips the HUD part and answers as usual. The marker and overlay rows act on the HUD's
// current window and only when it is a floor map.

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/hud/InterfaceLayer.h"
#include "game/hud/MapLayer.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorRowSupport.h"
#include "game/screenplay/TextEngine.h"
#include "game/screens/EndingSceneLayer.h"
#include "game/screens/LetterForChallengeLayer.h"
#include "game/screens/MilestoneLayer.h"
#include "game/screens/MilestoneParams.h"
#include "game/stage/EventLayerZavedaMurder.h"
#include "game/stage/EventScene.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/IntermediateParams.h"
#include "game/state/IntermediateScene.h"
#include "game/state/Wrapper.h"

using namespace symbol_rows;

namespace {

// "ReplaceScene" and "ReplaceSceneCourt" go through the intermediate scene, to an adventure or a
// court scene.
constexpr int kAdventureSceneType = 0;
constexpr int kCourtSceneType = 1;
constexpr float kReplaceSceneFadeSeconds = 1.0f;
constexpr float kPrologueFadeSeconds = 0.5f;
constexpr const char* kPrologueScreenplay = "scp_E0C0P0.plist";
// The prologue's cut-scene sheets "PROLOGUE/Zaveda_Murder_<i>", 0 to 4.
constexpr int kOpeningSheetCount = 5;
// The special sequence's pictures "SpecialSequence_light/Special_Sequence_<i>.png", 1 to 22.
constexpr int kSpecialSequenceFirst = 1;
// This bound is inclusive, so the loop that uses it runs to <= and lists 22 pictures.
constexpr int kSpecialSequenceLast = 22;
constexpr float kHeartFadeSeconds = 0.5f;
constexpr float kMilestoneFadeSeconds = 1.0f;
constexpr float kLetterFadeSeconds = 1.0f;
constexpr float kEndingFadeSeconds = 3.0f;

struct WordValue {
    const char* word;
    int value;
};

// In both tables the first row doubles as the fallback of valueOfWord, so the order matters: an
// unknown kind becomes START and an unknown scene type MULTI.
constexpr WordValue kMilestoneKinds[] = {{"START", START}, {"END", END}};
constexpr WordValue kMilestoneSceneTypes[] = {{"MULTI", MULTI}, {"EVENT", EVENT}, {"COURT", COURT}};

// The value of a word of the table; the first row's value, logged, for any other word.
template <size_t N>
int valueOfWord(const WordValue (&table)[N], const std::string& word, const char* field) {
    // The word is a std::string, so == compares the text, not the pointers. The match is exact,
    // including case.
    for (const WordValue& row : table)
        if (word == row.word) return row.value;
    eng::log("Milestone: expected one of the words of the %s, found \"%s\"; %s taken", field, word.c_str(),
             table[0].word);
    return table[0].value;
}

// The floor map that is the current window of the running scene's HUD; null, logged, otherwise.
MapLayer* currentMap(const char* word) {
    // One failure logs one line: a missing HUD is reported by runningHud, and the message below is
    // left for a HUD whose window is not a map.
    InterfaceLayer* layer = runningHud(word);
    if (!layer) return nullptr;
    // The cast gives null both when there is no window and when the window is of another kind, so
    // the two cases share one path.
    auto* map = dynamic_cast<MapLayer*>(layer->getModalLayer());
    if (!map)
        eng::log("%s: expected a floor map as the HUD's current window, found none; nothing done", word);
    return map;
}

// Names count from zero: with three hearts left they are heart_0, heart_1 and heart_2, and the
// last one is heart_<count - 1>.
std::string heartName(int index) {
    return "heart_" + std::to_string(index);
}

}  // namespace

// Ends the screenplay, then fades to the intermediate scene with the second field as its
// parameter: from "a|b" it passes "b". The first field is only logged. ReplaceSceneCourt differs
// here, as it takes the first field.
void SymbolProcessor::replaceScene(std::string order) {
    eng::log("symbol processor : replace scene");
    callToDelegate(EndScreenplay);
    if (InterfaceLayer* layer = runningHud("ReplaceScene")) layer->btnEnable(false);
    const std::vector<std::string> fields = getSplit(order, "|");
    for (size_t i = 0; i < fields.size(); ++i)
        eng::log("orderVec.at(%d) = %s", static_cast<int>(i), fields[i].c_str());
    IntermediateParams params(kAdventureSceneType, getField(fields, 1));
    eng::Director::shared().replaceScene(IntermediateScene::createIMScene(params).get(),
                                         kReplaceSceneFadeSeconds);
}

// Works as replaceScene does, but passes the first field and the court scene type. A missing HUD
// is skipped without a log line.
void SymbolProcessor::replaceSceneCourt(std::string order) {
    eng::log("symbol processor : replace scene court");
    callToDelegate(EndScreenplay);
    if (InterfaceLayer* layer = runningHud(nullptr)) layer->btnEnable(false);
    const std::vector<std::string> fields = getSplit(order, "|");
    IntermediateParams params(kCourtSceneType, getField(fields, 0));
    eng::Director::shared().replaceScene(IntermediateScene::createIMScene(params).get(),
                                         kReplaceSceneFadeSeconds);
}

// Builds a fresh prologue scene on a black background and restarts the prologue screenplay in it.
// The order text is not used. The typing has already been ended when the scene is built, so a
// failed build returns without sending another answer.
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
    // The prologue it plays again steps through its cuts, so the scene carries the cut-scene
    // layer, as the prologue scene of a new game does.
    EventScene::startZavedaScene(scene.get());
    // The prologue starts from this command's own wait, so the scene must not start the stored
    // screenplay as well when its fade ends: one start of the prologue, not two.
    scene->setStartsStoredScreenplay(false);
    // The first callback captures the counted reference by value, which keeps the new scene alive
    // after this method returns and until the director takes it. Capturing the raw pointer would
    // leave it dangling.
    runWait(
        kPrologueFadeSeconds,
        [scene] { eng::Director::shared().replaceScene(scene.get(), kPrologueFadeSeconds); },
        [] { TextEngine::getInstance()->initiateScreenplay(kPrologueScreenplay); });
}

// Has three outcomes: without a cut-scene layer the typing continues, with cuts left it plays the
// next one and continues, and after the last cut it ends the screenplay.
void SymbolProcessor::nextCutZavedaMurder(std::string order) {
    eng::log("symbol processor : nextCutZavedaMurder");
    EventLayerZavedaMurder* cuts = EventScene::getEventLayer(runningPlayScene(nullptr));
    if (!cuts) {
        eng::log("NextCutZavedaMurder: expected the prologue's cut-scene layer, found none; nothing played");
        callToDelegate(ContinueTyping);
        return;
    }
    // Tested before stepping, so nextCut is not called once the current cut has reached kCutCount.
    if (cuts->getCurrentCut() >= EventLayerZavedaMurder::kCutCount) {
        callToDelegate(EndScreenplay);
        return;
    }
    cuts->nextCut();
    callToDelegate(ContinueTyping);
}

// Builds two parallel lists in which equal positions share a base name, from
// PROLOGUE/Zaveda_Murder_0 with .png and .plist up to number 4. No answer is sent from here; the
// lists go to loadTexturesAsync.
void SymbolProcessor::prepareOpening(std::string order) {
    eng::log("symbol processor : prepare opening");
    std::vector<std::string> pictures, sheets;
    for (int i = 0; i < kOpeningSheetCount; ++i) {
        const std::string base = "PROLOGUE/Zaveda_Murder_" + std::to_string(i);
        pictures.push_back(base + ".png");
        sheets.push_back(base + ".plist");
    }
    loadTexturesAsync(pictures, sheets);
}

// The three fields are read as integers and passed on in their written order, so "1|2|3" becomes
// updateSituation(1, 2, 3).
void SymbolProcessor::updateSituation(std::string order) {
    eng::log("symbol processor : update situation");
    const std::vector<std::string> fields = getSplit(order, "|");
    DataManager::getInstance()->updateSituation(readInt(getField(fields, 0)), readInt(getField(fields, 1)),
                                                readInt(getField(fields, 2)));
    callToDelegate(ContinueTyping);
}

// The order is not split: the whole text is the place, including any "|" in it.
void SymbolProcessor::updatePlace(std::string order) {
    eng::log("symbol processor : update place");
    DataManager::getInstance()->setPlace(order);
    callToDelegate(ContinueTyping);
}

// The fields are operation, list type and key. The item maps are saved right after a change. An
// operation other than ADD or REMOVE changes and saves nothing, yet the typing still continues.
void SymbolProcessor::updateListData(std::string order) {
    eng::log("symbol processor : update list data");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string operation = getField(fields, 0);
    const int type = getItemListTypeFromStr(getField(fields, 1));
    const std::string key = getField(fields, 2);
    DataManager* data = DataManager::getInstance();
    if (operation == "ADD") {
        data->obtainItem(type, key);
        data->saveItemMaps();
    } else if (operation == "REMOVE") {
        data->removeItem(type, key);
        data->saveItemMaps();
    }
    callToDelegate(ContinueTyping);
}

// The number is a last step, not a single one: "3" prepares the items of steps 0, 1, 2 and 3 in
// turn. A larger number than kMaxPrepareItemsStep is lowered to it, and a negative one prepares
// nothing.
void SymbolProcessor::prepareItems(std::string order) {
    int last = readInt(order);
    if (last > kMaxPrepareItemsStep) {
        eng::log("PrepareItems: expected a story step up to %d, found %d; %d used", kMaxPrepareItemsStep,
                 last, kMaxPrepareItemsStep);
        last = kMaxPrepareItemsStep;
    }
    DataManager* data = DataManager::getInstance();
    for (int step = 0; step <= last; ++step) data->prepareNeededItems(step);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareMapSCP(std::string order) {
    eng::log("symbol processor : prepare map scp");
    DataManager::getInstance()->prepareMapSCP(order);
    callToDelegate(ContinueTyping);
}

// Only the exact word "ADD" opens the map; any other text takes it away.
void SymbolProcessor::presentMap(std::string order) {
    eng::log("symbol processor : present map");
    if (InterfaceLayer* layer = runningHud("PresentMap")) {
        if (order == "ADD")
            layer->addMordalMapForPresentation();
        else
            layer->removeMordalMapForPresentation();
    }
    callToDelegate(ContinueTyping);
}

// For "ADD" the fields after the operation are position, colour and pointer name. For any other
// operation just the name is read, and it is still expected in the fourth field, so the places
// between must be kept.
void SymbolProcessor::pointerForMap(std::string order) {
    eng::log("symbol processor : pointer for map");
    const std::vector<std::string> fields = getSplit(order, "|");
    if (MapLayer* map = currentMap("PointerForMap")) {
        if (getField(fields, 0) == "ADD")
            map->addPointer(getPositionFromStr(getField(fields, 1)),
                            ColorManager::getInstance()->getColorFromString(getField(fields, 2)),
                            getField(fields, 3));
        else
            map->removePointer(getField(fields, 3));
    }
    callToDelegate(ContinueTyping);
}

// The order names a file; its value map is read here and handed over as the default map data.
void SymbolProcessor::prepareDefaultBGMap(std::string order) {
    DataManager::getInstance()->setDefaultBGMap(eng::FileUtils::shared().getValueMapFromFile(order));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareMapFlag(std::string order) {
    DataManager::getInstance()->prepareMapFlag(order);
    callToDelegate(ContinueTyping);
}

// The fields are used in reverse: the second names the flag to set, and the first goes to
// saveMapFlag. The flag is set before the save is asked for, so keep the two calls in this order.
void SymbolProcessor::updateMapFlag(std::string order) {
    eng::log(" symbol processor : update map flag");
    const std::vector<std::string> fields = getSplit(order, "|");
    DataManager* data = DataManager::getInstance();
    data->updateMapFlag(getField(fields, 1), true);
    data->saveMapFlag(getField(fields, 0));
    callToDelegate(ContinueTyping);
}

// The first field names what to check and the second the screenplay to start once it is complete.
// While it is incomplete the typing simply continues.
void SymbolProcessor::confirmMapFlag(std::string order) {
    eng::log(" symbol processor : confirm map flag");
    const std::vector<std::string> fields = getSplit(order, "|");
    if (!DataManager::getInstance()->confirmMapFlag(getField(fields, 0))) {
        callToDelegate(ContinueTyping);
        return;
    }
    eng::log("map flag completed");
    // No answer: the typewriter stays paused until the next screenplay replaces its typing.
    const std::string next = getField(fields, 1);
    // The name is captured by value because the callback runs after this method's locals are gone.
    // The old typing is stopped before the next screenplay is started; the other way round, the
    // stop would come after the new start.
    runWait(kHandOverSeconds, nullptr, [next] {
        TextEngine* typewriter = TextEngine::getInstance();
        typewriter->stopRepeatFromOtherInstance();
        typewriter->initiateScreenplay(next);
    });
}

void SymbolProcessor::prepareMapJudgement(std::string order) {
    DataManager::getInstance()->prepareMapJudgement(order);
    callToDelegate(ContinueTyping);
}

// The judgement data is prepared before the window is added, and also when there is no HUD; in
// that case just the window is skipped.
void SymbolProcessor::mapForJudgement(std::string order) {
    DataManager::getInstance()->prepareMapJudgement(order);
    if (InterfaceLayer* layer = runningHud("MapForJudgement")) layer->addModalMapForJudgement();
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::visibleWindowsDoors(std::string order) {
    const std::vector<std::string> fields = getSplit(order, "|");
    if (currentMap("VisibleWindowsDoors")) {
        // A map was just found through this HUD, so the pointer is not null here and no word is
        // needed for a log line.
        InterfaceLayer* layer = runningHud(nullptr);
        // Only the exact word "TRUE" gives true. Windows take the first field and doors the
        // second, so "TRUE|FALSE" passes true for windows and false for doors.
        layer->visibleMapWindows(getField(fields, 0) == "TRUE");
        layer->visibleMapDoors(getField(fields, 1) == "TRUE");
    }
    callToDelegate(ContinueTyping);
}

// Six fields fill the card: episode, kind, scene type, screenplay file, title, subtitle. The
// typing ends before the card is built, so a failed build leaves the present scene running with
// its screenplay ended.
void SymbolProcessor::milestone(std::string order) {
    eng::log("symbol processor : milestone");
    if (InterfaceLayer* layer = runningHud(nullptr)) layer->btnEnable(false);
    callToDelegate(EndScreenplay);
    const std::vector<std::string> fields = getSplit(order, "|");
    milestoneParams params;
    params.episode = readInt(getField(fields, 0));
    // The log text counts fields from one while getField counts from zero, hence index 1 beside
    // "field 2".
    params.kind = valueOfWord(kMilestoneKinds, getField(fields, 1), "card kind (field 2)");
    params.sceneType = valueOfWord(kMilestoneSceneTypes, getField(fields, 2), "scene type (field 3)");
    params.scpFileName = getField(fields, 3);
    params.title = getField(fields, 4);
    params.subtitle = getField(fields, 5);
    eng::RefPtr<eng::Scene> card = MilestoneLayer::createMilestoneLayer(params);
    if (!card) {
        eng::log("Milestone: the chapter card could not be built");
        return;
    }
    eng::Director::shared().replaceScene(card.get(), kMilestoneFadeSeconds);
}

// Only pictures are loaded, with an empty sheet list. As in prepareOpening, no answer is sent from
// here.
void SymbolProcessor::prepareSpecialSequence(std::string order) {
    eng::log("symbol processor : prepare special sequence");
    std::vector<std::string> pictures;
    for (int i = kSpecialSequenceFirst; i <= kSpecialSequenceLast; ++i)
        pictures.push_back("SpecialSequence_light/Special_Sequence_" + std::to_string(i) + ".png");
    loadTexturesAsync(pictures, {});
}

void SymbolProcessor::prepareHeart(std::string order) {
    if (InterfaceLayer* layer = runningHud("PrepareHeart")) layer->setupHearts(readInt(order));
    callToDelegate(ContinueTyping);
}

// Takes the last heart away and lowers the stored count with it. With a count of 3 it looks for
// heart_2, fades it and stores 2. Without a HUD or a heart of that name the count stays as it is,
// so the number drops only together with a heart.
void SymbolProcessor::heartCount(std::string order) {
    InterfaceLayer* layer = runningHud("HeartCount");
    DataManager* data = DataManager::getInstance();
    const int count = data->getHeartCount();
    eng::Node* heart = layer ? layer->getChildByName(heartName(count - 1)) : nullptr;
    if (heart) {
        // The name goes at once: hearts prepared again during the fade must not find this one.
        heart->setName("");
        // The sequence runs its actions in order, so the node is removed from its parent only
        // after the fade has finished.
        heart->runAction(
            eng::Sequence::create({eng::FadeOut::create(kHeartFadeSeconds), eng::RemoveSelf::create()})
                .get());
        data->setHeartCount(count - 1);
        // What the loss means is for the screenplay's next lines; the typewriter goes on.
        if (count - 1 == 0) eng::log("Game Over");
    }
    callToDelegate(ContinueTyping);
}

// Walks the hearts still counted, heart_0 to heart_<count - 1>, and skips names that are not
// found. Only "ON" shows them; any other text hides them.
void SymbolProcessor::visibleHeart(std::string order) {
    if (InterfaceLayer* layer = runningHud("VisibleHeart")) {
        const int count = DataManager::getInstance()->getHeartCount();
        for (int i = 0; i < count; ++i)
            if (eng::Node* heart = layer->getChildByName(heartName(i))) heart->setVisible(order == "ON");
    }
    callToDelegate(ContinueTyping);
}

// Sends no ContinueTyping of its own; the time read from the order is handed to continueAfter.
void SymbolProcessor::delay(std::string order) {
    continueAfter(readWaitSeconds("Delay", order));
}

// The screenplay is ended on both paths, whether or not the letter was built, so the typing does
// not go on behind it.
void SymbolProcessor::letterForChallenge(std::string order) {
    eng::log("letter for challenge");
    eng::RefPtr<LetterForChallengeLayer> letter = LetterForChallengeLayer::createLetterForChallengeLayer();
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    if (letter && scene) {
        const eng::Size win = eng::Director::shared().getWinSize();
        // Half the window size puts the letter at the middle: a 1280 by 720 window gives 640, 360.
        letter->setPosition(win.width / 2, win.height / 2);
        scene->addChild(letter.get());
        eng::Director::shared().replaceScene(scene.get(), kLetterFadeSeconds);
    } else {
        eng::log("LetterForChallenge: the letter could not be built");
    }
    callToDelegate(EndScreenplay);
}

// The typing is ended first, so it stops even when the roll cannot be built and the scene stays.
void SymbolProcessor::ending(std::string order) {
    callToDelegate(EndScreenplay);
    eng::RefPtr<eng::Scene> roll = EndingSceneLayer::createEndingScene();
    if (!roll) {
        eng::log("Ending: the staff roll could not be built");
        return;
    }
    eng::Director::shared().replaceScene(roll.get(), kEndingFadeSeconds);
}

// Only the exact text "TRUE" counts as obtained; any other order passes false.
void SymbolProcessor::obtainMap(std::string order) {
    DataManager::getInstance()->mapObtain(order == "TRUE");
    callToDelegate(ContinueTyping);
}

// The order is not used, and the typing continues as soon as the call returns, whatever came of
// it.
void SymbolProcessor::tweetZuro(std::string order) {
    Wrapper::twitterZuro();
    callToDelegate(ContinueTyping);
}
