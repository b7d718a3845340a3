#include <algorithm>
#include <string>
#include <vector>

#include "CardTestSupport.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "game/hud/InterfaceMode.h"
#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorDelegate.h"
#include "game/screens/LetterForChallengeLayer.h"
#include "game/screens/MilestoneLayer.h"

namespace {

constexpr char32_t kIdeographicSpace = 0x3000;
const eng::Vec2 kArrowButton(1200, 80);

class Answers : public SymbolProcessorDelegate {
  public:
    void callFromSymbolProcessor(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// The letter reached as the screenplay reaches it: "LetterForChallenge" from a play scene.
class LetterForChallenge : public CardTest {
  protected:
    void SetUp() override {
        CardTest::SetUp();
        eng::Director::shared().runWithScene(eng::Scene::create());
        eng::Director::shared().tick(0);
        SymbolProcessor::getInstance()->setDelegate(&answers);
        SymbolProcessor::getInstance()->symbolCall("LetterForChallenge", "");
        eng::Director::shared().tick(kFrame);
        entered = eng::Director::shared().getTotalTime();
        letter = firstChildOfRunningScene<LetterForChallengeLayer>();
        ASSERT_NE(letter, nullptr);
    }

    // The label that holds the letter's text.
    eng::Label* body() const {
        for (const auto& child : letter->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child.get());
                label && label->getString() == LetterForChallengeLayer::kLetter)
                return label;
        return nullptr;
    }

    Answers answers;
    LetterForChallengeLayer* letter = nullptr;
};

TEST_F(LetterForChallenge, CommandCrossFadesToTheLetterCentredOnTheScreen) {
    EXPECT_EQ(answers.codes, std::vector<int>{EndScreenplay});
    EXPECT_EQ(logsMentioning("letter for challenge"), 1u);
    EXPECT_FLOAT_EQ(eng::Director::shared().getTransitionDuration(), 1.0f);
    // Layer coordinates are screen coordinates: the corners of the layer are the screen's.
    EXPECT_EQ(letter->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(letter->getContentSize(), eng::Size(1280, 720));
    const eng::Affine world = letter->getNodeToWorldTransform();
    EXPECT_EQ(world.apply(eng::Vec2(0, 0)), eng::Vec2(0, 0));
    EXPECT_EQ(world.apply(eng::Vec2(1200, 80)), eng::Vec2(1200, 80));
}

// The structure the red range relies on, measured on the label the screen shows: 288 characters
// in 19 lines (five empty, none wrapped), the six question lines of their lengths starting at
// index 142, and red on exactly the characters 142 to 239.
TEST_F(LetterForChallenge, LetterHasItsStructureAndOnlyTheQuestionBlockIsRed) {
    eng::Label* label = body();
    ASSERT_NE(label, nullptr);
    const std::vector<char32_t>& text = label->getCodePoints();
    ASSERT_EQ(text.size(), 288u);
    EXPECT_EQ(label->getStringNumLines(), 19) << "no line wraps inside the box";

    std::vector<std::u32string> lines(1);
    std::vector<size_t> starts = {0};
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') {
            lines.emplace_back();
            starts.push_back(i + 1);
        } else {
            lines.back() += text[i];
        }
    }
    ASSERT_EQ(lines.size(), 19u);
    const std::vector<size_t> empty = {1, 4, 7, 9, 16};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].empty(), std::find(empty.begin(), empty.end(), i) != empty.end()) << "line " << i;

    const size_t lengths[] = {10, 18, 20, 14, 19, 10};
    for (size_t q = 0; q < 6; ++q) EXPECT_EQ(lines[10 + q].size(), lengths[q]) << "question line " << q;
    EXPECT_EQ(starts[10], LetterForChallengeLayer::kRedFirst);
    EXPECT_EQ(lines[10], U"Q1. 犯人は誰か。");
    EXPECT_EQ(lines[11].substr(0, 8), U"Q2 & Q3.");
    for (size_t q = 12; q < 16; ++q) EXPECT_EQ(lines[q][0], kIdeographicSpace) << "line " << q;
    // The range ends with the break of the last question line and that of the empty line.
    EXPECT_EQ(text[LetterForChallengeLayer::kRedLast - 1], U'\n');
    EXPECT_EQ(text[LetterForChallengeLayer::kRedLast], U'\n');
    EXPECT_EQ(starts[17], LetterForChallengeLayer::kRedLast + 1);

    const eng::Color3B red{255, 0, 0};
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') continue;
        const bool inBlock =
            i >= LetterForChallengeLayer::kRedFirst && i <= LetterForChallengeLayer::kRedLast;
        eng::LabelLetter* glyph = label->getLetterNode(i);
        if (inBlock) {
            ASSERT_NE(glyph, nullptr) << i;
            EXPECT_EQ(glyph->getColor(), red) << i;
        } else if (glyph) {
            EXPECT_NE(glyph->getColor(), red) << i;
        }
    }
}

// The whole letter is readable: from its first line to its last it lies between the heading
// and the bottom edge of the screen.
TEST_F(LetterForChallenge, EveryLineOfTheLetterIsOnTheScreenBelowTheHeading) {
    eng::Label* label = body();
    ASSERT_NE(label, nullptr);
    const float half = label->getLineHeight() / 2;
    const float top = label->convertToWorldSpace(label->getLetter(0)->getPosition()).y + half;
    const float bottom = label->convertToWorldSpace(label->getLetter(287)->getPosition()).y - half;
    EXPECT_LE(top, 720 - 64) << "below the heading's box";
    EXPECT_GE(bottom, 0);
    EXPECT_GT(top - bottom, 18 * label->getLineHeight()) << "the letter's 19 lines";
}

TEST_F(LetterForChallenge, ArrowPulsesBetweenHalfAndNothing) {
    eng::Label* arrow = nullptr;
    for (const auto& child : letter->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child.get()); label && label->getString() == "→")
            arrow = label;
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getPosition(), eng::Vec2(1196, 76));
    EXPECT_EQ(arrow->getOpacity(), 196);
    const struct {
        double at;
        int opacity;
    } samples[] = {{0.5, 128}, {1.0, 0}, {1.5, 128}, {2.0, 0}, {10.5, 128}};
    for (const auto& s : samples) {
        until(s.at);
        EXPECT_NEAR(arrow->getOpacity(), s.opacity, 10) << s.at;
    }
}

// The arrow goes straight to chapter 11's title card (no cross-fade, no sound), which then enters
// an adventure scene in Conversation with that chapter's screenplay stored.
TEST_F(LetterForChallenge, ArrowOpensTheTitleCardOfChapterEleven) {
    until(1.2);  // the cross-fade in has ended
    ASSERT_FALSE(eng::Director::shared().isInTransition());
    const size_t effectsBefore = playedEffects().size();
    tap(kArrowButton);
    eng::Director::shared().tick(kFrame);
    EXPECT_FALSE(eng::Director::shared().isInTransition());
    MilestoneLayer* card = firstChildOfRunningScene<MilestoneLayer>();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->getChildrenCount(), 3u) << "a title card: line, title, subtitle";
    EXPECT_EQ(dynamic_cast<eng::Label*>(card->getChildren()[1].get())->getString(), "第11章");
    EXPECT_EQ(dynamic_cast<eng::Label*>(card->getChildren()[2].get())->getString(), "対決");
    EXPECT_EQ(playedEffects().size(), effectsBefore + 1) << "only the card's own sound";

    eng::Director::shared().advance(6.6);
    InterfaceLayer* hud = runningHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getInterfaceMode(), Conversation);
    EXPECT_EQ(GameManager::getInstance()->getSCPFileName(), "scp_E11C0P0.plist");
}

// Two taps on the arrow within one frame: the arrow is off after the first, so one card is built
// and its sound plays once.
TEST_F(LetterForChallenge, TwoTapsOnTheArrowInOneFrameBuildOneCard) {
    until(1.2);
    const size_t effectsBefore = playedEffects().size();
    tap(kArrowButton);
    tap(kArrowButton);
    eng::Director::shared().tick(kFrame);
    ASSERT_NE(firstChildOfRunningScene<MilestoneLayer>(), nullptr);
    EXPECT_EQ(playedEffects().size(), effectsBefore + 1);
}

}  // namespace
