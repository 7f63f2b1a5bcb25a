#pragma once

#include <vector>

#include "base/Vector.h"
#include "ui/ScrollView.h"

namespace engine::ui {

class TableView;

// One row (or column) of a table view. Cells the view no longer shows are kept for reuse.
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    bool init() override;
    // The index it shows; -1 while it is not in use.
    long getIdx() const { return _idx; }
    void setIdx(long idx) { _idx = idx; }
    void reset() { _idx = -1; }

protected:
    TableViewCell() = default;
    long _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
    // The cell for an index: a reused one from table->dequeueCell() or a new one. Null leaves the place empty.
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    virtual Size tableCellSizeForIndex(TableView* table, long idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A tap (a touch that did not drag) ended on a cell.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    // The cell leaves the view and waits for reuse.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

// A scroll view of cells in one column (vertical, the default) or one row (horizontal). Only the
// cells that overlap the view exist; cells scrolled out go to a free list that dequeueCell hands back.
// Vertically, index 0 is at the top by default (TopDown) and the first load shows the top.
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);
    bool init(TableViewDataSource* dataSource, const Size& viewSize, Node* container);

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    // Takes a TableViewDelegate for the cell calls; any scroll-view delegate hears the scrolling.
    void setDelegate(ScrollViewDelegate* delegate) override;
    TableViewDelegate* getTableDelegate() const { return _tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    // Asks the data source again for everything: count, sizes and the visible cells. The first load
    // shows the start of the table (index 0); later loads keep the view the same distance from the
    // start where the new list is long enough.
    void reloadData();
    // A free cell to reuse, or null.
    TableViewCell* dequeueCell();
    // The cell showing idx, or null when it is not on view.
    TableViewCell* cellAtIndex(long idx) const;
    // Asks the data source again for one visible cell.
    void updateCellAtIndex(long idx);

    long getNumberOfCells() const { return static_cast<long>(_offsets.size()) - 1; }
    const Vector<TableViewCell*>& getCellsInUse() const { return _cellsUsed; }
    std::size_t getFreeCellCount() const { return _cellsFreed.size(); }
    // Where a cell of the given index sits in the container.
    Vec2 offsetFromIndex(long idx) const;
    // The index at a point of the container's space, or -1.
    long indexFromOffset(const Vec2& containerPoint) const;

protected:
    TableView() = default;
    void onScrolled() override;
    void onDragStarted() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    bool vertical() const { return _direction != Direction::Horizontal; }
    float extent() const { return _offsets.empty() ? 0 : _offsets.back(); }
    // How far the view's leading edge (top, or left) is from index 0's edge along the list.
    float distanceShown() const;
    void layoutVisibleCells();
    void recycle(TableViewCell* cell);
    void placeCell(long idx);
    void unhighlight();

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::TopDown;
    std::vector<float> _offsets{0.0f};  // _offsets[i]: start of cell i along the fill direction; last: total
    Vector<TableViewCell*> _cellsUsed;   // ascending index
    Vector<TableViewCell*> _cellsFreed;
    RefPtr<TableViewCell> _touchedCell;
    bool _loaded = false;
    bool _laying = false;
};

}  // namespace engine::ui
