#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Repeating timed callbacks keyed by (target, key), run in the order they were scheduled.
// A callback may unschedule itself or others while it runs.
class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;

    // interval 0: every frame. repeats: how many times after the first (-1 forever). delay: before
    // the first call (defaults to the interval).
    void schedule(Callback cb, Node* target, float interval, int repeats, float delay, bool paused,
                  std::string key);
    void unschedule(std::string_view key, const Node* target);
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();
    bool isScheduled(std::string_view key, const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

  private:
    struct Timer {
        std::shared_ptr<const Callback> cb;
        Node* target = nullptr;  // not owned: a node unschedules itself in cleanup and destruction
        std::string key;
        float interval = 0;
        float delay = 0;
        float elapsed = 0;
        int repeatsLeft = -1;
        bool firstCall = true;
        bool paused = false;
        bool removed = false;
    };
    std::vector<Timer> _timers;
    int _updating = 0;
    bool _needsCompact = false;
};

}  // namespace eng
