/*
 * Passes each share or review request to the host bridge as a fixed name, keeping no state and
 * checking no outcome.
 */
#include "game/state/Wrapper.h"

#include "engine/host/HostBridge.h"

void Wrapper::line() {
    eng::HostBridge::shared().call("line");
}

void Wrapper::facebook() {
    eng::HostBridge::shared().call("facebook");
}

void Wrapper::twitter() {
    eng::HostBridge::shared().call("twitter");
}

void Wrapper::twitterZuro() {
    eng::HostBridge::shared().call("twitterZuro");
}

void Wrapper::review() {
    eng::HostBridge::shared().call("review");
}
