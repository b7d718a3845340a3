#include <string>
#include <vector>

#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/stage/Dare.h"
#include "tests/game/HudTestSupport.h"

namespace {

// Stands in for the typewriter: keeps every answer of the interpreter and when it came.
class AnswerRecorder : public SymbolProcessorDelegate {
  public:
    void callFromSymbolProcessor(int code) override {
        answers.push_back(code);
        times.push_back(eng::Director::shared().getTotalTime());
    }
    std::vector<int> answers;
    std::vector<double> times;
};

class CourtDareChangeTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        SymbolProcessor::getInstance()->setDelegate(&recorder);
    }
    void TearDown() override {
        SymbolProcessor::getInstance()->setDelegate(nullptr);
        HudTest::TearDown();
    }
    // Runs "CourtChangeAnimation" with that order; the seconds until it answered, to a frame of
    // 1/30 s (-1: no answer).
    double change(const std::string& order) {
        recorder.answers.clear();
        recorder.times.clear();
        const double start = eng::Director::shared().getTotalTime();
        SymbolProcessor::getInstance()->symbolCall("CourtChangeAnimation", order);
        for (int i = 0; i < 30 && recorder.answers.empty(); ++i) eng::Director::shared().advance(1.0 / 30);
        if (recorder.answers != std::vector<int>{ContinueTyping}) return -1;
        return recorder.times[0] - start;
    }

    AnswerRecorder recorder;
};

// A word outside the expressions would give Dare a face without frames, whose loops are built
// again at every start and stop of her mouth: the row refuses it as "Dare" does.
TEST_F(CourtDareChangeTest, UnknownExpressionForDareIsRefusedAndDareKeepsHerFace) {
    makeHud(Conversation);
    SymbolProcessor::getInstance()->symbolCall("Dare", "Angry");
    ASSERT_EQ(hud->getDare()->getExp(), 2);
    for (const char* word : {"Furious", "angry", ""}) {
        SCOPED_TRACE(word);
        logLines.clear();
        EXPECT_NEAR(change(std::string("DARE|") + word), 0.1, 0.035);
        EXPECT_EQ(hud->getDare()->getExp(), 2);
        EXPECT_EQ(logsMentioning("CourtChangeAnimation: expected an expression for DARE, found \"" +
                                 std::string(word) + "\"; nothing changed"),
                  1u);
    }
    EXPECT_NEAR(change("DARE|Sad"), 0.2, 0.035);
    EXPECT_EQ(hud->getDare()->getExp(), 3);
}

}  // namespace
