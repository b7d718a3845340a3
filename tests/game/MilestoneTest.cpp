/*
 * Drives the chapter cards from creation to the scene that follows them, sampling opacities,
 * tapping buttons and counting screenplay starts on a clock stepped by hand. A title card moves on
 * by itself when its timeline ends, while an end card waits for its next button. Cards come either
 * straight from a filled milestoneParams or from the "Milestone" symbol command, and both routes
 * end in a MultiLayerScene or a CourtScene. The director, audio, caches, text engine and game
 * manager are shared singletons, so tests that loop over cases reset the ones they measure before
 * building the next card.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "CardTestSupport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "game/hud/InterfaceMode.h"
#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorDelegate.h"
#include "game/screens/MilestoneLayer.h"
#include "game/screens/MilestoneParams.h"
#include "game/stage/CourtScene.h"
#include "game/stage/Dare.h"
#include "game/stage/GraphicLayer.h"

namespace {

// The screenplay most cards here lead to; the tests expect its first typed line to be 次の章。
constexpr const char* kNext = "scp_Card_Next.plist";
// Serves both as the tap point and as the expected position of the button and its arrow, so a
// layout change has to be made here too.
const eng::Vec2 kNextButton(1200, 80);

// kind and sceneType are plain ints so that a test can pass values outside the named ones, such as
// 7. The title and subtitle set here are the strings the label checks look for.
milestoneParams card(int kind, int sceneType, const std::string& scp = kNext) {
    milestoneParams p;
    p.episode = 1;
    p.kind = kind;
    p.sceneType = sceneType;
    p.scpFileName = scp;
    p.title = "第1章";
    p.subtitle = "霧の朝";
    return p;
}

class Milestone : public CardTest {
  protected:
    // Looks the card up afresh on each call and gives null once another scene has taken over,
    // which is how the tests tell that the card has gone.
    MilestoneLayer* layer() const { return firstChildOfRunningScene<MilestoneLayer>(); }
    // Dereferences layer() unchecked, so call it only while the card is up. What an index means
    // depends on the kind: a title card holds line, title and subtitle at 0, 1 and 2, while an end
    // card has its title at 0, the menu at 2 and the arrow at 3.
    eng::Node* child(size_t i) const { return layer()->getChildren().at(i).get(); }
    // On a title card child 2 is the subtitle label, so the cast gives null; the command test uses
    // that to tell the two kinds apart.
    eng::Menu* endMenu() const { return dynamic_cast<eng::Menu*>(child(2)); }

    // Types the started screenplay's first line into the new scene's HUD.
    void typeFirstLine() {
        // After an end card these ticks must outlast the 1.0 s cross-fade as well as the typing,
        // since the screenplay starts only when the fade has ended.
        for (int i = 0; i < 60; ++i) eng::Director::shared().tick(kFrame);
    }
    // The count compared here is a total, not a difference, so a caller that loops must begin each
    // pass with no starts counted. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void expectOneStartInTheNewScene(const std::string& scp, const std::string& firstLine) {
        typeFirstLine();
        EXPECT_EQ(screenplayStarts(), 1u) << "one start of the next screenplay, not two";
        EXPECT_EQ(GameManager::getInstance()->getSCPFileName(), scp);
        InterfaceLayer* hud = runningHud();
        ASSERT_NE(hud, nullptr);
        // Checks that the text engine types into the new scene's label and not one left from an
        // earlier scene; the string check alone would not name the wrong target.
        EXPECT_EQ(TextEngine::getInstance()->getLabelMessage(), hud->getLabel());
        EXPECT_EQ(hud->getLabel()->getString(), firstLine);
        // Later scene changes and timers start nothing more.
        for (int i = 0; i < 90; ++i) eng::Director::shared().tick(kFrame);
        EXPECT_EQ(screenplayStarts(), 1u);
    }
};

// The line fades in, then the title, then the subtitle; the line and the title hold dimmer while
// the subtitle stays full; all three fade out from 5.5 s; the chapter comes at 6.5 s.
TEST_F(Milestone, TitleCardFollowsItsTimelineFromItsEntry) {
    enter(MilestoneLayer::createMilestoneLayer(card(START, MULTI)), 1.0f);
    struct Sample {
        double at;
        int line, title, subtitle;
    };
    // Each fade lasts one second. The line at 0.5 s is half of 255, so 128; the title starts at
    // 1.0 s, so 1.1 s gives about 25; the subtitle starts at 2.0 s. At 6.0 s all are halfway
    // through the last fade: 196 becomes 98 and 255 becomes 128.
    const Sample samples[] = {
        {0.5, 128, 0, 0},    {0.95, 242, 0, 0},    {1.1, 255, 25, 0},     {1.95, 255, 242, 0},
        {2.1, 196, 196, 25}, {3.5, 196, 196, 255}, {5.45, 196, 196, 255}, {6.0, 98, 98, 128},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        until(s.at);
        ASSERT_NE(layer(), nullptr);
        // A one-second fade moves 12 steps in about 0.047 s, so a sample may land slightly off its
        // time and still pass.
        EXPECT_NEAR(child(0)->getOpacity(), s.line, 12);
        EXPECT_NEAR(child(1)->getOpacity(), s.title, 12);
        EXPECT_NEAR(child(2)->getOpacity(), s.subtitle, 12);
    }
    // The two times bracket 6.5 s by 0.05 s on each side, so a change that comes early fails as
    // well as one that comes late.
    until(6.45);
    ASSERT_NE(layer(), nullptr) << "the card is still up just before 6.5 s";
    until(6.55);
    EXPECT_EQ(layer(), nullptr);
    EXPECT_NE(eng::Director::shared().getRunningSceneAs<MultiLayerScene>(), nullptr);
    EXPECT_FALSE(eng::Director::shared().isInTransition()) << "the chapter comes without a transition";
}

// Whatever the record's scene type, a title card leads into an adventure scene in Conversation,
// loads the assistant's frames and starts the chapter once, in the new scene.
TEST_F(Milestone, TitleCardLeadsIntoAConversationSceneWhateverItsSceneType) {
    for (int sceneType : {int(MULTI), int(EVENT), int(COURT), 7}) {
        SCOPED_TRACE(sceneType);
        // Without these resets, log lines or a screenplay name from the previous scene type could
        // satisfy or spoil the checks of this one.
        logLines.clear();
        eng::Director::shared().reset();
        GameManager::getInstance()->setSCPFileName("");
        enter(MilestoneLayer::createMilestoneLayer(card(START, sceneType)), 1.0f);
        EXPECT_EQ(dynamic_cast<eng::Label*>(child(1))->getString(), "第1章");
        EXPECT_EQ(dynamic_cast<eng::Label*>(child(2))->getString(), "霧の朝");
        until(6.6);
        auto* scene = eng::Director::shared().getRunningSceneAs<MultiLayerScene>();
        ASSERT_NE(scene, nullptr);
        // A CourtScene also passes as a MultiLayerScene, so the cast above would not notice a
        // court.
        EXPECT_EQ(dynamic_cast<CourtScene*>(scene), nullptr);
        ASSERT_NE(scene->getInterfaceLayer(), nullptr);
        EXPECT_EQ(scene->getInterfaceLayer()->getInterfaceMode(), Conversation);
        EXPECT_TRUE(eng::SpriteFrameCache::shared().isSpriteFramesWithFileLoaded(Dare::kSheetFile));
        EXPECT_EQ(logsMentioning("sprite sheet:"), 0u);
        expectOneStartInTheNewScene(kNext, "次の章。");
    }
}

// The prologue's card (kind 0) leads into an Event scene and starts the prologue once.
TEST_F(Milestone, TitleCardOfKindZeroStartsThePrologueOnceInAnEventScene) {
    // The scene type and file name are chosen to disagree with the expected result: MULTI would
    // give Conversation and "ignored.plist" another screenplay, so passing shows that kind 0
    // overrides both.
    enter(MilestoneLayer::createMilestoneLayer(card(0, MULTI, "ignored.plist")), 1.0f);
    until(6.6);
    InterfaceLayer* hud = runningHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getInterfaceMode(), Event);
    expectOneStartInTheNewScene("scp_E0C0P0.plist", "霧の朝。");
}

// Looping fixture music is already playing when each card is built. The usual card must replace it
// with its own unlooped track, while for scp_E13C0P0.plist the old file must still be playing and
// still looping. The scene is built but never run, so the sound effect can only come from
// creation.
TEST_F(Milestone, TitleCardPlaysItsMusicExceptForOneScreenplayAndItsSoundAlways) {
    struct Case {
        const char* scp;
        const char* music;
        bool looping;
    };
    const Case cases[] = {{kNext, "BGM_Milestone.mp3", false},
                          {"scp_E13C0P0.plist", "BGM_Fixture.mp3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scp);
        eng::Audio::shared().reset();
        eng::Audio::shared().playBackgroundMusic("BGM_Fixture.mp3", true);
        eng::RefPtr<eng::Scene> scene = MilestoneLayer::createMilestoneLayer(card(START, MULTI, c.scp));
        eng::HeadlessAudioBackend* audio = eng::Audio::shared().getHeadlessBackend();
        EXPECT_EQ(audio->getMusicFile(), c.music);
        EXPECT_TRUE(audio->isMusicPlaying());
        EXPECT_EQ(audio->isMusicLooping(), c.looping);
        EXPECT_EQ(playedEffects(), std::vector<std::string>{"SE_Milestone.mp3"}) << "at once, when built";
    }
}

// Plants one frame and one texture, builds a card without running it, and expects both to be gone.
// Anything loaded before a card is made therefore has to be loaded again afterwards.
TEST_F(Milestone, CreatingACardEmptiesThePictureCaches) {
    for (int kind : {START, END}) {
        SCOPED_TRACE(kind);
        addFrames({"Frame_Before.png"});
        ASSERT_NE(eng::TextureCache::shared().addImage("black.png"), nullptr);
        eng::RefPtr<eng::Scene> scene = MilestoneLayer::createMilestoneLayer(card(kind, MULTI));
        EXPECT_EQ(eng::SpriteFrameCache::shared().getSpriteFrameByName("Frame_Before.png"), nullptr);
        EXPECT_EQ(eng::TextureCache::shared().getTextureForKey("black.png"), nullptr);
    }
}

// Nothing on the end card takes a tap for its first 3.0 s; the squares never do; after 3.0 s the
// next button leads on, once.
TEST_F(Milestone, EndCardButtonWakesAfterThreeSecondsAndTheSquaresNever) {
    enter(MilestoneLayer::createMilestoneLayer(card(END, MULTI)), 1.0f);
    eng::Menu* menu = endMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 4u);
    // In child order, not left to right: 640 first, then 160 to either side, which leaves 16
    // between squares 144 wide.
    const float squareXs[] = {640, 480, 800};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(menu->getChildren()[i]->getPosition(), eng::Vec2(squareXs[i], 88));
        EXPECT_EQ(menu->getChildren()[i]->getContentSize(), eng::Size(144, 144));
    }
    EXPECT_EQ(menu->getChildren()[3]->getPosition(), kNextButton);
    EXPECT_EQ(child(3)->getPosition(), kNextButton) << "the arrow lies over the next button";

    // The card was entered a frame after it was made; its timeline runs from its making.
    for (double t : {0.5, 2.9}) {
        until(t);
        tap(kNextButton);
        // A scene change shows up on the next tick, so checking straight after the tap would prove
        // nothing.
        eng::Director::shared().tick(kFrame);
        EXPECT_NE(layer(), nullptr) << t;
        EXPECT_EQ(menu->getOpacity(), 0);
        EXPECT_EQ(child(3)->getOpacity(), 0);
    }
    until(2.2);
    EXPECT_NEAR(child(0)->getOpacity(), 196, 12) << "the title has faded to its hold";
    until(3.1);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->getOpacity(), 255);
    EXPECT_EQ(child(3)->getOpacity(), 196);
    EXPECT_NEAR(child(1)->getOpacity(), 196, 12);
    // Tapped only now that the menu is awake, so the lack of response belongs to the squares and
    // not to a disabled menu.
    for (float x : squareXs) tap({x, 88});
    eng::Director::shared().tick(kFrame);
    EXPECT_NE(layer(), nullptr);
    EXPECT_FALSE(eng::Director::shared().isInTransition());
    EXPECT_TRUE(playedEffects().empty()) << "the squares make no sound";

    tap(kNextButton);
    // Checked before the tick: the menu shuts within the tap itself, leaving no frame in which a
    // second tap could count.
    EXPECT_FALSE(menu->isEnabled());
    eng::Director::shared().tick(kFrame);
    EXPECT_TRUE(eng::Director::shared().isInTransition());
    // During the cross-fade the running scene is already the incoming one, so a second change
    // would show as a different pointer.
    eng::Scene* next = eng::Director::shared().getRunningScene();
    tap(kNextButton);
    eng::Director::shared().tick(kFrame);
    EXPECT_EQ(eng::Director::shared().getRunningScene(), next) << "the button works once";
}

// Each scene type into its scene and HUD mode, under the same 1.0 s cross-fade, with the next
// screenplay started once, by the new scene, when the fade has ended.
TEST_F(Milestone, EndCardLeadsIntoTheSceneOfItsTypeAndStartsTheScreenplayOnce) {
    struct Case {
        int sceneType;
        bool court;
        int mode;
    };
    // A court also uses Conversation, so the mode cannot tell COURT from MULTI; the scene's class
    // and the text engine's court mode do that.
    const Case cases[] = {{MULTI, false, Conversation}, {EVENT, false, Event}, {COURT, true, Conversation}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneType);
        logLines.clear();
        eng::Director::shared().reset();
        // Emptied so that the assistant's sheet found below is not one left by the previous pass.
        eng::SpriteFrameCache::shared().removeAll();
        GameManager::getInstance()->setSCPFileName("");
        enter(MilestoneLayer::createMilestoneLayer(card(END, c.sceneType)), 1.0f);
        until(3.1);
        tap(kNextButton);
        eng::Director::shared().tick(kFrame);
        eng::Director& director = eng::Director::shared();
        ASSERT_TRUE(director.isInTransition());
        EXPECT_FLOAT_EQ(director.getTransitionDuration(), 1.0f);
        auto* scene = director.getRunningSceneAs<MultiLayerScene>();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(dynamic_cast<CourtScene*>(scene) != nullptr, c.court);
        EXPECT_EQ(TextEngine::getInstance()->isCourtMode(), c.court);
        ASSERT_NE(scene->getInterfaceLayer(), nullptr);
        EXPECT_EQ(scene->getInterfaceLayer()->getInterfaceMode(), c.mode);
        EXPECT_TRUE(eng::SpriteFrameCache::shared().isSpriteFramesWithFileLoaded(Dare::kSheetFile))
            << "the assistant's sheet from the path every other part uses";
        EXPECT_EQ(logsMentioning("sprite sheet:"), 0u) << "no sheet asked for under another path";
        EXPECT_EQ(screenplayStarts(), 0u) << "nothing starts during the cross-fade";
        expectOneStartInTheNewScene(kNext, "次の章。");
    }
}

// Records each answer together with the state of the next button at that very moment, because the
// order of the two could not be recovered after the command returns.
class Answers : public SymbolProcessorDelegate {
  public:
    void callFromSymbolProcessor(int code) override {
        codes.push_back(code);
        InterfaceLayer* hud = InterfaceLayer::getRunningInterfaceLayer();
        // A missing HUD or button also records false, so the value means something only when a HUD
        // with its buttons on was running beforehand.
        nextOn.push_back(hud && hud->getBtnNext() && hud->getBtnNext()->isEnabled());
    }
    std::vector<int> codes;
    std::vector<bool> nextOn;
};

// "Milestone" turns the HUD's buttons off, answers EndScreenplay, then cross-fades to the card its
// fields describe; a kind or scene type outside its words logs one line and takes START or MULTI.
TEST_F(Milestone, MilestoneCommandBuildsTheCardItsFieldsName) {
    // The second field is the kind, the third the scene type and the fifth the title. Words match
    // by exact case: "start" and "multi" are both rejected, giving two log lines and a title card.
    // "TRAIN" costs one line and falls back to MULTI, so that end card leads to no court.
    struct Case {
        const char* order;
        bool endCard;
        bool court;       // where the end card leads
        size_t badWords;  // lines logged for fields outside their words
    };
    const Case cases[] = {
        {"2|END|COURT|scp_Card_Next.plist|第2章|対決", true, true, 0},
        {"2|END|TRAIN|scp_Card_Next.plist|第2章|対決", true, false, 1},
        {"2|FINISH|COURT|scp_Card_Next.plist|第2章|対決", false, false, 1},
        {"2|start|multi|scp_Card_Next.plist|第2章|対決", false, false, 2},
        {"2|START|MULTI|scp_Card_Next.plist|第2章|対決", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        logLines.clear();
        eng::Director::shared().reset();
        // The layers are temporaries whose RefPtrs end with this statement, so the scene must hold
        // them itself from here on.
        eng::RefPtr<eng::Scene> play =
            MultiLayerScene::createWithLayers(GraphicLayer::createGraphicLayer("black.png").get(),
                                              InterfaceLayer::createInterfaceLayer(Conversation).get());
        eng::Director::shared().runWithScene(play.get());
        eng::Director::shared().tick(kFrame);
        // Turned on first so that the false recorded in the answer is the command's doing.
        InterfaceLayer::getRunningInterfaceLayer()->btnEnable(true);

        Answers answers;
        SymbolProcessor::getInstance()->setDelegate(&answers);
        SymbolProcessor::getInstance()->symbolCall("Milestone", c.order);
        // Compared before any tick, so the answer must come from within symbolCall, and exactly
        // once.
        EXPECT_EQ(answers.codes, std::vector<int>{EndScreenplay});
        EXPECT_EQ(answers.nextOn, std::vector<bool>{false}) << "the buttons go off before the answer";
        EXPECT_EQ(logsMentioning("symbol processor : milestone"), 1u);
        EXPECT_EQ(logsMentioning("Milestone: expected one of the words"), c.badWords);

        eng::Director::shared().tick(kFrame);
        EXPECT_FLOAT_EQ(eng::Director::shared().getTransitionDuration(), 1.0f);
        MilestoneLayer* cardLayer = layer();
        ASSERT_NE(cardLayer, nullptr);
        EXPECT_EQ(endMenu() != nullptr, c.endCard);
        // The title is the first child of an end card but the second of a title card, where the
        // line comes before it.
        EXPECT_EQ(dynamic_cast<eng::Label*>(child(c.endCard ? 0 : 1))->getString(), "第2章");
        if (!c.endCard) continue;
        // Long enough for the 1.0 s cross-fade to finish and for the button to wake at 3.0 s.
        eng::Director::shared().advance(3.1);
        tap(kNextButton);
        eng::Director::shared().tick(kFrame);
        EXPECT_EQ(eng::Director::shared().getRunningSceneAs<CourtScene>() != nullptr, c.court);
        ASSERT_NE(runningHud(), nullptr);
        EXPECT_EQ(runningHud()->getInterfaceMode(), Conversation);
    }
}

// The default kind has to be START and not zero, because kind 0 is the prologue's card, which goes
// to an Event scene and ignores the file name.
TEST(MilestoneParamsTest, StartsWithEveryFieldSetForATitleCardIntoAnAdventureScene) {
    const milestoneParams p;
    EXPECT_EQ(p.episode, 0);
    EXPECT_EQ(p.kind, START);
    EXPECT_EQ(p.sceneType, MULTI);
    EXPECT_TRUE(p.scpFileName.empty() && p.title.empty() && p.subtitle.empty());
}

}  // namespace
