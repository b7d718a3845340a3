// Commands on the story data: situation, place, item lists, the floor map's scripts and flags, the
// prologue and special-sequence pictures, waits, the map unlock and the host's share call.

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/DataManager.h"
#include "game/state/Wrapper.h"

namespace {

// The prologue's cut-scene sheets "PROLOGUE/Zaveda_Murder_<i>", 0 to 4.
constexpr int kOpeningSheetCount = 5;
// The special sequence's pictures "SpecialSequence_light/Special_Sequence_<i>.png", 1 to 22.
constexpr int kSpecialSequenceFirst = 1;
constexpr int kSpecialSequenceLast = 22;
// The wait between a completed set of map flags and the screenplay that follows it.
constexpr float kMapHandOverSeconds = 1.0f;

}  // namespace

// The cut-scene textures are queued here and nothing is answered in this function. The typewriter
// paused itself on reading the "<", so it stays still until an answer reaches it.
void SymbolProcessor::prepareOpening(std::string order) {
    eng::log("symbol processor : prepare opening");
    std::vector<std::string> pictures, sheets;
    // Entry i of both lists comes from the same base name, so the picture and its sheet stay side
    // by side: i = 4 gives "PROLOGUE/Zaveda_Murder_4.png" and "PROLOGUE/Zaveda_Murder_4.plist".
    for (int i = 0; i < kOpeningSheetCount; ++i) {
        const std::string base = "PROLOGUE/Zaveda_Murder_" + std::to_string(i);
        pictures.push_back(base + ".png");
        sheets.push_back(base + ".plist");
    }
    loadTexturesAsync(pictures, sheets);
}

void SymbolProcessor::updateSituation(std::string order) {
    eng::log("symbol processor : update situation");
    // TextEngine::processSymbol cuts a command at its first bar only, so the later bars are still
    // in the order and are split here.
    const std::vector<std::string> fields = getSplit(order, "|");
    DataManager::getInstance()->updateSituation(readInt(getField(fields, 0)), readInt(getField(fields, 1)),
                                                readInt(getField(fields, 2)));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::updatePlace(std::string order) {
    eng::log("symbol processor : update place");
    // The order is taken whole, without a split, so a bar in it would become part of the place.
    DataManager::getInstance()->setPlace(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::updateListData(std::string order) {
    eng::log("symbol processor : update list data");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string operation = getField(fields, 0);
    const int type = getItemListTypeFromStr(getField(fields, 1));
    const std::string key = getField(fields, 2);
    DataManager* data = DataManager::getInstance();
    // Each change is saved at once. A word other than ADD or REMOVE neither changes nor saves
    // anything, but the answer below is still given, since without it the typewriter would stay
    // paused.
    if (operation == "ADD") {
        data->obtainItem(type, key);
        data->saveItemMaps();
    } else if (operation == "REMOVE") {
        data->removeItem(type, key);
        data->saveItemMaps();
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareItems(std::string order) {
    int last = readInt(order);
    // The loop below makes one call for each step up to this number, so a mistyped huge step is
    // cut to the limit first. A negative number needs no check: the loop then never runs.
    if (last > kMaxPrepareItemsStep) {
        eng::log("PrepareItems: expected a story step up to %d, found %d; %d used", kMaxPrepareItemsStep, last,
                 kMaxPrepareItemsStep);
        last = kMaxPrepareItemsStep;
    }
    DataManager* data = DataManager::getInstance();
    // The steps are cumulative and both ends count: an order of 3 prepares steps 0, 1, 2 and 3.
    for (int step = 0; step <= last; ++step) data->prepareNeededItems(step);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareMapSCP(std::string order) {
    eng::log("symbol processor : prepare map scp");
    DataManager::getInstance()->prepareMapSCP(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareDefaultBGMap(std::string order) {
    // The order names a file; its value map is read here and handed over as a whole.
    DataManager::getInstance()->setDefaultBGMap(eng::FileUtils::shared().getValueMapFromFile(order));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareMapFlag(std::string order) {
    DataManager::getInstance()->prepareMapFlag(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::updateMapFlag(std::string order) {
    eng::log(" symbol processor : update map flag");
    const std::vector<std::string> fields = getSplit(order, "|");
    DataManager* data = DataManager::getInstance();
    // The fields are used in reverse order: "A|B" raises flag B and then passes A to the save. The
    // save comes second so that it runs with the new flag already set.
    data->updateMapFlag(getField(fields, 1), true);
    data->saveMapFlag(getField(fields, 0));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::confirmMapFlag(std::string order) {
    eng::log(" symbol processor : confirm map flag");
    const std::vector<std::string> fields = getSplit(order, "|");
    // While the set is incomplete the current line simply types on, so the text after this command
    // is what the player reads in that case.
    if (!DataManager::getInstance()->confirmMapFlag(getField(fields, 0))) {
        callToDelegate(ContinueTyping);
        return;
    }
    eng::log("map flag completed");
    // No answer: the typewriter stays paused until the next screenplay replaces its typing.
    const std::string next = getField(fields, 1);
    // The callback runs after this function has returned, so it holds its own copy of the name; a
    // reference to the local would be dead by then.
    runWait(kMapHandOverSeconds, nullptr, [next] {
        // The typewriter is looked up when the wait ends, because destroyInstance may have
        // replaced it in the meantime.
        TextEngine* typewriter = TextEngine::getInstance();
        typewriter->stopRepeatFromOtherInstance();
        // For a screenplay with lines this ends in startRepeat, which drops the old typing action
        // and resumes the paused target.
        typewriter->initiateScreenplay(next);
    });
}

void SymbolProcessor::prepareMapJudgement(std::string order) {
    DataManager::getInstance()->prepareMapJudgement(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareSpecialSequence(std::string order) {
    eng::log("symbol processor : prepare special sequence");
    std::vector<std::string> pictures;
    // The last number is included, so the bound is tested with "<=". These pictures have no
    // sheets, hence the empty second list.
    for (int i = kSpecialSequenceFirst; i <= kSpecialSequenceLast; ++i)
        pictures.push_back("SpecialSequence_light/Special_Sequence_" + std::to_string(i) + ".png");
    loadTexturesAsync(pictures, {});
}

void SymbolProcessor::delay(std::string order) { continueAfter(static_cast<float>(readDouble(order))); }

void SymbolProcessor::obtainMap(std::string order) {
    // Only the exact word "TRUE" passes true; "true" or an empty order passes false.
    DataManager::getInstance()->mapObtain(order == "TRUE");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::tweetZuro(std::string order) {
    // No result is read from the share call, so the screenplay goes on the same way whatever came
    // of it.
    Wrapper::twitterZuro();
    callToDelegate(ContinueTyping);
}
