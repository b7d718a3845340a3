/*
 * Drives a table view with synthetic touches and checks which row cells it builds, recycles and
 * reports. Rows acts as both data source and delegate and records the requests and taps that the
 * cases then compare. Touches pass through the director's dispatcher at design coordinates with y
 * pointing up, while row 0 sits at the top. No frame is ever stepped, so every effect checked must
 * take place within the touch or the reload itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/TableView.h"

namespace {

using namespace eng;
using Phase = EventDispatcher::TouchPhase;

constexpr double kFrame = 1.0 / 30;
constexpr float kRow = 96;

void touch(Phase phase, Vec2 p, int id = 0) {
    Director::shared().getEventDispatcher().dispatchTouch(phase, id, p);
}
// No Moved phase comes in between, so the touch cannot turn into a drag.
void tap(Vec2 p) {
    touch(Phase::Began, p);
    touch(Phase::Ended, p);
}

// Rows of 96 points; records what the table asks for and what it reports.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    Size tableCellSizeForIndex(TableView* table, size_t) override {
        return {table->getViewSize().width, kRow};
    }
    // Each request is recorded, whether or not a cell is recycled. dequeueCell gives null when no
    // spare cell is waiting, and only then is a new one made and counted. The name is set on both
    // paths because a recycled cell still carries that of its former row.
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t idx) override {
        asked.push_back(idx);
        RefPtr<TableViewCell> cell = reuse ? table->dequeueCell() : nullptr;
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        cell->setName("row" + std::to_string(idx));
        return cell;
    }
    size_t numberOfCellsInTableView(TableView*) override { return count; }
    // The name check shows that the reported cell was filled for the row it now claims. Touch may
    // be switched off from in here, while the table is still handling the tap.
    void tableCellTouched(TableView* table, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
        EXPECT_EQ(cell->getName(), "row" + std::to_string(cell->getIdx()));
        if (switchOffOnTouch) table->setTouchEnabled(false);
    }

    size_t count = 20;
    bool reuse = true;
    bool switchOffOnTouch = false;
    int made = 0;
    std::vector<size_t> asked;
    std::vector<size_t> touched;
};

// Collected as a set, so the order in which the table keeps its cells does not matter.
std::set<size_t> liveRows(const TableView& t) {
    std::set<size_t> rows;
    for (auto& c : t.getLiveCells()) rows.insert(c->getIdx());
    return rows;
}

// Both ends are included: range(0, 7) is eight rows.
std::set<size_t> range(size_t first, size_t last) {
    std::set<size_t> s;
    for (size_t i = first; i <= last; ++i) s.insert(i);
    return s;
}

// The episode list's layout: 722 x 688 at (279, 16) by its bottom-left corner, so the view spans
// y 16-704; 20 rows of 96 make 1920 points of content; 7.2 rows show at a time.
class TableViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& d = Director::shared();
        d.reset();
        d.setAnimationInterval(kFrame);
        d.setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        scene = Scene::create();
        d.runWithScene(scene);
        build();
    }
    void TearDown() override { Director::shared().reset(); }

    // Also called by cases that change `rows` and need a fresh table. The old table leaves the
    // scene first, otherwise two tables would lie over the same area.
    void build() {
        if (table) table->removeFromParent();
        table = TableView::create(&rows, {722, 688});
        table->setDelegate(&rows);
        table->setPosition(279, 16);
        scene->addChild(table);
    }
    // Drags the list up by `points` (shows later rows) without a fling.
    void dragUp(float points) {
        // Inertia stays off for this table until build() makes another.
        table->setInertiaEnabled(false);
        touch(Phase::Began, {640, 300});
        touch(Phase::Moved, {640, 300 + points});
        touch(Phase::Ended, {640, 300 + points});
    }

    // The table is given a pointer to `rows`. Members are destroyed in reverse order, so declaring
    // `rows` first keeps it alive until the table reference is released.
    Rows rows;
    RefPtr<Scene> scene;
    RefPtr<TableView> table;
};

// The view shows 688 / 96, a little over 7 rows, so the partly visible row 7 gets a cell as well:
// eight in all. The world height of 704 is the table's y of 16 plus its height of 688.
TEST_F(TableViewTest, BuildsCellsForTheRowsInViewOnlyFromTheTop) {
    EXPECT_EQ(liveRows(*table), range(0, 7));
    EXPECT_EQ(rows.made, 8);
    EXPECT_EQ(table->cellAtIndex(8), nullptr);
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    // Row 0 at the top of the content, row 19 at its bottom.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY(), 1920 - kRow);
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->convertToWorldSpace({0, kRow}).y, 704.f);
    EXPECT_FLOAT_EQ(table->cellAtIndex(7)->getPositionY(), 1920 - 8 * kRow);
}

TEST_F(TableViewTest, ScrollingBuildsIncomingRowsFromCellsThatLeft) {
    struct Case {
        const char* name;
        bool reuse;
        int madeAfter;
    };
    const Case cases[] = {{"data source reuses", true, 8}, {"data source builds anew", false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a whole new object clears the counters while keeping the address the table
        // uses.
        rows = Rows();
        rows.reuse = c.reuse;
        build();
        TableViewCell* row0 = table->cellAtIndex(0);
        TableViewCell* row1 = table->cellAtIndex(1);
        dragUp(200);  // rows 2 (from 192) to 9 (from 864, the view ends at 888) show
        EXPECT_EQ(liveRows(*table), range(2, 9));
        EXPECT_EQ(rows.made, c.madeAfter);
        if (c.reuse) {
            // Compared as a set because either spare cell may serve either new row.
            std::set<TableViewCell*> incoming{table->cellAtIndex(8), table->cellAtIndex(9)};
            EXPECT_EQ(incoming, (std::set<TableViewCell*>{row0, row1}));
        }
        // Every live cell sits in the container at its own row.
        for (auto& cell : table->getLiveCells()) {
            EXPECT_EQ(cell->getParent(), table->getContainer());
            EXPECT_FLOAT_EQ(cell->getPositionY(), 1920 - kRow * static_cast<float>(cell->getIdx() + 1));
        }
        // Eight children, not ten: cells that scrolled out must also have left the container.
        EXPECT_EQ(table->getContainer()->getChildrenCount(), 8u);
    }
}

TEST_F(TableViewTest, ScrollingWithinTheSameRowsAsksForNothing) {
    // Building the table has already asked for rows 0 to 7.
    rows.asked.clear();
    dragUp(40);  // rows 0 to 7 still show (the view's bottom reaches 728 of row 7)
    EXPECT_EQ(liveRows(*table), range(0, 7));
    EXPECT_TRUE(rows.asked.empty());
}

TEST_F(TableViewTest, TapOnARowReportsItsCell) {
    struct Case {
        const char* name;
        Vec2 at;
        std::vector<size_t> touched;
    };
    // With the view's top at 704, row 1 spans 512 to 608, and y = 603 hits it. Row 7 shows only
    // from 16 to 32, which y = 20 still hits. The last point lies left of the table's edge at 279.
    const Case cases[] = {
        {"first row", {400, 700}, {0}},
        {"second row", {400, 704 - kRow - 5}, {1}},
        {"last visible row", {400, 20}, {7}},
        {"outside the list", {100, 700}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.touched.clear();
        tap(c.at);
        EXPECT_EQ(rows.touched, c.touched);
    }
}

// Passing the movement threshold marks the touch as a drag for good, even if it ends where it
// began. 20 points are past the threshold, 4 are not; 600 and 604 both lie in row 1.
TEST_F(TableViewTest, DragReportsNoTouchedRow) {
    touch(Phase::Began, {400, 600});
    touch(Phase::Moved, {400, 620});
    touch(Phase::Moved, {400, 600});  // back where it began: still a drag
    touch(Phase::Ended, {400, 600});
    EXPECT_TRUE(rows.touched.empty());

    touch(Phase::Began, {400, 600});
    touch(Phase::Moved, {400, 604});  // within the threshold: a tap
    touch(Phase::Ended, {400, 604});
    EXPECT_EQ(rows.touched, std::vector<size_t>{1});
}

// The first tap is reported and switches touch off; the second tap and the drag must then do
// nothing.
TEST_F(TableViewTest, TouchSwitchedOffStopsTapsAndScrolling) {
    rows.switchOffOnTouch = true;  // as a picker does on its first pick
    tap({400, 700});
    tap({400, 600});
    EXPECT_EQ(rows.touched, std::vector<size_t>{0});
    float before = table->getContentOffset().y;
    touch(Phase::Began, {640, 300});
    touch(Phase::Moved, {640, 500});
    touch(Phase::Ended, {640, 500});
    EXPECT_FLOAT_EQ(table->getContentOffset().y, before);
}

// Three rows make 288 points, less than the view's 688, so the content has to be placed against
// the top edge rather than the bottom. With no rows, a tap inside the view reports nothing.
TEST_F(TableViewTest, ReloadDataFollowsTheNewRowCount) {
    rows.count = 3;
    table->reloadData();
    EXPECT_EQ(liveRows(*table), range(0, 2));
    // Three rows sit at the top of the view.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->convertToWorldSpace({0, kRow}).y, 704.f);
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 3u);

    rows.count = 0;
    table->reloadData();
    EXPECT_TRUE(table->getLiveCells().empty());
    tap({400, 700});
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(TableViewTest, NullCellLeavesItsRowEmpty) {
    class Holes : public Rows {
      public:
        RefPtr<TableViewCell> tableCellAtIndex(TableView* t, size_t idx) override {
            return idx == 1 ? nullptr : Rows::tableCellAtIndex(t, idx);
        }
    };
    Holes holes;
    RefPtr<TableView> t = TableView::create(&holes, {722, 688});
    scene->addChild(t);
    // The null for row 1 neither stops the build nor moves later rows up: rows 2 to 7 keep their
    // own indices.
    EXPECT_EQ(liveRows(*t), (std::set<size_t>{0, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
