// The command that plays the named screen effects.

#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/stage/EffectManager.h"

// The name's index (a name the manager does not know plays effect 0, the white flash), the effect,
// then the wait the manager keeps for it before typing resumes.
void SymbolProcessor::effect(std::string order) {
    eng::log("symbol processor : effect");
    EffectManager* manager = EffectManager::getInstance();
    const std::map<std::string, int> names = manager->getEffectNameIntMap();
    const auto found = names.find(order);
    const int index = found == names.end() ? 0 : found->second;
    eng::log("method key = %d", index);
    manager->callEffect(index);
    const std::vector<float> waits = manager->getDelayVector();
    continueAfter(index >= 0 && static_cast<size_t>(index) < waits.size() ? waits[static_cast<size_t>(index)]
                                                                          : 0.0f);
}
