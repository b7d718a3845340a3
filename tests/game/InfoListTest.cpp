// The info lists: strips of the obtained items, the detail panel, tabs, the large picture, closing,
// and entries that lack what the lists read.

#include <string>
#include <vector>

#include "engine/widgets/MenuItemSprite.h"
#include "game/state/ColorManager.h"
#include "tests/game/InfoListTestSupport.h"

namespace {

// --- the strip ---

TEST_F(InfoListTest, StripHoldsTheObtainedItemsInListOrderSixToAPage) {
    struct Case {
        int obtained;
        float contentWidth;
    };
    // The width is a whole number of 698-wide pages with six items each, and at least one page. So
    // 7 items need 2 pages, 1396, and 13 need 3 pages, 2094, while an empty list still gets 698.
    const Case cases[] = {{0, 698}, {6, 698}, {7, 1396}, {13, 2094}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obtained);
        makeHud(Conversation);
        // Obtained items between ones that are not, and one whose entry has no "Obtained" at all.
        eng::ValueMap list;
        std::vector<std::string> expected;
        // The numbers in the keys count down, so seven items run from "Item7.png" to "Item1.png".
        // A strip sorted by key would fail here, as would one that left gaps for the "Gone"
        // entries.
        for (int i = 0; i < c.obtained; ++i) {
            list.set("Gone" + std::to_string(i), item("なし", "Face.png", false, false));
            const std::string key = "Item" + std::to_string(c.obtained - i) + ".png";
            list.set(key, item("品", "Face.png"));
            expected.push_back(key);
        }
        // An entry without the flag must count as not obtained. In the row with six items,
        // counting it would make seven and add a second page.
        eng::ValueMap unmarked = item("印なし", "Face.png").asValueMap();
        unmarked.erase("Obtained");
        list.set("Unmarked", unmarked);
        setList(1, list);

        NewInfoListLayer* window = open(NewInfoListLayer::createInfoLayer(true, false, ""));
        EXPECT_EQ(thumbnails(window, 1), expected);
        ScrollMenuView* view = strip(window, 1);
        EXPECT_EQ(view->getInnerContainerSize(), eng::Size(c.contentWidth, 128));
        EXPECT_EQ(view->getViewSize(), eng::Size(698, 128));
        EXPECT_EQ(view->getViewRectInWorld(), eng::Rect(291, 162, 698, 128));
        eng::Node* menu = view->getContainer()->getChildByName(ScrollMenuView::kMenuName);
        for (size_t n = 0; n < menu->getChildren().size(); ++n) {
            // Centres are 112 apart and the spacing does not restart on a new page: item 0 sits at
            // 64, item 1 at 176, item 6 at 736. The tag is the index among the obtained items
            // only, not the position in the full list.
            EXPECT_EQ(menu->getChildren()[n]->getPosition(), eng::Vec2(64 + 112 * float(n), 64));
            EXPECT_EQ(menu->getChildren()[n]->getTag(), int(n));
        }
    }
}

TEST_F(InfoListTest, ThumbnailShowsTheCentredSquareOfItsPictureOnBothFaces) {
    setList(3, eng::ValueMap{{"Picture_1.png", item("写真", "Wide.png")}});
    makeHud(Conversation);
    NewInfoListLayer* window = open(NewInfoListLayer::createInfoLayer(true, false, ""));
    auto* button = dynamic_cast<eng::MenuItemSprite*>(strip(window, 3)
                                                          ->getContainer()
                                                          ->getChildByName(ScrollMenuView::kMenuName)
                                                          ->getChildByName("Picture_1.png"));
    ASSERT_NE(button, nullptr);
    ColorManager* colors = ColorManager::getInstance();
    struct Face {
        eng::Node* box;
        int color;
    };
    // The normal and the pressed face carry the same picture and differ only in the colour of the
    // box behind it.
    for (const Face& face :
         {Face{button->getNormalImage(), lgp_purple_4}, Face{button->getSelectedImage(), lgp_purple_5}}) {
        ASSERT_NE(face.box, nullptr);
        EXPECT_EQ(face.box->getContentSize(), eng::Size(96, 96));
        EXPECT_EQ(face.box->getColor(), colors->getColor(face.color).rgb());
        ASSERT_EQ(face.box->getChildren().size(), 1u);
        auto* picture = dynamic_cast<eng::Sprite*>(face.box->getChildren()[0].get());
        ASSERT_NE(picture, nullptr);
        // The square is as high as the picture and centred across it: 50 is cut from the left, and
        // the 100 that remain are shown.
        EXPECT_EQ(picture->getTextureRect(), eng::Rect(50, 0, 100, 100));
        // 100 * 0.88 = 88, which leaves a border of 4 on each side of the 96 box.
        EXPECT_FLOAT_EQ(picture->getScaleX(), 0.88f);
        EXPECT_EQ(picture->getPosition(), eng::Vec2(48, 48));
    }
}

// --- the panel ---

TEST_F(InfoListTest, TappedThumbnailFillsThePanelAtItsListsPictureSize) {
    struct Case {
        int type;
        const char* key;
        eng::Size shown;
    };
    // The entries all use the same picture, so the size comes from the list and the key. The first
    // two rows share list 0 and still differ, 208 by 208 against 320 by 180.
    const Case cases[] = {
        {0, "CH_Hikari", {208, 208}},
        {0, "Dead_Zaveda.png", {320, 180}},
        {1, "Item0.png", {320, 180}},
        {3, "Picture_1.png", {320, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Emptying the lists first leaves two entries in the one under test, so thumbnail 1 is
        // sure to be the key being checked.
        for (int type = 0; type < 4; ++type) setList(type, {});
        setList(c.type, eng::ValueMap{{"Other", item("他", "Wide.png")}, {c.key, item("名前", "Face.png")}});
        makeHud(Conversation);
        NewInfoListLayer* window = open(NewInfoListLayer::createInfoLayer(true, false, ""));
        // List 0 is already showing when the window opens, and a tap on the tab of the shown list
        // does something else, tested below.
        if (c.type != 0) tapTab(c.type);
        eng::Audio::shared().getHeadlessBackend()->clearRecords();
        tapThumbnail(1);
        EXPECT_EQ(timesPlayed("SE_BTN_Item_Select.mp3"), 1u);
        EXPECT_EQ(window->getItemKey(), c.key);
        EXPECT_EQ(window->getSelectedIndex(), 1);
        eng::Node* picture =
            window->getTargetLayer(c.type)->getChildByName(NewInfoListLayer::kPanelPictureName);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPosition(), eng::Vec2(465.5f, 600));
        // The picture is 200 square, so the scale times 200 is the size on screen. For 320 by 180
        // the scales are 1.6 and 0.9: the picture is stretched to fit, not cropped.
        EXPECT_FLOAT_EQ(200 * picture->getScaleX(), c.shown.width);
        EXPECT_FLOAT_EQ(200 * picture->getScaleY(), c.shown.height);
        EXPECT_EQ(text(window, c.type, "lblName"), "名前");
        EXPECT_EQ(text(window, c.type, "lblFuri"), "よみ");
        EXPECT_EQ(text(window, c.type, "lblDesc"), "説明");
        EXPECT_TRUE(selection(window, c.type)->isVisible());
        // The selection mark stands on the thumbnail's centre: 64 + 112 * 1 = 176 for the second
        // one.
        EXPECT_EQ(selection(window, c.type)->getPosition(), eng::Vec2(176, 64));
        EXPECT_FALSE(showsUse(window)) << "the header's list presents nothing";
    }
}

TEST_F(InfoListTest, TabOfTheShownListHidesOnlyDetailAndUse) {
    setList(0, eng::ValueMap{{"CH_Hikari", item("ひかり", "Face.png", true)}});
    makeHud(Conversation);
    // A list with both buttons is needed, and the item has its detail flag set, so that the tab
    // has something to hide.
    NewInfoListLayer* window = open(NewInfoListLayer::createInfoLayer(true, true, "Judge_Good.plist"));
    tapThumbnail(0);
    EXPECT_TRUE(showsDetail(window));
    EXPECT_TRUE(showsUse(window));
    // Tapping the tab of the list already shown takes away the two buttons but keeps the texts,
    // the mark and the picture. Only a real switch to another list, as in the next test, clears
    // those.
    tapTab(0);
    EXPECT_EQ(timesPlayed("SE_BTN_List_Select.mp3"), 1u);
    EXPECT_FALSE(showsDetail(window));
    EXPECT_FALSE(showsUse(window));
    EXPECT_EQ(text(window, 0, "lblName"), "ひかり");
    EXPECT_TRUE(selection(window, 0)->isVisible());
    EXPECT_NE(window->getTargetLayer(0)->getChildByName(NewInfoListLayer::kPanelPictureName), nullptr);
}

TEST_F(InfoListTest, SwitchingAwayAndBackClearsThePanelAndShowsOneListAtATime) {
    setList(0, eng::ValueMap{{"CH_Hikari", item("ひかり", "Face.png")}});
    makeHud(Conversation);
    NewInfoListLayer* window = open(NewInfoListLayer::createInfoLayer(true, false, ""));
    tapThumbnail(0);
    tapTab(2);
    EXPECT_EQ(window->getCurrentList(), 2);
    for (int type = 0; type < 4; ++type) {
        EXPECT_EQ(window->getTargetLayer(type)->isVisible(), type == 2) << type;
        EXPECT_EQ(window->getTargetLayer(type)->getLocalZOrder(), type == 2 ? 1 : 0) << type;
    }
    // Coming back must not bring the old selection with it: name, mark and picture are gone until
    // a thumbnail is tapped again.
    tapTab(0);
    EXPECT_EQ(text(window, 0, "lblName"), "");
    EXPECT_FALSE(selection(window, 0)->isVisible());
    EXPECT_EQ(window->getTargetLayer(0)->getChildByName(NewInfoListLayer::kPanelPictureName), nullptr);
}

// --- the large picture ---

TEST_F(InfoListTest, DetailFollowsTheFlagAsBuiltAndOpensTheLargePictureOverTheList) {
    setList(2, eng::ValueMap{{"Knife.png", item("包丁", "Face.png", true)},
                             {"Rope", item("縄", "Face.png", false)}});
    makeHud(Conversation);
    NewInfoListLayer* window = open(NewInfoListLayer::createInfoLayer(true, false, ""));
    // The game state changes after the window was built: the window keeps what it saw.
    setList(2, eng::ValueMap{{"Knife.png", item("包丁", "Face.png", false)},
                             {"Rope", item("縄", "Face.png", true)}});
    tapTab(2);
    // "Rope" was built without details and has them in the changed state, so a window reading the
    // live state would show the button here.
    tapThumbnail(1);
    EXPECT_FALSE(showsDetail(window));
    tapThumbnail(0);
    ASSERT_TRUE(showsDetail(window));

    tapDetail();
    EXPECT_EQ(timesPlayed("SE_BTN_Menu_Open.mp3"), 1u);
    eng::Node* overlay = window->getChildByName(NewInfoListLayer::kDetailOverlayName);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 4);
    // The large picture is named after the entry's key with "Big_" in front, not after its
    // "Image", which is "Face.png" for this entry.
    bool big = false;
    for (const auto& child : overlay->getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
            sprite && sprite->getPictureName() == "Big_Knife.png") {
            big = true;
            EXPECT_EQ(sprite->getPosition(), eng::Vec2(640, 360));
            EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.9f);
        }
    EXPECT_TRUE(big);
    // The overlay takes the taps: the tab below does not switch.
    tapTab(1);
    EXPECT_EQ(window->getCurrentList(), 2);

    // On a bare HUD this point is the Next button. Here the overlay takes the tap and closes,
    // while the list below stays open with its panel still filled.
    tap({1200, 80});
    EXPECT_EQ(timesPlayed("SE_BTN_Cancel.mp3"), 1u);
    EXPECT_EQ(window->getChildByName(NewInfoListLayer::kDetailOverlayName), nullptr);
    EXPECT_EQ(text(window, 2, "lblName"), "包丁");
    EXPECT_EQ(hud->getModalLayer(), window);
}

// --- closing ---

TEST_F(InfoListTest, ClosingClearsThePanelsButThePhotoListsDuringTheSlideOut) {
    // List 0 stands for the lists that are cleared as closing starts, and list 3 is the photo list
    // that keeps its texts until it is gone.
    for (int type : {0, 3}) {
        SCOPED_TRACE(type);
        setList(type, eng::ValueMap{{"Entry", item("項目", "Face.png")}});
        makeHud(Conversation);
        NewInfoListLayer* window = open(NewInfoListLayer::createInfoLayer(true, false, ""));
        // Holds the window past its removal, so that its parent can be checked at the end.
        eng::RefPtr<NewInfoListLayer> keep(window);
        if (type) tapTab(type);
        tapThumbnail(0);
        eng::Audio::shared().getHeadlessBackend()->clearRecords();
        tapClose();
        EXPECT_EQ(timesPlayed("SE_BTN_Cancel.mp3"), 1u);
        // At 0.1 seconds the window is still sliding, which is when the texts are compared. After
        // 0.2 more it has left the HUD.
        run(0.1);
        EXPECT_EQ(text(window, type, "lblName"), type == 3 ? "項目" : "");
        run(0.2);
        EXPECT_EQ(hud->getModalLayer(), nullptr);
        EXPECT_EQ(window->getParent(), nullptr);
    }
}

// --- bad data ---

TEST_F(InfoListTest, EntriesWithoutTextsOrPicturesShowEmptyPlacesAndLogEachMissingPictureOnce) {
    eng::ValueMap bare{{"Obtained", true}, {"Details", true}};
    setList(2, eng::ValueMap{{"Ghost.png", item("幽霊", "Ghost.png", true)}, {"Bare", bare}});
    makeHud(Conversation);
    NewInfoListLayer* window = open(NewInfoListLayer::createInfoLayer(true, false, ""));
    tapTab(2);
    // The second round asks for the same missing pictures again, which must add nothing to the
    // log.
    for (int i = 0; i < 2; ++i) {
        tapThumbnail(0);
        tapDetail();
        tap({1200, 80});
    }
    EXPECT_EQ(window->getTargetLayer(2)->getChildByName(NewInfoListLayer::kPanelPictureName), nullptr);
    EXPECT_EQ(text(window, 2, "lblName"), "幽霊");
    // The opening quote belongs to the search text. Without it, a line about "Big_Ghost.png" would
    // be counted here as well.
    EXPECT_EQ(logsMentioning("\"Ghost.png\""), 1u) << "thumbnail faces and panel, asked for four times";
    EXPECT_EQ(logsMentioning("\"Big_Ghost.png\""), 1u);

    // The panel still holds the texts of the other entry at this point, so the empty labels below
    // show that missing texts overwrite old ones.
    tapThumbnail(1);
    EXPECT_EQ(window->getItemKey(), "Bare");
    for (const char* label : {"lblFuri", "lblName", "lblAge", "lblJob", "lblSitu", "lblDesc"})
        EXPECT_EQ(text(window, 2, label), "") << label;
    EXPECT_EQ(window->getTargetLayer(2)->getChildByName(NewInfoListLayer::kPanelPictureName), nullptr);
    // An entry without a picture name is looked up as an empty name, and that too is logged a
    // single time although several places ask for it.
    EXPECT_EQ(logsMentioning("\"\" for the"), 1u) << "an entry without \"Image\"";
}

}  // namespace
