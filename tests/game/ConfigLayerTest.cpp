/*
 * Opens the menu through the HUD of a play scene, taps it by screen position and checks what it
 * shows, plays, stores and hands to the host. A test normally calls openMenu, which sets the map
 * unlock and builds the scene, then chooseWindow, which taps a left button and waits out the tile
 * shuffle. After that it reads child names, positions, slider percents, sounds and log lines. Time
 * moves through settle and tick, so a check made too early sees a half-changed window. Audio, host
 * bridge, director and data manager are shared objects, which is how a test's settings reach the
 * menu.
 */
#include <string>
#include <vector>

#include "engine/host/HostBridge.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TileShuffle.h"
#include "game/hud/ConfigLayer.h"
#include "game/screens/TitleSceneLayer2.h"
#include "tests/game/MapTestSupport.h"

namespace {

// The left column, the corner button and the share row each have their own sound, so counting the
// plays of one file tells which kind of button answered a tap.
constexpr const char* kListSelect = "SE_BTN_List_Select.mp3";
constexpr const char* kDecide = "SE_BTN_Decide.mp3";
constexpr const char* kShare = "SE_BTN_Item_Select.mp3";
// The left buttons' centres, by window.
const eng::Vec2 kLeftButtons[] = {{188, 632}, {188, 540}, {188, 448}, {188, 356}};
// One spot serves two windows: it is the reset button in the sound window and OK in the
// end-of-game window, so what a tap here does depends on the window chosen before.
const eng::Vec2 kCornerButton(1162, 268);
// The change of window takes 0.4 s.
constexpr double kWindowChange = 0.45;

}  // namespace

// Adds the way into the menu and a few readers of its children to the map fixture, which supplies
// the play scene, the HUD and the counters of sounds and log lines.
class ConfigLayerTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        makeSaveFolders();
    }
    void TearDown() override {
        // A test's host handler may hold a reference to a vector local to that test, so it is
        // dropped here, before anything later can call the host through it.
        eng::HostBridge::shared().reset();
        MapTest::TearDown();
    }

    // The menu opened by the HUD's "メニュー" in a play scene, its slide finished.
    ConfigLayer* openMenu(bool mapUnlocked) {
        // The unlock has to be set before the menu is built, because the left column is laid out
        // from it: three buttons when false, four when true.
        DataManager::getInstance()->mapObtain(mapUnlocked);
        makePlayScene(Conversation);
        tap({1187, 656});
        settle();
        // The cast gives null both when no modal layer is up and when it is some other layer.
        auto* menu = dynamic_cast<ConfigLayer*>(hud->getModalLayer());
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded here
        // and the null goes back to the caller, which must stop the test itself.
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // Takes 0 for share, 1 for sound, 2 for the end of the game and 3 for the floor map; 3 has a
    // button under it only if the menu was opened with the map unlocked. The wait of 0.45 s
    // outlasts the 0.4 s change, so the new window's children exist on return.
    void chooseWindow(int index) {
        tap(kLeftButtons[index]);
        settle(kWindowChange);
    }
    // Keeps the order of the children, so comparing the result with a list checks the number of
    // buttons and their order as well as their places.
    static std::vector<eng::Vec2> leftButtonPositions(ConfigLayer* menu) {
        std::vector<eng::Vec2> out;
        for (const auto& b : menu->getChildByName("menuLeft")->getChildren()) out.push_back(b->getPosition());
        return out;
    }
    // Counts direct children instead of looking one up by name, since a lookup would not show that
    // an old child was left beside its replacement.
    static int childrenNamed(ConfigLayer* menu, const std::string& name) {
        int n = 0;
        for (const auto& child : menu->getChildren()) n += child->getName() == name;
        return n;
    }
};

// The fourth button, the floor map, only once the story has unlocked the map; the others keep
// their places either way.
TEST_F(ConfigLayerTest, LeftColumnShowsTheMapButtonOnlyOnceTheMapIsUnlocked) {
    struct Case {
        bool unlocked;
        std::vector<eng::Vec2> buttons;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {false, {kLeftButtons[0], kLeftButtons[1], kLeftButtons[2]}, {"シェア", "サウンド", "タイトルへ"}},
        {true,
         {kLeftButtons[0], kLeftButtons[1], kLeftButtons[2], kLeftButtons[3]},
         {"シェア", "サウンド", "タイトルへ", "見取り図"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        // Each pass builds a new play scene and menu, so the column of the first case cannot carry
        // over into the second.
        ConfigLayer* menu = openMenu(c.unlocked);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(leftButtonPositions(menu), c.buttons);
        for (size_t i = 0; i < c.captions.size(); ++i) {
            eng::Label* caption = labelOf(menu, c.captions[i]);
            ASSERT_NE(caption, nullptr) << c.captions[i];
            // Captions are separate labels laid over the buttons, so the two must share a centre:
            // the third caption belongs at (188, 448).
            EXPECT_EQ(caption->getPosition(), c.buttons[i]);
        }
        EXPECT_EQ(labelOf(menu, "見取り図") != nullptr, c.unlocked);
        EXPECT_EQ(menu->getWindowCenter(), eng::Vec2(812, 448));
        EXPECT_EQ(menu->getWindowSize(), eng::Size(872, 480));
        EXPECT_NE(labelOf(menu, "閉じる"), nullptr);
    }
}

// The fixture list has five captions for four windows. The fifth, "おまけ", gets neither a button nor
// a label, and the first four stay usable.
TEST_F(ConfigLayerTest, CaptionListLongerThanTheWindowTableLosesItsTailWithOneLogLine) {
    setSearchPaths({"map/five"});
    // With the map locked the column would stop at three buttons, and a count of four could not
    // show where the list was cut.
    DataManager::getInstance()->mapObtain(true);
    auto menu = ConfigLayer::createConfigModal();
    EXPECT_EQ(leftButtonPositions(menu.get()).size(), 4u);
    EXPECT_EQ(labelOf(menu.get(), "おまけ"), nullptr);
    EXPECT_EQ(logsMentioning("expected at most 4 captions, found 5"), 1u);
}

// A left button shuffles the panel's tiles out and back (0.2 s each) before the window appears;
// the same button twice rebuilds its window, the old children gone first.
TEST_F(ConfigLayerTest, ChoosingAWindowShufflesThePanelAndReplacesTheChildren) {
    ConfigLayer* menu = openMenu(false);
    ASSERT_NE(menu, nullptr);
    tap(kLeftButtons[0]);
    EXPECT_EQ(timesPlayed(kListSelect), 1u);
    // At 0.1 s the tiles are still on their way out: the grid is active, the left caption is
    // there, but the window's own title has not been made.
    settle(0.1);
    EXPECT_TRUE(menu->getGridNode()->isGridActive());
    EXPECT_EQ(menu->getGridNode()->getGridSize(), (eng::TileGridSize{32, 32}));
    EXPECT_EQ(labelOf(menu, "シェア") != nullptr && childrenNamed(menu, "lblTitle") == 0, true);
    // Brings the total to 0.45 s, past the 0.4 s of both halves, so the grid must be off again and
    // the children in place.
    settle(0.35);
    EXPECT_FALSE(menu->getGridNode()->isGridActive());
    ASSERT_EQ(childrenNamed(menu, "lblTitle"), 1);
    EXPECT_EQ(menu->getChildByName<eng::Label>("lblTitle")->getString(), "シェア");
    const std::vector<std::string> shareNames = {"lblTitle",    "lblSentence", "menuShare", "lblTweet",
                                                 "lblFacebook", "lblLine",     "lblReview"};
    // The whole list is compared in order, so a child added to the share window or moved within it
    // must be changed here too.
    EXPECT_EQ(menu->getWindowChildNames(), shareNames);

    eng::Node* oldTitle = menu->getChildByName("lblTitle");
    chooseWindow(0);
    // A count of 2 would mean that the second build was laid over the first one.
    EXPECT_EQ(childrenNamed(menu, "lblTitle"), 1);
    EXPECT_NE(menu->getChildByName("lblTitle"), oldTitle);
    EXPECT_EQ(menu->getWindowChildNames(), shareNames);

    // Going to a different window must also clear what the last one added, so the share row may
    // not survive beside the end-of-game text.
    chooseWindow(2);
    EXPECT_EQ(menu->getChildByName<eng::Label>("lblTitle")->getString(), "ゲーム終了");
    EXPECT_EQ(menu->getChildByName("menuShare"), nullptr);
    EXPECT_EQ(menu->getWindowChildNames(),
              (std::vector<std::string>{"lblTitle", "lblBG", "lblSentence", "menuTitle", "lblEnd"}));
}

// Each channel is lowered by itself and stops at zero instead of wrapping round: 9 and 1 both
// become 0, 183 becomes 163, and 20 lands exactly on 0.
TEST_F(ConfigLayerTest, PressedShadeLowersEachChannelByTwentyDownToZero) {
    struct Case {
        eng::Color3B normal, pressed;
    };
    const Case cases[] = {
        {{9, 183, 1}, {0, 163, 0}},
        {{85, 172, 238}, {65, 152, 218}},
        {{20, 0, 255}, {0, 0, 235}},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfigLayer::getPushedColor(c.normal), c.pressed);
    EXPECT_EQ(logsMentioning("get pushed color : normal color = 9, 183, 1"), 1u);
}

// The share window's buttons in one row, their faces and pressed shades, and each tap's sound
// and host call.
TEST_F(ConfigLayerTest, ShareButtonsShowTheirShadesAndHandOverToTheHost) {
    std::vector<std::string> calls;
    // The handler keeps only the names, in the order of the calls, and is set before the menu
    // opens so that no call is missed.
    eng::HostBridge::shared().setHandler([&calls](std::string_view name) { calls.emplace_back(name); });
    ConfigLayer* menu = openMenu(false);
    ASSERT_NE(menu, nullptr);
    chooseWindow(0);
    auto* share = menu->getChildByName("menuShare");
    ASSERT_NE(share, nullptr);
    ASSERT_EQ(share->getChildrenCount(), 4u);
    struct Case {
        float x;
        eng::Color3B normal, pressed;
        const char* caption;
        const char* call;
    };
    const Case cases[] = {
        {551, {85, 172, 238}, {65, 152, 218}, "Twitter", "twitter"},
        {725, {59, 89, 152}, {39, 69, 132}, "Facebook", "facebook"},
        {899, {9, 183, 1}, {0, 163, 0}, "Line", "line"},
    };
    // The row's children are taken by index, so the order of the cases must match the order of the
    // buttons from left to right.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto* button = dynamic_cast<eng::MenuItemSprite*>(share->getChildren()[i].get());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getPosition(), eng::Vec2(c.x, 448));
        EXPECT_EQ(button->getContentSize(), eng::Size(142, 88));
        EXPECT_EQ(button->getNormalImage()->getColor(), c.normal);
        // The pressed face is the normal colour less 20 per channel, the rule of getPushedColor:
        // 85, 172, 238 gives 65, 152, 218.
        EXPECT_EQ(button->getSelectedImage()->getColor(), c.pressed);
        EXPECT_EQ(labelOf(menu, c.caption)->getPosition(), button->getPosition());
    }
    // The review button stands outside the table, as its colours are not checked; it keeps the
    // row's step of 174, from 899 to 1073.
    EXPECT_EQ(share->getChildren()[3]->getPosition(), eng::Vec2(1073, 448));
    for (float x : {551.f, 725.f, 899.f, 1073.f}) tap({x, 448});
    EXPECT_EQ(calls, (std::vector<std::string>{"twitter", "facebook", "line", "review"}));
    EXPECT_EQ(timesPlayed(kShare), 4u);
}

// The sliders show the volumes as whole percents, move them at once, and "初期化" puts both at
// the middle before its own sound plays.
TEST_F(ConfigLayerTest, SoundSlidersFollowTheVolumesAndResetPutsBothAtTheMiddle) {
    eng::Audio& audio = eng::Audio::shared();
    // The volumes are set before the window is built, as the sliders take their starting percents
    // from them: 0.333 shows as 33.
    audio.setBackgroundMusicVolume(0.333f);
    audio.setEffectsVolume(0.57f);
    ConfigLayer* menu = openMenu(false);
    ASSERT_NE(menu, nullptr);
    chooseWindow(1);
    auto* music = menu->getChildByName<eng::Slider>("sliderMusic");
    auto* sound = menu->getChildByName<eng::Slider>("sliderSound");
    ASSERT_TRUE(music && sound);
    EXPECT_EQ(music->getPercent(), 33);
    // As a float 0.57 lies slightly below 57 / 100, so cutting the exact product down to a whole
    // number would show 56.
    EXPECT_EQ(sound->getPercent(), 57) << "a volume the slider set (57 / 100) reads back as the same percent";
    EXPECT_EQ(music->getPosition(), eng::Vec2(978, 508));
    EXPECT_EQ(sound->getPosition(), eng::Vec2(978, 388));
    EXPECT_EQ(logsMentioning("CurPerMusic is 33."), 1u);
    for (const char* name : {"sliderMusicLeftBG", "sliderMusicRightBGBG", "sliderSoundLeftBG",
                             "sliderSoundRightBG", "lblMusic", "lblSound", "menuInit", "lblInit"})
        EXPECT_NE(menu->getChildByName(name), nullptr) << name;
    EXPECT_EQ(menu->getChildByName("sliderMusicLeftBG")->getPosition(), eng::Vec2(552, 508));
    EXPECT_EQ(menu->getChildByName("sliderSoundRightBG")->getPosition(), eng::Vec2(978, 388));

    // The fixture bars are 200 wide: their left end is 0, three quarters along is 75.
    tap({878, 508});
    EXPECT_EQ(music->getPercent(), 0);
    // Read from the backend, so the check covers the volume that reached the player and not just
    // the stored one.
    EXPECT_FLOAT_EQ(audio.getHeadlessBackend()->getMusicVolume(), 0);
    EXPECT_EQ(logsMentioning("Music volume = 0"), 1u);
    // The bar is centred at x 978 and so runs from 878 to 1078; 1028 is 150 of its 200 along,
    // which is 75 percent.
    tap({1028, 388});
    EXPECT_EQ(sound->getPercent(), 75);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.75f);

    tap(kCornerButton);
    EXPECT_EQ(music->getPercent(), 50);
    EXPECT_EQ(sound->getPercent(), 50);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    const auto& records = audio.getHeadlessBackend()->getRecords();
    ASSERT_FALSE(records.empty());
    // The last two records give the order: the effects volume is set first, then the sound plays.
    // The other way round, the sound would be heard at the old 0.75.
    EXPECT_EQ(records.back().op, "playEffect");
    EXPECT_EQ(records.back().file, kDecide);
    EXPECT_EQ(records[records.size() - 2].op, "setEffectsVolume") << "the sound plays at the new volume";
    EXPECT_EQ(logsMentioning("Music volume = 50"), 0u) << "setting a slider reports nothing";
}

// "OK" stops the music and the screenplay, then leaves the play scene for an empty one and the
// title fades in over 2.0 s; a second tap before the change does nothing.
TEST_F(ConfigLayerTest, EndGameOkStopsMusicAndScreenplayOnceThenFadesInTheTitle) {
    eng::Audio::shared().playBackgroundMusic("BGM_Fixture.mp3", true);
    ConfigLayer* menu = openMenu(false);
    ASSERT_NE(menu, nullptr);
    TextEngine::getInstance()->initiateScreenplayWithVector({"とても長い一行をゆっくりと打ちこんでいく。"});
    // Lets the typewriter begin the long line, so that it is still in the middle of it when OK is
    // tapped; the assertion on isTyping guards this.
    settle(0.2);
    chooseWindow(2);
    ASSERT_TRUE(TextEngine::getInstance()->isTyping());
    tap(kCornerButton);
    // Comes before any tick, so the play scene is still running and could take the tap; the sound
    // count of 1 shows that it was ignored.
    tap(kCornerButton);
    EXPECT_EQ(timesPlayed(kDecide), 1u);
    EXPECT_EQ(eng::Audio::shared().getHeadlessBackend()->getMusicState(),
              eng::HeadlessAudioBackend::MusicState::Stopped);
    EXPECT_FALSE(TextEngine::getInstance()->isTyping());
    const std::string typed = hud->getLabel()->getString();

    // The first tick swaps in the empty scene and the second starts the fade to the title. Passing
    // 0 keeps the clock still, so the fade begins from its start.
    eng::Director::shared().tick(0);
    eng::Scene* empty = eng::Director::shared().getRunningScene();
    EXPECT_NE(empty, playScene.get());
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    eng::Director::shared().tick(0);
    EXPECT_EQ(logsMentioning("isSend cleanup = true"), 1u);
    EXPECT_TRUE(eng::Director::shared().isInTransition());
    EXPECT_FLOAT_EQ(eng::Director::shared().getTransitionDuration(), 2.0f);
    // Slightly longer than the 2.0 s fade, so the title is the running scene and no longer a
    // transition.
    settle(2.1);
    eng::Scene* title = eng::Director::shared().getRunningScene();
    ASSERT_EQ(title->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<TitleSceneLayer2*>(title->getChildren()[0].get()), nullptr);
    EXPECT_EQ(hud->getLabel()->getString(), typed) << "no line is typed after the OK";
    EXPECT_EQ(timesPlayed(kDecide), 1u);
}

// The floor-map window: a presentation map over the column and the panel; the left buttons are
// under it, only its toggles and the menu's close button still answer.
TEST_F(ConfigLayerTest, FloorMapWindowCoversTheColumnUntilTheMenuCloses) {
    ConfigLayer* menu = openMenu(true);
    ASSERT_NE(menu, nullptr);
    // Closing the menu takes it off its parent, which could free it; this reference keeps it alive
    // for the getParent check at the end.
    eng::RefPtr<ConfigLayer> keep(menu);
    chooseWindow(3);
    MapLayer* map = nullptr;
    for (const auto& child : menu->getChildren())
        if (auto* m = dynamic_cast<MapLayer*>(child.get())) map = m;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(map->getLocalZOrder(), 0);
    EXPECT_TRUE(map->getChildByName("sp_tm_doors.png")->isVisible());
    // The map is not one of the named window children, so the list is empty although the map is on
    // screen.
    EXPECT_TRUE(menu->getWindowChildNames().empty());

    tap(kLeftButtons[0]);
    settle(kWindowChange);
    // The one play comes from choosing the map window itself; a second would mean that the covered
    // share button had answered.
    EXPECT_EQ(timesPlayed(kListSelect), 1u);
    EXPECT_EQ(menu->getChildByName("lblTitle"), nullptr);
    tap({80, 272});
    EXPECT_FALSE(map->getChildByName("sp_tm_doors.png")->isVisible());

    tap({80, 80});
    settle();
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(hud->getModalLayer(), nullptr);
}
