#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "StageTestSupport.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

// The stage fixture with the court data folder searched too, a fine clock (10 ms a tick, so that
// a 0.1 s frame can be told from its neighbours) and every log line kept.
class CourtTest : public StageTest {
  protected:
    static constexpr double kTick = 0.01;

    void SetUp() override {
        StageTest::SetUp();
        eng::Director::shared().setAnimationInterval(kTick);
        eng::FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA, std::string(ZEFINA_TEST_DATA) + "/court"});
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
    }

    void TearDown() override {
        eng::setLogHook(nullptr);
        StageTest::TearDown();
    }

    static void run(double seconds) { eng::Director::shared().advance(seconds); }

    size_t logsMentioning(const std::string& text) const {
        size_t n = 0;
        for (const std::string& l : logLines) n += l.find(text) != std::string::npos;
        return n;
    }

    // The frames a sprite shows at the middle of each 0.1 s step, `steps` steps from now.
    static std::vector<std::string> framesShown(const eng::Node* sprite, int steps) {
        std::vector<std::string> shown;
        run(0.05);
        for (int i = 0; i < steps; ++i) {
            shown.push_back(shownFrame(sprite));
            run(0.1);
        }
        return shown;
    }

    std::vector<std::string> logLines;
};
