#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace eng {

// Named calls into the host application: no arguments, no result, synchronous, main thread only.
// The game names what it wants done ("twitter", "review", ...); what happens is up to the host,
// which installs one handler for all names. With no handler, or for a name the host did not
// register, a call does nothing: the game never relies on an effect or a result.
class HostBridge {
  public:
    using Handler = std::function<void(std::string_view name)>;

    static HostBridge& shared();

    // Replaces the handler; an empty one detaches the host.
    void setHandler(Handler handler);
    bool hasHandler() const { return static_cast<bool>(_handler); }

    // Names the host answers. As long as none is registered every name reaches the handler; once
    // some are, the others are dropped before the handler sees them.
    void registerCall(std::string_view name);
    bool isRegistered(std::string_view name) const;
    const std::vector<std::string>& getRegisteredCalls() const { return _registered; }

    // Hands the name to the host. A call that no host takes logs one line per name, once.
    void call(std::string_view name);

    // Forgets the handler, the registered names and which names were logged (tests).
    void reset();

  private:
    HostBridge() = default;
    void reportUnanswered(std::string_view name, const char* why);

    Handler _handler;
    std::vector<std::string> _registered;
    std::unordered_set<std::string> _reported;
};

}  // namespace eng
