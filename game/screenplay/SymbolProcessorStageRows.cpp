// The commands that drive the play scenes: background and portrait, splashes, the mention and
// obtain windows, the court's issue label, the loading overlay, the court scene change and the
// prologue's cuts. Each row stands in for its handler until the stage's code is written, and does
// what an unknown word does.

#include <string>

#include "game/screenplay/SymbolProcessor.h"

void SymbolProcessor::background(std::string order) { notBuilt("Background"); }
void SymbolProcessor::character(std::string order) { notBuilt("Character"); }
void SymbolProcessor::visibleCharacter(std::string order) { notBuilt("VisibleCharacter"); }
void SymbolProcessor::mentionWindow(std::string order) { notBuilt("MentionWindow"); }
void SymbolProcessor::obtainWindow(std::string order) { notBuilt("ObtainWindow"); }
void SymbolProcessor::issue(std::string order) { notBuilt("Issue"); }
void SymbolProcessor::splash(std::string order) { notBuilt("Splash"); }
void SymbolProcessor::graySplash(std::string order) { notBuilt("GraySplash"); }
void SymbolProcessor::invertSplash(std::string order) { notBuilt("InvertSplash"); }
void SymbolProcessor::captureSplash(std::string order) { notBuilt("CaptureSplash"); }
void SymbolProcessor::changeSplash(std::string order) { notBuilt("ChangeSplash"); }
void SymbolProcessor::fadeOutSplash(std::string order) { notBuilt("FadeOutSplash"); }
void SymbolProcessor::riviziSplash(std::string order) { notBuilt("RiviziSplash"); }
void SymbolProcessor::splashPointer(std::string order) { notBuilt("SplashPointer"); }
void SymbolProcessor::nowLoading(std::string order) { notBuilt("NowLoading"); }
void SymbolProcessor::progressBar(std::string order) { notBuilt("ProgressBar"); }
void SymbolProcessor::replaceSceneCourt(std::string order) { notBuilt("ReplaceSceneCourt"); }
void SymbolProcessor::nextCutZavedaMurder(std::string order) { notBuilt("NextCutZavedaMurder"); }
