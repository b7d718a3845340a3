// Court commands on the typewriter: court mode, the court speaker, automatic next line.

#include <string>

#include "engine/base/Log.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/TextEngine.h"

namespace {

struct CourtSpeakerRow {
    const char* word;
    int kind;
};
// Any other word is no speaker.
constexpr CourtSpeakerRow kCourtSpeakers[] = {
    {"LEFT", COURT_SPEAKER_LEFT},
    {"CENTER", COURT_SPEAKER_CENTER},
    {"RIGHT", COURT_SPEAKER_RIGHT},
    {"DARE", COURT_SPEAKER_DARE},
};

}  // namespace

void SymbolProcessor::setCourtMode(std::string order) {
    eng::log("symbol processor : set court mode");
    // Only this spelling switches it on; the screenplay writes it so throughout.
    TextEngine::getInstance()->setCourtMode(order == "True");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::speakerCourt(std::string order) {
    eng::log("symbol processor : speaker court");
    eng::log("symbol str = %s", order.c_str());
    int kind = COURT_SPEAKER_NONE;
    for (const CourtSpeakerRow& row : kCourtSpeakers)
        if (order == row.word) kind = row.kind;
    TextEngine::getInstance()->setSpeakerCourt(kind);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::nextLineAutomatic(std::string order) {
    eng::log("symbol processor : nextLineAutimatic");
    TextEngine::getInstance()->setNextLineAutomatic(order == "ON");
    callToDelegate(ContinueTyping);
}
