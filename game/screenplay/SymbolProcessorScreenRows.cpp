// The commands that leave play for a progression screen: a chapter card, the letter of challenge,
// the staff roll. Each row stands in for its handler until the screen's code is written, and does
// what an unknown word does.

#include <string>

#include "game/screenplay/SymbolProcessor.h"

void SymbolProcessor::milestone(std::string order) { notBuilt("Milestone"); }
void SymbolProcessor::letterForChallenge(std::string order) { notBuilt("LetterForChallenge"); }
void SymbolProcessor::ending(std::string order) { notBuilt("Ending"); }
