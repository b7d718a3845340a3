/*
 * Checks how the shared host bridge hands call names to a handler, and what is logged when a name
 * goes nowhere. Bridge and log settings are process-wide, so the fixture puts them back around
 * each test. A test attaches the recorder if it wants a host, makes its calls, then compares
 * `received` with the names delivered and `logLines` with the lines logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"

namespace {

class HostBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::HostBridge::shared().reset();
        eng::setLogToStderr(false);
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        // The hook captures `this`, so it has to go before the fixture is destroyed, or a later
        // log line would write into a dead vector.
        eng::setLogHook(nullptr);
        eng::setLogToStderr(true);
        eng::HostBridge::shared().reset();
    }
    void attachRecorder() {
        eng::HostBridge::shared().setHandler([this](std::string_view name) { received.emplace_back(name); });
    }

    std::vector<std::string> received;
    std::vector<std::string> logLines;
};

TEST_F(HostBridgeTest, HandlerReceivesEveryNameInCallOrder) {
    attachRecorder();
    auto& bridge = eng::HostBridge::shared();
    for (const char* name : {"line", "facebook", "twitter", "twitterZuro", "review", "twitter"})
        bridge.call(name);
    EXPECT_EQ(received,
              (std::vector<std::string>{"line", "facebook", "twitter", "twitterZuro", "review", "twitter"}));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(HostBridgeTest, CallWithoutHostDoesNothingAndLogsOncePerName) {
    auto& bridge = eng::HostBridge::shared();
    bridge.call("review");
    bridge.call("review");
    bridge.call("line");
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("\"review\""), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[1].find("\"line\""), std::string::npos) << logLines[1];

    // Detaching again with an empty handler is the same as never attaching.
    attachRecorder();
    bridge.setHandler(nullptr);
    bridge.call("twitter");
    EXPECT_TRUE(received.empty());
}

TEST_F(HostBridgeTest, RegisteredNamesFilterWhatReachesTheHost) {
    attachRecorder();
    auto& bridge = eng::HostBridge::shared();
    bridge.registerCall("twitter");
    bridge.registerCall("review");
    bridge.registerCall("twitter");  // twice is once
    EXPECT_EQ(bridge.getRegisteredCalls(), (std::vector<std::string>{"twitter", "review"}));

    struct Case {
        const char* name;
        bool delivered;
    };
    // With a filter in place the match is exact: a longer name, an empty one and one differing
    // only in case are all refused. Those three refusals give the three log lines expected below.
    const Case cases[] = {
        {"twitter", true}, {"twitterZuro", false}, {"", false}, {"review", true}, {"Review", false}};
    for (const Case& c : cases) {
        received.clear();
        bridge.call(c.name);
        EXPECT_EQ(received.size(), c.delivered ? 1u : 0u) << "\"" << c.name << "\"";
    }
    EXPECT_EQ(logLines.size(), 3u);
}

TEST_F(HostBridgeTest, HandlerMayReplaceItselfWhileItRuns) {
    auto& bridge = eng::HostBridge::shared();
    std::string captured(64, 'x');  // large enough to live on the heap inside the closure
    // Clearing the handler drops the bridge's own copy of this closure while it is running.
    // Reading `captured` afterwards works only if the bridge keeps the closure alive until the
    // call returns. The second call finds no handler, so one entry is recorded.
    bridge.setHandler([&, captured](std::string_view name) {
        eng::HostBridge::shared().setHandler(nullptr);
        received.emplace_back(std::string(name) + captured.substr(0, 1));
    });
    bridge.call("line");
    bridge.call("line");
    EXPECT_EQ(received, (std::vector<std::string>{"linex"}));
}

}  // namespace
