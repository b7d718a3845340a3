// The commands that open and drive the HUD's windows: the investigation layer, the info list, the
// topic and reaction choices, the people selection and the floor map. Each row stands in for its
// handler until the window's code is written, and does what an unknown word does.

#include <string>

#include "game/screenplay/SymbolProcessor.h"

void SymbolProcessor::invLayer(std::string order) { notBuilt("InvLayer"); }
void SymbolProcessor::invLayerForJudge(std::string order) { notBuilt("InvLayerForJudge"); }
void SymbolProcessor::removeInvArea(std::string order) { notBuilt("RemoveInvArea"); }
void SymbolProcessor::popUpInfoLayer(std::string order) { notBuilt("PopUpInfoLayer"); }
void SymbolProcessor::returnToConversationSelection(std::string order) { notBuilt("ReturnToConvSel"); }
void SymbolProcessor::selection(std::string order) { notBuilt("Selection"); }
void SymbolProcessor::peopleSelection(std::string order) { notBuilt("PeopleSelection"); }
void SymbolProcessor::presentMap(std::string order) { notBuilt("PresentMap"); }
void SymbolProcessor::pointerForMap(std::string order) { notBuilt("PointerForMap"); }
void SymbolProcessor::mapForJudgement(std::string order) { notBuilt("MapForJudgement"); }
void SymbolProcessor::visibleWindowsDoors(std::string order) { notBuilt("VisibleWindowsDoors"); }
