// The command that plays the named screen effects. It stands in for its handler until the effect
// manager is written, and does what an unknown word does.

#include <string>

#include "game/screenplay/SymbolProcessor.h"

void SymbolProcessor::effect(std::string order) { notBuilt("Effect"); }
