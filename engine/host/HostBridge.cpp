/*
 * Passes named calls to the one installed handler; a call that finds no handler, or whose name is
 * not on a non-empty list of registered names, ends in a log line instead.
 */
#include "engine/host/HostBridge.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

HostBridge& HostBridge::shared() {
    static HostBridge* bridge = new HostBridge();  // lives until the process ends
    return *bridge;
}

void HostBridge::setHandler(Handler handler) {
    _handler = std::move(handler);
}

void HostBridge::registerCall(std::string_view name) {
    if (!isRegistered(name)) _registered.emplace_back(name);
}

bool HostBridge::isRegistered(std::string_view name) const {
    return std::find(_registered.begin(), _registered.end(), name) != _registered.end();
}

void HostBridge::call(std::string_view name) {
    if (!_handler) {
        reportUnanswered(name, "no host is attached");
        return;
    }
    // With only "review" registered, "twitter" stops here; with nothing registered, both go
    // through.
    if (!_registered.empty() && !isRegistered(name)) {
        reportUnanswered(name, "the host has no such function");
        return;
    }
    // A copy, so that a handler which replaces the handler does not destroy itself while it runs.
    Handler handler = _handler;
    handler(name);
}

void HostBridge::reset() {
    _handler = nullptr;
    _registered.clear();
    _reported.clear();
}

void HostBridge::reportUnanswered(std::string_view name, const char* why) {
    // emplace tells whether the name is new, so a name is logged once even if it later fails for
    // the other reason.
    if (!_reported.emplace(name).second) return;
    log("host bridge: call \"%.*s\" not answered: %s", static_cast<int>(name.size()), name.data(), why);
}

}  // namespace eng
