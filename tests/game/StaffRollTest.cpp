#include <cmath>
#include <string>
#include <vector>

#include "CardTestSupport.h"
#include "engine/cache/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorDelegate.h"
#include "game/screens/EndingSceneLayer.h"
#include "game/screens/TitleSceneLayer2.h"
#include "game/state/DataManager.h"

namespace {

class Answers : public SymbolProcessorDelegate {
  public:
    void callFromSymbolProcessor(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

class StaffRoll : public CardTest {
  protected:
    void SetUp() override {
        CardTest::SetUp();
        eng::ValueMap conf = readConfig();
        conf["Cleared"] = eng::Value(false);
        writeConfig(conf);
    }

    // "Ending" from a running scene; the clock starts when the roll has entered.
    EndingSceneLayer* startEnding() {
        eng::Director::shared().runWithScene(eng::Scene::create());
        eng::Director::shared().tick(0);
        answers.codes.clear();
        SymbolProcessor::getInstance()->setDelegate(&answers);
        SymbolProcessor::getInstance()->symbolCall("Ending", "");
        EXPECT_EQ(answers.codes, std::vector<int>{EndScreenplay});
        eng::Director::shared().tick(kFrame);
        entered = eng::Director::shared().getTotalTime();
        EXPECT_FLOAT_EQ(eng::Director::shared().getTransitionDuration(), 3.0f);
        return firstChildOfRunningScene<EndingSceneLayer>();
    }

    // Steps the roll to its end, noting when each label was put on the screen and when the title's
    // cross-fade began.
    void rollToTheTitle(EndingSceneLayer* roll) {
        const auto& labels = roll->getCreditLabels();
        launches.assign(labels.size(), -1);
        while (sinceEntry() < 60 && titleAt < 0) {
            eng::Director::shared().tick(kFrame);
            for (size_t i = 0; i < labels.size(); ++i) {
                if (launches[i] < 0 && labels[i]->getParent()) {
                    launches[i] = sinceEntry();
                    startYs.push_back(labels[i]->getPositionY());
                }
            }
            if (std::abs(sinceEntry() - 7.0) < kFrame / 2) firstLabelYAt7 = labels[0]->getPositionY();
            if (firstChildOfRunningScene<TitleSceneLayer2>()) titleAt = sinceEntry();
        }
    }

    Answers answers;
    std::vector<double> launches;
    std::vector<float> startYs;
    double firstLabelYAt7 = 0;
    double titleAt = -1;
};

// S = 2 staff entries, A = 3 audio and G = 1 graphical strings: L = S + A + G + 3 labels, in file
// order under their headings, one launched every 2.0 s from the entry, rising 144 px/s; the
// title's 3.0 s cross-fade begins 16 s after the last launch.
TEST_F(StaffRoll, EveryCreditRisesTwoSecondsApartThenTheTitleComes) {
    EndingSceneLayer* roll = startEnding();
    ASSERT_NE(roll, nullptr);
    std::vector<std::string> texts;
    for (const auto& label : roll->getCreditLabels()) texts.push_back(label->getString());
    const std::vector<std::string> expected = {"スタッフ|Staff",
                                               "脚本\n森 一花",
                                               "絵\n川瀬 ミオ\n灰野 ソラ",
                                               "音声素材|Audio Assets",
                                               "効果音：試験用の音",
                                               "音楽：試験用の曲",
                                               "声：なし",
                                               "グラフィック素材|Graphical Assets",
                                               "背景：試験用の絵"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(roll->getCreditLabels()[1]->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(logsMentioning("name : 脚本, sentence : 森 一花"), 1u);

    rollToTheTitle(roll);
    // Each starts half a screen below the bottom edge; 5 s after its launch it is half-way up.
    ASSERT_EQ(startYs.size(), texts.size());
    for (float y : startYs) EXPECT_NEAR(y, -360, 6) << "seen a frame into its rise";
    EXPECT_NEAR(firstLabelYAt7, 360, 6);
    const size_t count = texts.size();
    ASSERT_EQ(launches.size(), count);
    for (size_t i = 0; i < count; ++i) EXPECT_NEAR(launches[i], 2.0 * double(i + 1), 0.05) << "label " << i;
    for (const auto& label : roll->getCreditLabels())
        EXPECT_EQ(label->getParent(), nullptr) << "risen and gone";
    EXPECT_NEAR(titleAt, 2.0 * double(count) + 16.0, 0.05);
    EXPECT_FLOAT_EQ(eng::Director::shared().getTransitionDuration(), 3.0f);
}

TEST_F(StaffRoll, BuildingTheRollMarksTheGameCleared) {
    ASSERT_FALSE(readConfig().at("Cleared").asBool());
    eng::RefPtr<eng::Scene> scene = EndingSceneLayer::createEndingScene();
    EXPECT_TRUE(readConfig().at("Cleared").asBool()) << "before the roll has even entered";
    EXPECT_TRUE(DataManager::getInstance()->getCleared());
}

// The logo rises to the centre after the last label, holds, and fades; without its picture (and
// without the three lists) the roll shows the headings alone and still ends on time.
TEST_F(StaffRoll, LogoFollowsTheLastLabelAndMissingFilesLeaveTheTimingAlone) {
    for (bool withFiles : {true, false}) {
        SCOPED_TRACE(withFiles);
        eng::Director::shared().reset();
        eng::TextureCache::shared().removeAll();
        setSearchPaths(withFiles);
        titleAt = -1;
        EndingSceneLayer* roll = startEnding();
        ASSERT_NE(roll, nullptr);
        const size_t count = roll->getCreditLabels().size();
        EXPECT_EQ(count, withFiles ? 9u : 3u);
        const double lastLaunch = 2.0 * double(count);
        until(lastLaunch + 2.0 + 0.05);
        eng::Sprite* logo = nullptr;
        for (const auto& child : roll->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
                sprite && !dynamic_cast<eng::Label*>(sprite))
                logo = sprite;
        ASSERT_NE(logo, nullptr);
        EXPECT_FLOAT_EQ(logo->getScale(), 0.5f);
        EXPECT_EQ(logo->getPosition(), eng::Vec2(640, -360));
        EXPECT_EQ(logo->getContentSize().width > 0, withFiles);
        EXPECT_EQ(logsMentioning("expected the logo picture"), withFiles ? 0u : 1u);
        until(lastLaunch + 2.0 + 8.0 + 0.05);
        EXPECT_EQ(logo->getPosition(), eng::Vec2(640, 360)) << "at the centre when the last label has gone";
        rollToTheTitle(roll);
        EXPECT_NEAR(titleAt, lastLaunch + 16.0, 0.05);
    }
}

}  // namespace
