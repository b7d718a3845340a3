#pragma once

#include <string>

#include "engine/scene/Node.h"

// Carries the name of the screenplay to start across a scene change, and starts it once the new
// play scene's entry transition has finished.
//
// It is also the game's long-lived action target: a node that is never added to a scene, so the
// timed actions run on it are not paused or removed when scenes change. It counts as running from
// its creation on, so the node's own runAction starts actions at once, whatever pointer type the
// caller holds.
class GameManager : public eng::Node {
  public:
    static GameManager* getInstance();

    ~GameManager() override = default;
    bool init() override;
    virtual std::string getSCPFileName() const { return _scpFileName; }
    virtual void setSCPFileName(const std::string& name) { _scpFileName = name; }

    // Starts the stored screenplay, when there is one. The name stays stored until the next
    // setSCPFileName, so every play scene that finishes its transition starts it again.
    void callTextEngineAfterTransition();

  private:
    static GameManager* _gameManager;
    std::string _scpFileName;
};
