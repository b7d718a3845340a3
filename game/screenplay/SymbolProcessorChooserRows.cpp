// The flag, branch and chooser rows, words 53-78: the investigation layer and its flags, the info
// list, the topics and their flags, the reaction choice, the people selection and its flags,
// branches to other lines and screenplays, screenshots, and the HUD's interface modes and buttons.
//
// A row that needs the HUD and finds none (the title, a chapter card, the intermediate scene) logs
// one line, skips the HUD part and answers as usual, so the screenplay never stalls on it.

#include <cctype>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/network/ResourceUpdater.h"
#include "game/hud/InterfaceLayer.h"
#include "game/hud/InvestigationLayer.h"
#include "game/hud/PeopleSelectionLayer.h"
#include "game/hud/SelectionLayer.h"
#include "game/screenplay/PlaySceneAccess.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorRowSupport.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/DataManager.h"

using namespace symbol_rows;

namespace {

// "InvLayer" and "InvLayerForJudge": ADD opens the picture, REMOVE takes it and its back button
// away, HIDE hides it, any other word shows it again. Without a HUD only the answer is given.
void driveInvestigationLayer(const std::vector<std::string>& fields, bool judgement, const char* word) {
    InterfaceLayer* hud = runningHud(word);
    if (!hud) return;
    const std::string action = SymbolProcessor::getField(fields, 0);
    const std::string sheet = SymbolProcessor::getField(fields, 1);
    const std::string areaFile = SymbolProcessor::getField(fields, 2);
    const std::string bgFrame = SymbolProcessor::getField(fields, 3);
    if (action == "ADD") {
        if (judgement)
            hud->addInvestigationLayerForJudgement(sheet, areaFile, bgFrame);
        else
            hud->addInvestigationLayerFromFile(sheet, areaFile, bgFrame);
    } else if (action == "REMOVE") {
        hud->removeInvestigationLayer();
    } else {
        hud->visibleInvestigationlayer(action != "HIDE");
    }
}

// A screenshot's name comes from the (downloaded) screenplay: it may only name a file of its own
// in the writable folder, never a folder part or a way out of it.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// What the game keeps for itself at the top of the writable folder: the installed package's
// manifest, the updater's staging folder, the save folders and the folder the package unpacks
// into.
constexpr const char* kGameOwnedNames[] = {
    eng::ResourceUpdater::STORED_MANIFEST_NAME,
    eng::ResourceUpdater::STAGING_FOLDER,
    "Auto",
    "Config",
    "Resouce2",
};

bool sameNameIgnoringCase(const std::string& a, const char* b) {
    const std::string other(b);
    if (a.size() != other.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(other[i])))
            return false;
    return true;
}

// A screenshot never takes the place of a file or folder of the game's own (a screenshot written
// before the folder is made would stand in its way). Case is ignored, as some writable folders
// ignore it. Hidden names and names ending in "~" (the updater's working names) are the game's
// too.
bool isGameOwnedName(const std::string& name) {
    if (name.front() == '.' || name.back() == '~') return true;
    for (const char* own : kGameOwnedNames)
        if (sameNameIgnoringCase(name, own)) return true;
    return false;
}

}  // namespace

void SymbolProcessor::prepareInvLayer(std::string order) {
    eng::log("symbol processor : prepare inv layer");
    const std::vector<std::string> fields = getSplit(order, "|");
    DataManager* data = DataManager::getInstance();
    data->setInvSheetName(getField(fields, 0));
    data->setInvSCPName(getField(fields, 1));
    data->setbgFrameName(getField(fields, 2));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::invLayer(std::string order) {
    eng::log("symbol processor : invLayer");
    driveInvestigationLayer(getSplit(order, "|"), false, "InvLayer");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::invLayerForJudge(std::string order) {
    eng::log("symbol processor : invlayerForJudge");
    driveInvestigationLayer(getSplit(order, "|"), true, "InvLayerForJudge");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::removeInvArea(std::string order) {
    InterfaceLayer* hud = runningHud(nullptr);
    auto* layer = hud ? dynamic_cast<InvestigationLayer*>(hud->getInvLayer()) : nullptr;
    if (layer)
        layer->removeArea(order);
    else
        eng::log("RemoveInvArea: the HUD shows no investigation layer; \"%s\" is not removed", order.c_str());
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::invFlagCompletion(std::string order) {
    eng::log("symbol processor : invFlagCompletion");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string sheets = getField(fields, 0);
    const std::string next = getField(fields, 1);
    eng::log("invSheetName = %s", sheets.c_str());
    const std::vector<std::string> sheetVec = getSplit(sheets, ",");
    eng::log("sheetVec.size() = %ld", static_cast<long>(sheetVec.size()));
    DataManager* data = DataManager::getInstance();
    const bool complete = sheetVec.size() == 1 ? data->confirmInvFlagCompletion(sheets)
                                               : data->confirmInvFlagCompletionFromMultipleFiles(sheetVec);
    if (!complete) {
        eng::log("flag failed");
        callToDelegate(ContinueTyping);
        return;
    }
    eng::log("flag completed!");
    if (PlayStage* stage = PlaySceneAccess::getRunningPlayStage()) stage->removeInvestigationLayer();
    callToDelegate(StopTyping);
    runWait(kHandOverSeconds, nullptr, [next] { TextEngine::getInstance()->initiateScreenplay(next); });
}

void SymbolProcessor::popUpInfoLayer(std::string order) {
    eng::log("symbol processor : popup info layer");
    const std::vector<std::string> fields = getSplit(order, "|");
    if (InterfaceLayer* hud = runningHud("PopUpInfoLayer"))
        hud->addMordalInfoList(getField(fields, 0) == "TRUE", getField(fields, 1) == "TRUE",
                               getField(fields, 2));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareConversation(std::string order) {
    eng::log("symbol processor : prepare conversation");
    DataManager::getInstance()->prepareConvMap(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::returnToConversationSelection(std::string order) {
    eng::log("symbol processor : return to conversation selection");
    // The topic's lines end here; the player is back at the actions with the topic list open.
    callToDelegate(EndScreenplay);
    if (InterfaceLayer* layer = runningHud("ReturnToConvSel")) {
        layer->changeMode(ChooseAction);
        layer->recallConvSelModal();
    }
}

void SymbolProcessor::selection(std::string order) {
    eng::log("symbol processor : selection");
    if (InterfaceLayer* layer = runningHud("Selection")) {
        auto window = SelectionLayer::createSelectionLayerForReaction(order);
        // A reaction choice has no close button: without a choice it would cover the screen for good.
        if (window && window->offersSomethingToTap())
            layer->registerModal(window.get());
        else
            eng::log("Selection: \"%s\" offers no available choice; no window opened, the screenplay goes on",
                     order.c_str());
    }
    callToDelegate(ContinueTyping);
}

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

void SymbolProcessor::peopleSelection(std::string order) {
    eng::log("symbol processor : people selection, str = %s", order.c_str());
    eng::ValueMap people;
    if (!order.empty()) {
        eng::log("psscpmap from file");
        people = eng::FileUtils::shared().getValueMapFromFile(order);
    } else {
        eng::log("psscpmap from data manager");
        people = DataManager::getInstance()->getPeopleSelectionSCPMap();
    }
    if (InterfaceLayer* layer = runningHud("PeopleSelection")) {
        auto window = PeopleSelectionLayer::createPeopleSelectionLayerWithoutCloseBtn(people);
        // Without a close button, a window that offers nobody could never be left.
        if (window && window->offersSomethingToTap())
            layer->registerModal(window.get());
        else
            eng::log(
                "PeopleSelection: \"%s\" offers nobody of the people list; no window opened, the screenplay "
                "goes on",
                order.c_str());
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::removePeopleSelction(std::string order) {
    eng::log("symbol processor : remove people selection");
    DataManager::getInstance()->removePeopleSelection(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::flagBranch(std::string order) {
    eng::log("symbol processor : flag branch");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string branchFile = getField(fields, 1);
    // The multiple-file test also for a single file.
    const bool done = DataManager::getInstance()->confirmConvFlagCompletionFromMultipleFiles(
        getSplit(getField(fields, 0), ","));
    const eng::ValueMap branch = eng::FileUtils::shared().getValueMapFromFile(branchFile);
    const char* key = done ? "TRUE" : "FALSE";
    const eng::Value* lines = branch.find(key);
    if (!lines || !lines->isVector())
        eng::log("FlagBranch: expected an array under \"%s\" in \"%s\", found none; no lines to play", key,
                 branchFile.c_str());
    const ScreenplayLines next = lines ? lines->asValueVector() : ScreenplayLines();
    callToDelegate(ContinueTyping);
    TextEngine::getInstance()->initiateScreenplayWithVector(next);
}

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

void SymbolProcessor::psFlagCompletion(std::string order) {
    eng::log("symbol processor : PSFlagCompletion");
    if (DataManager::getInstance()->confirmPSFlagCompletion()) {
        eng::log("PSFlagCompletion True");
        TextEngine* typewriter = TextEngine::getInstance();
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

void SymbolProcessor::captureScreen(std::string order) {
    eng::log("symbol processor : capture screen");
    if (!isPlainFileName(order)) {
        eng::log("CaptureScreen: expected a plain file name, found \"%s\"; no screenshot taken",
                 order.c_str());
        callToDelegate(ContinueTyping);
        return;
    }
    if (isGameOwnedName(order)) {
        eng::log(
            "CaptureScreen: expected a screenshot name, found \"%s\", which the game keeps for itself; "
            "no screenshot taken",
            order.c_str());
        callToDelegate(ContinueTyping);
        return;
    }
    eng::Director::shared().captureScreen(order, [this, order](bool ok, const std::string& path) {
        if (ok) DataManager::getInstance()->saveCaptureMap(order, path);
        // A failed capture is only not recorded; the screenplay goes on either way.
        callToDelegate(ContinueTyping);
    });
}

void SymbolProcessor::changeScreenplay(std::string order) {
    eng::log("symbol processor : change Screenplay");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string file = getField(fields, 0);
    const std::string start = getField(fields, 1);
    eng::log("change screenplay, splitVec[0] = %s, splitVec[1] = %s", file.c_str(), start.c_str());
    callToDelegate(ContinueTyping);
    TextEngine::getInstance()->initiateScreenplay(file, readInt(start));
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
    InterfaceLayer* layer = runningHud("ChangeInterface");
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
    if (InterfaceLayer* layer = runningHud("VisibleInterface")) layer->setVisible(order == "ON");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::visibleNamePlate(std::string order) {
    eng::log("symbol processor : visible name plate");
    if (InterfaceLayer* layer = runningHud("VisibleNamePlate")) {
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
    if (InterfaceLayer* layer = runningHud("PrepareActionButtons")) layer->prepareActionButtonVec(flags);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::enableInterfaceBtn(std::string order) {
    if (InterfaceLayer* layer = runningHud("EnableInterfaceBtn")) layer->enableBtnNext(order == "ON");
    callToDelegate(ContinueTyping);
}
