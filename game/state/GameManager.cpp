#include "game/state/GameManager.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "game/app/SceneFactory.h"

GameManager* GameManager::_gameManager = nullptr;

GameManager* GameManager::getInstance() {
    if (!_gameManager) {
        _gameManager = new GameManager();
        // Held for the whole process: actions that target the manager take and drop references,
        // and the last drop must not delete it.
        _gameManager->retain();
        _gameManager->init();
    }
    return _gameManager;
}

bool GameManager::init() {
    if (!Node::init()) return false;
    // No scene will ever enter the manager: it enters itself, so that actions and schedules on it
    // run instead of waiting, paused, for an entry that never comes.
    if (!isRunning()) onEnter();
    _scpFileName.clear();
    return true;
}

void GameManager::callTextEngineAfterTransition() {
    eng::log("GameManager callTextEngineAfterTransition");
    if (_scpFileName.empty()) return;
    eng::Audio::shared().stopBackgroundMusic();  // the track stays loaded
    eng::log("GameManager initiateScreenplay %s", _scpFileName.c_str());
    startScreenplayFile(_scpFileName);
}
