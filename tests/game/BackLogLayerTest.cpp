/*
 * Opens the backlog window through the HUD and checks the list it shows: where the boxes stand,
 * how the list drags and bounces, and how many lines it takes. The lines are stored in
 * DataManager, and the window lays out each one as a box sprite with a label inside a scroll view.
 * Heights count from the bottom, so the oldest line has the highest y, and the top of the list is
 * a negative content offset.
 */
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/hud/BackLogLayer.h"
#include "game/state/ColorManager.h"
#include "tests/game/SelectionTestSupport.h"

class BackLogLayerTest : public SelectionTest {
  protected:
    // The lines are stored before the button is tapped, so they are there when the window opens.
    // The time of the slide passes before the window is looked up, and callers check the result
    // for null.
    BackLogLayer* openBacklog(const std::vector<std::string>& lines) {
        DataManager::getInstance()->setBacklogVec(lines);
        makeHud(Conversation);
        tap({911, 160});
        step(kSlide);
        return openWindow<BackLogLayer>();
    }
    // Gives the labels in child order, as boxes() does for the sprites. The tests pair both lists
    // by index, so the order of the children has to match the order of the lines.
    static std::vector<const eng::Label*> texts(const eng::ScrollView* view) {
        std::vector<const eng::Label*> labels;
        for (const auto& child : view->getContainer()->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child.get())) labels.push_back(label);
        return labels;
    }
    static std::vector<const eng::Sprite*> boxes(const eng::ScrollView* view) {
        std::vector<const eng::Sprite*> sprites;
        for (const auto& child : view->getContainer()->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get())) sprites.push_back(sprite);
        return sprites;
    }
    void drag(eng::Vec2 from, eng::Vec2 to) {
        auto& events = eng::Director::shared().getEventDispatcher();
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Began, 1, from);
        const int steps = 10;
        // Ten moves of 1/30 s spread the drag over a third of a second instead of one jump.
        // float(steps) matters: in whole numbers i / steps would be 0 until the last move.
        for (int i = 1; i <= steps; ++i) {
            step(1.0 / 30);
            events.dispatchTouch(eng::EventDispatcher::TouchPhase::Moved, 1,
                                 from + (to - from) * (i / float(steps)));
        }
        events.dispatchTouch(eng::EventDispatcher::TouchPhase::Ended, 1, to);
    }
};

// Three lines: their boxes at the top of the content, oldest first, the text white whatever
// colour it was typed in; the view opens on the top.
TEST_F(BackLogLayerTest, ThreeLinesStandAtTheTopOfTheListInWhite) {
    // Red as the typing colour shows that the white checked below is set by the window and not
    // taken over from the text engine.
    TextEngine::getInstance()->setTextColor(eng::Color3B(255, 0, 0));
    BackLogLayer* window = openBacklog({"一行目", "二行目", "三行目"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(timesPlayed(kMenuSound), 1u);
    const eng::ScrollView* view = window->getScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewSize(), eng::Size(698, 544));
    // Room for 20 boxes of 144 with 19 gaps of 16: 2880 + 304 = 3184.
    EXPECT_EQ(view->getInnerContainerSize(), eng::Size(698, 3184));
    EXPECT_EQ(view->getBoundingBox(), eng::Rect(291, 160, 698, 544));
    EXPECT_EQ(view->getDirection(), eng::ScrollView::Direction::Vertical);
    EXPECT_TRUE(view->isBounceable());
    EXPECT_EQ(view->getContentOffset(), eng::Vec2(0, 544 - 3184)) << "the oldest line shows";

    const std::vector<const eng::Sprite*> b = boxes(view);
    const std::vector<const eng::Label*> t = texts(view);
    ASSERT_EQ(b.size(), 3u);
    ASSERT_EQ(t.size(), 3u);
    // The first centre is half a box below the top, 3184 - 72 = 3112, and each next one is 144 +
    // 16 = 160 lower.
    const float ys[] = {3112, 2952, 2792};
    const char* lines[] = {"一行目", "二行目", "三行目"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b[i]->getPosition(), eng::Vec2(349, ys[i]));
        EXPECT_EQ(b[i]->getContentSize(), eng::Size(698, 144));
        EXPECT_EQ(b[i]->getOpacity(), 196);
        EXPECT_EQ(t[i]->getPosition(), eng::Vec2(349, ys[i]));
        EXPECT_EQ(t[i]->getString(), lines[i]);
        EXPECT_EQ(t[i]->getTextColor(), eng::Color4B::WHITE);
        // The box less 64 in width and 32 in height; 112 holds two lines of 56.
        EXPECT_EQ(t[i]->getDimensions(), eng::Size(634, 112));
        EXPECT_FLOAT_EQ(t[i]->getLineHeight(), 56);
    }
    EXPECT_EQ(otherMenus(window, nullptr).size(), 1u) << "the close button";
}

// The list can be dragged into its empty part, and bounces back when pulled past its top.
TEST_F(BackLogLayerTest, DragsIntoTheEmptyPartAndBouncesBackAtTheTop) {
    BackLogLayer* window = openBacklog({"一行目", "二行目", "三行目"});
    ASSERT_NE(window, nullptr);
    eng::ScrollView* view = window->getScrollView();
    const float top = 544 - 3184;

    drag({640, 300}, {640, 600});
    step(2.0);
    // The finger moves up by 300, which takes the offset from -2640 to about -2340. The check asks
    // for more than -2390 and so leaves 50 to spare.
    EXPECT_GT(view->getContentOffset().y, top + 250) << "the empty part below the three boxes shows";

    view->setContentOffset({0, top});
    drag({640, 600}, {640, 400});
    // Checked before more time passes, while the list is still pulled past its top; the bounce
    // gets the two seconds that follow.
    EXPECT_LT(view->getContentOffset().y, top) << "pulled past the top";
    step(2.0);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top) << "and back";
}

TEST_F(BackLogLayerTest, EmptyBacklogShowsAnEmptyListAndALongOneItsNewestTwenty) {
    BackLogLayer* window = openBacklog({});
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->getScrollView()->getContainer()->getChildren().empty());
    EXPECT_EQ(otherMenus(window, nullptr).size(), 1u);
    tap({80, 80});
    step(kSlide);
    EXPECT_EQ(hud->getModalLayer(), nullptr);

    std::vector<std::string> lines;
    for (int i = 0; i < 25; ++i) lines.push_back("行" + std::to_string(i));
    auto longer = BackLogLayer::createBackLogLayer(lines);
    const std::vector<const eng::Label*> t = texts(longer->getScrollView());
    ASSERT_EQ(t.size(), 20u);
    // 25 lines with room for 20 drop the first five, so the list starts at index 5. The last box
    // stands at 3112 - 19 * 160 = 72, half a box above the bottom.
    EXPECT_EQ(t.front()->getString(), "行5");
    EXPECT_EQ(t.back()->getString(), "行24");
    EXPECT_FLOAT_EQ(t.back()->getPositionY(), 72);
    EXPECT_EQ(logsMentioning("25 lines, room for 20"), 1u);
}
