/*
 * Hands the screenplay's file name to the shared TextEngine.
 */
#include "game/app/SceneFactory.h"

#include "game/screenplay/TextEngine.h"

void startScreenplayFile(const std::string& scpFileName) {
    TextEngine::getInstance()->initiateScreenplay(scpFileName);
}
