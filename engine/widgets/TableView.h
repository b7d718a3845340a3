#pragma once

#include <cstddef>
#include <vector>

#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TableViewCell.h"

namespace eng {

class TableView;

// What the table asks about its rows.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, size_t idx) = 0;
    // The row at idx: a cell from table->dequeueCell() refilled, or a new one. Null leaves the
    // row empty.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t idx) = 0;
    virtual size_t numberOfCellsInTableView(TableView* table) = 0;
};

// What the table reports: a tap on a row (a touch that did not scroll), and the scrolling itself.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
};

// A vertical list of rows filled from the top: row 0 at the top of the content. Only rows that are
// (partly) inside the view exist as cells: they are built through the data source as they scroll
// into view and set aside for reuse when they leave (dequeueCell() hands them back). Cells sit in
// the container with their origin at their bottom-left corner and the container's width.
//
// A tap (touch released without passing ScrollView::kDragThreshold) on a row reports
// tableCellTouched; a drag reports nothing. setTouchEnabled(false) stops both.
class TableView : public ScrollView {
  public:
    static RefPtr<TableView> create(TableViewDataSource* dataSource, const Size& viewSize);
    bool init() override;

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableDelegate() const { return _tableDelegate; }

    // Asks the data source again for the number and sizes of rows and rebuilds the visible cells.
    // The content keeps its top in place (a fresh table shows row 0 at the top).
    void reloadData();
    // The live cell of row idx, or null when that row is not in view.
    TableViewCell* cellAtIndex(size_t idx) const;
    // A cell that left the view, for the data source to refill; null when there is none.
    RefPtr<TableViewCell> dequeueCell();
    size_t getNumberOfCells() const { return _rowTop.empty() ? 0 : _rowTop.size() - 1; }
    // The live cells, in no particular order.
    const std::vector<RefPtr<TableViewCell>>& getLiveCells() const { return _liveCells; }
    // Row under a point in content coordinates, or TableViewCell::kNoIndex.
    size_t indexAtContentPoint(Vec2 contentPoint) const;

    void onTouchEnded(Touch* touch) override;

  protected:
    void onScrolled() override;
    void onContainerResized() override;

  private:
    void updateCells(bool force);
    void placeCell(TableViewCell* cell, size_t idx) const;
    void retireCell(size_t liveIndex);

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    // _rowTop[i]: distance from the content's top to row i's top; the last entry is the total.
    std::vector<float> _rowTop;
    std::vector<RefPtr<TableViewCell>> _liveCells;
    std::vector<RefPtr<TableViewCell>> _freeCells;
    size_t _firstShown = TableViewCell::kNoIndex;
    size_t _lastShown = TableViewCell::kNoIndex;
    bool _reloading = false;
};

}  // namespace eng
