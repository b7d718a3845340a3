/*
 * Runs the court commands of the screenplay interpreter on a stage and checks two things for each:
 * what changed and how long the answer took. AnswerRecorder takes the typewriter's place as the
 * interpreter's delegate, so each ContinueTyping ends up in a list. A test starts a scene with
 * runCourtScene, sends a command through answerTime or symbolCall, then reads the stage, the
 * children and the log. The interpreter is shared and outlives a test, so the fixture sets its
 * delegate before the test and takes it away after.
 */
#include <string>
#include <vector>

#include "CourtTestSupport.h"
#include "engine/cache/SpriteFrameCache.h"
#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/stage/Character.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/stage/SideView.h"

namespace {

// Stands in for the typewriter: keeps every answer of the interpreter.
class AnswerRecorder : public SymbolProcessorDelegate {
  public:
    void callFromSymbolProcessor(int code) override { answers.push_back(code); }
    // Grows with each answer and is not emptied by itself, so a test clears it before the command
    // whose answers it wants to count.
    std::vector<int> answers;
};

// The frame name is what tells the move lines from the scene's other children, as moveLinesShown
// compares it with what each child shows.
constexpr const char* kMoveLines = "Court_light/Effect_Move_Line.png";

// Holds the recorder, the running court scene and the helpers that run a command and measure its
// answer in steps of kTick.
class CourtRowsTest : public CourtTest {
  protected:
    void SetUp() override {
        CourtTest::SetUp();
        SymbolProcessor::getInstance()->setDelegate(&recorder);
        // The side views and the centre figure look up their pictures as frames by name, so the
        // names these tests need are added before any character is placed.
        addFrames({"Hikari_side_plain_basic.png", "Hikari_side_attack_basic.png",
                   "Shuto_side_plain_basic.png", "Shuto_side_attack_basic.png", "Hikari_basic.png"});
    }
    void TearDown() override {
        // The recorder is a member of the fixture and goes with it, so the interpreter must let go
        // of the pointer first.
        SymbolProcessor::getInstance()->setDelegate(nullptr);
        CourtTest::TearDown();
    }

    // A running court scene on the intermediate scene's stage (view RIGHT, hidden dining set).
    CourtScene* runCourtScene() {
        eng::RefPtr<CourtScene> scene = CourtScene::createCourtScene(
            CourtGraphicLayer::createCourtGraphicLayer(CourtPositionRight, CourtTypeDining).get(), nullptr);
        // Keeps the scene from starting a screenplay of its own, so the answers recorded come from
        // the commands the test sends.
        scene->setStartsStoredScreenplay(false);
        eng::Director::shared().runWithScene(scene.get());
        // Makes the scene the running one without letting time pass, so waits measured later start
        // from zero.
        eng::Director::shared().tick(0);
        // A plain pointer, good for as long as the director runs this scene; the local reference
        // ends with the function. A second call replaces both the scene and the pointer.
        courtScene = scene.get();
        return courtScene;
    }
    CourtGraphicLayer* stage() const { return courtScene->getCourtGraphicLayer(); }

    // Runs one command and returns how long it took to answer ContinueTyping (-1: no answer in 5 s).
    double answerTime(const std::string& word, const std::string& order) {
        recorder.answers.clear();
        SymbolProcessor::getInstance()->symbolCall(word, order);
        double waited = 0;
        while (recorder.answers.empty() && waited < 5) {
            run(kTick);
            waited += kTick;
        }
        if (recorder.answers != std::vector<int>{ContinueTyping}) return -1;
        return waited;
    }

    // Children of the running scene showing the move lines.
    size_t moveLinesShown() const {
        size_t n = 0;
        for (const eng::RefPtr<eng::Node>& child : eng::Director::shared().getRunningScene()->getChildren())
            n += shownFrame(child.get()) == kMoveLines;
        return n;
    }

    AnswerRecorder recorder;
    CourtScene* courtScene = nullptr;
};

TEST_F(CourtRowsTest, CourtPositionSlidesWithMoveLinesOrJumps) {
    struct Case {
        const char* order;
        int view;
        double resume;
        bool moveLines;
    };
    const Case cases[] = {
        {"LEFT|Normal", CourtPositionLeft, 0.5, true},
        {"CENTER|Instant", CourtPositionCenter, 0.1, false},
        // An unknown way of moving jumps.
        {"LEFT|Slowly", CourtPositionLeft, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Each case gets a new scene that starts at RIGHT; otherwise the third order, LEFT, would
        // start from where the case before it had moved.
        runCourtScene();
        recorder.answers.clear();
        SymbolProcessor::getInstance()->symbolCall("CourtPosition", c.order);
        // Even a jump answers later, after 0.1 s, so nothing may be recorded straight after the
        // call.
        EXPECT_TRUE(recorder.answers.empty());
        // The view is noted at once, while the layer's position follows in its own time; during a
        // slide the two differ.
        EXPECT_EQ(stage()->getViewPosition(), c.view);
        EXPECT_EQ(moveLinesShown(), c.moveLines ? 1u : 0u);
        if (c.moveLines) {
            eng::Node* lines = nullptr;
            for (const eng::RefPtr<eng::Node>& child : courtScene->getChildren())
                if (shownFrame(child.get()) == kMoveLines) lines = child.get();
            ASSERT_NE(lines, nullptr);
            EXPECT_EQ(lines->getLocalZOrder(), 2);
            EXPECT_EQ(lines->getPosition(), eng::Vec2(640, 360));
            // The lines start clear and fade in, so they count as shown from the first moment
            // although nothing is seen yet; 0.2 s later they are nearly solid.
            EXPECT_EQ(lines->getOpacity(), 0);
            run(0.2);
            EXPECT_GT(lines->getOpacity(), 240);
            EXPECT_NE(stage()->getPosition(), CourtGraphicLayer::getViewLayerPosition(c.view))
                << "still sliding";
        } else {
            EXPECT_EQ(stage()->getPosition(), CourtGraphicLayer::getViewLayerPosition(c.view));
        }
        // The 0.2 s already run above belongs to the wait, so a slide counts on from there to 0.5
        // while a jump starts at 0.
        double waited = c.moveLines ? 0.2 : 0;
        while (recorder.answers.empty() && waited < 2) {
            run(kTick);
            waited += kTick;
        }
        EXPECT_NEAR(waited, c.resume, 0.015);
        EXPECT_EQ(recorder.answers, std::vector<int>{ContinueTyping});
        // A little more time than the answer needs, so that the slide has come to rest and the
        // lines have taken themselves off the scene.
        run(0.05);
        EXPECT_EQ(stage()->getPosition(), CourtGraphicLayer::getViewLayerPosition(c.view));
        EXPECT_EQ(moveLinesShown(), 0u);
    }
}

// The interpreter's waits are kept and run again: each run takes its own time, answers once, and
// a wait started while another runs gets one of its own.
TEST_F(CourtRowsTest, WaitsRunAgainAnswerOnceAfterTheirOwnTime) {
    // One scene serves all four orders, so the second Normal and the second Instant run waits that
    // were used before.
    runCourtScene();
    for (const char* order : {"LEFT|Normal", "CENTER|Instant", "RIGHT|Normal", "LEFT|Instant"}) {
        SCOPED_TRACE(order);
        const double expected = std::string(order).ends_with("Normal") ? 0.5 : 0.1;
        EXPECT_NEAR(answerTime("CourtPosition", order), expected, 0.015);
        // Twice the longest wait, so a kept wait that fired again would show up as a second
        // answer.
        run(1.0);
        EXPECT_EQ(recorder.answers, std::vector<int>{ContinueTyping}) << "answered once";
    }

    recorder.answers.clear();
    SymbolProcessor::getInstance()->symbolCall("CourtPosition", "LEFT|Normal");
    // Sent while the first wait runs. The jump answers by 0.12 s, as it needs 0.1; the slide
    // answers by 0.52 s, as it needs 0.5. One shared wait would give a single answer or the wrong
    // times.
    SymbolProcessor::getInstance()->symbolCall("CourtPosition", "CENTER|Instant");
    run(0.12);
    EXPECT_EQ(recorder.answers, std::vector<int>{ContinueTyping});
    run(0.4);
    EXPECT_EQ(recorder.answers, (std::vector<int>{ContinueTyping, ContinueTyping}));
    run(1.0);
    EXPECT_EQ(recorder.answers.size(), 2u);
}

TEST_F(CourtRowsTest, CourtChangeAnimationWaitsForTheChangeOfThePlace) {
    struct Case {
        const char* order;
        double wait;
    };
    // Each wait is the length of the change plus 0.1 s: 0.6 + 0.1 = 0.7 for LEFT|Attack, and 0.1
    // alone where nothing changes. The order counts, since a place must not already show the pose
    // it is asked for.
    const Case cases[] = {
        {"LEFT|Plain", 0.3},   {"LEFT|Attack", 0.7},  // Hikari: four in-betweens and the basic frame, 0.6 s
        {"RIGHT|Attack", 0.5},  // Shuto: two in-betweens (shown twice), the wait counts them once
        {"CENTER|Basic", 0.1},  // the expression it already shows
        {"DARE|Happy", 0.2},   {"NOWHERE|Plain", 0.1}, {"LEFT|Sulky", 0.1},  // not a pose: nothing changes
    };
    runCourtScene();
    // The three places are filled first, because a change on an empty place would wait for the
    // extra 0.1 s alone.
    ASSERT_EQ(answerTime("SetCourtCharacter", "LEFT|Hikari"), 0);
    ASSERT_EQ(answerTime("SetCourtCharacter", "RIGHT|Shuto"), 0);
    ASSERT_EQ(answerTime("SetCourtCharacter", "CENTER|Hikari"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_NEAR(answerTime("CourtChangeAnimation", c.order), c.wait, 0.015);
        // An animation can run on after the answer, as the right side's does; this lets it end
        // before the next order.
        run(1);
    }
    // Still the pose of LEFT|Attack, so the later LEFT|Sulky left it alone.
    EXPECT_EQ(stage()->getExpLeft(), 1);
    EXPECT_EQ(stage()->getExpRight(), 1);
    // One line for the one RIGHT order: NOWHERE is not taken for the right side here, unlike in
    // SetCourtCharacter.
    EXPECT_EQ(logsMentioning("change court right"), 1u);
    EXPECT_EQ(logsMentioning("dTime for change animation = 0.700000"), 1u);
}

// No character is placed after the scene starts, so both orders find their place empty. Each logs
// a line and still answers after 0.1 s, which keeps the screenplay going.
TEST_F(CourtRowsTest, ChangeOfAnEmptyPlaceLogsAndWaitsOnlyTheExtra) {
    runCourtScene();
    EXPECT_NEAR(answerTime("CourtChangeAnimation", "LEFT|Attack"), 0.1, 0.015);
    EXPECT_NEAR(answerTime("CourtChangeAnimation", "CENTER|Happy"), 0.1, 0.015);
    EXPECT_EQ(logsMentioning("nobody stands at"), 2u);
}

TEST_F(CourtRowsTest, SetCourtCharacterFillsThePlaces) {
    runCourtScene();
    struct Case {
        const char* order;
        int chara;
        bool right;
    };
    // A place that is not known falls to the right side: ELSEWHERE|Hikari puts character 0 where
    // Shuto, 8, stood.
    for (const Case& c : {Case{"RIGHT|Shuto", 8, true}, Case{"ELSEWHERE|Hikari", 0, true}}) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(answerTime("SetCourtCharacter", c.order), 0);
        ASSERT_NE(stage()->getRightChara(), nullptr);
        EXPECT_EQ(stage()->getRightChara()->getCharaInt(), c.chara);
        // The right figure is shown as drawn and the left one mirrored, so that the same picture
        // serves both sides.
        EXPECT_FALSE(stage()->getRightChara()->getSprite()->isFlippedX());
    }
    EXPECT_EQ(answerTime("SetCourtCharacter", "LEFT|Shuto"), 0);
    EXPECT_TRUE(stage()->getLeftChara()->getSprite()->isFlippedX());
    // A name that is not a character's leaves the place as it was.
    SideView* shuto = stage()->getLeftChara();
    // Names are matched by case, so "shuto" is nobody; the same view must still stand there, with
    // its sprite.
    EXPECT_EQ(answerTime("SetCourtCharacter", "LEFT|shuto"), 0);
    EXPECT_EQ(stage()->getLeftChara(), shuto);
    EXPECT_NE(shuto->getSprite(), nullptr);
    EXPECT_EQ(logsMentioning("found \"shuto\"; nothing changed"), 1u);
    EXPECT_EQ(answerTime("SetCourtCharacter", "CENTER|Hikari"), 0);
    ASSERT_NE(stage()->getCenterChara(), nullptr);
    EXPECT_EQ(stage()->getCenterChara()->getCharaType(), 0);

    EXPECT_EQ(answerTime("VisibleCourtCharacter", "LEFT|OFF"), 0);
    EXPECT_FALSE(stage()->getLeftChara()->isVisible());
    EXPECT_EQ(answerTime("VisibleCourtCharacter", "LEFT|ON"), 0);
    EXPECT_TRUE(stage()->getLeftChara()->isVisible());
    EXPECT_EQ(answerTime("VisibleCourtCharacter", "CENTER|OFF"), 0);
    EXPECT_FALSE(stage()->getCenterChara()->isVisible());
    // The lower-case word hides as well, so it does not need to be spelled OFF.
    EXPECT_EQ(answerTime("VisibleCourtCharacter", "RIGHT|off"), 0);
    EXPECT_FALSE(stage()->getRightChara()->isVisible());
}

TEST_F(CourtRowsTest, PanelRowsLoadShowAndRepaintTheSet) {
    runCourtScene();
    EXPECT_FALSE(stage()->getBGLeft()->isVisible());
    EXPECT_EQ(answerTime("VisibleCourtBG", "ON"), 0);
    EXPECT_EQ(answerTime("VisibleCourtTable", "ON"), 0);
    EXPECT_TRUE(stage()->getBGLeft()->isVisible());
    EXPECT_TRUE(stage()->getTableRight()->isVisible());
    // "On" is not "ON": the word is matched by case, and here it hides the table that the row
    // before had shown.
    EXPECT_EQ(answerTime("VisibleCourtTable", "On"), 0);
    EXPECT_FALSE(stage()->getTableRight()->isVisible());

    EXPECT_EQ(answerTime("PrepareCourtBG", "HOSPITAL"), 0);
    EXPECT_EQ(stage()->getCourtType(), CourtTypeHospital);
    EXPECT_EQ(stage()->getBGCenter()->getPictureName(), "Court_light/CBG_Hospital_Center.png");
    // This set comes without a centre table, so code that works with the tables must expect null
    // here.
    EXPECT_EQ(stage()->getTableCenter(), nullptr);

    // The parts stand for left, centre and right in that order. Just the centre picture can be
    // loaded, so the other two panels keep the hospital.
    EXPECT_EQ(answerTime("CourtBackground", "Court_light/CBG_Bus_Left.png|screens/Logo_Zefina_J.png|"), 0);
    EXPECT_EQ(stage()->getBGCenter()->getPictureName(), "screens/Logo_Zefina_J.png");
    // A picture that is not there leaves its panel as it was.
    EXPECT_EQ(stage()->getBGLeft()->getPictureName(), "Court_light/CBG_Hospital_Left.png");
    EXPECT_EQ(stage()->getBGRight()->getPictureName(), "Court_light/CBG_Hospital_Right.png");
}

TEST_F(CourtRowsTest, SetReactionReadsTheTable) {
    runCourtScene();
    EXPECT_EQ(answerTime("SetReaction", "Reaction_Fixture.plist"), 0);
    ASSERT_EQ(courtScene->getReactionVec().size(), 1u);
    // A table that cannot be read empties the list instead of keeping the one entry read before.
    EXPECT_EQ(answerTime("SetReaction", "Reaction_Missing.plist"), 0);
    EXPECT_TRUE(courtScene->getReactionVec().empty());
}

// A screenplay must not hang when a court command runs on an adventure stage. The command logs one
// line, leaves the scene and stage alone and answers after its usual time, so CourtPosition with
// Normal still takes 0.5 s although nothing slides.
TEST_F(CourtRowsTest, CourtRowsOutsideACourtSceneChangeNothingAndAnswerAsUsual) {
    eng::RefPtr<GraphicLayer> adventureStage = GraphicLayer::createGraphicLayer();
    eng::RefPtr<MultiLayerScene> scene = MultiLayerScene::createWithLayers(adventureStage.get(), nullptr);
    scene->setStartsStoredScreenplay(false);
    eng::Director::shared().runWithScene(scene.get());
    eng::Director::shared().tick(0);
    // Taken before the first command, so a child added by any of them and left behind would show
    // in the later comparisons.
    const size_t children = scene->getChildrenCount();
    const size_t stageChildren = adventureStage->getChildrenCount();
    struct Case {
        const char* word;
        const char* order;
        double wait;
    };
    const Case cases[] = {
        {"PrepareCourtBG", "BUS", 0},
        {"CourtPosition", "LEFT|Normal", 0.5},
        {"CourtPosition", "LEFT|Instant", 0.1},
        {"CourtChangeAnimation", "LEFT|Attack", 0.1},
        {"CourtChangeAnimation", "CENTER|Happy", 0.1},
        {"SetCourtCharacter", "LEFT|Hikari", 0},
        {"VisibleCourtBG", "ON", 0},
        {"VisibleCourtTable", "ON", 0},
        {"CourtBackground", "a.png|b.png|c.png", 0},
        {"SetReaction", "Reaction_Fixture.plist", 0},
        {"VisibleCourtCharacter", "LEFT|ON", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // Emptied for each command, so the count of 1 belongs to this one alone.
        logLines.clear();
        EXPECT_NEAR(answerTime(c.word, c.order), c.wait, 0.015);
        EXPECT_EQ(logsMentioning("expected a court scene"), 1u);
        EXPECT_EQ(scene->getChildrenCount(), children);
        EXPECT_EQ(adventureStage->getChildrenCount(), stageChildren);
    }
}

TEST_F(CourtRowsTest, LogoAnimationRowWaitsTwoSecondsButNotForTheBalloon) {
    MultiLayerScene* scene = runCourtScene();
    LogoAnimationLayer* logo = scene->getLogoAnimationLayer();
    ASSERT_NE(logo, nullptr);
    struct Case {
        const char* order;
        double wait;
        bool shows;
    };
    const Case cases[] = {
        {"Combine|左,右", 2.0, true},
        {"QED|x", 2.0, true},
        {"Fukidashi|異議あり", 0, true},
        {"Surprise|x", 2.0, true},
        // The court has nobody on the left: there is no voice to pick and nothing is shown.
        {"Deliberation|x", 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Leftovers of the previous logo would make the check on shown children pass for an order
        // that adds nothing.
        logo->removeAllChildren();
        recorder.answers.clear();
        // Called directly and not through answerTime, because the children must be looked at
        // before any time has run.
        SymbolProcessor::getInstance()->symbolCall("LogoAnimation", c.order);
        EXPECT_EQ(logo->getChildrenCount() > 0, c.shows);
        double waited = 0;
        while (recorder.answers.empty() && waited < 5) {
            run(kTick);
            waited += kTick;
        }
        // The balloon answers within the call, so its wait is 0. The deliberation takes the full
        // 2.0 s even though it shows nothing.
        EXPECT_NEAR(waited, c.wait, 0.015);
        EXPECT_EQ(recorder.answers, std::vector<int>{ContinueTyping});
        run(2);
    }
    EXPECT_EQ(logsMentioning("the deliberation needs a court stage with a left side view"), 1u);
    EXPECT_EQ(playedEffects().back(), "SE_Tessarine.mp3");
}

TEST_F(CourtRowsTest, PrepareSideviewLoadsEverySheetThenAnswers) {
    runCourtScene();
    // More than 0 means that loading took at least one step of the clock; a missing answer gives
    // -1 and fails here too.
    EXPECT_GT(answerTime("PrepareSideview", "Dizedazu"), 0);
    auto& cache = eng::SpriteFrameCache::shared();
    // Frames of both the plain and the attack pose are looked up, so an answer sent after the
    // first of them had loaded would be noticed.
    for (const char* frame :
         {"Dizedazu_side_plain_basic.png", "Dizedazu_side_plain_mouth1.png", "Dizedazu_side_attack1.png"})
        EXPECT_NE(cache.getSpriteFrameByName(frame), nullptr) << frame;
}

}  // namespace
