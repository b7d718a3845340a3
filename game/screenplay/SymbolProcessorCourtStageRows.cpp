// The commands that drive the court stage, its side views and the title animations. Each row
// stands in for its handler until the court stage's code is written, and does what an unknown word
// does.

#include <string>

#include "game/screenplay/SymbolProcessor.h"

void SymbolProcessor::logoAnimation(std::string order) { notBuilt("LogoAnimation"); }
void SymbolProcessor::prepareCourtBG(std::string order) { notBuilt("PrepareCourtBG"); }
void SymbolProcessor::courtPosition(std::string order) { notBuilt("CourtPosition"); }
// Its "DARE" branch hands the expression to courtChangeAnimationDare (the HUD's rows) and waits
// 0.1 s + 0.1 s.
void SymbolProcessor::courtChangeAnimation(std::string order) { notBuilt("CourtChangeAnimation"); }
void SymbolProcessor::setCourtCharacter(std::string order) { notBuilt("SetCourtCharacter"); }
void SymbolProcessor::prepareSideview(std::string order) { notBuilt("PrepareSideview"); }
void SymbolProcessor::visibleCourtBG(std::string order) { notBuilt("VisibleCourtBG"); }
void SymbolProcessor::visibleCourtTable(std::string order) { notBuilt("VisibleCourtTable"); }
void SymbolProcessor::setCourtBackground(std::string order) { notBuilt("CourtBackground"); }
void SymbolProcessor::setReaction(std::string order) { notBuilt("SetReaction"); }
void SymbolProcessor::visibleCourtCharacter(std::string order) { notBuilt("VisibleCourtCharacter"); }
