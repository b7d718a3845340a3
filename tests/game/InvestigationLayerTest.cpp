// The investigation layer on a HUD in a running scene: touches injected on the stepped clock,
// results read from the scene graph, the recorded sounds, the flag file and the lines that start.
//
// The fixture sheet INV_Test.plist is a 1280 x 720 picture with a background and five areas (in
// screen coordinates, origin bottom-left):
//   desk   x 100-300,  y 120-320   "script" and "secondSCP"
//   window x 500-800,  y 420-620   "script" only
//   shelf  x 900-1100, y 120-420   overlaps the lamp in x 1000-1100, y 320-420
//   lamp   x 1000-1200, y 320-520
//   rug    x 300-500,  y 20-120    read from "textureRect"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/Menu.h"
#include "game/hud/InvestigationLayer.h"
#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/state/DataManager.h"
#include "tests/game/HudTestSupport.h"

namespace {

// The sheet's name is also part of the flag file's name: the examined areas are saved as
// invFlag_INV_Test.plist.
constexpr const char* kSheet = "INV_Test.plist";
constexpr const char* kAreaFile = "INV_Test_Area.plist";
constexpr const char* kBg = "Test_bg.png";
constexpr const char* kDecideSound = "SE_BTN_Decide.mp3";
constexpr const char* kCancelSound = "SE_BTN_Cancel.mp3";

// A point inside each area. The desk, window, shelf and rug points are the centres; the lamp's is
// not, because its centre (1100, 420) sits on the corner of the shelf.
const eng::Vec2 kDesk{200, 220};
const eng::Vec2 kWindow{650, 520};
const eng::Vec2 kShelf{1000, 270};
const eng::Vec2 kLamp{1150, 470};
// Inside both the shelf (x to 1100, y to 420) and the lamp (x from 1000, y from 320), to test
// which of the two wins.
const eng::Vec2 kShelfOverLamp{1050, 370};
const eng::Vec2 kRug{400, 70};
// Right of the desk and the rug, left of the shelf and below the window, so no area contains it.
const eng::Vec2 kNowhere{640, 300};
// Left of the desk, which begins at x 100, and of the rug, which begins at x 300, so a tap here
// can't examine anything by accident.
const eng::Vec2 kBackButton{80, 80};

// In the sheet's order, which is also the order of the boxes' tags and of the list that litBoxes
// returns.
const std::vector<std::string> kAreaFrames = {"Test_desk.png", "Test_window.png", "Test_shelf.png",
                                              "Test_lamp.png", "Test_rug.png"};

// Keeps the codes the symbol processor sends back, in order, so a test can check both their value
// and that each row was answered once.
class AnswerRecorder : public SymbolProcessorDelegate {
  public:
    void callFromSymbolProcessor(int code) override { answers.push_back(code); }
    std::vector<int> answers;
};

}  // namespace

// The HUD fixture with the investigation pictures on the search path and a recorder for the symbol
// processor's answers. A test usually calls open(), sends touches with down, move and up, and
// steps the clock past the wait between a release and the start of its lines.
class InvestigationTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        const std::string data = ZEFINA_TEST_DATA;
        // Set after the base fixture's own set-up, so that the investigation folder is searched
        // too.
        eng::FileUtils::shared().setSearchPaths({data, data + "/hud", data + "/investigation"});
        // The flag files are written below these folders, so they must exist before a layer is
        // opened.
        makeSaveFolders();
        SymbolProcessor::getInstance()->setDelegate(&recorder);
    }
    void TearDown() override {
        // The processor is a singleton and the recorder a member of this fixture, so the pointer
        // has to be withdrawn before the fixture is destroyed.
        SymbolProcessor::getInstance()->setDelegate(nullptr);
        TextEngine::getInstance()->resetTextEngine();
        HudTest::TearDown();
    }

    InvestigationLayer* invLayer() const { return dynamic_cast<InvestigationLayer*>(hud->getInvLayer()); }
    // A HUD in `mode` showing the fixture picture.
    InvestigationLayer* open(int mode, bool judgement = false) {
        makeHud(mode);
        if (judgement)
            hud->addInvestigationLayerForJudgement(kSheet, kAreaFile, kBg);
        else
            hud->addInvestigationLayerFromFile(kSheet, kAreaFile, kBg);
        step(1.0 / 30);
        // EXPECT is used because a fatal ASSERT returns without a value, which a function with a
        // result doesn't allow; callers receive null if the layer is missing.
        EXPECT_NE(invLayer(), nullptr);
        return invLayer();
    }

    // Every phase is sent with the same number 1, so a press, its moves and its release belong to
    // one touch.
    void touch(eng::EventDispatcher::TouchPhase phase, eng::Vec2 at) {
        eng::Director::shared().getEventDispatcher().dispatchTouch(phase, 1, at);
    }
    void down(eng::Vec2 at) { touch(eng::EventDispatcher::TouchPhase::Began, at); }
    void move(eng::Vec2 at) { touch(eng::EventDispatcher::TouchPhase::Moved, at); }
    void up(eng::Vec2 at) { touch(eng::EventDispatcher::TouchPhase::Ended, at); }
    void step(double seconds) { eng::Director::shared().advance(seconds); }
    // A release over `at`, then past the examination's wait.
    void examine(eng::Vec2 at) {
        // The release starts a wait and the lines follow at its end. The extra 0.05 s carries the
        // clock safely past that moment.
        tap(at);
        step(InvestigationLayer::kExamineDelaySeconds + 0.05);
    }

    eng::Node* box(InvestigationLayer* layer, const std::string& frame) const {
        return layer->getChildByName("box_" + frame);
    }
    // A box that was removed is skipped like a dark one, so this tells what is lit but not what
    // exists.
    std::vector<std::string> litBoxes(InvestigationLayer* layer) const {
        std::vector<std::string> lit;
        for (const std::string& frame : kAreaFrames)
            if (eng::Node* b = box(layer, frame); b && b->isVisible()) lit.push_back(frame);
        return lit;
    }
    // Reads the file from disk on each call, so a test sees what was really saved and not the copy
    // held by DataManager.
    eng::ValueMap flagFile(const std::string& sheet = kSheet) const {
        return eng::FileUtils::shared().getValueMapFromFile(autoPath("invFlag_" + sheet));
    }
    std::string currentLine() const { return TextEngine::getInstance()->getCurrentLine(); }
    // True only if all three parts have the red picture; a pointer with mixed colours counts as
    // not red.
    bool pointerRed(InvestigationLayer* layer) const {
        return layer->getCircle()->getPictureName() == "Selection_Circle_Red.png" &&
               layer->getLineHorizontal()->getPictureName() == "Selection_Line_Horizontal_Red.png" &&
               layer->getLineVertical()->getPictureName() == "Selection_Line_Vertical_Red.png";
    }
    // True only if all three parts are visible. A false result means at least one is hidden, not
    // necessarily all.
    bool pointerShown(InvestigationLayer* layer) const {
        return layer->getCircle()->isVisible() && layer->getLineHorizontal()->isVisible() &&
               layer->getLineVertical()->isVisible();
    }

    AnswerRecorder recorder;
};

// Each picture is placed at the screen's centre, while its box covers just the area read from the
// sheet. The desk's x 100-300 and y 120-320 become a box of 200 x 200 around (200, 220).
TEST_F(InvestigationTest, BuildsThePictureTheBoxesAndAHiddenPointerFromTheSheet) {
    InvestigationLayer* layer = open(Conversation);
    EXPECT_EQ(layer->getLocalZOrder(), 3);
    // 0 is an ordinary investigation that keeps flags, 1 a judgement that does not.
    EXPECT_EQ(layer->getInvMode(), 0);
    EXPECT_EQ(layer->getbgFrameName(), kBg);
    ASSERT_NE(layer->getChildByName(kBg), nullptr);
    EXPECT_EQ(layer->getChildByName(kBg)->getLocalZOrder(), 0);
    EXPECT_EQ(layer->getChildByName(kBg)->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(layer->getChildByName("box_Test_bg.png"), nullptr) << "the background is no area";

    struct Case {
        const char* frame;
        eng::Vec2 centre;
        eng::Size size;
    };
    const Case cases[] = {
        {"Test_desk.png", {200, 220}, {200, 200}},   {"Test_window.png", {650, 520}, {300, 200}},
        {"Test_shelf.png", {1000, 270}, {200, 300}}, {"Test_lamp.png", {1100, 420}, {200, 200}},
        {"Test_rug.png", {400, 70}, {200, 100}},
    };
    ASSERT_EQ(layer->getDetectVec().size(), std::size(cases));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.frame);
        eng::Node* picture = layer->getChildByName(c.frame);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getLocalZOrder(), 1);
        EXPECT_EQ(picture->getPosition(), eng::Vec2(640, 360));
        eng::Node* b = box(layer, c.frame);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(dynamic_cast<eng::LayerColor*>(b), nullptr);
        // The tag is the area's index in getDetectVec(), so both lists have to stay in step when
        // an area is removed.
        EXPECT_EQ(b->getTag(), i) << "boxes are tagged in sheet order";
        EXPECT_EQ(b->getLocalZOrder(), 3);
        EXPECT_EQ(b->getPosition(), c.centre);
        EXPECT_EQ(b->getContentSize(), c.size);
        // Were the box placed by its lower left corner, the desk's middle would lie at x 300
        // instead of 200.
        EXPECT_EQ(b->getBoundingBox().getMidX(), c.centre.x) << "placed by its centre";
        EXPECT_EQ(b->getOpacity(), 196);
        EXPECT_FALSE(b->isVisible());
    }
    for (eng::Sprite* part : {layer->getCircle(), layer->getLineHorizontal(), layer->getLineVertical()}) {
        EXPECT_FALSE(part->isVisible()) << part->getName();
        EXPECT_EQ(part->getLocalZOrder(), 4);
        EXPECT_EQ(part->getPosition(), eng::Vec2(640, 360));
    }
    EXPECT_FALSE(pointerRed(layer));
    EXPECT_EQ(layer->getCircle()->getName(), "circle");
    eng::Label* bar = layer->getNotificationBar();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->getPositionX(), 640);
    // The bar's top edge keeps 16 from the top of the screen, whatever height the label has.
    EXPECT_FLOAT_EQ(bar->getPositionY() + bar->getContentSize().height / 2, 720 - 16);

    // Every frame of the sheet, background included, starts unexamined in the flag file.
    const eng::ValueMap flags = flagFile();
    // Five areas and the background make six, although the background can't be examined.
    EXPECT_EQ(flags.size(), 6u);
    for (const auto& [frame, flag] : flags) EXPECT_FALSE(flag.asBool()) << frame;

    // The hint shows for 2 s, fades for 1 s and goes.
    auto hint = [&]() -> eng::Label* {
        for (const auto& child : layer->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child.get());
                label && label != bar && label->getString().find("画面をタッチしたまま") == 0)
                return label;
        return nullptr;
    };
    ASSERT_NE(hint(), nullptr);
    EXPECT_FLOAT_EQ(hint()->getPositionY() - hint()->getContentSize().height / 2, 16);
    // With the step made by open() this is about 2.93 s, just before the end of the 2 + 1 s; the
    // next step passes it.
    step(2.9);
    EXPECT_NE(hint(), nullptr);
    step(0.2);
    EXPECT_EQ(hint(), nullptr);
}

// Follows one examination through its stages. The press shows the pointer, the release saves the
// flag and starts the wait, the box blinks meanwhile, and at the end the layer hides and the lines
// start.
TEST_F(InvestigationTest, TapExaminesTheAreaWritesTheFlagAtOnceAndPlaysItsScript0Point3SecondsLater) {
    InvestigationLayer* layer = open(Conversation);
    down(kDesk);
    EXPECT_TRUE(pointerShown(layer));
    EXPECT_EQ(layer->getCircle()->getPosition(), kDesk);
    // The horizontal line follows the finger's height and keeps x 640, the vertical one follows
    // its x and keeps y 360, so the two cross at the finger.
    EXPECT_EQ(layer->getLineHorizontal()->getPosition(), eng::Vec2(640, kDesk.y));
    EXPECT_EQ(layer->getLineVertical()->getPosition(), eng::Vec2(kDesk.x, 360));
    // 13 is the tag under which the pulse action runs; the release has to stop it.
    EXPECT_NE(layer->getCircle()->getActionByTag(13), nullptr) << "the circle pulses";
    EXPECT_EQ(litBoxes(layer), std::vector<std::string>()) << "a tap lights nothing before the blink";
    up(kDesk);
    EXPECT_FALSE(pointerShown(layer));
    EXPECT_EQ(layer->getCircle()->getActionByTag(13), nullptr);
    EXPECT_EQ(timesPlayed(kDecideSound), 1u);
    EXPECT_TRUE(layer->isExaminationPending());
    // The flag is on disk before the lines start.
    EXPECT_TRUE(flagFile().at("Test_desk.png").asBool());
    EXPECT_FALSE(flagFile().at("Test_window.png").asBool());
    EXPECT_TRUE(DataManager::getInstance()->getInvFlagMap().at("Test_desk.png").asBool());

    // The box blinks during the wait and ends as it was: hidden.
    bool blinked = false;
    // Eight steps of 1/30 s make 0.27 s, which is still within the wait of 0.3 s. The box may be
    // dark in some of them, so it is enough that one step finds it lit.
    for (int frame = 0; frame < 8; ++frame) {
        step(1.0 / 30);
        blinked = blinked || box(layer, "Test_desk.png")->isVisible();
    }
    EXPECT_TRUE(blinked);
    EXPECT_NE(currentLine(), "机の上に手紙がある。");
    EXPECT_TRUE(layer->isVisible());
    // Brings the time to 10 / 30 = 0.33 s, just past the wait.
    step(2.0 / 30);
    EXPECT_FALSE(box(layer, "Test_desk.png")->isVisible());
    EXPECT_EQ(currentLine(), "机の上に手紙がある。");
    EXPECT_FALSE(layer->isVisible()) << "the layer hides while its lines play";
    EXPECT_FALSE(layer->isExaminationPending());
    EXPECT_EQ(hud->getInterfaceMode(), Conversation);

    // Hidden, it takes no touches: a tap over the desk now reaches the HUD below.
    tap(kDesk);
    EXPECT_EQ(timesPlayed(kDecideSound), 1u);
}

// The cases run as one unbroken drag, so each must also undo what the case before it lit. Moving
// from the lamp to the overlap has to switch to the shelf, the earlier of the two in the sheet,
// though the finger is still over the lamp.
TEST_F(InvestigationTest, DragLightsOnlyTheAreaUnderTheFingerAndTheFirstOfOverlappingAreas) {
    InvestigationLayer* layer = open(Conversation);
    struct Case {
        eng::Vec2 at;
        std::vector<std::string> lit;
        const char* notification;  // null: the bar is hidden
    };
    const std::vector<Case> cases = {
        {kDesk, {"Test_desk.png"}, "机の上"},
        {kWindow, {"Test_window.png"}, "窓"},
        {kNowhere, {}, nullptr},
        {kLamp, {"Test_lamp.png"}, "ランプ"},
        {kShelfOverLamp, {"Test_shelf.png"}, "本棚"},
        {kShelf, {"Test_shelf.png"}, "本棚"},
        {kRug, {"Test_rug.png"}, "じゅうたん"},
        {kNowhere, {}, nullptr},
    };
    // The press is made on an empty spot because pressing lights nothing; the moves do.
    down(kNowhere);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        move(c.at);
        EXPECT_EQ(litBoxes(layer), c.lit);
        EXPECT_EQ(pointerRed(layer), !c.lit.empty()) << "red exactly over an area";
        EXPECT_EQ(layer->getNotificationBar()->isVisible(), c.notification != nullptr);
        if (c.notification) {
            EXPECT_EQ(layer->getNotificationBar()->getString(), c.notification);
        }
        EXPECT_EQ(layer->getCircle()->getPosition(), c.at);
    }

    // Released where the shelf lies over the lamp: only the shelf is examined.
    move(kShelfOverLamp);
    up(kShelfOverLamp);
    EXPECT_TRUE(pointerRed(layer)) << "the pointer stays red until the next move";
    EXPECT_FALSE(layer->getNotificationBar()->isVisible());
    EXPECT_EQ(timesPlayed(kDecideSound), 1u);
    step(0.35);
    EXPECT_TRUE(flagFile().at("Test_shelf.png").asBool());
    // Being under the finger is not enough: an area covered by an earlier one must not be marked
    // as examined.
    EXPECT_FALSE(flagFile().at("Test_lamp.png").asBool());
    EXPECT_EQ(currentLine(), "古い宿帳が並んでいる。");
}

// The desk has a "secondSCP" and changes its text on the second visit; the window has none and
// repeats its "script". In both, the bar's text gains the mark in front once the flag is set.
TEST_F(InvestigationTest, LaterExaminationsPlaySecondSCPOrTheScriptAgainAndMarkTheArea) {
    struct Case {
        eng::Vec2 at;
        const char* frame;
        const char* first;
        const char* later;
        const char* hover;
    };
    const Case cases[] = {
        {kDesk, "Test_desk.png", "机の上に手紙がある。", "手紙はもう読んだ。", "(済)　机の上"},
        {kWindow, "Test_window.png", "窓の外は吹雪だ。", "窓の外は吹雪だ。", "(済)　窓"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        InvestigationLayer* layer = open(Conversation);
        examine(c.at);
        EXPECT_EQ(currentLine(), c.first);
        // Two repeats show that the later text stays and is not just the second in a row.
        for (int again = 0; again < 2; ++again) {
            // The layer hid itself when its lines started and takes no touches until it is shown
            // again.
            hud->visibleInvestigationlayer(true);
            down(kNowhere);
            move(c.at);
            EXPECT_EQ(layer->getNotificationBar()->getString(), c.hover);
            up(c.at);
            step(0.35);
            EXPECT_EQ(currentLine(), c.later);
        }
        // One first examination and two repeats. The records are then cleared so that the next
        // case can count to three again.
        EXPECT_EQ(timesPlayed(kDecideSound), 3u);
        eng::Audio::shared().getHeadlessBackend()->clearRecords();
    }
    // A new layer of the same sheet keeps what was examined.
    InvestigationLayer* layer = open(Conversation);
    down(kNowhere);
    move(kDesk);
    EXPECT_EQ(layer->getNotificationBar()->getString(), "(済)　机の上");
    move(kShelf);
    // Opening the sheet again must keep the desk's mark without spreading it to areas not yet
    // examined.
    EXPECT_EQ(layer->getNotificationBar()->getString(), "本棚");
}

// A judgement has to behave as if each area were new. The saved flags mark the desk as examined,
// so reading them would put the mark on the bar and play the desk's second text.
TEST_F(InvestigationTest, JudgementReadsAndWritesNoFlagAndAlwaysPlaysTheScript) {
    // Flags of the sheet from an earlier investigation must not show in a judgement.
    eng::ValueMap earlier;
    earlier.set("Test_desk.png", eng::Value(true));
    ASSERT_TRUE(eng::FileUtils::shared().writeValueMapToFile(earlier, autoPath("invFlag_INV_Other.plist")));
    DataManager::getInstance()->setInvFlagMap(earlier);

    InvestigationLayer* layer = open(Conversation, true);
    EXPECT_EQ(layer->getInvMode(), 1);
    EXPECT_FALSE(exists(autoPath("invFlag_INV_Test.plist")));
    // The second round is the telling one: had the first left a flag behind, the other text would
    // play now.
    for (int i = 0; i < 2; ++i) {
        hud->visibleInvestigationlayer(true);
        down(kNowhere);
        move(kDesk);
        EXPECT_EQ(layer->getNotificationBar()->getString(), "机の上");
        up(kDesk);
        step(0.35);
        EXPECT_EQ(currentLine(), "机の上に手紙がある。");
    }
    EXPECT_FALSE(exists(autoPath("invFlag_INV_Test.plist")));
    // The map in memory must come through untouched as well as the files.
    EXPECT_EQ(DataManager::getInstance()->getInvFlagMap(), earlier);
}

// ChooseAction has no message box, so the HUD goes to Conversation before the lines start. That
// change removes the layer in the middle of its own examination, and the lines must play
// regardless.
TEST_F(InvestigationTest, ExaminingInChooseActionSwitchesToConversationAndStillPlays) {
    open(ChooseAction);
    examine(kWindow);
    EXPECT_EQ(hud->getInterfaceMode(), Conversation);
    EXPECT_EQ(hud->getInvLayer(), nullptr) << "the mode change removed the layer";
    EXPECT_EQ(currentLine(), "窓の外は吹雪だ。");
    ASSERT_NE(hud->getLabel(), nullptr);
}

// Removing the second of five areas moves the later ones down: shelf, lamp and rug go from tags 2,
// 3 and 4 to 1, 2 and 3. If tags and list fell out of step, a drag would light or examine the
// wrong area.
TEST_F(InvestigationTest, RemovingAnAreaInTheMiddleKeepsEveryOtherAreaWorking) {
    InvestigationLayer* layer = open(Conversation);
    layer->removeArea("Test_window.png");
    EXPECT_EQ(layer->getChildByName("Test_window.png"), nullptr);
    EXPECT_EQ(box(layer, "Test_window.png"), nullptr);
    ASSERT_EQ(layer->getDetectVec().size(), 4u);
    const std::vector<std::string> left = {"Test_desk.png", "Test_shelf.png", "Test_lamp.png",
                                           "Test_rug.png"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box(layer, left[i])->getTag(), i) << left[i];

    down(kNowhere);
    move(kWindow);
    EXPECT_EQ(litBoxes(layer), std::vector<std::string>());
    EXPECT_FALSE(pointerRed(layer));
    // A release where the removed area was has to act like one on an empty spot, without sound or
    // lines.
    up(kWindow);
    step(0.35);
    EXPECT_EQ(timesPlayed(kDecideSound), 0u);

    struct Case {
        eng::Vec2 at;
        const char* frame;
        const char* line;
    };
    // The rug comes first because it was the last: its old tag 4 would now point past the end of a
    // list of four.
    const Case cases[] = {
        {kRug, "Test_rug.png", "じゅうたんに泥の跡がある。"},
        {kDesk, "Test_desk.png", "机の上に手紙がある。"},
        {kLamp, "Test_lamp.png", "ランプの油は切れている。"},
        {kShelf, "Test_shelf.png", "古い宿帳が並んでいる。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // Removing an unknown name before each examination must not shift the remaining areas.
        layer->removeArea("Test_nothing.png");
        // The previous round's examination hid the layer.
        hud->visibleInvestigationlayer(true);
        EXPECT_TRUE(layer->isVisible());
        down(kNowhere);
        move(c.at);
        EXPECT_EQ(litBoxes(layer), std::vector<std::string>{c.frame});
        EXPECT_TRUE(pointerRed(layer));
        up(c.at);
        step(0.35);
        EXPECT_EQ(currentLine(), c.line);
        EXPECT_FALSE(layer->isVisible());
    }
    EXPECT_FALSE(flagFile().at("Test_window.png").asBool()) << "removal leaves the flag alone";

    // The background's name takes its picture only.
    layer->removeArea(kBg);
    EXPECT_EQ(layer->getChildByName(kBg), nullptr);
    // The background was never among the areas, so their number stays at four.
    EXPECT_EQ(layer->getDetectVec().size(), 4u);
}

// Leaving during the wait would take the layer away between the saved flag and its lines, so the
// back button is ignored until the lines have started.
TEST_F(InvestigationTest, BackButtonDoesNothingWhileAnExaminationIsPending) {
    // The look action takes no arguments: it reads the sheet, the area file and the background
    // from DataManager, so all three are set before the tap.
    DataManager::getInstance()->setInvSheetName(kSheet);
    DataManager::getInstance()->setInvSCPName(kAreaFile);
    DataManager::getInstance()->setbgFrameName(kBg);
    makeHud(ChooseAction);
    hud->prepareActionButtonVec(false, false, true, false, false, false);
    // Builds the buttons again from the flags given one line earlier.
    hud->changeMode(ChooseAction);
    step(1.0 / 30);
    tap({472, 88});  // "見る", the only action button
    ASSERT_NE(invLayer(), nullptr);
    EXPECT_EQ(hud->getInterfaceMode(), Conversation);
    ASSERT_NE(hud->getChildByName("menuClose"), nullptr);

    // No time is stepped between the two taps, so the second falls within the wait of the first.
    tap(kDesk);
    tap(kBackButton);
    EXPECT_EQ(timesPlayed(kCancelSound), 0u);
    EXPECT_NE(invLayer(), nullptr);
    step(0.35);
    EXPECT_EQ(currentLine(), "机の上に手紙がある。");
    EXPECT_FALSE(hud->getChildByName("menuClose")->isVisible()) << "hidden with the layer";

    // Once the lines have been handed over, "戻る" goes back to the actions.
    hud->visibleInvestigationlayer(true);
    EXPECT_TRUE(hud->getChildByName("menuClose")->isVisible());
    tap(kBackButton);
    EXPECT_EQ(timesPlayed(kCancelSound), 1u);
    EXPECT_EQ(hud->getInterfaceMode(), ChooseAction);
    EXPECT_EQ(hud->getInvLayer(), nullptr);
}

// The layer can go at any moment of the wait, yet the flag is already saved, so the lines must
// still start. Each case takes it away in another way after the tap on the desk.
TEST_F(InvestigationTest, AnExaminationStillPlaysWhenItsLayerLeavesTheHudDuringTheWait) {
    const std::string files = std::string("|") + kSheet + "|" + kAreaFile + "|" + kBg;
    struct Case {
        const char* how;
        const char* word;
        std::string order;
        // The change to ChooseAction ends in Conversation because the lines need a message box;
        // Testimony has its own and stays.
        int modeAfter;
    };
    const Case cases[] = {
        {"removed by the screenplay", "InvLayer", "REMOVE" + files, Conversation},
        {"replaced by a new picture", "InvLayer", "ADD" + files, Conversation},
        {"a change to the actions", "ChangeInterface", "ChooseAction", Conversation},
        {"a change to a testimony", "ChangeInterface", "Testimony", Testimony},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TextEngine::getInstance()->resetTextEngine();
        // With the flag of the previous case still on disk, the desk would count as examined and
        // play its second text.
        std::filesystem::remove(autoPath("invFlag_INV_Test.plist"));
        // The reference keeps the layer alive after it leaves the HUD, so its state can still be
        // read and its address can't be reused by the replacement.
        eng::RefPtr<InvestigationLayer> examined = open(Conversation);
        tap(kDesk);
        SymbolProcessor::getInstance()->symbolCall(c.word, c.order);
        // Holds both when the HUD has no layer left and when a new one has taken its place.
        EXPECT_NE(hud->getInvLayer(), examined.get());
        step(0.35);
        EXPECT_EQ(currentLine(), "机の上に手紙がある。");
        EXPECT_EQ(hud->getInterfaceMode(), c.modeAfter);
        ASSERT_NE(hud->getLabel(), nullptr) << "the lines have a message box";
        EXPECT_FALSE(examined->isExaminationPending());
        // Applies to the replacement case; the others leave the HUD without an investigation
        // layer.
        if (InvestigationLayer* shown = invLayer()) {
            EXPECT_FALSE(shown->isVisible()) << "the picture shown now hides while the lines play";
        }
    }

    // The HUD itself gone with its scene: the lines go with it.
    TextEngine::getInstance()->resetTextEngine();
    open(Conversation);
    tap(kDesk);
    // The fixture's hud is a plain pointer and would dangle once the old scene is released two
    // lines below.
    hud = nullptr;
    scene = eng::Scene::create();
    eng::Director::shared().replaceScene(scene.get());
    step(0.35);
    EXPECT_EQ(currentLine(), "");
}

TEST_F(InvestigationTest, ASecondReleaseDuringTheWaitOrALayerOutsideAnyHudExaminesNothingMore) {
    // A second release during the wait examines nothing more.
    InvestigationLayer* layer = open(Conversation);
    tap(kWindow);
    // The shelf is tapped while the window's examination is pending, so it must give no second
    // sound, no flag and no change of lines.
    tap(kShelf);
    EXPECT_EQ(timesPlayed(kDecideSound), 1u);
    EXPECT_FALSE(flagFile().at("Test_shelf.png").asBool());
    step(0.35);
    EXPECT_EQ(currentLine(), "窓の外は吹雪だ。");
    ASSERT_NE(layer, nullptr);

    // A layer outside any HUD logs one line for its examination and plays nothing.
    TextEngine::getInstance()->resetTextEngine();
    // The judgement variant is used, which keeps no flags, and it is added to the scene directly
    // instead of to a HUD.
    auto loose = InvestigationLayer::createInvLayerForJudgement(kSheet, kAreaFile, kBg);
    // Z 10 is meant to put it over the HUD, so that the tap reaches this layer.
    scene->addChild(loose.get(), 10);
    step(1.0 / 30);
    tap(kRug);
    step(0.35);
    EXPECT_EQ(logsMentioning("found the layer out of its HUD"), 1u);
    EXPECT_EQ(currentLine(), "");
}

// A name that is no frame of the sheet (an empty order, the layer's own nodes) used to remove the
// node the layer still pointed at, and the next drag read freed memory.
TEST_F(InvestigationTest, RemoveInvAreaOfANameThatIsNoFrameChangesNothingAndTheNextDragWorks) {
    // The names include the layer's own nodes, a box and the layer itself, since a lookup among
    // the children by name alone would find some of these and remove them. Only frames of the
    // sheet may match.
    const char* orders[] = {"",
                            "circle",
                            "lineHorizontal",
                            "lineVertical",
                            "invLayer",
                            "box_Test_desk.png",
                            "Test_nothing.png",
                            "RemoveInvArea"};
    for (const char* order : orders) {
        // The quotes make the case with the empty order recognisable in a failure message.
        SCOPED_TRACE(std::string("\"") + order + "\"");
        TextEngine::getInstance()->resetTextEngine();
        InvestigationLayer* layer = open(Conversation);
        const size_t children = layer->getChildrenCount();
        logLines.clear();
        SymbolProcessor::getInstance()->symbolCall("RemoveInvArea", order);
        EXPECT_EQ(logsMentioning("found \"" + std::string(order) + "\"; nothing removed"), 1u);
        EXPECT_EQ(layer->getChildrenCount(), children);
        // The casts give the list one element type, as it mixes sprites with a label. All four
        // nodes must still be children, because the next drag uses them through the layer's own
        // pointers.
        for (eng::Node* own : {static_cast<eng::Node*>(layer->getCircle()),
                               static_cast<eng::Node*>(layer->getLineHorizontal()),
                               static_cast<eng::Node*>(layer->getLineVertical()),
                               static_cast<eng::Node*>(layer->getNotificationBar())})
            EXPECT_EQ(own->getParent(), layer);
        ASSERT_EQ(layer->getDetectVec().size(), kAreaFrames.size());

        // The drag goes on to an area, off it and back, so the pointer's colour and the bar are
        // both switched on and off before the area is examined.
        down(kNowhere);
        move(kDesk);
        EXPECT_EQ(litBoxes(layer), std::vector<std::string>{"Test_desk.png"});
        EXPECT_TRUE(pointerRed(layer));
        EXPECT_EQ(layer->getNotificationBar()->getString(), "机の上");
        move(kNowhere);
        EXPECT_FALSE(layer->getNotificationBar()->isVisible());
        move(kDesk);
        up(kDesk);
        step(0.35);
        EXPECT_EQ(currentLine(), "机の上に手紙がある。");
        // Otherwise the next order would open the desk as already examined, with a marked bar text
        // and other lines.
        std::filesystem::remove(autoPath("invFlag_INV_Test.plist"));
    }
}

// The question has two lines and the second is on screen when the picture opens. Going back must
// start again at the first line, not repeat the current one.
TEST_F(InvestigationTest, BackButtonOfAJudgementAsksTheQuestionAgain) {
    makeHud(Conversation);
    TextEngine::getInstance()->initiateScreenplayWithVector({"どこに隠した？", "指してください。"});
    // Long enough for the line to be typed out, so that the next one can be started.
    step(3);
    TextEngine::getInstance()->playNextLine();
    step(3);
    ASSERT_EQ(currentLine(), "指してください。");
    hud->addInvestigationLayerForJudgement(kSheet, kAreaFile, kBg);
    // Adding the picture does not bring a back button; it has to be asked for.
    hud->setInvBtnClose();
    step(1.0 / 30);
    tap(kBackButton);
    EXPECT_EQ(timesPlayed(kCancelSound), 1u);
    for (const char* name : {"invLayer", "menuClose", "lblClose"})
        EXPECT_EQ(hud->getChildByName(name), nullptr);
    EXPECT_EQ(hud->getInterfaceMode(), Conversation);
    EXPECT_EQ(currentLine(), "どこに隠した？");
}

// One area of this sheet is usable; each of the others lacks something different. A bad one loses
// its box and so can't be examined, but keeps its picture and must not stop the loading of the
// rest.
TEST_F(InvestigationTest, BadAreasAreLeftOutWithOneLineEachAndTheRestWorks) {
    // A flag file from an older sheet that lacks the good area.
    eng::ValueMap older;
    older.set("Bad_bg.png", eng::Value(false));
    ASSERT_TRUE(eng::FileUtils::shared().writeValueMapToFile(older, autoPath("invFlag_INV_Bad.plist")));

    makeHud(Conversation);
    hud->addInvestigationLayerFromFile("INV_Bad.plist", "INV_Bad_Area.plist", "Bad_bg.png");
    step(1.0 / 30);
    InvestigationLayer* layer = invLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getDetectVec().size(), 1u);
    ASSERT_NE(layer->getChildByName("box_Bad_good.png"), nullptr);
    // Tags count the accepted areas, so the good one gets 0 however many frames were left out.
    EXPECT_EQ(layer->getChildByName("box_Bad_good.png")->getTag(), 0);
    struct Case {
        const char* frame;
        const char* logged;
    };
    const Case cases[] = {
        {"Bad_norect.png",
         "\"sourceColorRect\" or \"textureRect\" in frame \"Bad_norect.png\" of INV_Bad.plist"},
        {"Bad_norecord.png", "for frame \"Bad_norecord.png\" of INV_Bad.plist, found none"},
        {"Bad_noscript.png", "for frame \"Bad_noscript.png\" of INV_Bad.plist, found an incomplete record"},
        {"Bad_nonotification.png",
         "for frame \"Bad_nonotification.png\" of INV_Bad.plist, found an incomplete"},
        {"Bad_emptyrect.png", "a rectangle with an area in frame \"Bad_emptyrect.png\" of INV_Bad.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(layer->getChildByName(std::string("box_") + c.frame), nullptr);
        EXPECT_NE(layer->getChildByName(c.frame), nullptr) << "its picture still shows";
        // One line each, with the frame and sheet in it, so that bad data can be found from the
        // log.
        EXPECT_EQ(logsMentioning(c.logged), 1u);
    }

    // Over a left-out area nothing lights or examines; the good one works and joins the flags.
    down({900, 500});
    move({900, 500});
    EXPECT_FALSE(pointerRed(layer));
    up({900, 500});
    EXPECT_EQ(timesPlayed(kDecideSound), 0u);
    examine({200, 520});
    EXPECT_EQ(currentLine(), "時計は止まっている。");
    EXPECT_TRUE(flagFile("INV_Bad.plist").at("Bad_good.png").asBool());
    // The entry from the older file is kept as it was while the missing one is added.
    EXPECT_FALSE(flagFile("INV_Bad.plist").at("Bad_bg.png").asBool());
}

// Added by the screenplay the layer has no "戻る": one without an area to examine would take every
// touch for good, so it is not shown and the story goes on (the look action's own layer has "戻る").
TEST_F(InvestigationTest, APictureWithoutAnAreaToExamineIsNotShownByTheScreenplay) {
    struct Case {
        const char* what;
        const char* word;
        std::string files;
    };
    const Case cases[] = {
        {"no area file", "InvLayer", std::string("|") + kSheet + "|INV_Missing_Area.plist|" + kBg},
        {"no area file, judgement", "InvLayerForJudge",
         std::string("|") + kSheet + "|INV_Missing_Area.plist|" + kBg},
        {"no sheet", "InvLayer", std::string("|INV_Missing.plist|") + kAreaFile + "|" + kBg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeHud(Conversation);
        // A good picture is opened first, because a refused ADD must also clear away the one it
        // was to replace.
        hud->addInvestigationLayerFromFile(kSheet, kAreaFile, kBg);
        logLines.clear();
        recorder.answers.clear();
        SymbolProcessor::getInstance()->symbolCall(c.word, "ADD" + c.files);
        EXPECT_EQ(hud->getInvLayer(), nullptr) << "neither the new picture nor the one it replaces";
        EXPECT_EQ(logsMentioning("expected an area to examine in the investigation sheet"), 1u);
        // One answer and no more: without it the screenplay would wait for good at this row.
        EXPECT_EQ(recorder.answers, std::vector<int>{ContinueTyping});
        // Next is reachable again.
        eng::Audio::shared().getHeadlessBackend()->clearRecords();
        // Conversation's Next lies beneath the investigation layer, so its sound shows that
        // nothing is left on top to take the touch.
        tap({1200, 80});
        EXPECT_EQ(timesPlayed("SE_BTN_Message2.mp3"), 1u);
    }

    // The look action shows such a picture: its "戻る" leads back.
    DataManager::getInstance()->setInvSheetName(kSheet);
    DataManager::getInstance()->setInvSCPName("INV_Missing_Area.plist");
    DataManager::getInstance()->setbgFrameName(kBg);
    makeHud(ChooseAction);
    hud->btnPushedInvestigation();
    ASSERT_NE(invLayer(), nullptr);
    // The same picture without areas is accepted here, because this path gives it a back button.
    EXPECT_TRUE(invLayer()->getDetectVec().empty());
    step(1.0 / 30);
    tap(kBackButton);
    EXPECT_EQ(hud->getInterfaceMode(), ChooseAction);
    EXPECT_EQ(hud->getInvLayer(), nullptr);
}

// Both words take the same orders and differ in the layer's mode and in whether a flag file is
// written. Each row must answer at once so that the story can go on, even when there is no layer
// to act on.
TEST_F(InvestigationTest, InvLayerRowsDriveTheHudsLayerAndAnswerAtOnce) {
    const std::string files = std::string("|") + kSheet + "|" + kAreaFile + "|" + kBg;
    SymbolProcessor* sp = SymbolProcessor::getInstance();
    struct Case {
        const char* word;
        int mode;
    };
    for (const Case& c : {Case{"InvLayer", 0}, Case{"InvLayerForJudge", 1}}) {
        SCOPED_TRACE(c.word);
        makeHud(Conversation);
        recorder.answers.clear();
        sp->symbolCall(c.word, "ADD" + files);
        ASSERT_NE(invLayer(), nullptr);
        EXPECT_EQ(invLayer()->getInvMode(), c.mode);
        EXPECT_EQ(hud->getChildByName("menuClose"), nullptr) << "no back button";
        // The file appears as soon as an ordinary layer opens, before anything is examined; a
        // judgement writes none.
        EXPECT_EQ(exists(autoPath("invFlag_INV_Test.plist")), c.mode == 0);
        // A second ADD replaces the picture instead of laying another over it.
        sp->symbolCall(c.word, "ADD" + files);
        int layers = 0;
        // The comparison counts as 1 or 0, so the sum is the number of layers. A lookup by name
        // would find one and miss a second beneath it.
        for (const auto& child : hud->getChildren()) layers += child->getName() == "invLayer";
        EXPECT_EQ(layers, 1);
        sp->symbolCall(c.word, "HIDE" + files);
        EXPECT_FALSE(invLayer()->isVisible());
        sp->symbolCall(c.word, "APPEAR" + files);
        EXPECT_TRUE(invLayer()->isVisible());
        sp->symbolCall("RemoveInvArea", "Test_desk.png");
        EXPECT_EQ(invLayer()->getDetectVec().size(), 4u);
        sp->symbolCall(c.word, "REMOVE" + files);
        EXPECT_EQ(hud->getInvLayer(), nullptr);
        // The layer is gone by now, so this row can only log that, but it still has to answer.
        sp->symbolCall("RemoveInvArea", "Test_desk.png");
        // Seven rows were sent: ADD twice, HIDE, APPEAR, REMOVE and RemoveInvArea twice.
        EXPECT_EQ(recorder.answers, std::vector<int>(7, ContinueTyping));
        // The next word is the judgement, whose check that no flag file exists would fail on the
        // one left here.
        std::filesystem::remove(autoPath("invFlag_INV_Test.plist"));
    }
    EXPECT_EQ(logsMentioning("RemoveInvArea: the HUD shows no investigation layer"), 2u);
    // The five orders ADD, ADD, HIDE, APPEAR and REMOVE are logged under each word's own name; the
    // RemoveInvArea rows don't count here.
    EXPECT_EQ(logsMentioning("symbol processor : invLayer"), 5u);
    EXPECT_EQ(logsMentioning("symbol processor : invlayerForJudge"), 5u);
    // One for the second ADD of each word; the first finds the HUD empty and replaces nothing.
    EXPECT_EQ(logsMentioning("an investigation layer is already open; it is replaced"), 2u);
}
