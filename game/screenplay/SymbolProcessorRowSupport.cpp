/*
 * Finds the running play scene, court scene and HUD for the row handlers, checks converted indexes
 * against the name lists and builds sheet paths. The lookups are stacked: the court stage is
 * reached through the court scene, and that through the play scene. A null word silences the log,
 * so a caller can pass one down and report the failure in its own words.
 */
#include "game/screenplay/SymbolProcessorRowSupport.h"

#include "engine/base/Log.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/PlaySceneAccess.h"
#include "game/stage/CourtScene.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/UtilityManager.h"

namespace symbol_rows {

MultiLayerScene* runningPlayScene(const char* word, const char* outcome) {
    auto* scene = dynamic_cast<MultiLayerScene*>(PlaySceneAccess::getRunningPlayStage());
    if (!scene && word) eng::log("%s: expected a play scene, %s", word, outcome);
    return scene;
}

CourtScene* runningCourtScene(const char* word, const char* outcome) {
    // The inner lookup gets no word, so a failure logs one line, the court one, and not a second
    // about the play scene.
    auto* scene = dynamic_cast<CourtScene*>(runningPlayScene(nullptr));
    if (!scene || !scene->getCourtGraphicLayer()) {
        if (word) eng::log("%s: expected a court scene, %s", word, outcome);
        return nullptr;
    }
    return scene;
}

CourtGraphicLayer* runningCourtStage(const char* word) {
    CourtScene* scene = runningCourtScene(word);
    return scene ? scene->getCourtGraphicLayer() : nullptr;
}

InterfaceLayer* runningHud(const char* word) {
    InterfaceLayer* layer = InterfaceLayer::getRunningInterfaceLayer();
    if (!layer && word) eng::log("%s: the running scene has no HUD", word);
    return layer;
}

bool isKnownCharacter(int chara) {
    // Valid indexes stop one short of the length: with 10 names, 9 is known and 10 is not.
    return chara < int(UtilityManager::getInstance()->getCharaNameVecEng().size());
}

bool isKnownExpression(int exp) {
    return exp < int(UtilityManager::getInstance()->getExpNameVecCap().size());
}

bool isKnownSidePose(int pose) {
    return pose < int(UtilityManager::getInstance()->getSideExpNameVecCap().size());
}

std::string portraitSheet(const std::string& name, int index, const char* extension) {
    return "CHARA_SHEETS/" + name + "/" + name + "_Set_" + std::to_string(index) + extension;
}

std::string sideSheet(const std::string& name, int index, const char* extension) {
    return "SIDE_SHEETS/" + name + "/" + name + "_Side_Set_" + std::to_string(index) + extension;
}

}  // namespace symbol_rows
