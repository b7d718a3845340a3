/*
 * Drives the real title layer through the director, audio, file and host singletons and checks
 * what it shows, plays, saves and opens. A typical test writes a configuration with setConfig,
 * builds the title with showTitle, sends touches with tap and lets frames pass with ticks. Results
 * are read back from the layer's children, the headless audio records, the configuration file, the
 * log lines and the running scene. The configuration has to be in place before showTitle, because
 * the title picks its background and enabled buttons while it is built. The singletons outlive a
 * single test, so SetUp resets them, and the tests that loop over cases reset them again between
 * cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "StateTestSupport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/app/AppDelegate.h"
#include "game/screens/EpisodeSelectionLayer.h"
#include "game/screens/TitleSceneLayer2.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/IntermediateScene.h"

namespace {

using Phase = eng::EventDispatcher::TouchPhase;
// Thirty ticks make one second of engine time, so tick counts can be read as durations: ticks(40)
// is about 1.33 s, longer than the 1.0 s cross-fade to the intermediate scene.
constexpr double kFrame = 1.0 / 30;
const std::string kScreens = std::string(ZEFINA_TEST_DATA) + "/screens";

// Indexes of the buttons in the order they are added to the title's menu.
enum Button { NewGame, Continue, EpisodeSelect, Twitter, Facebook, Line, Review };

// The fixture pictures and title music first, then the shared fixture data (templates, item lists,
// the 40-entry episode list).
class TitleScreen : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // Has to come before initItemMaps below, which needs the item lists from the shared
        // fixture data.
        eng::FileUtils::shared().setSearchPaths({kScreens, ZEFINA_TEST_DATA});
        eng::Director::shared().setAnimationInterval(kFrame);
        eng::Audio::shared().reset();
        eng::HostBridge::shared().reset();
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        makeSaveFolders();
        DataManager::getInstance()->initItemMaps();
    }
    void TearDown() override {
        layer = nullptr;
        eng::HostBridge::shared().reset();
        // The hook captured this fixture's address. Left installed, a later log line would be
        // appended to the logLines of a destroyed object.
        eng::setLogHook(nullptr);
        StateTest::TearDown();
    }

    // Puts just these three keys in the map given to writeConfig. "NO_DATA" as scp stands for
    // having no checkpoint. Calling it again after showTitle changes the file under a title that
    // is already built, which some tests do on purpose.
    void setConfig(const std::string& scp, bool cleared, bool map = true) {
        eng::ValueMap conf;
        conf["SCP"] = eng::Value(scp);
        conf["Map"] = eng::Value(map);
        conf["Cleared"] = eng::Value(cleared);
        writeConfig(conf);
    }

    // The title as the first scene (no transition: its content is built at once).
    void showTitle() {
        // The ASSERT macros return from the function they stand in, so this helper has to return
        // void. The menu can be checked only after runWithScene, since the layer has no children
        // until its scene has been entered.
        eng::RefPtr<eng::Scene> scene = TitleSceneLayer2::createTitleScene();
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        layer = dynamic_cast<TitleSceneLayer2*>(scene->getChildren()[0].get());
        ASSERT_TRUE(layer);
        eng::Director::shared().runWithScene(scene);
        ASSERT_TRUE(menu());
    }

    eng::Menu* menu() const { return layer->getChildByName<eng::Menu>("menuTitle"); }
    // The enum value is the index among the menu's children, so the enum must follow the order in
    // which the title adds its buttons. at() throws when the menu has fewer children, and the cast
    // gives null for a child of another type.
    eng::MenuItemSprite* button(Button b) const {
        return dynamic_cast<eng::MenuItemSprite*>(menu()->getChildren().at(b).get());
    }
    std::string background() const { return layer->getChildByName<eng::Sprite>("bg")->getPictureName(); }
    // Press and release carry the same touch id and the same point, with no movement between them,
    // so both land on the same button.
    void tap(eng::Vec2 p) {
        auto& events = eng::Director::shared().getEventDispatcher();
        events.dispatchTouch(Phase::Began, 0, p);
        events.dispatchTouch(Phase::Ended, 0, p);
    }
    // A button's position is relative to its menu. It can serve as a screen point because the menu
    // stands at (0, 0), which the caption test checks.
    void tap(Button b) { tap(button(b)->getPosition()); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) eng::Director::shared().tick(kFrame);
    }
    eng::HeadlessAudioBackend& audio() { return *eng::Audio::shared().getHeadlessBackend(); }
    std::vector<std::string> effectsPlayed() {
        std::vector<std::string> out;
        for (const auto& r : audio().getRecords("playEffect")) out.push_back(r.file);
        return out;
    }
    // The intermediate scene the title has changed to, once its 1.0 s cross-fade is under way.
    IntermediateScene* intermediate() {
        // Null while the running scene is of another type, which the tests use to show that no
        // change of scene has begun. After a tap that does leave the title, one tick is enough for
        // it to be found.
        return eng::Director::shared().getRunningSceneAs<IntermediateScene>();
    }
    // A missing item and an item without the "Obtained" flag both count as not obtained, so false
    // alone does not prove that the item is in the list.
    bool obtained(int type, const char* key) {
        // Kept in a local because entry points into it; the same holds for fields and flag below.
        const eng::ValueMap items = DataManager::getInstance()->getItemMapFromType(type);
        const eng::Value* entry = items.find(key);
        if (!entry) return false;
        const eng::ValueMap fields = entry->asValueMap();
        const eng::Value* flag = fields.find("Obtained");
        return flag && flag->asBool();
    }

    // Not owned: the layer belongs to its scene. After a director reset the pointer must not be
    // used until showTitle has set it again.
    TitleSceneLayer2* layer = nullptr;
    std::vector<std::string> logLines;
};

TEST_F(TitleScreen, ContentWaitsForTheEntryTransitionThenComesWithTheMusic) {
    eng::Director& director = eng::Director::shared();
    // An empty scene runs first so that replaceScene has something to fade from; as the first
    // scene the title would build its content at once.
    director.runWithScene(eng::Scene::create());
    eng::RefPtr<eng::Scene> scene = TitleSceneLayer2::createTitleScene();
    layer = dynamic_cast<TitleSceneLayer2*>(scene->getChildren()[0].get());
    // The fade lasts 60 ticks. After 1 + 50 ticks about 1.7 s have passed and the layer must still
    // be empty and silent; 15 more make 2.2 s, past the end of the fade.
    director.replaceScene(scene, 2.0f);
    ticks(1);
    ticks(50);  // mid-fade
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_FALSE(audio().isMusicPlaying());

    ticks(15);
    ASSERT_FALSE(director.isInTransition());
    // Background, logo, menu and seven captions.
    EXPECT_EQ(layer->getChildrenCount(), 10u);
    ASSERT_TRUE(menu());
    EXPECT_EQ(menu()->getChildrenCount(), 7u);
    EXPECT_TRUE(menu()->isEnabled());
    EXPECT_EQ(menu()->getOpacity(), 196);
    EXPECT_EQ(audio().getMusicFile(), "BGM_Title.mp3");
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_FALSE(audio().isMusicLooping());
    EXPECT_FLOAT_EQ(eng::Audio::shared().getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(eng::Audio::shared().getEffectsVolume(), 0.5f);
}

TEST_F(TitleScreen, ButtonsHangBelowTheLogoAndShareButtonsStandOnTheBottomEdge) {
    setConfig("scp_E1C1P2.plist", true);
    showTitle();
    // The fixture logo is 200 x 120: its centre 16 + 60 below the top.
    const float logoBottom = 720 - 16 - 120;
    struct Case {
        Button button;
        eng::Vec2 centre;
        eng::Size size;
    };
    // With logoBottom at 584 the large buttons are centred at y 518, 402 and 286, a step of 116
    // for a height of 100 and a gap of 16. The small ones are 88 high, so a centre at 44 puts them
    // on the bottom edge; their step of 174 is a width of 142 plus a gap of 32, and the row is
    // centred on x 640.
    const Case cases[] = {
        {NewGame, {640, logoBottom - 16 - 50}, {324, 100}},
        {Continue, {640, logoBottom - 16 - 100 - 16 - 50}, {324, 100}},
        {EpisodeSelect, {640, logoBottom - 2 * (16 + 100) - 16 - 50}, {324, 100}},
        {Twitter, {379, 44}, {142, 88}},
        {Facebook, {553, 44}, {142, 88}},
        {Line, {727, 44}, {142, 88}},
        {Review, {901, 44}, {142, 88}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        EXPECT_EQ(button(c.button)->getPosition(), c.centre);
        EXPECT_EQ(button(c.button)->getContentSize(), c.size);
    }
    EXPECT_EQ(button(EpisodeSelect)->getName(), "btnEpSel");
    // Captions lie over their buttons, in button order, after the menu.
    const auto& children = layer->getChildren();
    // Guards the indexing below: background, logo and menu take 0 to 2, the captions 3 to 9.
    ASSERT_EQ(children.size(), 10u);
    const char* captions[] = {"最初から始める", "前回の続きから", "章を選択して始める", "Twitter", "Facebook",
                              "Line",           "レビュー"};
    for (int i = 0; i < 7; ++i) {
        auto* label = dynamic_cast<eng::Label*>(children[3 + i].get());
        ASSERT_TRUE(label) << i;
        EXPECT_EQ(label->getString(), captions[i]);
        // Caption and button have different parents, the layer and the menu. Their positions can
        // be compared directly because the menu is at (0, 0).
        EXPECT_EQ(label->getPosition(), button(static_cast<Button>(i))->getPosition()) << captions[i];
    }
}

// Background, logo, menu and captions in this order, at z 0; only the background, the menu and
// the chapter button carry names. The large captions glow, the small ones have a grey outline.
TEST_F(TitleScreen, CaptionsCarryTheirFontsGlowsAndOutlines) {
    setConfig("scp_E1C1P2.plist", false);
    showTitle();
    const auto& children = layer->getChildren();
    ASSERT_EQ(children.size(), 10u);
    const char* names[] = {"bg", "", "menuTitle", "", "", "", "", "", "", ""};
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->getName(), names[i]) << i;
        EXPECT_EQ(children[i]->getLocalZOrder(), 0) << i;
    }
    EXPECT_EQ(children[0]->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(children[1]->getPosition(), eng::Vec2(640, 720 - 16 - 60));
    EXPECT_EQ(children[2]->getPosition(), eng::Vec2(0, 0));
    for (int b = NewGame; b <= Review; ++b)
        EXPECT_EQ(button(static_cast<Button>(b))->getName(), b == EpisodeSelect ? "btnEpSel" : "") << b;

    struct Case {
        const char* font;
        float size;
        // A palette index for ColorManager::getColor. Zero counts as a colour, hence the test for
        // >= 0 below and the negative value for no glow.
        int glow;  // -1: none
        bool outline;
    };
    constexpr const char* kHeavy = "FONTS/GenShinGothic-P-Heavy.ttf";
    constexpr const char* kMedium = "FONTS/GenShinGothic-P-Medium.ttf";
    const Case cases[] = {
        {kHeavy, 32, lgp_purple_5, false}, {kHeavy, 32, lgp_lightgreen_5, false},
        {kHeavy, 32, lgp_purple_5, false}, {kMedium, 24, -1, true},
        {kMedium, 24, -1, true},           {kMedium, 24, -1, true},
        {kMedium, 24, -1, true},
    };
    for (int i = 0; i < 7; ++i) {
        const Case& c = cases[i];
        auto* label = dynamic_cast<eng::Label*>(children[3 + i].get());
        ASSERT_TRUE(label) << i;
        SCOPED_TRACE(label->getString());
        EXPECT_EQ(label->getFontFile(), c.font);
        EXPECT_FLOAT_EQ(label->getFontSize(), c.size);
        const eng::LabelEffects& effects = label->getEffects();
        EXPECT_EQ(effects.glow, c.glow >= 0);
        if (c.glow >= 0) {
            EXPECT_EQ(effects.glowColor, ColorManager::getInstance()->getColor(c.glow));
        }
        EXPECT_EQ(effects.outline, c.outline);
        if (c.outline) {
            EXPECT_EQ(effects.outlineColor, eng::Color4B(166, 166, 166, 255));
            EXPECT_EQ(effects.outlineSize, 2);
        }
    }
    // The review button takes the palette's flat boxes.
    EXPECT_EQ(button(Review)->getNormalImage()->getColor(),
              ColorManager::getInstance()->getColor(ydb_yellow_3).rgb());
    EXPECT_EQ(button(Review)->getSelectedImage()->getColor(),
              ColorManager::getInstance()->getColor(ydb_yellow_4).rgb());
}

// The pressed colour is the normal one with 20 taken off each channel: {85, 172, 238} gives {65,
// 152, 218}. Both getPushedColor and the finished button are compared with the table, so neither
// can change without the other being noticed.
TEST_F(TitleScreen, ShareButtonsAreDarkerWhenPressedAndHaveNoDisabledFace) {
    struct Case {
        Button button;
        eng::Color3B normal;
        eng::Color3B pressed;
    };
    const Case cases[] = {
        {Twitter, {85, 172, 238}, {65, 152, 218}},
        {Facebook, {59, 89, 152}, {39, 69, 132}},
        // A channel below 20 stops at 0.
        {Line, {9, 183, 1}, {0, 163, 0}},
    };
    showTitle();
    for (const Case& c : cases) {
        EXPECT_EQ(TitleSceneLayer2::getPushedColor(c.normal), c.pressed);
        eng::MenuItemSprite* item = button(c.button);
        EXPECT_EQ(item->getNormalImage()->getColor(), c.normal);
        EXPECT_EQ(item->getSelectedImage()->getColor(), c.pressed);
        EXPECT_EQ(item->getDisabledImage(), nullptr);
    }
    EXPECT_NE(button(Review)->getDisabledImage(), nullptr) << "the palette builder gives a disabled face";
}

TEST_F(TitleScreen, CheckpointAndClearedFlagDecideWhatIsEnabled) {
    struct Case {
        const char* scp;
        bool cleared;
        bool continueOn;
        bool episodesOn;
        const char* background;
    };
    // The four rows cross both inputs. The checkpoint alone decides Continue; the cleared flag
    // alone decides the chapter button and the background.
    const Case cases[] = {
        {"NO_DATA", false, false, false, "SP_E2C4_Dare_Zefina.png"},
        {"NO_DATA", true, false, true, "SP_E12_Dare_Zefina_Video_Phone.png"},
        {"scp_E1C1P2.plist", false, true, false, "SP_E2C4_Dare_Zefina.png"},
        {"scp_E1C1P2.plist", true, true, true, "SP_E12_Dare_Zefina_Video_Phone.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scp) + (c.cleared ? " cleared" : ""));
        // Drops the previous case's title so that the next one is again a first scene and gets its
        // content without a transition.
        eng::Director::shared().reset();
        setConfig(c.scp, c.cleared);
        showTitle();
        EXPECT_EQ(button(Continue)->isEnabled(), c.continueOn);
        EXPECT_EQ(button(EpisodeSelect)->isEnabled(), c.episodesOn);
        EXPECT_TRUE(button(NewGame)->isEnabled());
        for (Button b : {Twitter, Facebook, Line, Review}) EXPECT_TRUE(button(b)->isEnabled());
        EXPECT_EQ(background(), c.background);
    }
}

TEST_F(TitleScreen, FirstLaunchShowsTheClearedTitleWithContinueDisabled) {
    // A fresh installation whose package is in place: start-up shows the title at once.
    std::filesystem::remove_all(_writable + "Config");
    ASSERT_TRUE(eng::FileUtils::shared().writeStringToFile("{}", _writable + "project.manifest"));
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // showTitle is not used here, because the application itself creates and runs the scene; the
    // layer is taken from the running scene instead.
    layer =
        dynamic_cast<TitleSceneLayer2*>(eng::Director::shared().getRunningScene()->getChildren().at(0).get());
    ASSERT_TRUE(layer);
    ASSERT_TRUE(menu());
    EXPECT_FALSE(button(Continue)->isEnabled());
    EXPECT_TRUE(button(EpisodeSelect)->isEnabled()) << "start-up sets \"Cleared\" at every launch";
    EXPECT_EQ(background(), "SP_E12_Dare_Zefina_Video_Phone.png");

    // A disabled button must do nothing at all: no sound, no change of scene and no stop of the
    // music, even after more than the length of a cross-fade.
    tap(Continue);
    ticks(40);
    EXPECT_EQ(intermediate(), nullptr);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(TitleScreen, ShowingTheTitleDeletesTheAutoSaveFilesButKeepsMemoryAndConfiguration) {
    // Not cleared, so the title does not show the second background picture.
    setConfig("scp_E1C1P2.plist", false, true);
    auto& files = eng::FileUtils::shared();
    // The text is no valid plist, which does not matter here: the test looks only at whether the
    // files still exist.
    ASSERT_TRUE(files.writeStringToFile("x", autoPath("conv_Conv_Lobby.plist")));
    ASSERT_TRUE(files.writeStringToFile("x", autoPath("mapFlag_MapSCP_FirstFloor.plist")));
    DataManager::getInstance()->pushBackLog("一行目");
    DataManager::getInstance()->obtainItem(CHARA, "CH_Dare");
    // The logo alone could not show that the cache was emptied, since the title loads it again.
    // The second picture can, as this title has no use for it.
    ASSERT_TRUE(eng::TextureCache::shared().addImage("Logo_Zefina_J.png"));
    ASSERT_TRUE(eng::TextureCache::shared().addImage("SP_E12_Dare_Zefina_Video_Phone.png"));
    auto frame = eng::SpriteFrame::create("Logo_Zefina_J.png", eng::Rect(0, 0, 10, 10));
    ASSERT_TRUE(frame);
    eng::SpriteFrameCache::shared().addSpriteFrame(frame.get(), "left_from_last_play.png");
    // Taken after all the preparation, so the comparison below covers every key and not only those
    // the title reads.
    const eng::ValueMap before = readConfig();

    showTitle();
    EXPECT_FALSE(exists(autoPath("conv_Conv_Lobby.plist")));
    EXPECT_FALSE(exists(autoPath("mapFlag_MapSCP_FirstFloor.plist")));
    EXPECT_EQ(readConfig(), before);
    EXPECT_EQ(DataManager::getInstance()->getBacklogVec(), std::vector<std::string>{"一行目"});
    EXPECT_TRUE(obtained(CHARA, "CH_Dare"));
    // The cache was emptied: only what the title itself shows is loaded again.
    EXPECT_EQ(eng::TextureCache::shared().getTextureForKey("SP_E12_Dare_Zefina_Video_Phone.png"), nullptr);
    EXPECT_NE(eng::TextureCache::shared().getTextureForKey("Logo_Zefina_J.png"), nullptr);
    EXPECT_EQ(eng::SpriteFrameCache::shared().getSpriteFrameByName("left_from_last_play.png"), nullptr);
}

TEST_F(TitleScreen, NewGameLocksTheMapAndEntersThePrologueThroughTheIntermediateScene) {
    // "Map" starts as true so that the false expected below can only come from the tap. The
    // checkpoint is a deduction, yet a new game must neither start there nor overwrite it.
    setConfig("scp_E3C2Deduction.plist", true, true);
    showTitle();
    tap(NewGame);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"SE_BTN_Item_Select.mp3"});
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_FALSE(menu()->isEnabled());
    // Read before any tick: the flag is written during the tap itself, not when the scene changes.
    EXPECT_FALSE(readConfig().at("Map").asBool());
    EXPECT_EQ(readConfig().at("SCP").asString(), "scp_E3C2Deduction.plist");

    tap(NewGame);  // the menu is off: nothing more
    ticks(1);
    ASSERT_TRUE(intermediate());
    EXPECT_FLOAT_EQ(eng::Director::shared().getTransitionDuration(), 1.0f);
    EXPECT_EQ(intermediate()->getParams().sceneType, 2);
    EXPECT_EQ(intermediate()->getParams().scpFileName, "scp_E0C0P0.plist");
    EXPECT_EQ(effectsPlayed().size(), 1u);
}

TEST_F(TitleScreen, ContinuePicksTheSceneByDeductionInTheNameAndGrantsByPosition) {
    struct Case {
        const char* scp;
        int sceneType;
        const char* key;
        bool mapAfter;
        std::vector<std::pair<int, const char*>> granted;
        std::vector<std::pair<int, const char*>> notGranted;
    };
    // A name containing "Deduction" gives scene type 1, any other 0. The key used for the grants
    // is cut at ".plist", but the scene receives the whole name: "scp_E1C1P3.plist.bak" gives the
    // key "scp_E1C1P3" and is still passed on with its ".bak".
    const Case cases[] = {
        {"scp_E3C2Deduction.plist",
         1,
         "scp_E3C2Deduction",
         true,
         {{CURIOUS, "Item13.png"}},
         {{CHARA, "CH_Ageo"}}},
        {"scp_E1C1P4.plist", 0, "scp_E1C1P4", false, {{CHARA, "CH_Dare"}}, {{CURIOUS, "Item0.png"}}},
        // The test is case-sensitive; the key ends at the first ".plist".
        {"scp_E3C2deduction.plist", 0, "scp_E3C2deduction", true, {}, {}},
        {"scp_E1C1P3.plist.bak", 0, "scp_E1C1P3", false, {}, {{CHARA, "CH_Dare"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scp);
        eng::Director::shared().reset();
        eng::Audio::shared().reset();
        logLines.clear();
        // Items granted in one case would otherwise carry over: the second row grants CH_Dare, and
        // the last one expects it not to be obtained.
        DataManager::getInstance()->resetState();
        DataManager::getInstance()->initItemMaps();
        // The file starts with the opposite of the expected value, so a Continue that left "Map"
        // alone would fail in every row.
        setConfig(c.scp, true, !c.mapAfter);
        showTitle();
        tap(Continue);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"SE_BTN_Item_Select.mp3"});
        EXPECT_FALSE(menu()->isEnabled());
        // The key shows up directly only in the log, so the exact line is searched for there.
        EXPECT_NE(std::find(logLines.begin(), logLines.end(), std::string("key = ") + c.key), logLines.end());
        for (auto [type, item] : c.granted) EXPECT_TRUE(obtained(type, item)) << item;
        for (auto [type, item] : c.notGranted) EXPECT_FALSE(obtained(type, item)) << item;
        EXPECT_EQ(readConfig().at("Map").asBool(), c.mapAfter);
        EXPECT_TRUE(exists(autoPath("Saved_ItemMapChara.plist")));
        ticks(1);
        ASSERT_TRUE(intermediate());
        EXPECT_EQ(intermediate()->getParams().sceneType, c.sceneType);
        EXPECT_EQ(intermediate()->getParams().scpFileName, c.scp);
    }
}

TEST_F(TitleScreen, ContinueReadsTheCheckpointFromTheFileNotFromMemory) {
    // The two checkpoints lead to different scene types, 0 and 1, so both the file name and the
    // type tell which one Continue used.
    setConfig("scp_E1C1P2.plist", true);
    showTitle();
    // Written behind the game state's back after the title was built.
    setConfig("scp_E3C2Deduction.plist", true);
    tap(Continue);
    ticks(1);
    ASSERT_TRUE(intermediate());
    EXPECT_EQ(intermediate()->getParams().scpFileName, "scp_E3C2Deduction.plist");
    EXPECT_EQ(intermediate()->getParams().sceneType, 1);
}

// Without a checkpoint in the file there is nothing to continue: leaving for an empty play scene
// with the menu off would strand the player.
TEST_F(TitleScreen, ContinueWithTheCheckpointGoneFromTheFileKeepsTheTitleUsable) {
    setConfig("scp_E1C1P2.plist", true);
    showTitle();
    // Removed only after the title is built: Continue is already enabled by then, so the tap
    // reaches its action and that action has to cope with the missing file.
    std::filesystem::remove(configPath());
    tap(Continue);
    ticks(40);
    EXPECT_EQ(intermediate(), nullptr);
    EXPECT_TRUE(menu()->isEnabled());
}

TEST_F(TitleScreen, ShareAndReviewButtonsCallTheHostAndLeaveTheTitleUsable) {
    std::vector<std::string> calls;
    // The name arrives as a string_view, which does not own its characters, so each one is stored
    // as a string of its own.
    eng::HostBridge::shared().setHandler([&](std::string_view name) { calls.emplace_back(name); });
    showTitle();
    // Remembered to compare identity later: after 40 ticks the very same scene must be running,
    // not a newly built title.
    eng::Scene* scene = eng::Director::shared().getRunningScene();
    for (Button b : {Twitter, Facebook, Line, Review}) tap(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"twitter", "facebook", "line", "review"}));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>(4, "SE_BTN_Item_Select.mp3"));
    ticks(40);
    EXPECT_EQ(eng::Director::shared().getRunningScene(), scene);
    EXPECT_TRUE(menu()->isEnabled());
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(TitleScreen, ChapterButtonOpensThePanelOverTheTitleWithTheMusicGoingOn) {
    // The episodes folder is put in front for the panel; the title's own pictures are still found
    // in the second folder.
    eng::FileUtils::shared().setSearchPaths({kScreens + "/episodes", kScreens, ZEFINA_TEST_DATA});
    setConfig("NO_DATA", true);
    showTitle();
    tap(EpisodeSelect);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"SE_BTN_Item_Select.mp3"});
    // The ten children of the title plus the panel, which comes last in the list.
    ASSERT_EQ(layer->getChildrenCount(), 11u);
    auto* panel = dynamic_cast<EpisodeSelectionLayer*>(layer->getChildren().back().get());
    ASSERT_TRUE(panel);
    // The position is the middle of the 1280 x 720 screen. For local (88, 88) to be (88, 88) on
    // the screen as well, the panel's anchor has to offset this position exactly.
    EXPECT_EQ(panel->getPosition(), eng::Vec2(640, 360));
    // The panel's own coordinates are the screen's.
    EXPECT_EQ(panel->convertToWorldSpace(eng::Vec2(88, 88)), eng::Vec2(88, 88));
    EXPECT_TRUE(menu()->isEnabled());
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(TitleScreen, UnusedOperationsCheckClearAndUpdateTheCheckpoint) {
    setConfig("scp_E1C1P2.plist", false);
    showTitle();
    // Only "SCP" may change; "Cleared" is read back as well to show that the other entry survives
    // the update.
    layer->updateConfSCP("scp_E2C1P1.plist");
    EXPECT_EQ(readConfig().at("SCP").asString(), "scp_E2C1P1.plist");
    EXPECT_FALSE(readConfig().at("Cleared").asBool());
    layer->checkClear();
    EXPECT_FALSE(button(EpisodeSelect)->isEnabled());
    setConfig("scp_E1C1P2.plist", true);
    // The title is not rebuilt between the two calls, so checkClear has to pick up the new flag
    // and switch the existing button.
    layer->checkClear();
    EXPECT_TRUE(button(EpisodeSelect)->isEnabled());
}

}  // namespace
