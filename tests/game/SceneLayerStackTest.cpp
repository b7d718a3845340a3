/*
 * Runs the play scenes that the scene factories build and checks their layer stack, loading
 * overlay, black fades, touch blockers, splashes, windows and court reactions. A test usually
 * hands a scene to the shared director through run(), calls the scene directly, then steps time
 * with frames() before it looks at nodes, logged lines and played sounds. A frame is a thirtieth
 * of a second, so 15 frames are half a second. The director, TextEngine and GameManager are shared
 * instances, so what one step leaves in them is seen by the next.
 */
#include <functional>
#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/scene/Label.h"
#include "engine/widgets/ProgressBar.h"
#include "game/app/SceneFactory.h"
#include "game/hud/InterfaceLayer.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/CourtScene.h"
#include "game/stage/EventLayerZavedaMurder.h"
#include "game/stage/EventScene.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MentionWindow.h"
#include "game/stage/MultiLayerScene.h"
#include "game/stage/NowLoadingLayer.h"
#include "game/state/GameManager.h"

namespace {

using Phase = eng::EventDispatcher::TouchPhase;

// Adds to StageTest a record of logged lines, a way to run a scene, and a touch probe that tells
// whether something above the HUD swallows taps.
class SceneTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        // The hook holds a pointer to this fixture, so TearDown has to clear it before the fixture
        // goes. The view is copied into a string because its text need not outlive the call.
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        eng::setLogHook(nullptr);
        StageTest::TearDown();
    }

    // Makes the scene the running one and ticks once with zero time, so that it is entered while
    // its animations are still at their start. The returned pointer does not own the scene, and it
    // is null when the scene is not a T.
    template <class T>
    T* run(eng::RefPtr<eng::Scene> scene) {
        eng::Director::shared().runWithScene(scene);
        eng::Director::shared().tick(0);
        return dynamic_cast<T*>(scene.get());
    }
    MultiLayerScene* runAdventure() { return run<MultiLayerScene>(createAdventureScene()); }

    // Whether a tap at the point reaches a listener on a node at z 3 of the scene (where the HUD is).
    bool tapReachesHud(eng::Scene* scene) {
        // The probe is made once and stays on the scene it was first added to. A test that runs
        // another scene must set it to null first, or taps are measured against the old scene.
        if (!probe) {
            probe = eng::Node::create();
            scene->addChild(probe, MultiLayerScene::kInterfaceZ);
            eng::RefPtr<eng::TouchListener> listener = eng::TouchListener::create();
            listener->setSwallowTouches(true);
            // The comma expression counts the touch, then returns true to claim it. Ended phases
            // are not counted, so a tap that gets through adds one.
            listener->onTouchBegan = [this](eng::Touch*) { return ++probeTouches, true; };
            eng::Director::shared().getEventDispatcher().addListenerWithSceneGraphPriority(listener, probe);
        }
        // Comparing with the count before this tap keeps earlier taps out of the result. The Ended
        // call closes touch 7, so that the next tap can use the same id.
        const int before = probeTouches;
        auto& events = eng::Director::shared().getEventDispatcher();
        events.dispatchTouch(Phase::Began, 7, {640, 360});
        events.dispatchTouch(Phase::Ended, 7, {640, 360});
        return probeTouches > before;
    }

    bool loggedContaining(std::string_view part) const {
        for (const std::string& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // getChildByName returns a single node however many share the name, so finding duplicates
    // takes a count. Only direct children are looked at, and each comparison adds 0 or 1.
    static int countNamed(const eng::Node* parent, const std::string& name) {
        int n = 0;
        for (const eng::RefPtr<eng::Node>& child : parent->getChildren()) n += child->getName() == name;
        return n;
    }

    std::vector<std::string> logLines;
    eng::RefPtr<eng::Node> probe;
    int probeTouches = 0;
};

// --- layer stack and court mode ---

TEST_F(SceneTest, EveryKindOfPlaySceneHasItsLayerStack) {
    struct Case {
        const char* what;
        std::function<eng::RefPtr<eng::Scene>()> build;
        bool court;
        bool cutScene;
        int hudMode;
    };
    const Case cases[] = {
        {"adventure", createAdventureScene, false, false, 1},
        {"court", createCourtScene, true, false, 1},
        {"prologue", createEventScene, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This scene never goes to the director, so the reference is what keeps it alive. The
        // checks therefore describe a scene that is built but not yet entered, including the court
        // mode that the factory has set.
        eng::RefPtr<eng::Scene> built = c.build();
        auto* scene = dynamic_cast<MultiLayerScene*>(built.get());
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->isCourtScene(), c.court);
        EXPECT_EQ(TextEngine::getInstance()->isCourtMode(), c.court);

        ASSERT_NE(scene->getStageLayer(), nullptr);
        EXPECT_EQ(scene->getStageLayer()->getLocalZOrder(), 0);
        EXPECT_EQ(scene->getStageLayer()->getParent(), scene);
        ASSERT_NE(scene->getSplashLayer(), nullptr);
        EXPECT_EQ(scene->getSplashLayer()->getLocalZOrder(), 1);
        ASSERT_NE(scene->getInterfaceLayer(), nullptr);
        EXPECT_EQ(scene->getInterfaceLayer()->getLocalZOrder(), 3);
        EXPECT_EQ(scene->getInterfaceLayer()->getInterfaceMode(), c.hudMode);
        ASSERT_NE(scene->getLogoAnimationLayer(), nullptr);
        EXPECT_EQ(scene->getLogoAnimationLayer()->getLocalZOrder(), 5);
        EXPECT_EQ(scene->getLogoAnimationLayer()->getParent(), scene);
        EXPECT_EQ(scene->getNowLoadingLayer(), nullptr);
        EXPECT_EQ(scene->getChildByName("nl"), nullptr);
        // Overlays, windows and black layers are looked up by child name, so a name on one of the
        // fixed layers could get in the way of such a lookup.
        for (const eng::RefPtr<eng::Node>& child : scene->getChildren()) {
            if (child->getName() != "eLayer") {
                EXPECT_EQ(child->getName(), "") << "no names but the cut-scene layer";
            }
        }

        EventLayerZavedaMurder* cuts = EventScene::getEventLayer(scene);
        EXPECT_EQ(cuts != nullptr, c.cutScene);
        if (cuts) {
            EXPECT_EQ(cuts->getLocalZOrder(), 2);
        }

        if (c.court) {
            // The black backdrop holds the stage slot; the court stage lies above it at the same z.
            EXPECT_EQ(scene->getGraphicLayer(), nullptr);
            auto* court = dynamic_cast<CourtScene*>(scene);
            ASSERT_NE(court, nullptr);
            ASSERT_NE(court->getCourtGraphicLayer(), nullptr);
            EXPECT_EQ(court->getCourtGraphicLayer()->getLocalZOrder(), 0);
            // Both nodes have z 0, so z alone does not settle which is drawn first. The backdrop
            // must come out at index 0, or it would cover the court stage.
            const std::vector<eng::Node*>& order = scene->getChildrenInDrawOrder();
            EXPECT_EQ(order.at(0), scene->getStageLayer());
            EXPECT_EQ(order.at(1), court->getCourtGraphicLayer());
            EXPECT_EQ(court->getCourtGraphicLayer()->getViewPosition(), CourtPositionRight);
            EXPECT_EQ(court->getCourtGraphicLayer()->getCourtType(), CourtTypeDining);
        } else {
            ASSERT_NE(scene->getGraphicLayer(), nullptr);
            EXPECT_EQ(scene->getGraphicLayer()->getCharaType(), GraphicLayer::kNobody);
            EXPECT_EQ(scene->getCharaType(), PlayStage::kNobody);
        }
    }
}

TEST_F(SceneTest, CourtModeFollowsTheLastSceneBuilt) {
    // The mode lives in the one shared TextEngine, so a factory that leaves it alone would inherit
    // it from the scene before. In this order each non-court build follows a court one and has to
    // switch the mode off.
    const struct {
        std::function<eng::RefPtr<eng::Scene>()> build;
        bool courtMode;
    } steps[] = {{createCourtScene, true},
                 {createAdventureScene, false},
                 {createCourtScene, true},
                 {createEventScene, false}};
    int i = 0;
    for (const auto& s : steps) {
        eng::RefPtr<eng::Scene> scene = s.build();
        EXPECT_EQ(TextEngine::getInstance()->isCourtMode(), s.courtMode) << "step " << i++;
    }
}

TEST_F(SceneTest, EnteredSceneStartsTheStoredScreenplayUnlessTold) {
    GameManager::getInstance()->setSCPFileName("stage/Scp_Stage.plist");
    eng::RefPtr<eng::Scene> built = createAdventureScene();
    auto* scene = dynamic_cast<MultiLayerScene*>(built.get());
    // This must come before run(), because entering the scene is what starts the stored
    // screenplay.
    scene->setStartsStoredScreenplay(false);
    run<MultiLayerScene>(built);
    EXPECT_TRUE(loggedContaining("MultiLayerScene onEnterTransitionDidFinish"));
    EXPECT_FALSE(loggedContaining("GameManager callTextEngineAfterTransition"));

    logLines.clear();
    run<MultiLayerScene>(createAdventureScene());
    EXPECT_TRUE(loggedContaining("GameManager initiateScreenplay stage/Scp_Stage.plist"));
    // GameManager outlives this test, so the name is taken back to keep a scene entered later from
    // starting this screenplay.
    GameManager::getInstance()->setSCPFileName("");
}

// --- loading overlay ---

TEST_F(SceneTest, ProgressBarShowsAnOverlayAndTheEndRemovesItHalfASecondLater) {
    MultiLayerScene* scene = runAdventure();
    scene->progressBar(40);
    NowLoadingLayer* overlay = scene->getNowLoadingLayer();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(scene->getChildByName("nl"), overlay);
    EXPECT_EQ(overlay->getLocalZOrder(), 5);
    EXPECT_EQ(overlay->getPosition(), eng::Vec2(640, 360));
    // The bar climbs one percent a frame towards its goal, so after 10 frames it shows 10 and not
    // yet 40.
    frames(10);
    EXPECT_FLOAT_EQ(overlay->getProgressBar()->getPercentage(), 10);
    EXPECT_FALSE(tapReachesHud(scene));

    // Ending fills the bar at the next frame, but the removal waits half a second. 1 + 13 = 14
    // frames are 0.47 s, so the overlay is still there; 2 more make 0.53 s, and it is gone. Until
    // then it goes on swallowing taps.
    scene->endNowLoading();
    frames(1);
    EXPECT_FLOAT_EQ(overlay->getProgressBar()->getPercentage(), 100);
    frames(13);
    EXPECT_EQ(scene->getChildByName("nl"), overlay) << "still shown 0.47 s after the end";
    frames(2);
    EXPECT_EQ(scene->getChildByName("nl"), nullptr);
    EXPECT_EQ(scene->getNowLoadingLayer(), nullptr);
    EXPECT_TRUE(tapReachesHud(scene));

    // The scene must have let go of the removed overlay, so that this call adds a new one whose
    // bar starts at 0 instead of going on from 100.
    scene->progressBar(20);
    ASSERT_NE(scene->getNowLoadingLayer(), nullptr) << "a later bar starts a new overlay";
    EXPECT_FLOAT_EQ(scene->getNowLoadingLayer()->getProgressBar()->getPercentage(), 0);
}

TEST_F(SceneTest, NoOverlayIsLeftSwallowingTouchesAfterABarThenAStartThenAnEnd) {
    struct Case {
        const char* what;
        std::function<void(MultiLayerScene*)> before;
    };
    // Both rows ask for an overlay twice and end it once. If the second request added another
    // node, the single end could leave one behind that swallows touches. The 20 frames run later
    // are 0.67 s, past the half-second delay.
    const Case cases[] = {
        {"ProgressBar then NowLoading START",
         [](MultiLayerScene* s) { s->progressBar(30), s->startNowLoading(); }},
        {"START twice", [](MultiLayerScene* s) { s->startNowLoading(), s->startNowLoading(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe = nullptr;
        MultiLayerScene* scene = runAdventure();
        c.before(scene);
        EXPECT_EQ(countNamed(scene, "nl"), 1);
        scene->endNowLoading();
        frames(20);
        EXPECT_EQ(countNamed(scene, "nl"), 0);
        EXPECT_TRUE(tapReachesHud(scene));
    }
}

TEST_F(SceneTest, OverlayStartedWhileAnotherEndsStays) {
    MultiLayerScene* scene = runAdventure();
    scene->startNowLoading();
    // The removal falls due about 15 frames after this call. The second start comes at frame 5,
    // and the 20 frames after it run past that moment. The late removal must not take the overlay
    // that is wanted by then.
    scene->endNowLoading();
    frames(5);
    scene->startNowLoading();
    NowLoadingLayer* second = scene->getNowLoadingLayer();
    frames(20);
    EXPECT_EQ(scene->getNowLoadingLayer(), second);
    EXPECT_EQ(scene->getChildByName("nl"), second);
    EXPECT_EQ(countNamed(scene, "nl"), 1);
}

// --- fades and the touch blocker ---

TEST_F(SceneTest, FadeToBlackSwallowsTouchesUntilTheFadeBackHasEnded) {
    MultiLayerScene* scene = runAdventure();
    ASSERT_TRUE(tapReachesHud(scene));
    scene->fadeToBlack();
    // The layer blocks taps from the start, while its opacity is still 0, because its z of 5 lies
    // above the probe's 3. The fade then needs 30 frames to reach 255.
    eng::Node* black = scene->getChildByName("black_layer");
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getLocalZOrder(), 5);
    EXPECT_EQ(black->getOpacity(), 0);
    EXPECT_FALSE(tapReachesHud(scene));
    frames(30);
    EXPECT_EQ(black->getOpacity(), 255);

    // At frame 15 the stage shows through in part, but taps stay blocked. 15 + 16 = 31 frames go
    // one past the end of the fade, where the layer and its blocking go together. The bare pointer
    // must not be used after that.
    scene->fadeFromBlack();
    frames(15);
    EXPECT_LT(black->getOpacity(), 255);
    EXPECT_FALSE(tapReachesHud(scene)) << "still swallowed while fading back";
    frames(16);
    EXPECT_EQ(scene->getChildByName("black_layer"), nullptr);
    EXPECT_TRUE(tapReachesHud(scene));
}

TEST_F(SceneTest, SecondFadeToBlackDoesNotStackALayerNothingRemoves) {
    struct Case {
        const char* what;
        std::function<void(MultiLayerScene*)> toBlack;
        std::function<void(MultiLayerScene*)> back;
        int framesAfter;
    };
    // Each row goes to black twice and comes back once, so a second layer of the same name would
    // outlive the way back and keep the screen dark and dead to taps. A cut back needs a single
    // frame; a fade back gets 40, more than its 30.
    const Case cases[] = {
        {"fade twice, fade back", [](MultiLayerScene* s) { s->fadeToBlack(), s->fadeToBlack(); },
         [](MultiLayerScene* s) { s->fadeFromBlack(); }, 40},
        {"cut twice, cut back", [](MultiLayerScene* s) { s->goToBlack(), s->goToBlack(); },
         [](MultiLayerScene* s) { s->backFromBlack(); }, 1},
        {"fade then cut, cut back", [](MultiLayerScene* s) { s->fadeToBlack(), s->goToBlack(); },
         [](MultiLayerScene* s) { s->backFromBlack(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe = nullptr;
        MultiLayerScene* scene = runAdventure();
        c.toBlack(scene);
        EXPECT_EQ(countNamed(scene, "black_layer"), 1);
        c.back(scene);
        frames(c.framesAfter);
        EXPECT_EQ(countNamed(scene, "black_layer"), 0);
        EXPECT_TRUE(tapReachesHud(scene));
    }
}

TEST_F(SceneTest, FadeToBlackWhileBlackStaysBlack) {
    MultiLayerScene* scene = runAdventure();
    scene->goToBlack();
    // A fade that began afresh here would drop the opacity to 0 and let the stage flash through.
    // The loop looks at every frame because a check at the end alone would find 255 either way.
    scene->fadeToBlack();
    eng::Node* black = scene->getChildByName("black_layer");
    ASSERT_NE(black, nullptr);
    for (int i = 0; i < 31; ++i) {
        frames(1);
        ASSERT_EQ(black->getOpacity(), 255) << "frame " << i;
    }
}

TEST_F(SceneTest, CutToBlackDuringTheFadeBackStaysBlack) {
    MultiLayerScene* scene = runAdventure();
    scene->goToBlack();
    scene->fadeFromBlack();
    frames(10);
    // The fade back is 10 of its 30 frames in. Left running, it would take the layer away 20
    // frames later, and the 40 frames below run well past that.
    scene->goToBlack();
    frames(40);
    eng::Node* black = scene->getChildByName("black_layer");
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getOpacity(), 255);
    EXPECT_FALSE(tapReachesHud(scene));
}

TEST_F(SceneTest, EachTouchBlockerIsTakenAwayByOneCall) {
    MultiLayerScene* scene = runAdventure();
    // With no blocker up, this call must do nothing, and it must not cancel a later
    // setTouchDisable(true).
    scene->setTouchDisable(false);
    EXPECT_TRUE(tapReachesHud(scene));
    // Blockers add up: two calls with true need two with false before a tap gets through. Their z
    // of 6 lies above the loading overlay and the black layer, both at 5.
    scene->setTouchDisable(true);
    scene->setTouchDisable(true);
    EXPECT_EQ(scene->getChildByName("blankLayer")->getLocalZOrder(), 6);
    EXPECT_FALSE(tapReachesHud(scene));
    scene->setTouchDisable(false);
    EXPECT_FALSE(tapReachesHud(scene));
    scene->setTouchDisable(false);
    EXPECT_TRUE(tapReachesHud(scene));
}

// --- splashes ---

TEST_F(SceneTest, EarliestSplashIsTheCurrentOneAndFadesFirst) {
    addFrames({"SP_A.png", "SP_B.png", "SP_C.png"});
    MultiLayerScene* scene = runAdventure();
    EXPECT_EQ(scene->getSplash(), nullptr);
    scene->fadeOutSplash();
    scene->changeSplash("SP_C.png");

    scene->setSplash("SP_A.png");
    scene->setGraySplash("SP_B.png");
    eng::Sprite* a = scene->getSplash();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(shownFrame(a), "SP_A.png");
    EXPECT_EQ(a->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(scene->getSplashLayer()->getChildrenCount(), 2u);
    EXPECT_EQ(shownFrame(scene->getSplashLayer()->getChildren().back()), "SP_B.png") << "the new one covers";

    // The current splash is the earliest one still on the layer, even though a newer one covers
    // it. The change therefore reaches the first sprite and swaps its picture, while node and name
    // stay.
    scene->changeSplash("SP_C.png");
    EXPECT_EQ(shownFrame(a), "SP_C.png");
    EXPECT_EQ(a->getName(), "Splash");

    // 31 frames go one past a fade of one second. The first sprite leaves the layer with it, so
    // the splash is fetched anew below, and the second has moved up to be the current one.
    scene->fadeOutSplash();
    frames(31);
    ASSERT_NE(scene->getSplash(), nullptr);
    EXPECT_EQ(shownFrame(scene->getSplash()), "SP_B.png");
    EXPECT_EQ(scene->getSplashLayer()->getChildrenCount(), 1u);
    scene->removeSplash();
    EXPECT_EQ(scene->getSplashLayer()->getChildrenCount(), 0u);
}

TEST_F(SceneTest, OrchidSplashShowsOneFewerPetalThanAsked) {
    addFrames({"RiviziBG.png", "Petal_1.png", "Petal_2.png", "Petal_3.png"});
    struct Case {
        int n;
        std::vector<std::string> shown;
    };
    // The number counts the backdrop too: 4 gives RiviziBG and Petal_1 to Petal_3, while 1 gives
    // the backdrop alone. None of them is named, so getSplash finds no current splash.
    const Case cases[] = {
        {1, {"RiviziBG.png"}},
        {4, {"RiviziBG.png", "Petal_1.png", "Petal_2.png", "Petal_3.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        MultiLayerScene* scene = runAdventure();
        scene->setRiviziSplash(c.n);
        std::vector<std::string> shown;
        for (const eng::RefPtr<eng::Node>& child : scene->getSplashLayer()->getChildren()) {
            shown.push_back(shownFrame(child));
            EXPECT_EQ(child->getName(), "");
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(scene->getSplash(), nullptr);
    }
    // A count from bad data builds a bounded number of pictures.
    MultiLayerScene* scene = runAdventure();
    scene->setRiviziSplash(2000000000);
    EXPECT_LE(scene->getSplashLayer()->getChildrenCount(), 64u);
    EXPECT_TRUE(loggedContaining("RiviziSplash: expected at most"));
}

TEST_F(SceneTest, CaptureSplashCoversTheScreenOrShowsNothingForAMissingScreenshot) {
    MultiLayerScene* scene = runAdventure();
    const std::string path = _writable + "capture.png";
    // Covering 1280 by 720 with a picture of 320 by 200 takes a scale of 4 across and 3.6 down, so
    // the two factors have to be worked out separately.
    eng::Image image(320, 200, std::vector<uint8_t>(320 * 200 * 4, 90));
    ASSERT_TRUE(image.saveToPng(path));
    scene->setCaptureSplash(path);
    eng::Sprite* splash = scene->getSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_FLOAT_EQ(splash->getContentSize().width * splash->getScaleX(), 1280);
    EXPECT_FLOAT_EQ(splash->getContentSize().height * splash->getScaleY(), 720);
    EXPECT_NE(splash->getGLProgram(), nullptr) << "shown in grey";
    scene->removeSplash();

    // A PNG header that claims no width.
    const std::string noWidth = _writable + "no_width.png";
    {
        const unsigned char header[] = {0x89, 'P',  'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0,
                                        13,   'I',  'H', 'D', 'R',  0,    0,    0,    0, 0, 0,
                                        2,    0xD0, 8,   6,   0,    0,    0,    0,    0, 0, 0};
        // The length is given with sizeof because the array holds zero bytes; a view made from the
        // pointer alone would end at the first of them.
        ASSERT_TRUE(eng::FileUtils::shared().writeStringToFile(
            std::string_view(reinterpret_cast<const char*>(header), sizeof header), noWidth));
    }
    // No path, no file and no width: each has to leave the layer empty and log its own line.
    // Clearing the log in each round keeps an earlier line from passing for a later one.
    for (const std::string& bad : {std::string(), _writable + "never_written.png", noWidth}) {
        SCOPED_TRACE(bad);
        logLines.clear();
        scene->setCaptureSplash(bad);
        EXPECT_EQ(scene->getSplashLayer()->getChildrenCount(), 0u);
        EXPECT_TRUE(loggedContaining("CaptureSplash: expected"));
    }
}

TEST_F(SceneTest, SplashPointerBlinksWithAFlashSoundEachSecond) {
    MultiLayerScene* scene = runAdventure();
    scene->pointerForSplash({300, 200});
    ASSERT_EQ(scene->getSplashLayer()->getChildrenCount(), 1u);
    auto* arrow = dynamic_cast<eng::Label*>(scene->getSplashLayer()->getChildren().front().get());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getString(), "↓");
    EXPECT_EQ(arrow->getPosition(), eng::Vec2(300, 200));
    // The first sound comes with the first frame and the others 30 frames apart, so 1, 31 and 61
    // frames give 1, 2 and 3 sounds. The last 35 bring the total to 96 frames, or 3.2 s, and by
    // then the arrow has gone.
    frames(1);
    EXPECT_EQ(playedEffects().size(), 1u);
    frames(30);
    EXPECT_EQ(playedEffects().size(), 2u);
    frames(30);
    EXPECT_EQ(playedEffects(), std::vector<std::string>(3, "SE_White_Flash.mp3"));
    frames(35);
    EXPECT_EQ(scene->getSplashLayer()->getChildrenCount(), 0u) << "gone after its blinks and fade";
}

// --- windows ---

TEST_F(SceneTest, MentionWindowPopsUpBesideTheDialogueAndGoes) {
    MultiLayerScene* scene = runAdventure();
    struct Case {
        int side;
        float x;
    };
    // Side 0 puts the window 112 from the left edge and side 1 as far from the right: 1280 - 112 =
    // 1168.
    for (const Case c : {Case{0, 112}, Case{1, 1168}}) {
        SCOPED_TRACE(c.side);
        scene->presentMentionWindow(eng::Sprite::createWithTexture(pixels(200, 200)), c.side);
        // Held, so that the window can still be asked for its parent after the scene let it go.
        eng::RefPtr<eng::Node> window = scene->getChildByName("menWin");
        ASSERT_NE(window.get(), nullptr);
        EXPECT_EQ(window->getPosition(), eng::Vec2(c.x, 496));
        EXPECT_EQ(window->getLocalZOrder(), 5);
        EXPECT_FLOAT_EQ(window->getScale(), 0.1f);
        frames(7);
        EXPECT_FLOAT_EQ(window->getScale(), 1.0f);
        scene->removeMentionWindow();
        frames(10);
        EXPECT_EQ(window->getParent(), nullptr);
    }
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"SE_BTN_Menu_Open.mp3", "SE_BTN_Cancel.mp3",
                                                         "SE_BTN_Menu_Open.mp3", "SE_BTN_Cancel.mp3"}));
    scene->removeMentionWindow();
    EXPECT_EQ(playedEffects().back(), "SE_BTN_Cancel.mp3");
}

TEST_F(SceneTest, ObtainWindowSlidesInFromTheRightAndOutToTheLeft) {
    MultiLayerScene* scene = runAdventure();
    scene->presentObtainWindow(eng::ValueMap(), 1);
    // The window starts one screen width to the right of the middle, 640 + 1280 = 1920. Holding a
    // reference keeps the node alive after the scene drops it, so its parent can still be read.
    eng::RefPtr<eng::Node> window = scene->getChildByName("obWin");
    ASSERT_NE(window.get(), nullptr);
    EXPECT_EQ(window->getPosition(), eng::Vec2(1920, 360));
    frames(7);
    EXPECT_EQ(window->getPosition(), eng::Vec2(640, 360));
    scene->removeObtainWindow();
    frames(3);
    EXPECT_LT(window->getPositionX(), 640);
    frames(5);
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"SE_Obtain.mp3", "SE_BTN_Cancel.mp3"}));
}

// --- court scene ---

TEST_F(SceneTest, PresentedItemPlaysSuccessOnlyForTheExactKey) {
    struct Case {
        const char* key;
        const char* line;
    };
    // The key is compared letter for letter, so a small k is already a failure, and so is an empty
    // key.
    const Case cases[] = {{"Knife", "success line"}, {"knife", "failure line"}, {"", "failure line"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto* court = run<CourtScene>(createCourtScene());
        ASSERT_NE(court, nullptr);
        court->setReactionVec("stage/Reaction_Test.plist");
        ASSERT_EQ(court->getReactionVec().size(), 1u);
        court->startStraight(c.key);
        EXPECT_EQ(TextEngine::getInstance()->getCurrentLine(), c.line);
        EXPECT_EQ(court->getInterfaceLayer()->getInterfaceMode(), 1);
        EXPECT_TRUE(loggedContaining("correctItem = Knife"));
    }
}

TEST_F(SceneTest, ReactionsMissingForTheLineChangeNothing) {
    struct Case {
        const char* what;
        const char* file;  // null: no table at all
        const char* log;
    };
    const Case cases[] = {
        {"no table", nullptr, "expected a reaction for line 0"},
        {"no lines under the key", "stage/Reaction_NoLines.plist", "expected the lines \"Funny\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        auto* court = run<CourtScene>(createCourtScene());
        if (c.file) court->setReactionVec(c.file);
        // A reaction that plays puts the HUD into mode 1. Setting 3 first makes it visible that
        // neither call below got that far.
        court->getInterfaceLayer()->changeMode(3);
        court->startFunny();
        court->startStraight("Knife");
        EXPECT_EQ(court->getInterfaceLayer()->getInterfaceMode(), 3);
        EXPECT_FALSE(TextEngine::getInstance()->isTyping());
        EXPECT_TRUE(loggedContaining(c.log));
    }
}

TEST_F(SceneTest, FunnyPlaysTheLinesOfTheCurrentTestimonyLine) {
    auto* court = run<CourtScene>(createCourtScene());
    court->setReactionVec("stage/Reaction_Test.plist");
    court->getInterfaceLayer()->changeMode(3);
    court->startFunny();
    EXPECT_EQ(TextEngine::getInstance()->getCurrentLine(), "funny line");
    EXPECT_EQ(court->getInterfaceLayer()->getInterfaceMode(), 1);
}

TEST_F(SceneTest, IssueLabelDropsInBelowTheTopEdge) {
    auto* court = run<CourtScene>(createCourtScene());
    court->presentIssue("凶器はどこに消えたのか、誰が持ち去ったのか");
    auto* label = court->getInterfaceLayer()->getChildByName<eng::Label>("lblIssue");
    ASSERT_NE(label, nullptr);
    // Half of 154 is 77, so the label's middle starts at 720 + 77 = 797, just above the screen,
    // and comes to rest at 720 - 112 - 77 = 531, with its upper edge 112 below the top.
    EXPECT_EQ(label->getDimensions(), eng::Size(154, 154));
    // The text has no spaces, so a label that breaks at spaces alone would keep it on one line.
    EXPECT_TRUE(label->isLineBreakWithoutSpace());
    EXPECT_GT(label->getStringNumLines(), 1) << "breaks between Japanese characters";
    EXPECT_FLOAT_EQ(label->getPositionX(), 16 + 77);
    EXPECT_FLOAT_EQ(label->getPositionY(), 720 + 77);
    frames(10);
    EXPECT_FLOAT_EQ(label->getPositionY(), 720 - 112 - 77);
    court->removeIssue();
    EXPECT_EQ(court->getInterfaceLayer()->getChildByName("lblIssue"), nullptr);
    // The label is already gone, so this second call checks that removing nothing does no harm.
    court->removeIssue();
}

}  // namespace
