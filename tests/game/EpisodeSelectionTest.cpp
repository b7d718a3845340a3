/*
 * Plays the episode selection panel as a user would: it is opened with the title's chapter button,
 * then rows and the close button are tapped through the event dispatcher. A pick is followed
 * through auto-saves, items, sounds and log to the IntermediateScene, a close back to the
 * untouched title. Each test calls open() first, since it sets `title` and `panel`, on which the
 * helpers rely. Touches act at once, while fades and scene changes need ticks(), so the order of
 * taps and ticks is part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/TableView.h"
#include "game/screens/EpisodeSelectionLayer.h"
#include "game/screens/TitleSceneLayer2.h"
#include "game/state/ColorManager.h"
#include "game/state/IntermediateScene.h"

namespace {

using Phase = eng::EventDispatcher::TouchPhase;
// Also the step of ticks(), so ticks(6) stands for 0.2 s and ticks(15) for 0.5 s.
constexpr double kFrame = 1.0 / 30;
const std::string kScreens = std::string(ZEFINA_TEST_DATA) + "/screens";

// Screen y of a point inside the box of row `i` while the list shows its top: the list's top edge
// is 16 px below the screen's top, rows are 96 px high and their 88 px box sits at the row's bottom.
float rowY(int i) {
    // Row 0 spans y 608 to 704 and its box 608 to 696, so the result 654 lies well inside the box;
    // row 1 gives 558. It no longer fits once the list is scrolled.
    return 720 - 16 - 96.0f * static_cast<float>(i) - 50;
}
constexpr float kRowX = 400;

// The title (cleared, so the chapter button works) with the panel opened over it, reading the
// episode lists of `listFolder`.
class EpisodePanel : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        eng::Director::shared().setAnimationInterval(kFrame);
        eng::Audio::shared().reset();
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
        makeSaveFolders();
        // The config is read, changed in one entry and written back, so its other entries stay.
        // This has to happen before open() builds the title, whose chapter button must be enabled.
        eng::ValueMap conf = readConfig();
        conf["Cleared"] = eng::Value(true);
        writeConfig(conf);
    }
    void TearDown() override {
        // Both are plain pointers into the scene tree, which owns the nodes, so they are dropped
        // before the base class tears down.
        panel = nullptr;
        title = nullptr;
        // The hook holds `this`. It is taken off first, so that lines logged during the teardown
        // or later do not reach a fixture that is going away.
        eng::setLogHook(nullptr);
        StateTest::TearDown();
    }

    void open(const std::string& listFolder = "episodes") {
        // The folders are searched in order, so a list in `listFolder` wins over a file of the
        // same name in the folders after it.
        eng::FileUtils::shared().setSearchPaths({kScreens + "/" + listFolder, kScreens, ZEFINA_TEST_DATA});
        DataManager::getInstance()->initItemMaps();
        eng::RefPtr<eng::Scene> scene = TitleSceneLayer2::createTitleScene();
        title = dynamic_cast<TitleSceneLayer2*>(scene->getChildren().at(0).get());
        ASSERT_TRUE(title);
        // From here on the director holds the scene, which keeps `title` valid after the local
        // reference ends with open().
        eng::Director::shared().runWithScene(scene);
        eng::MenuItem* chapters = titleMenu()->getChildByName<eng::MenuItem>("btnEpSel");
        ASSERT_TRUE(chapters && chapters->isEnabled());
        // The position counts within the menu. It serves as a screen point because the title's
        // menu is not shifted; the close button is converted to world space instead.
        tap(chapters->getPosition());
        // The panel is the child added last, so it is found at the back of the title's children.
        panel = dynamic_cast<EpisodeSelectionLayer*>(title->getChildren().back().get());
        ASSERT_TRUE(panel);
        // Forgets the sound of the chapter button, so that effectsPlayed() starts with what the
        // panel itself plays.
        audio().clearRecords();
    }

    eng::Menu* titleMenu() const { return title->getChildByName<eng::Menu>("menuTitle"); }
    eng::TableView* list() const { return panel->getChildByName<eng::TableView>("tableView"); }
    eng::MenuItem* closeButton() const {
        // The menu has no name to look for, so it is found by its type. The result is null if the
        // panel has no menu.
        for (const auto& child : panel->getChildren())
            if (auto* menu = dynamic_cast<eng::Menu*>(child.get()))
                return dynamic_cast<eng::MenuItem*>(menu->getChildren().at(0).get());
        return nullptr;
    }
    // Asks the title's children and not `panel`, because that pointer may be stale once the panel
    // has removed itself.
    bool panelIsOpen() const {
        const auto& children = title->getChildren();
        return std::any_of(children.begin(), children.end(),
                           [](const auto& c) { return dynamic_cast<EpisodeSelectionLayer*>(c.get()); });
    }
    void tap(eng::Vec2 p) {
        auto& events = eng::Director::shared().getEventDispatcher();
        events.dispatchTouch(Phase::Began, 0, p);
        // The touch ends where it began and no tick lies between, so the list sees a tap and not a
        // drag.
        events.dispatchTouch(Phase::Ended, 0, p);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) eng::Director::shared().tick(kFrame);
    }
    eng::HeadlessAudioBackend& audio() { return *eng::Audio::shared().getHeadlessBackend(); }
    std::vector<std::string> effectsPlayed() {
        std::vector<std::string> out;
        for (const auto& r : audio().getRecords("playEffect")) out.push_back(r.file);
        return out;
    }
    int countLogged(const std::string& line) const {
        // Whole lines are compared, so a longer line that merely contains the text is not counted.
        return static_cast<int>(std::count(logLines.begin(), logLines.end(), line));
    }
    static std::string rowTitle(eng::Node* cell) {
        for (const auto& child : cell->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child.get())) return label->getString();
        return "<no label>";
    }

    TitleSceneLayer2* title = nullptr;
    EpisodeSelectionLayer* panel = nullptr;
    std::vector<std::string> logLines;
};

TEST_F(EpisodePanel, ListsEveryEntryUnderItsTitleBesideACloseButton) {
    open();
    ASSERT_TRUE(list());
    // (1280 - 722) / 2 = 279 centres the list, and 16 + 688 = 704 is its top edge, from which
    // rowY() counts downwards.
    EXPECT_EQ(list()->getPosition(), eng::Vec2(279, 16));
    EXPECT_EQ(list()->getViewSize(), eng::Size(722, 688));
    ASSERT_EQ(list()->getNumberOfCells(), 4u);
    const char* keys[] = {"scp_E0C0P0", "scp_E1C1P2", "E3C2_CourtOfTheInn", "Xscp_Middle"};
    const char* titles[] = {"序章 宿の夜", "第一章 朝の食堂", "第三章 推理", "番外 中ほどの名前"};
    for (size_t i = 0; i < 4; ++i) {
        eng::TableViewCell* cell = list()->cellAtIndex(i);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->getName(), keys[i]);
        EXPECT_EQ(rowTitle(cell), titles[i]);
        auto* box = cell->getChildByName<eng::Sprite>("bg");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->getContentSize(), eng::Size(690, 88));
        // The box fills the lower 88 of the row's 96 px, which leaves a gap of 8 px above each
        // box.
        EXPECT_EQ(box->getBoundingBox().origin, eng::Vec2(0, 0));
        // Row 0 sits at the top of the list.
        EXPECT_FLOAT_EQ(cell->convertToWorldSpace(eng::Vec2(0, 96)).y, 704 - 96.0f * static_cast<float>(i));
    }
    eng::MenuItem* close = closeButton();
    ASSERT_TRUE(close);
    // The middle of the 144 px button is at (88, 88), so it covers 16 to 160 in both directions.
    EXPECT_EQ(close->convertToWorldSpace(eng::Vec2(72, 72)), eng::Vec2(88, 88));
    EXPECT_EQ(close->getContentSize(), eng::Size(144, 144));
}

// Backdrop, list, close menu and caption, in this order; the row titles are black on their boxes.
TEST_F(EpisodePanel, BackdropCaptionAndRowTitlesLookAsLaidOut) {
    open();
    const auto& children = panel->getChildren();
    // Asserted first, because the children are then read by index up to 3.
    ASSERT_EQ(children.size(), 4u);
    auto* backdrop = dynamic_cast<eng::Sprite*>(children[0].get());
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->getContentSize(), eng::Size(1248, 688));
    // With 1248 x 688 px around the middle of the screen, a margin of 16 px stays free on each
    // side.
    EXPECT_EQ(backdrop->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(backdrop->getColor(), ColorManager::getInstance()->getColor(olb_lightblue_5).rgb());
    EXPECT_EQ(backdrop->getOpacity(), 196);
    EXPECT_EQ(children[1].get(), list());
    EXPECT_EQ(list()->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_TRUE(dynamic_cast<eng::Menu*>(children[2].get()));
    EXPECT_EQ(children[2]->getPosition(), eng::Vec2(0, 0));
    auto* caption = dynamic_cast<eng::Label*>(children[3].get());
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->getString(), "閉じる");
    EXPECT_EQ(caption->getFontFile(), "FONTS/GenShinGothic-P-Heavy.ttf");
    EXPECT_FLOAT_EQ(caption->getFontSize(), 32);
    // The same point as the middle of the close button, so the caption lies on the button.
    EXPECT_EQ(caption->getPosition(), eng::Vec2(88, 88));

    eng::TableViewCell* cell = list()->cellAtIndex(0);
    ASSERT_TRUE(cell);
    for (const auto& child : cell->getChildren())
        if (auto* title = dynamic_cast<eng::Label*>(child.get())) {
            EXPECT_EQ(title->getFontFile(), "FONTS/GenShinGothic-P-Medium.ttf");
            EXPECT_FLOAT_EQ(title->getFontSize(), 32);
            EXPECT_EQ(title->getTextColor(), eng::Color4B::BLACK);
            EXPECT_EQ(title->getAnchorPoint(), eng::Vec2(0, 0));
            EXPECT_EQ(title->getPosition(), eng::Vec2(64, 16));
        }
    EXPECT_EQ(panel->tableCellSizeForIndex(list(), 0), eng::Size(722, 96));
}

TEST_F(EpisodePanel, PickDeletesAutoSavesGrantsItemsAndEntersTheSceneItsNameSelects) {
    struct Case {
        int row;
        const char* key;
        // 0 is an adventure screenplay and 1 a court one. "scp" decides wherever it stands in the
        // name, as Xscp_Middle shows.
        int sceneType;
        const char* startLine;
    };
    const Case cases[] = {
        {1, "scp_E1C1P2", 0, "start episode : filename = scp_E1C1P2.plist"},
        // No "scp" in the name: a court screenplay.
        {2, "E3C2_CourtOfTheInn", 1, "start court : filename = E3C2_CourtOfTheInn.plist"},
        {3, "Xscp_Middle", 0, "start episode : filename = Xscp_Middle.plist"},
        // The prologue picked from the list is an adventure screenplay, not the prologue scene.
        {0, "scp_E0C0P0", 0, "start episode : filename = scp_E0C0P0.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each round starts from a bare director, so the scene and the transition of the pick
        // before cannot pass for this one's.
        eng::Director::shared().reset();
        eng::Audio::shared().reset();
        logLines.clear();
        // An auto-save is planted so that its deletion by the pick can be seen.
        ASSERT_TRUE(eng::FileUtils::shared().writeStringToFile("x", autoPath("invFlag_Inv_Lobby.plist")));
        open();
        // Makes sure that there is music to stop; otherwise the check after the tap would hold
        // even if the pick did nothing.
        ASSERT_TRUE(audio().isMusicPlaying());
        tap({kRowX, rowY(c.row)});
        EXPECT_EQ(countLogged(std::string("cell ") + c.key + " is touched"), 1);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"SE_BTN_Decide.mp3"});
        EXPECT_FALSE(audio().isMusicPlaying());
        // These checks come before any tick: the lock, the saves, the items and the start line all
        // belong to the touch itself. The lock is what keeps a second row from being picked during
        // the blink.
        EXPECT_FALSE(list()->isTouchEnabled());
        EXPECT_FALSE(exists(autoPath("invFlag_Inv_Lobby.plist")));
        EXPECT_TRUE(exists(autoPath("Saved_ItemMapCuriousThing2.plist")));
        EXPECT_EQ(countLogged("->end item preparation"), 1);
        EXPECT_EQ(countLogged(c.startLine), 1);

        // During the blink a second row takes no tap.
        tap({kRowX, rowY(c.row == 0 ? 1 : 0)});
        // Still one such line. A second pick would have prepared the items again and logged
        // another.
        EXPECT_EQ(countLogged("->end item preparation"), 1);
        // One frame is enough for the new scene to count as the running one, although its
        // transition goes on for 1.0 s.
        ticks(1);
        IntermediateScene* next = eng::Director::shared().getRunningSceneAs<IntermediateScene>();
        ASSERT_TRUE(next);
        EXPECT_FLOAT_EQ(eng::Director::shared().getTransitionDuration(), 1.0f);
        EXPECT_EQ(next->getParams().sceneType, c.sceneType);
        EXPECT_EQ(next->getParams().scpFileName, std::string(c.key) + ".plist");
    }
}

// The picked row's box blinks three times in 0.3 s, while the scene already fades away, and is
// shown again at the end.
TEST_F(EpisodePanel, PickedRowBlinksThreeTimesInAThirdOfASecond) {
    open();
    eng::TableViewCell* cell = list()->cellAtIndex(1);
    ASSERT_TRUE(cell);
    // Held by a reference of its own, because the box is still asked for while the scene that owns
    // the row is being replaced.
    eng::RefPtr<eng::Node> box(cell->getChildByName("bg"));
    ASSERT_TRUE(box);
    tap({kRowX, rowY(1)});
    int hiddenSpells = 0;
    bool wasVisible = true;
    // 70 steps of 5 ms make 0.35 s, a little more than the blink's 0.3 s. A blink lasts about 0.1
    // s, so no hidden spell can slip between two samples.
    for (int step = 0; step < 70; ++step) {
        eng::Director::shared().advance(0.005);
        // Counts only the change from visible to hidden, so a spell that lasts many steps counts
        // once.
        if (wasVisible && !box->isVisible()) ++hiddenSpells;
        wasVisible = box->isVisible();
    }
    EXPECT_EQ(hiddenSpells, 3);
    EXPECT_TRUE(box->isVisible());
}

TEST_F(EpisodePanel, CloseFadesThePanelOutAndLeavesTheTitleAsItWas) {
    open();
    // One less than now, since the open panel is itself a child of the title.
    const size_t titleChildren = title->getChildrenCount() - 1;
    tap(closeButton()->convertToWorldSpace(eng::Vec2(72, 72)));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"SE_BTN_Cancel.mp3"});
    // Both are locked as soon as the fade begins, so neither a second close nor a pick can come in
    // between.
    EXPECT_FALSE(closeButton()->isEnabled());
    EXPECT_FALSE(list()->isTouchEnabled());
    ticks(6);
    EXPECT_TRUE(panelIsOpen()) << "still fading";
    // 6 frames are 0.2 s and 11 are about 0.37 s, so the fade has to end between these two times.
    ticks(5);
    EXPECT_FALSE(panelIsOpen());
    EXPECT_EQ(title->getChildrenCount(), titleChildren);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_TRUE(titleMenu()->isEnabled());
    EXPECT_EQ(eng::Director::shared().getRunningScene(), title->getParent());

    // The panel opens again, read afresh.
    tap(titleMenu()->getChildByName("btnEpSel")->getPosition());
    // `panel` still holds the address of the first panel here; panelIsOpen() finds the new one
    // through the title.
    EXPECT_TRUE(panelIsOpen());
}

TEST_F(EpisodePanel, TouchesOutsideTheListAndCloseButtonNeverReachTheTitle) {
    open("empty");
    EXPECT_EQ(list()->getNumberOfCells(), 0u);
    int reachedBelow = 0;
    eng::RefPtr<eng::TouchListener> below = eng::TouchListener::create();
    below->onTouchBegan = [&](eng::Touch*) {
        ++reachedBelow;
        // Takes the touch, so this listener counts each touch that gets past the panel.
        return true;
    };
    // Priority 1 puts the listener behind those of the scene's nodes, so it is asked only if the
    // panel lets the touch through.
    eng::Director::shared().getEventDispatcher().addListenerWithFixedPriority(below, 1);

    // The title's new-game button lies under the (empty) list, the share buttons along its bottom.
    auto* newGame = dynamic_cast<eng::MenuItem*>(titleMenu()->getChildren().at(0).get());
    tap(newGame->getPosition());
    tap({1150, 400});
    tap({379, 44});
    // 40 frames are over 1.3 s, time enough for a sound or a scene change set off by one of the
    // taps to show.
    ticks(40);
    EXPECT_EQ(reachedBelow, 0);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(eng::Director::shared().getRunningSceneAs<IntermediateScene>(), nullptr);

    // Only the close button works; once the panel is gone the touches reach below again.
    tap(closeButton()->convertToWorldSpace(eng::Vec2(72, 72)));
    ticks(15);
    ASSERT_FALSE(panelIsOpen());
    tap({1150, 400});
    EXPECT_EQ(reachedBelow, 1);
}

TEST_F(EpisodePanel, ScrollingBuildsEachRowWithTheTitleOfItsOwnKey) {
    open("long");
    ASSERT_EQ(list()->getNumberOfCells(), 12u);
    // Rows out of view have no cell. 688 / 96 is a little over 7, so row 11 is not built while the
    // list shows its top.
    EXPECT_EQ(list()->cellAtIndex(11), nullptr);
    // Scrolled to the end: the last rows come into view, built afresh.
    list()->setContentOffset(eng::Vec2(0, 0));
    ASSERT_NE(list()->cellAtIndex(11), nullptr);
    // Goes through the cells that exist now and compares each with its own index. Row 11 must read
    // scp_E9C11P1; a cell that kept the name or title of another row fails.
    for (const auto& cell : list()->getLiveCells()) {
        const std::string index = std::to_string(cell->getIdx());
        EXPECT_EQ(cell->getName(), "scp_E9C" + index + "P1");
        EXPECT_EQ(rowTitle(cell.get()), "題 " + index);
    }
}

}  // namespace
