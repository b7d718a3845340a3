// Commands on the story flags kept by the game state, branches to other lines and screenplays,
// and screenshots.

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "game/screenplay/PlaySceneAccess.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/DataManager.h"

namespace {

// The wait between a completed flag set and the screenplay that follows it.
constexpr float kHandOverSeconds = 1.0f;

}  // namespace

// The order carries three names parted by "|", and their places decide their roles: "a|b|c" stores
// a as the sheet, b as the SCP name and c as the frame. The handler only leaves them in
// DataManager and lets typing go on; it opens no layer itself.
void SymbolProcessor::prepareInvLayer(std::string order) {
    eng::log("symbol processor : prepare inv layer");
    const std::vector<std::string> fields = getSplit(order, "|");
    DataManager* data = DataManager::getInstance();
    data->setInvSheetName(getField(fields, 0));
    data->setInvSCPName(getField(fields, 1));
    data->setbgFrameName(getField(fields, 2));
    callToDelegate(ContinueTyping);
}

// Takes "sheets|next", where sheets may be a comma list. Incomplete flags let the current lines
// run on. Complete flags stop the typewriter, and the screenplay named by next starts after
// kHandOverSeconds, so each path gives the delegate exactly one answer.
void SymbolProcessor::invFlagCompletion(std::string order) {
    eng::log("symbol processor : invFlagCompletion");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string sheets = getField(fields, 0);
    const std::string next = getField(fields, 1);
    eng::log("invSheetName = %s", sheets.c_str());
    const std::vector<std::string> sheetVec = getSplit(sheets, ",");
    eng::log("sheetVec.size() = %ld", static_cast<long>(sheetVec.size()));
    DataManager* data = DataManager::getInstance();
    // The number of names picks the test: "a|next" gives one name and checks the unsplit string,
    // while "a,b|next" gives two and passes the whole list.
    const bool complete = sheetVec.size() == 1 ? data->confirmInvFlagCompletion(sheets)
                                               : data->confirmInvFlagCompletionFromMultipleFiles(sheetVec);
    if (!complete) {
        eng::log("flag failed");
        callToDelegate(ContinueTyping);
        return;
    }
    eng::log("flag completed!");
    // Without a running play stage only the removal is skipped; the hand-over below still takes
    // place.
    if (PlayStage* stage = PlaySceneAccess::getRunningPlayStage()) stage->removeInvestigationLayer();
    // StopTyping must be the answer here: ContinueTyping would let the current lines play on
    // during the second before the next screenplay starts.
    callToDelegate(StopTyping);
    // The wait has no first step, hence the nullptr. The name is captured by value because the
    // closing step runs after this handler's locals are gone.
    runWait(kHandOverSeconds, nullptr, [next] { TextEngine::getInstance()->initiateScreenplay(next); });
}

void SymbolProcessor::prepareConversation(std::string order) {
    eng::log("symbol processor : prepare conversation");
    DataManager::getInstance()->prepareConvMap(order);
    callToDelegate(ContinueTyping);
}

// The conversation counterpart of invFlagCompletion, with the same "files|next" order, the same
// choice between one file and several, and the same stop and one-second wait. It leaves the stage
// untouched.
void SymbolProcessor::confirmConvFlagCompletion(std::string order) {
    eng::log("symbol processor : conv flag completion");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string files = getField(fields, 0);
    const std::string next = getField(fields, 1);
    const std::vector<std::string> fileVec = getSplit(files, ",");
    DataManager* data = DataManager::getInstance();
    const bool complete = fileVec.size() == 1 ? data->confirmConvFlagCompletion(files)
                                              : data->confirmConvFlagCompletionFromMultipleFiles(fileVec);
    if (!complete) {
        eng::log("conv flag is not completed...");
        callToDelegate(ContinueTyping);
        return;
    }
    eng::log("conv flag completed!");
    callToDelegate(StopTyping);
    runWait(kHandOverSeconds, nullptr, [next] { TextEngine::getInstance()->initiateScreenplay(next); });
}

void SymbolProcessor::preparePeopleSelection(std::string order) {
    eng::log("symbol processor : prepare people selection");
    DataManager::getInstance()->preparePeopleSelectionSCP(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::removePeopleSelction(std::string order) {
    eng::log("symbol processor : remove people selection");
    DataManager::getInstance()->removePeopleSelection(order);
    callToDelegate(ContinueTyping);
}

// Takes "files|branchFile" and always moves to new lines: the flags only choose between the arrays
// stored under "TRUE" and "FALSE" in the branch file. There is no hand-over wait as in
// confirmConvFlagCompletion.
void SymbolProcessor::flagBranch(std::string order) {
    eng::log("symbol processor : flag branch");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string branchFile = getField(fields, 1);
    // The multiple-file test also for a single file.
    const bool done =
        DataManager::getInstance()->confirmConvFlagCompletionFromMultipleFiles(getSplit(getField(fields, 0), ","));
    const eng::ValueMap branch = eng::FileUtils::shared().getValueMapFromFile(branchFile);
    const char* key = done ? "TRUE" : "FALSE";
    const eng::Value* lines = branch.find(key);
    if (!lines || !lines->isVector())
        eng::log("FlagBranch: expected an array under \"%s\" in \"%s\", found none; no lines to play", key,
                 branchFile.c_str());
    // A key that is absent from the branch file gives an empty set of lines, which is still handed
    // to the typewriter.
    const ScreenplayLines next = lines ? lines->asValueVector() : ScreenplayLines();
    callToDelegate(ContinueTyping);
    TextEngine::getInstance()->initiateScreenplayWithVector(next);
}

// Takes "file|person" and swaps the lines kept for that person for those read from the file. Only
// someone already in the map can be altered: an unknown name adds no entry, and its file is not
// read.
void SymbolProcessor::alterSCP(std::string order) {
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string file = getField(fields, 0);
    const std::string person = getField(fields, 1);
    DataManager* data = DataManager::getInstance();
    eng::ValueMap map = data->getPeopleSelectionSCPMap();
    if (!map.contains(person)) {
        eng::log("AlterSCP: expected the person \"%s\" among the people to pick, found none; nothing changed",
                 person.c_str());
    } else {
        map.set(person, readScreenplayFile(file, "AlterSCP"));
        // The edit was made on a local map, so it takes effect only once the map is handed back to
        // DataManager.
        data->setPeopleSelectionSCPMap(std::move(map));
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::preparePSFlag(std::string order) {
    eng::log("symbol processor : preparePSFlag");
    DataManager::getInstance()->preparePeopleSelectionFlag(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::updatePSFlag(std::string order) {
    eng::log("symbol processor : updatePSFlag");
    DataManager::getInstance()->updatePeopleSelectionFlag(order);
    callToDelegate(ContinueTyping);
}

// The order names a screenplay file that is read only when the flags are complete. Both outcomes
// share the single answer at the end, so on completion the new lines are already with the
// typewriter when ContinueTyping is sent, the reverse of flagBranch.
void SymbolProcessor::psFlagCompletion(std::string order) {
    eng::log("symbol processor : PSFlagCompletion");
    if (DataManager::getInstance()->confirmPSFlagCompletion()) {
        eng::log("PSFlagCompletion True");
        TextEngine* typewriter = TextEngine::getInstance();
        // Runs before the new lines are handed over, so keep it ahead of the next call.
        typewriter->stopRepeatFromOtherInstance();
        typewriter->initiateScreenplayWithVector(readScreenplayFile(order, "PSFlagCompletion"));
    } else {
        eng::log("PSFlagCompletion False");
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::preparePhoneSCP(std::string order) {
    eng::log("symbol processor : prepare phone scp");
    DataManager::getInstance()->preparePhoneSCP(order);
    callToDelegate(ContinueTyping);
}

// A screenshot's name comes from the (downloaded) screenplay: it may only name a file of its own
// in the writable folder, never a folder part or a way out of it.
static bool isPlainFileName(const std::string& name) {
    // "." and ".." hold no separator, so they need tests of their own. "shot1.png" passes;
    // "a/b.png", "a\b.png" and an empty name do not.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// A refused name is answered at once. Otherwise the answer comes from the capture's callback, so
// the screenplay waits for the result, and this processor must still exist when it arrives.
void SymbolProcessor::captureScreen(std::string order) {
    eng::log("symbol processor : capture screen");
    if (!isPlainFileName(order)) {
        eng::log("CaptureScreen: expected a plain file name, found \"%s\"; no screenshot taken", order.c_str());
        callToDelegate(ContinueTyping);
        return;
    }
    eng::Director::shared().captureScreen(order, [this, order](bool ok, const std::string& path) {
        // The screenplay's own name for the picture is the key, stored with the path the capture
        // reports.
        if (ok) DataManager::getInstance()->saveCaptureMap(order, path);
        // A failed capture is only not recorded; the screenplay goes on either way.
        callToDelegate(ContinueTyping);
    });
}

// Takes "file|start" and switches without any condition or wait: "b|12" starts b with 12 as the
// second argument. The answer goes out before the new screenplay is begun.
void SymbolProcessor::changeScreenplay(std::string order) {
    eng::log("symbol processor : change Screenplay");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string file = getField(fields, 0);
    const std::string start = getField(fields, 1);
    eng::log("change screenplay, splitVec[0] = %s, splitVec[1] = %s", file.c_str(), start.c_str());
    callToDelegate(ContinueTyping);
    TextEngine::getInstance()->initiateScreenplay(file, readInt(start));
}
