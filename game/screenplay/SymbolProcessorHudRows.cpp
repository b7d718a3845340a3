// The commands that drive the HUD: Dare's window, the name plate, the text mode and size, Prev,
// the interface modes and buttons, the scene changes through the intermediate scene and to the
// prologue, and the hearts. Each row stands in for its handler until the HUD's code is written,
// and does what an unknown word does.

#include <string>

#include "engine/base/Log.h"
#include "game/screenplay/SymbolProcessor.h"

void SymbolProcessor::dare(std::string order) { notBuilt("Dare"); }
void SymbolProcessor::dareWin(std::string order) { notBuilt("DareWin"); }
void SymbolProcessor::namePlate(std::string order) { notBuilt("NamePlate"); }
void SymbolProcessor::textMode(std::string order) { notBuilt("TextMode"); }
void SymbolProcessor::textSize(std::string order) { notBuilt("TextSize"); }
void SymbolProcessor::testimonyHead(std::string order) { notBuilt("TestimonyHead"); }
void SymbolProcessor::changeInterface(std::string order) { notBuilt("ChangeInterface"); }
void SymbolProcessor::visibleInterface(std::string order) { notBuilt("VisibleInterface"); }
void SymbolProcessor::visibleNamePlate(std::string order) { notBuilt("VisibleNamePlate"); }
void SymbolProcessor::prepareActionButtons(std::string order) { notBuilt("PrepareActionButtons"); }
void SymbolProcessor::enableInterfaceBtn(std::string order) { notBuilt("EnableInterfaceBtn"); }
void SymbolProcessor::replaceScene(std::string order) { notBuilt("ReplaceScene"); }
void SymbolProcessor::replaceSceneZavedaEvent(std::string order) { notBuilt("ReplaceSceneZavedaEvent"); }
void SymbolProcessor::prepareHeart(std::string order) { notBuilt("PrepareHeart"); }
void SymbolProcessor::heartCount(std::string order) { notBuilt("HeartCount"); }
void SymbolProcessor::visibleHeart(std::string order) { notBuilt("VisibleHeart"); }

void SymbolProcessor::courtChangeAnimationDare(const std::string& expressionWord) {
    eng::log("symbol processor : CourtChangeAnimation DARE not built");
}
