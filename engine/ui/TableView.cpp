/*
 * Shows a long list through a small set of cell nodes. reloadData asks the data source for the
 * count and sizes and turns them into _offsets, the running start positions that the lookups
 * search. Later scrolling arrives in onScrolled, where layoutVisibleCells recycles the cells
 * outside the window and places the missing ones. Touch handling builds on the base class and
 * keeps one highlighted cell, released when a drag starts, the touch finishes or the cell is
 * recycled. No cells appear until reloadData has run once.
 */
#include "ui/TableView.h"

#include <algorithm>

#include "base/Macros.h"
#include "core/Touch.h"

namespace engine::ui {

TableViewCell* TableViewCell::create() { return initAndAutorelease(new TableViewCell); }

bool TableViewCell::init() { return true; }

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container)
{
    auto* t = new TableView;
    if (!t->init(dataSource, viewSize, container)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool TableView::init(TableViewDataSource* dataSource, const Size& viewSize, Node* container)
{
    if (!ScrollView::init(viewSize, container)) return false;
    _dataSource = dataSource;
    _direction = Direction::Vertical;
    return true;
}

void TableView::setDelegate(ScrollViewDelegate* delegate)
{
    ScrollView::setDelegate(delegate);
    _tableDelegate = dynamic_cast<TableViewDelegate*>(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (order == _fillOrder) return;
    _fillOrder = order;
    if (_loaded) reloadData();
}

void TableView::reloadData()
{
    // Where the view is along the list, measured from index 0's edge, survives the reload.
    float shown = _loaded ? distanceShown() : 0;
    // The loop runs over a copy because recycle erases from _cellsUsed.
    for (TableViewCell* cell : Vector<TableViewCell*>(_cellsUsed)) recycle(cell);

    long n = _dataSource ? std::max(0L, _dataSource->numberOfCellsInTableView(this)) : 0;
    // The table holds one entry more than there are cells: sizes 30, 40 and 50 give 0, 30, 70,
    // 120.
    _offsets.assign(1, 0.0f);
    _offsets.reserve(static_cast<std::size_t>(n) + 1);
    for (long i = 0; i < n; ++i) {
        Size s = _dataSource->tableCellSizeForIndex(this, i);
        // Negative sizes count as zero so that the table never decreases, which the binary
        // searches rely on.
        _offsets.push_back(_offsets.back() + std::max(0.0f, vertical() ? s.height : s.width));
    }
    _container->setContentSize(vertical() ? Size(_viewSize.width, extent()) : Size(extent(), _viewSize.height));

    // This inverts distanceShown for the new extent. On a first top-down load of 1000 points in a
    // 200-point view, shown is 0 and y becomes -800, the top of the list.
    Vec2 offset = getContentOffset();
    if (!vertical())
        offset.x = -shown;
    else if (_fillOrder == VerticalFillOrder::TopDown)
        offset.y = shown - extent() + _viewSize.height;
    else
        offset.y = -shown;
    _loaded = true;
    stopScrolling();
    moveContainer(clampOffset(offset));
    // moveContainer lays out nothing when the offset is unchanged, so the cells are requested here
    // as well. If it did move, this pass finds them in place.
    layoutVisibleCells();
}

TableViewCell* TableView::dequeueCell()
{
    if (_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = _cellsFreed.front();
    // The free list lets go of it; the pool keeps it alive until the data source has placed it.
    cell->retain();
    cell->autorelease();
    _cellsFreed.erase(std::size_t{0});
    return cell;
}

TableViewCell* TableView::cellAtIndex(long idx) const
{
    for (TableViewCell* cell : _cellsUsed)
        if (cell->getIdx() == idx) return cell;
    return nullptr;
}

void TableView::updateCellAtIndex(long idx)
{
    if (idx < 0 || idx >= getNumberOfCells()) return;
    // Recycling first puts the old cell on the free list, where the data source can dequeue it for
    // the same index.
    if (TableViewCell* cell = cellAtIndex(idx)) recycle(cell);
    placeCell(idx);
}

Vec2 TableView::offsetFromIndex(long idx) const
{
    auto i = static_cast<std::size_t>(std::clamp(idx, 0L, std::max(0L, getNumberOfCells())));
    float start = _offsets[i];
    float end = i + 1 < _offsets.size() ? _offsets[i + 1] : start;
    if (!vertical()) return Vec2(start, 0);
    // Y grows upwards, so a top-down cell's lower edge comes from its end: with sizes 30, 40 and
    // 50, index 1 sits at 120 - 70 = 50.
    if (_fillOrder == VerticalFillOrder::TopDown) return Vec2(0, extent() - end);
    return Vec2(0, start);
}

long TableView::indexFromOffset(const Vec2& p) const
{
    float d = !vertical() ? p.x : (_fillOrder == VerticalFillOrder::TopDown ? extent() - p.y : p.y);
    if (getNumberOfCells() <= 0 || d < 0 || d >= extent()) return -1;
    // A shared edge belongs to the later cell: with offsets 0, 30, 70, 120, d = 30 finds the entry
    // 70 and yields index 1.
    auto it = std::upper_bound(_offsets.begin(), _offsets.end(), d);
    return static_cast<long>(it - _offsets.begin()) - 1;
}

float TableView::distanceShown() const
{
    Vec2 o = getContentOffset();
    if (!vertical()) return -o.x;
    if (_fillOrder == VerticalFillOrder::TopDown) return extent() + o.y - _viewSize.height;
    return -o.y;
}

void TableView::layoutVisibleCells()
{
    // Data source and delegate calls made below may move the offset, which leads back here through
    // onScrolled; the nested pass is refused.
    if (_laying) return;
    _laying = true;
    long n = getNumberOfCells();
    // The stretch of the fill direction the view shows, measured from index 0's edge.
    float from = distanceShown();
    float to = from + (vertical() ? _viewSize.height : _viewSize.width);
    long first = 0, last = -1;
    if (n > 0) {
        // First cell ending after `from`, last cell starting before `to`.
        first = static_cast<long>(std::upper_bound(_offsets.begin() + 1, _offsets.end(), from) - _offsets.begin()) - 1;
        // With offsets 0, 30, 70, 120 and a view from 30 to 70, first and last are both 1, since
        // cells that only touch an edge are left out.
        last = static_cast<long>(std::lower_bound(_offsets.begin(), _offsets.end() - 1, to) - _offsets.begin()) - 1;
        last = std::min(last, n - 1);
    }
    // Leaving cells go first so that the entering ones can reuse them in the same pass.
    for (TableViewCell* cell : Vector<TableViewCell*>(_cellsUsed))
        if (cell->getIdx() < first || cell->getIdx() > last) recycle(cell);
    for (long i = first; i <= last; ++i)
        if (!cellAtIndex(i)) placeCell(i);
    _laying = false;
}

void TableView::recycle(TableViewCell* cell)
{
    if (_touchedCell.get() == cell) unhighlight();
    if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
    // The delegate was called while the index was still set. The cell joins the free list before
    // it leaves the used one, so a list holds it throughout.
    _cellsFreed.pushBack(cell);
    _cellsUsed.eraseObject(cell);
    cell->reset();
    if (cell->getParent()) cell->removeFromParentAndCleanup(true);
}

void TableView::placeCell(long idx)
{
    if (!_dataSource) return;
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell || _cellsUsed.contains(cell)) return;
    // The free list may hold the last reference when the data source returns a cell without
    // dequeuing it.
    RefPtr<TableViewCell> keep(cell);
    _cellsFreed.eraseObject(cell);
    cell->setIdx(idx);
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != _container.get()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
    // Inserting by index keeps _cellsUsed ascending when scrolling back or refreshing a cell in
    // the middle.
    auto it = std::find_if(_cellsUsed.begin(), _cellsUsed.end(), [idx](TableViewCell* c) { return c->getIdx() > idx; });
    _cellsUsed.insert(static_cast<std::size_t>(it - _cellsUsed.begin()), cell);
}

void TableView::onScrolled()
{
    if (_loaded) layoutVisibleCells();
    ScrollView::onScrolled();
}

void TableView::unhighlight()
{
    RefPtr<TableViewCell> cell = _touchedCell;
    // Cleared before the callback so that a nested call finds nothing to do, while the local
    // reference keeps the cell alive.
    _touchedCell = nullptr;
    if (cell && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell.get());
}

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    long idx = indexFromOffset(_container->convertToNodeSpace(touch->getLocation()));
    if (TableViewCell* cell = cellAtIndex(idx)) {
        _touchedCell = cell;
        if (_tableDelegate) _tableDelegate->tableCellHighlight(this, cell);
    }
    return true;
}

void TableView::onDragStarted() { unhighlight(); }

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    if (!_holding || touch->getId() != _touchId) return;
    // Read now because the base method clears _dragging.
    bool tapped = !_dragging;
    ScrollView::onTouchEnded(touch, event);
    RefPtr<TableViewCell> cell = _touchedCell;
    unhighlight();
    if (!tapped || !cell || !_tableDelegate || !clipContains(touch->getLocation())) return;
    long idx = indexFromOffset(_container->convertToNodeSpace(touch->getLocation()));
    // The finger must lift over the cell it pressed. The idx >= 0 test keeps a miss from matching
    // a cell whose index was reset to -1.
    if (idx >= 0 && idx == cell->getIdx()) _tableDelegate->tableCellTouched(this, cell.get());
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    if (!_holding || touch->getId() != _touchId) return;
    ScrollView::onTouchCancelled(touch, event);
    unhighlight();
}

}  // namespace engine::ui
