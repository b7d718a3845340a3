#include <algorithm>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/state/ColorManager.h"
#include "game/state/GameManager.h"
#include "tests/game/MapTestSupport.h"

namespace {

constexpr const char* kDecide = "SE_BTN_Decide.mp3";
constexpr const char* kCancel = "SE_BTN_Cancel.mp3";
constexpr const char* kMenuOpen = "SE_BTN_Menu_Open.mp3";

// The fixture sheet's rooms: their sheet rectangles, y down from the top of the picture.
struct Room {
    const char* id;
    const char* name;
    eng::Rect rect;
};
const Room kRooms[] = {
    {"Lobby", "ロビー", eng::Rect(100, 200, 200, 100)},
    {"Kitchen", "台所", eng::Rect(400, 200, 160, 120)},
    {"Cellar", "地下室", eng::Rect(700, 500, 100, 80)},
    {"Attic", "屋根裏", eng::Rect(900, 100, 120, 60)},
};

class AnswerRecorder : public SymbolProcessorDelegate {
  public:
    void callFromSymbolProcessor(int code) override { answers.push_back(code); }
    std::vector<int> answers;
};

}  // namespace

class MapLayerTest : public MapTest {
  protected:
    static eng::Menu* placeMenu(MapLayer* map) { return map->getChildByName<eng::Menu>("menuPlace"); }
    static eng::MenuItemSprite* placeButton(MapLayer* map, const std::string& id) {
        eng::Menu* menu = placeMenu(map);
        return menu ? menu->getChildByName<eng::MenuItemSprite>(id) : nullptr;
    }
    static eng::Menu* closeMenu(MapLayer* map) {
        for (const auto& child : map->getChildren())
            if (auto* m = dynamic_cast<eng::Menu*>(child.get()); m && m->getLocalZOrder() == 99) return m;
        return nullptr;
    }
    static int pulses(MapLayer* map) { return static_cast<int>(labelsOf(map, "○").size()); }

    // The move map opened by the HUD's "移動する" in a play scene, its slide finished.
    MapLayer* openMoveMap(const std::string& place) {
        prepareFirstFloor(place);
        makePlayScene(ChooseAction);
        hud->prepareActionButtonVec(true, false, false, false, false, false);
        hud->changeMode(ChooseAction);
        tap({472, 88});
        settle();
        auto* map = dynamic_cast<MapLayer*>(hud->getModalLayer());
        EXPECT_NE(map, nullptr);
        return map;
    }
};

TEST_F(MapLayerTest, SheetRectangleCentreTurnsYUpAgainstThePicturesHeight) {
    EXPECT_EQ(MapLayer::getConvertedPositionFromSpriteRect(eng::Rect(100, 200, 200, 100)),
              eng::Vec2(200, 470));
    EXPECT_EQ(MapLayer::getConvertedPositionFromSpriteRect(eng::Rect(0, 0, 1280, 720)), eng::Vec2(640, 360));
}

// The layers of the one picture, per variant: z orders, names, opacities, the overlays' first
// visibility, the place menu, the close button; a toggle flips the overlay it names.
TEST_F(MapLayerTest, EachVariantBuildsTheLayersAndTogglesOfItsKind) {
    struct Case {
        const char* what;
        eng::RefPtr<MapLayer> (*make)();
        bool overlaysShown;
        uint8_t backgroundOpacity;
        bool hasPlaceMenu;
        bool hasCloseButton;
    };
    const Case cases[] = {
        {"move", &MapLayer::createMap, false, 196, true, true},
        {"presentation", &MapLayer::createMapForPresentation, true, 255, false, false},
        {"judgement", &MapLayer::createMapForJudgement, false, 196, true, false},
    };
    prepareFirstFloor("Lobby");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto map = c.make();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getOpacity(), 196);
        struct Layer {
            const char* name;
            int z;
            uint8_t opacity;
        };
        const Layer layers[] = {{"sp_tm_bg.png", 0, c.backgroundOpacity},
                                {"sp_tm_corridor.png", 1, 196},
                                {"sp_Lobby", 2, 255},
                                {"sp_Attic", 2, 255},
                                {"sp_tm_doors.png", 3, 196},
                                {"sp_tm_windows.png", 3, 196}};
        for (const Layer& l : layers) {
            eng::Node* node = map->getChildByName(l.name);
            ASSERT_NE(node, nullptr) << l.name;
            EXPECT_EQ(node->getLocalZOrder(), l.z) << l.name;
            EXPECT_EQ(node->getOpacity(), l.opacity) << l.name;
            EXPECT_EQ(node->getPosition(), eng::Vec2(640, 360)) << l.name;
        }
        // The background shows the black picture, not its frame.
        auto* bg = map->getChildByName<eng::Sprite>("sp_tm_bg.png");
        EXPECT_EQ(bg->getTexture(), eng::Sprite::create("black.png")->getTexture());

        eng::Node* windows = map->getChildByName("sp_tm_windows.png");
        eng::Node* doors = map->getChildByName("sp_tm_doors.png");
        EXPECT_EQ(windows->isVisible(), c.overlaysShown);
        EXPECT_EQ(doors->isVisible(), c.overlaysShown);
        EXPECT_EQ(placeMenu(map.get()) != nullptr, c.hasPlaceMenu);
        EXPECT_EQ(closeMenu(map.get()) != nullptr, c.hasCloseButton);

        auto* util = map->getChildByName<eng::Menu>("menuUtil");
        ASSERT_NE(util, nullptr);
        ASSERT_EQ(util->getChildrenCount(), 2u);
        auto* windowsButton = dynamic_cast<eng::MenuItem*>(util->getChildren()[0].get());
        auto* doorsButton = dynamic_cast<eng::MenuItem*>(util->getChildren()[1].get());
        EXPECT_EQ(windowsButton->getPosition(), eng::Vec2(80, 192));
        EXPECT_EQ(doorsButton->getPosition(), eng::Vec2(80, 272));
        EXPECT_NE(labelOf(map.get(), "窓"), nullptr);
        EXPECT_NE(labelOf(map.get(), "ドア"), nullptr);
        windowsButton->activate();
        EXPECT_EQ(windows->isVisible(), !c.overlaysShown);
        EXPECT_EQ(doors->isVisible(), c.overlaysShown);
        doorsButton->activate();
        doorsButton->activate();
        EXPECT_EQ(doors->isVisible(), c.overlaysShown);
        map->visibleDoors(true);
        map->visibleWindows(false);
        EXPECT_TRUE(doors->isVisible());
        EXPECT_FALSE(windows->isVisible());
    }
}

// The move map's buttons and labels sit 1 pixel right of and below the room's centre and are 2
// pixels narrower and lower; the judgement map's buttons cover the rooms exactly.
TEST_F(MapLayerTest, MoveMapInsetsItsButtonsWhereTheJudgementMapCoversTheRooms) {
    prepareFirstFloor("Lobby");
    auto move = MapLayer::createMap();
    auto judgement = MapLayer::createMapForJudgement();
    for (const Room& room : kRooms) {
        SCOPED_TRACE(room.id);
        const eng::Vec2 exact = MapLayer::getConvertedPositionFromSpriteRect(room.rect);
        eng::MenuItemSprite* j = placeButton(judgement.get(), room.id);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->getPosition(), exact);
        EXPECT_EQ(j->getContentSize(), room.rect.size);
        EXPECT_EQ(j->getOpacity(), 128);
        EXPECT_EQ(labelOf(judgement.get(), room.name)->getPosition(), exact);
        EXPECT_EQ(labelOf(judgement.get(), room.name)->getTextColor(), eng::Color4B::WHITE);
        if (std::string(room.id) == "Attic") continue;
        eng::MenuItemSprite* m = placeButton(move.get(), room.id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getPosition(), exact + eng::Vec2(1, -1));
        EXPECT_EQ(m->getContentSize(), eng::Size(room.rect.size.width - 2, room.rect.size.height - 2));
        EXPECT_EQ(labelOf(move.get(), room.name)->getPosition(), exact + eng::Vec2(1, -1));
    }
}

// A room that the chapter's map table lacks is grey and has no button; the table's rooms are
// yellow. The face marker stands 24 below the current room's button, a 32-pixel square.
TEST_F(MapLayerTest, MoveMapGreysRoomsItCannotEnterAndMarksTheCurrentOne) {
    prepareFirstFloor("Kitchen");
    auto map = MapLayer::createMap();
    EXPECT_EQ(placeButton(map.get(), "Attic"), nullptr);
    EXPECT_EQ(labelOf(map.get(), "屋根裏")->getTextColor(), eng::Color4B(166, 166, 166, 255));
    for (const char* name : {"ロビー", "台所", "地下室"})
        EXPECT_EQ(labelOf(map.get(), name)->getTextColor(), eng::Color4B(255, 255, 0, 255)) << name;
    EXPECT_EQ(placeMenu(map.get())->getChildrenCount(), 3u);

    eng::Sprite* face = nullptr;
    for (const auto& child : map->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getName().empty()) face = s;
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getPosition(), placeButton(map.get(), "Kitchen")->getPosition() + eng::Vec2(0, -24));
    EXPECT_FLOAT_EQ(face->getContentSize().width * face->getScaleX(), 32);
    EXPECT_FLOAT_EQ(face->getContentSize().height * face->getScaleY(), 32);
    EXPECT_EQ(face->getLocalZOrder(), 5);
    // "menuPlace" blinks for as long as the window lives.
    EXPECT_EQ(placeMenu(map.get())->getNumberOfRunningActions(), 1u);
}

// The face marker needs the current room's button: with no place yet, or one the table cannot
// enter, there is no marker and one line says why.
TEST_F(MapLayerTest, FaceMarkerWithoutAButtonForTheCurrentPlaceIsLeftOutWithOneLogLine) {
    for (const char* place : {"", "Attic"}) {
        SCOPED_TRACE(place);
        logLines.clear();
        prepareFirstFloor(place);
        auto map = MapLayer::createMap();
        for (const auto& child : map->getChildren()) {
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get())) {
                EXPECT_FALSE(s->getName().empty());
            }
        }
        EXPECT_EQ(logsMentioning("has no button; no face marker shown"), 1u);
    }
}

// Done marks: only for the one chapter's screenplay with its flag file present, and then only on
// enterable rooms whose flag is true.
TEST_F(MapLayerTest, DoneMarksNeedTheChaptersScreenplayAndItsFlagFile) {
    struct Case {
        const char* screenplay;
        bool flagFile;
        bool marks;
    };
    const Case cases[] = {
        {"scp_E4X_0.plist", true, true},
        {"scp_E4X_1.plist", true, false},
        {"scp_e4x_0.plist", true, false},
        {"scp_E4X_0.plist", false, false},
    };
    makeSaveFolders();
    const std::string flagFile = autoPath("mapFlag_Map_E4X.plist");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screenplay) + (c.flagFile ? " with flags" : " without flags"));
        std::filesystem::remove(flagFile);
        if (c.flagFile) {
            ASSERT_TRUE(eng::FileUtils::shared().writeValueMapToFile(
                eng::ValueMap{{"Lobby", eng::Value(true)}}, flagFile));
        }
        GameManager::getInstance()->setSCPFileName(c.screenplay);
        prepareFirstFloor("Lobby");
        DataManager::getInstance()->setMapFlags(
            {{"Lobby", eng::Value(true)}, {"Kitchen", eng::Value(false)}, {"Attic", eng::Value(true)}});
        auto map = MapLayer::createMap();
        EXPECT_EQ(labelOf(map.get(), "（済）　ロビー") != nullptr, c.marks);
        EXPECT_EQ(labelOf(map.get(), "ロビー") != nullptr, !c.marks);
        EXPECT_NE(labelOf(map.get(), "台所"), nullptr) << "a false flag gets no mark";
        EXPECT_NE(labelOf(map.get(), "地下室"), nullptr) << "a room the flags lack gets no mark";
        EXPECT_NE(labelOf(map.get(), "屋根裏"), nullptr) << "a room that cannot be entered gets no mark";
    }
    GameManager::getInstance()->setSCPFileName("");
}

TEST_F(MapLayerTest, TitleAndLegendRunAlongTheTopEdge) {
    auto map = MapLayer::createMapForPresentation();
    eng::Label* title = labelOf(map.get(), "旅館さくら湯　見取り図");
    eng::Label* outdoor = labelOf(map.get(), "■　屋外");
    eng::Label* indoor = labelOf(map.get(), "■　屋内");
    ASSERT_TRUE(title && outdoor && indoor);
    EXPECT_FLOAT_EQ(title->getPositionX(), 640);
    EXPECT_FLOAT_EQ(title->getPositionY() + title->getContentSize().height / 2, 720);
    EXPECT_EQ(title->getEffects().glowColor, ColorManager::getInstance()->getColor(lgp_purple_1));
    EXPECT_FLOAT_EQ(outdoor->getPositionX() + outdoor->getContentSize().width / 2, 1280 - 16);
    EXPECT_FLOAT_EQ(indoor->getPositionX() + indoor->getContentSize().width / 2,
                    outdoor->getPositionX() - outdoor->getContentSize().width / 2 - 16);
    EXPECT_EQ(outdoor->getPositionY(), title->getPositionY());
    EXPECT_EQ(outdoor->getLetter(0)->getColor(), eng::Color3B(255, 0, 0));
    EXPECT_EQ(indoor->getLetter(0)->getColor(), eng::Color3B(57, 20, 175));
    EXPECT_EQ(outdoor->getLetter(2)->getColor(), eng::Color3B(255, 255, 255));
}

// Tapping the room the story is in only closes the map: decide, then the close sound; no pulse,
// no move, no lines.
TEST_F(MapLayerTest, TappingTheCurrentPlaceOnlyClosesTheMap) {
    MapLayer* map = openMoveMap("Lobby");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(effectsPlayed().back(), kMenuOpen);
    const size_t before = effectsPlayed().size();
    tap({201, 469});
    const std::vector<std::string> played = effectsPlayed();
    const std::vector<std::string> after(played.begin() + static_cast<long>(before), played.end());
    EXPECT_EQ(after, (std::vector<std::string>{kDecide, kCancel}));
    EXPECT_EQ(pulses(map), 0);
    settle();
    EXPECT_EQ(hud->getModalLayer(), nullptr);
    EXPECT_EQ(DataManager::getInstance()->getPlace(), "Lobby");
    EXPECT_EQ(hud->getInterfaceMode(), ChooseAction);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_FALSE(TextEngine::getInstance()->isTyping());
}

// A move: the place changes at the tap, five rings pulse 0.2 s apart, and at 1.0 s the map goes
// under a black splash, the HUD hides in Conversation mode and the room's lines start. The close
// button is off from the tap on, so the move cannot be dropped half-way.
TEST_F(MapLayerTest, MovePickPulsesFiveTimesThenEntersTheRoomAndTheCloseButtonCannotDropIt) {
    MapLayer* map = openMoveMap("Lobby");
    ASSERT_NE(map, nullptr);
    eng::RefPtr<MapLayer> keep(map);
    tap({481, 459});
    EXPECT_EQ(effectsPlayed().back(), kDecide);
    EXPECT_EQ(logsMentioning("place btn Kitchen is pushed"), 1u);
    EXPECT_EQ(DataManager::getInstance()->getPlace(), "Kitchen");
    EXPECT_FALSE(placeMenu(map)->isEnabled());
    EXPECT_FALSE(map->getChildByName<eng::Menu>("menuUtil")->isEnabled());
    EXPECT_FALSE(closeMenu(map)->isEnabled());

    tap({80, 80});  // the close button, during the pulses
    EXPECT_EQ(timesPlayed(kCancel), 0u);
    // Rings alive half-way between the pulses: each lasts 0.4 s, so two overlap from the second on.
    std::vector<int> alive;
    settle(0.1);
    alive.push_back(pulses(map));
    for (int i = 0; i < 4; ++i) {
        settle(0.2);
        alive.push_back(pulses(map));
    }
    EXPECT_EQ(alive, (std::vector<int>{1, 2, 2, 2, 2}));
    EXPECT_EQ(hud->getModalLayer(), map);
    EXPECT_EQ(TextEngine::getInstance()->getNumberOfLines(), 0);
    settle(0.2);
    EXPECT_EQ(map->getParent(), nullptr) << "the mode change removed the map at once";
    EXPECT_FALSE(hud->isVisible());
    EXPECT_EQ(hud->getInterfaceMode(), Conversation);
    ASSERT_NE(playScene->getSplash(), nullptr);
    EXPECT_EQ(playScene->getSplash()->getTexture(), eng::Sprite::create("black.png")->getTexture());
    EXPECT_EQ(TextEngine::getInstance()->getNumberOfLines(), 1);
    EXPECT_NE(TextEngine::getInstance()->getCurrentLine().find("台所だ。"), std::string::npos);
    EXPECT_EQ(timesPlayed(kCancel), 1u);
}

// The judgement pick: the correct lines for the exact place id, the wrong lines otherwise (case
// counts), line 0 replaced by the judgement sequence; the map closes through the HUD and the
// place and mode stay.
TEST_F(MapLayerTest, JudgementPickPlaysTheCorrectOrWrongLinesAfterTheSequence) {
    struct Case {
        const char* correctPlace;
        const char* tapped;
        eng::Vec2 at;
        const char* secondLine;
    };
    const Case cases[] = {
        {"Kitchen", "Kitchen", {480, 460}, "そう、台所だ。"},
        {"Kitchen", "Lobby", {200, 470}, "そこではない。"},
        {"kitchen", "Kitchen", {480, 460}, "そこではない。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.correctPlace) + " tapped " + c.tapped);
        DataManager::getInstance()->setPlace("Lobby");
        makePlayScene(Conversation);
        DataManager::getInstance()->prepareMapJudgement("MapJudgement_Kitchen.plist");
        eng::ValueMap table = DataManager::getInstance()->getMapJudgementMap();
        table.set("CorrectPlace", eng::Value(c.correctPlace));
        DataManager::getInstance()->setMapJudgementMap(table);
        hud->addModalMapForJudgement();
        auto* map = dynamic_cast<MapLayer*>(hud->getMapForJudgement());
        ASSERT_NE(map, nullptr);
        eng::RefPtr<MapLayer> keep(map);
        EXPECT_EQ(map->getLocalZOrder(), 99);
        settle();
        tap(c.at);
        EXPECT_EQ(logsMentioning("btn call back 4 judgement"), 1u);
        settle(0.9);
        EXPECT_EQ(TextEngine::getInstance()->getNumberOfLines(), 0);
        settle(0.2);
        EXPECT_EQ(effectsPlayed().back(), kCancel);
        EXPECT_EQ(map->getLocalZOrder(), 2);
        ASSERT_EQ(TextEngine::getInstance()->getNumberOfLines(), 2);
        EXPECT_EQ(TextEngine::getInstance()->getCurrentLine(), "<TextMode|Normal>ここだ！");
        settle(0.3);
        EXPECT_EQ(map->getParent(), nullptr);
        EXPECT_EQ(hud->getInterfaceMode(), Conversation);
        EXPECT_TRUE(hud->isVisible());
        EXPECT_EQ(DataManager::getInstance()->getPlace(), "Lobby");
        settle(2.0);
        TextEngine::getInstance()->playNextLine();
        settle(2.0);
        EXPECT_EQ(TextEngine::getInstance()->getCurrentLine(), c.secondLine);
        TextEngine::getInstance()->resetTextEngine();
        logLines.clear();
    }
}

// A judgement table without its wrong lines, or with an empty array: one log line, the judgement
// sequence alone, and the map still closes.
TEST_F(MapLayerTest, BrokenJudgementTablePlaysTheSequenceAloneAndStillCloses) {
    struct Case {
        const char* file;
        eng::Vec2 at;
    };
    const Case cases[] = {{"MapJudgement_NoWrong.plist", {200, 470}},
                          {"MapJudgement_EmptyCorrect.plist", {480, 460}},
                          {"MapJudgement_Missing.plist", {480, 460}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        logLines.clear();
        makePlayScene(Conversation);
        DataManager::getInstance()->prepareMapJudgement(c.file);
        hud->addModalMapForJudgement();
        auto* map = hud->getMapForJudgement();
        ASSERT_NE(map, nullptr);
        eng::RefPtr<ModalLayer> keep(map);
        settle();
        tap(c.at);
        settle(1.3);
        EXPECT_EQ(logsMentioning("only the judgement sequence is played"), 1u);
        EXPECT_EQ(map->getParent(), nullptr);
        EXPECT_EQ(TextEngine::getInstance()->getNumberOfLines(), 1);
        TextEngine::getInstance()->resetTextEngine();
    }
}

// A sheet without the overlays and with a room the name list lacks: the toggles do nothing and
// the room's label is empty after one log line.
TEST_F(MapLayerTest, SheetWithoutOverlaysOrNamesStillBuildsAndTogglesDoNothing) {
    setSearchPaths({"map/bare"});
    prepareFirstFloor("Lobby");
    for (auto make :
         {&MapLayer::createMap, &MapLayer::createMapForPresentation, &MapLayer::createMapForJudgement}) {
        logLines.clear();
        auto map = make();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(logsMentioning("!!! Garden is missing in nameMap"), 1u);
        EXPECT_NE(labelOf(map.get(), ""), nullptr);
        const size_t children = map->getChildrenCount();
        auto* util = map->getChildByName<eng::Menu>("menuUtil");
        for (const auto& b : util->getChildren()) dynamic_cast<eng::MenuItem*>(b.get())->activate();
        map->visibleWindows(true);
        map->visibleDoors(true);
        EXPECT_EQ(map->getChildrenCount(), children);
    }
}

TEST_F(MapLayerTest, MarkersUnderOneNameAreAddedApartAndRemovedOneAtATime) {
    auto map = MapLayer::createMapForPresentation();
    const eng::Color4B red = ColorManager::getInstance()->getColorFromString("RED");
    map->addPointer({320, 200}, eng::Color4B(red.r, red.g, red.b, 40), "pt");
    map->addPointer({400, 220}, red, "pt");
    auto markers = labelsOf(map.get(), "↓");
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->getName(), "pt");
    EXPECT_EQ(markers[0]->getPosition(), eng::Vec2(320, 200));
    EXPECT_EQ(markers[0]->getLocalZOrder(), 6);
    EXPECT_EQ(markers[0]->getTextColor(), eng::Color4B(red.r, red.g, red.b, 255)) << "the alpha is dropped";
    EXPECT_EQ(markers[0]->getNumberOfRunningActions(), 1u);
    map->removePointer("pt");
    EXPECT_EQ(labelsOf(map.get(), "↓").size(), 1u);
    map->removePointer("other");
    EXPECT_EQ(labelsOf(map.get(), "↓").size(), 1u);
}

class MapRowsTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        SymbolProcessor::getInstance()->setDelegate(&recorder);
    }
    void TearDown() override {
        SymbolProcessor::getInstance()->setDelegate(nullptr);
        MapTest::TearDown();
    }
    std::vector<int> run(const std::string& word, const std::string& order) {
        recorder.answers.clear();
        SymbolProcessor::getInstance()->symbolCall(word, order);
        return recorder.answers;
    }
    AnswerRecorder recorder;
    const std::vector<int> kContinue{ContinueTyping};
};

// The screenplay's map commands on the presentation map: it lies under the HUD's buttons, takes
// markers and overlay switches, and goes again; every command answers at once.
TEST_F(MapRowsTest, PresentationMapTakesMarkersAndOverlaysThenGoes) {
    makePlayScene(Conversation);
    EXPECT_EQ(run("PresentMap", "ADD"), kContinue);
    auto* map = dynamic_cast<MapLayer*>(hud->getMapForPresentation());
    ASSERT_NE(map, nullptr);
    eng::RefPtr<MapLayer> keep(map);
    EXPECT_EQ(map->getLocalZOrder(), 0);
    settle();
    EXPECT_EQ(run("PointerForMap", "ADD|320,200|RED|ptAnnex"), kContinue);
    ASSERT_NE(map->getChildByName("ptAnnex"), nullptr);
    EXPECT_EQ(map->getChildByName("ptAnnex")->getPosition(), eng::Vec2(320, 200));
    EXPECT_EQ(run("VisibleWindowsDoors", "TRUE|FALSE"), kContinue);
    EXPECT_TRUE(map->getChildByName("sp_tm_windows.png")->isVisible());
    EXPECT_FALSE(map->getChildByName("sp_tm_doors.png")->isVisible());
    EXPECT_EQ(run("PointerForMap", "REMOVE|0,0|WHITE|ptAnnex"), kContinue);
    EXPECT_EQ(map->getChildByName("ptAnnex"), nullptr);

    // Text goes on over it: the HUD's Next still takes the tap.
    EXPECT_EQ(run("PresentMap", "REMOVE"), kContinue);
    EXPECT_EQ(map->getLocalZOrder(), 2);
    settle();
    EXPECT_EQ(map->getParent(), nullptr);
    EXPECT_EQ(hud->getModalLayer(), nullptr);
}

// A second ADD used to lay a second map over the first, and REMOVE took only the newer one: the
// older stayed until the next mode change.
TEST_F(MapRowsTest, SecondPresentMapReplacesTheShownMapSoOneRemoveClearsIt) {
    struct Case {
        const char* what;
        double between;  // seconds between the two ADDs
    };
    for (const Case& c : {Case{"at once", 0.0}, Case{"after the slide", 0.3}}) {
        SCOPED_TRACE(c.what);
        makePlayScene(Conversation);
        EXPECT_EQ(run("PresentMap", "ADD"), kContinue);
        eng::RefPtr<ModalLayer> first(hud->getMapForPresentation());
        ASSERT_NE(first, nullptr);
        settle(c.between);
        EXPECT_EQ(run("PresentMap", "ADD"), kContinue);
        eng::RefPtr<ModalLayer> second(hud->getMapForPresentation());
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(first->getParent(), nullptr) << "the first map goes at once";
        EXPECT_EQ(hud->getOpenWindows(), std::vector<ModalLayer*>{second.get()});
        EXPECT_EQ(second->getLocalZOrder(), 0);
        settle();
        EXPECT_EQ(run("PresentMap", "REMOVE"), kContinue);
        settle();
        EXPECT_EQ(second->getParent(), nullptr);
        EXPECT_TRUE(hud->getOpenWindows().empty());
        EXPECT_EQ(hud->getModalLayer(), nullptr);
        EXPECT_EQ(hud->getMapForPresentation(), nullptr);
    }

    // An ADD while the shown map slides out leaves that one to finish its slide.
    makePlayScene(Conversation);
    run("PresentMap", "ADD");
    eng::RefPtr<ModalLayer> leaving(hud->getMapForPresentation());
    settle();
    run("PresentMap", "REMOVE");
    run("PresentMap", "ADD");
    EXPECT_EQ(leaving->getParent(), hud);
    settle();
    EXPECT_EQ(leaving->getParent(), nullptr);
    ASSERT_NE(hud->getMapForPresentation(), nullptr);
    EXPECT_EQ(hud->getOpenWindows(), std::vector<ModalLayer*>{hud->getMapForPresentation()});
}

TEST_F(MapRowsTest, MapForJudgementLoadsTheTableAndOpensTheJudgementMapOnTop) {
    makePlayScene(Conversation);
    EXPECT_EQ(run("MapForJudgement", "MapJudgement_Kitchen.plist"), kContinue);
    EXPECT_EQ(DataManager::getInstance()->getMapJudgementMap().at("CorrectPlace").asString(), "Kitchen");
    auto* map = dynamic_cast<MapLayer*>(hud->getModalLayer());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map, hud->getMapForJudgement());
    EXPECT_EQ(map->getLocalZOrder(), 99);
}

// Markers and overlays need a floor map as the HUD's current window: without a window, with
// another kind of window, or without a HUD, one line and nothing else.
TEST_F(MapRowsTest, MarkerAndOverlayCommandsWithoutAFloorMapLogOnceAndGoOn) {
    makePlayScene(Conversation);
    auto other = ModalLayer::create();
    for (int situation = 0; situation < 3; ++situation) {
        SCOPED_TRACE(situation);
        if (situation == 1) hud->registerModal(other.get());
        if (situation == 2) {
            eng::Director::shared().replaceScene(eng::Scene::create().get());
            eng::Director::shared().tick(0);
        }
        for (const char* order : {"ADD|320,200|RED|pt", "REMOVE|0,0|RED|pt"}) {
            logLines.clear();
            EXPECT_EQ(run("PointerForMap", order), kContinue);
            EXPECT_EQ(logsMentioning(situation == 2 ? "has no HUD" : "expected a floor map"), 1u);
        }
        logLines.clear();
        EXPECT_EQ(run("VisibleWindowsDoors", "TRUE|TRUE"), kContinue);
        EXPECT_EQ(logsMentioning(situation == 2 ? "has no HUD" : "expected a floor map"), 1u);
    }
    EXPECT_EQ(other->getChildrenCount(), 0u);
}
