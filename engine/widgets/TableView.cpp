/*
 * Shows a long list with few cells by building only the rows that cross the view. reloadData turns
 * the row heights into running sums in _rowTop, and both the visible range and the row under a
 * finger are found by binary search in them. Scrolling and resizing lead to updateCells, which
 * retires cells that left the range before asking the data source for new ones, so the data source
 * can dequeue and refill them.
 */
#include "engine/widgets/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {
// Cells kept for reuse beyond the ones in view; a data source that never dequeues cannot make the
// pool grow past this.
constexpr size_t kMinFreeCells = 8;
}  // namespace

RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    RefPtr<TableView> t = eng::create<TableView>();
    if (!t) return nullptr;
    t->setDataSource(dataSource);
    t->setViewSize(viewSize);
    t->reloadData();
    return t;
}

bool TableView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::Vertical);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    _tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::reloadData() {
    _reloading = true;
    while (!_liveCells.empty()) retireCell(_liveCells.size() - 1);
    size_t n = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    // One entry more than there are rows: heights 40 and 60 give 0, 40, 100.
    _rowTop.assign(n + 1, 0.f);
    for (size_t i = 0; i < n; ++i) {
        float h = _dataSource->tableCellSizeForIndex(this, i).height;
        // Written as a negated comparison so that NaN is caught too; one bad height would spoil
        // the sums of the rows below it.
        if (!(h >= 0) || !std::isfinite(h)) {
            log("table view: expected a row height of 0 or more, found %f at row %zu; using 0", h, i);
            h = 0;
        }
        _rowTop[i + 1] = _rowTop[i] + h;
    }
    // While _reloading is set, onContainerResized skips its update; the forced one below does that
    // work once.
    setInnerContainerSize({getViewSize().width, _rowTop[n]});
    _reloading = false;
    updateCells(true);
}

TableViewCell* TableView::cellAtIndex(size_t idx) const {
    for (auto& c : _liveCells)
        if (c->getIdx() == idx) return c.get();
    return nullptr;
}

RefPtr<TableViewCell> TableView::dequeueCell() {
    if (_freeCells.empty()) return nullptr;
    RefPtr<TableViewCell> cell = std::move(_freeCells.back());
    _freeCells.pop_back();
    return cell;
}

size_t TableView::indexAtContentPoint(Vec2 p) const {
    size_t n = getNumberOfCells();
    if (n == 0) return TableViewCell::kNoIndex;
    float fromTop = _rowTop[n] - p.y;
    if (fromTop < 0 || fromTop >= _rowTop[n]) return TableViewCell::kNoIndex;
    auto bottoms = _rowTop.begin() + 1;
    // Finds the first row whose bottom lies beyond the point. With heights 40 and 60, a distance
    // of 40 gives row 1: a shared edge belongs to the lower row, and rows of zero height are never
    // hit.
    auto idx = static_cast<size_t>(std::upper_bound(bottoms, _rowTop.end(), fromTop) - bottoms);
    return idx < n ? idx : TableViewCell::kNoIndex;
}

void TableView::onScrolled() {
    // Cells are updated first, so the delegate finds them matching the new offset.
    updateCells(false);
    ScrollView::onScrolled();
}

void TableView::onContainerResized() {
    if (!_reloading) updateCells(true);
}

void TableView::placeCell(TableViewCell* cell, size_t idx) const {
    cell->setIdx(idx);
    // Rows count downwards but y grows upwards: with heights 40 and 60, row 0 sits at y = 60 and
    // row 1 at 0.
    cell->setPosition(0, _rowTop.back() - _rowTop[idx + 1]);
}

void TableView::retireCell(size_t liveIndex) {
    RefPtr<TableViewCell> cell = _liveCells[liveIndex];
    _liveCells.erase(_liveCells.begin() + static_cast<std::ptrdiff_t>(liveIndex));
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
    cell->reset();
    // Retiring 12 live cells into an empty pool keeps 8; the rest are released here.
    if (_freeCells.size() < std::max(kMinFreeCells, _liveCells.size() + 2)) _freeCells.push_back(cell);
}

void TableView::updateCells(bool force) {
    size_t n = getNumberOfCells();
    if (n == 0 || !_dataSource) {
        while (!_liveCells.empty()) retireCell(_liveCells.size() - 1);
        _firstShown = _lastShown = TableViewCell::kNoIndex;
        return;
    }
    // The part of the content inside the view, as distances from the content's top.
    float total = _rowTop[n];
    float oy = getContentOffset().y;
    // For content 1000 high in a 300 high view, the top position has oy = -700, giving 0 to 300;
    // oy = 0 gives 700 to 1000.
    float shownTop = total - (getViewSize().height - oy);
    float shownBottom = total + oy;
    auto bottoms = _rowTop.begin() + 1;
    auto first = static_cast<size_t>(std::upper_bound(bottoms, _rowTop.end(), shownTop) - bottoms);
    // A row that only touches the view's edge stays out: with rows of 100 and a shown part of 0 to
    // 300, endRow is 3 and the last row is 2.
    auto endRow = static_cast<size_t>(
        std::lower_bound(_rowTop.begin(), _rowTop.begin() + static_cast<std::ptrdiff_t>(n), shownBottom) -
        _rowTop.begin());
    size_t last = endRow == 0 ? TableViewCell::kNoIndex : endRow - 1;
    if (first >= n || last == TableViewCell::kNoIndex || first > last) first = last = TableViewCell::kNoIndex;
    if (!force && first == _firstShown && last == _lastShown) return;
    _firstShown = first;
    _lastShown = last;

    // Runs backwards because retireCell erases from the vector being walked.
    for (size_t i = _liveCells.size(); i-- > 0;) {
        size_t idx = _liveCells[i]->getIdx();
        if (first == TableViewCell::kNoIndex || idx < first || idx > last) retireCell(i);
    }
    if (first == TableViewCell::kNoIndex) return;
    for (size_t idx = first; idx <= last; ++idx) {
        if (cellAtIndex(idx)) continue;
        RefPtr<TableViewCell> cell = _dataSource->tableCellAtIndex(this, idx);
        if (!cell) continue;
        // One cell cannot stand at two rows; placing it again would overwrite its index and move
        // it away from the first.
        if (std::find(_liveCells.begin(), _liveCells.end(), cell) != _liveCells.end()) {
            log("table view: the data source returned the cell of row %zu again for row %zu; row left empty",
                cell->getIdx(), idx);
            continue;
        }
        if (cell->getParent() != getContainer()) {
            cell->removeFromParent(false);
            getContainer()->addChild(cell);
        }
        placeCell(cell, idx);
        _liveCells.push_back(cell);
    }
}

void TableView::onTouchEnded(Touch* touch) {
    // Read before the base call, which ends the touch these answers describe.
    bool tap = isTrackingTouch() && !isTouchMoved() && isTouchEnabled();
    ScrollView::onTouchEnded(touch);
    if (!tap || !_tableDelegate) return;
    Vec2 p = touch->getLocation();
    if (!getViewRectInWorld().containsPoint(p)) return;
    size_t idx = indexAtContentPoint(getContainer()->convertToNodeSpace(p));
    if (idx == TableViewCell::kNoIndex) return;
    // Holds the cell while the delegate runs, as a reload from there would retire it.
    RefPtr<TableViewCell> cell = cellAtIndex(idx);
    if (cell) _tableDelegate->tableCellTouched(this, cell);
}

}  // namespace eng
