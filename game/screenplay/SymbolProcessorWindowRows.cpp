// The commands that open and drive the HUD's windows: the investigation layer, the info list, the
// topic and reaction choices, the people selection and the floor map. A row whose window is not
// written yet stands in for its handler and does what an unknown word does.

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/hud/InterfaceLayer.h"
#include "game/hud/InvestigationLayer.h"
#include "game/hud/MapLayer.h"
#include "game/hud/PeopleSelectionLayer.h"
#include "game/hud/SelectionLayer.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"

namespace {

// "InvLayer" and "InvLayerForJudge": ADD opens the picture, REMOVE takes it and its back button
// away, HIDE hides it, any other word shows it again. Without a HUD only the answer is given.
void driveInvestigationLayer(const std::vector<std::string>& fields, bool judgement, const char* word) {
    InterfaceLayer* hud = InterfaceLayer::getRunningInterfaceLayer();
    if (!hud) {
        eng::log("%s: the running scene has no HUD", word);
        return;
    }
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

}  // namespace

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
    InterfaceLayer* hud = InterfaceLayer::getRunningInterfaceLayer();
    auto* layer = hud ? dynamic_cast<InvestigationLayer*>(hud->getInvLayer()) : nullptr;
    if (layer)
        layer->removeArea(order);
    else
        eng::log("RemoveInvArea: the HUD shows no investigation layer; \"%s\" is not removed", order.c_str());
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::popUpInfoLayer(std::string order) {
    eng::log("symbol processor : popup info layer");
    const std::vector<std::string> fields = getSplit(order, "|");
    if (InterfaceLayer* hud = InterfaceLayer::getRunningInterfaceLayer())
        hud->addMordalInfoList(getField(fields, 0) == "TRUE", getField(fields, 1) == "TRUE", getField(fields, 2));
    else
        eng::log("PopUpInfoLayer: the running scene has no HUD");
    callToDelegate(ContinueTyping);
}

namespace {

// The HUD of the running scene for a chooser row; without one the row only answers.
InterfaceLayer* chooserHud(const char* word) {
    InterfaceLayer* layer = InterfaceLayer::getRunningInterfaceLayer();
    if (!layer) eng::log("%s: the running scene has no HUD", word);
    return layer;
}

}  // namespace

void SymbolProcessor::returnToConversationSelection(std::string order) {
    eng::log("symbol processor : return to conversation selection");
    // The topic's lines end here; the player is back at the actions with the topic list open.
    callToDelegate(EndScreenplay);
    if (InterfaceLayer* layer = chooserHud("ReturnToConvSel")) {
        layer->changeMode(ChooseAction);
        layer->recallConvSelModal();
    }
}

void SymbolProcessor::selection(std::string order) {
    eng::log("symbol processor : selection");
    if (InterfaceLayer* layer = chooserHud("Selection")) {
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
    if (InterfaceLayer* layer = chooserHud("PeopleSelection")) {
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

// --- the floor map ---
//
// Each acts on the HUD of the running scene; without one the map part is skipped and the command
// answers as usual. The marker and overlay commands act on the HUD's current window and only when
// it is a floor map.

namespace {

InterfaceLayer* mapHud(const char* word) {
    InterfaceLayer* layer = InterfaceLayer::getRunningInterfaceLayer();
    if (!layer) eng::log("%s: the running scene has no HUD", word);
    return layer;
}

MapLayer* currentMap(const char* word) {
    InterfaceLayer* layer = mapHud(word);
    if (!layer) return nullptr;
    auto* map = dynamic_cast<MapLayer*>(layer->getModalLayer());
    if (!map)
        eng::log("%s: expected a floor map as the HUD's current window, found none; nothing done", word);
    return map;
}

}  // namespace

void SymbolProcessor::presentMap(std::string order) {
    eng::log("symbol processor : present map");
    if (InterfaceLayer* layer = mapHud("PresentMap")) {
        if (order == "ADD")
            layer->addMordalMapForPresentation();
        else
            layer->removeMordalMapForPresentation();
    }
    callToDelegate(ContinueTyping);
}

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

void SymbolProcessor::mapForJudgement(std::string order) {
    DataManager::getInstance()->prepareMapJudgement(order);
    if (InterfaceLayer* layer = mapHud("MapForJudgement")) layer->addModalMapForJudgement();
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::visibleWindowsDoors(std::string order) {
    const std::vector<std::string> fields = getSplit(order, "|");
    if (currentMap("VisibleWindowsDoors")) {
        InterfaceLayer* layer = InterfaceLayer::getRunningInterfaceLayer();
        layer->visibleMapWindows(getField(fields, 0) == "TRUE");
        layer->visibleMapDoors(getField(fields, 1) == "TRUE");
    }
    callToDelegate(ContinueTyping);
}
