/*
 * Checks a recycling list view and the scroll view under it by their visible effects: which
 * indices are asked for, which cells are in use, where they land on screen and what a rendered
 * frame shows. One Source object acts as both data source and delegate, so a test changes its
 * fields, reloads or scrolls the table, then reads back what was recorded. Offsets run from view
 * height minus content height at the top of the content up to 0 at its bottom. Input is sent as
 * touches, and time passes in explicit frame steps.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "ui/Panel.h"
#include "ui/TableView.h"
#include "unit/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Records what the table asks for; reuses cells the table offers.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    long count = 20;
    long cellsGiven = 20;  // indices from here on get no cell
    Size cellSize{400, 67};
    std::vector<long> asked;
    // Holds one entry per created cell, so its size tells new cells from reused ones however often
    // a cell comes back.
    std::set<TableViewCell*> made;
    int reused = 0;
    std::vector<long> touched;
    std::vector<long> recycled;

    long numberOfCellsInTableView(TableView*) override { return count; }
    Size tableCellSizeForIndex(TableView*, long) override { return cellSize; }
    TableViewCell* tableCellAtIndex(TableView* table, long idx) override
    {
        // Recorded before the early return below, so an index that gets no cell still counts as
        // asked for.
        asked.push_back(idx);
        // Leaves before dequeueCell(), so a free cell is not taken from the table and then lost.
        if (idx >= cellsGiven) return nullptr;
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            EXPECT_EQ(cell->getIdx(), -1) << "a free cell has no index";
            EXPECT_EQ(cell->getParent(), nullptr);
        } else {
            cell = TableViewCell::create();
            cell->setContentSize(cellSize);
            made.insert(cell);
        }
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    // Reads the index inside the callback, which works because the table resets it to -1 later,
    // before it offers the cell again.
    void tableCellWillRecycle(TableView*, TableViewCell* cell) override { recycled.push_back(cell->getIdx()); }
};

// Keeps the table's own order, so comparing the result with range() also checks that cells in use
// are sorted by index.
std::vector<long> indicesInUse(TableView* t)
{
    std::vector<long> out;
    for (TableViewCell* c : t->getCellsInUse()) out.push_back(c->getIdx());
    return out;
}

// Both ends are included: range(0, 6) gives seven values, and a start above the end gives none.
std::vector<long> range(long from, long to)
{
    std::vector<long> out;
    for (long i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// Sets up a table of 20 cells, each 67 high, in a view 405 high. SetUp() does not load it, so each
// test calls reloadData() first. That gives the content a height of 1340 and the top an offset of
// 405 - 1340 = -935.
class TableViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = runScene();
        table = TableView::create(&source, Size(400, 405));
        table->setDelegate(&source);
        table->setPosition(Vec2(40, 100));  // the view covers x 40..440, y 100..505
        scene->addChild(table);
    }
    Scene* scene = nullptr;
    Source source;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, FirstLoadShowsIndexZeroAtTheTop)
{
    table->reloadData();
    // 405 points show cells 0..6 (the seventh starts at 402).
    EXPECT_EQ(source.asked, range(0, 6));
    // The asked list was not cleared before the reload, so the exact match above also shows that
    // creating and placing the table asks for nothing.
    EXPECT_EQ(indicesInUse(table), range(0, 6));
    EXPECT_EQ(table->getInnerContainerSize(), Size(400, 20 * 67));
    for (TableViewCell* cell : table->getCellsInUse()) {
        // Cell i's top edge is i * 67 below the view's top.
        Vec2 top = cell->convertToWorldSpace(Vec2(0, 67));
        // Cell 6, for example, has its top at 505 - 402 = 103, just 3 points above the view's
        // bottom edge at 100.
        EXPECT_FLOAT_EQ(top.y, 505 - 67.0f * static_cast<float>(cell->getIdx())) << cell->getIdx();
        EXPECT_FLOAT_EQ(top.x, 40);
    }
}

TEST_F(TableViewTest, ScrollingReusesCells)
{
    table->reloadData();
    source.asked.clear();
    Vec2 top = table->getContentOffset();

    // The view now shows 100..505 of the list. Cell 0 ends at 67 and drops out, cell 1 (67..134)
    // is cut by the top edge, and cell 7 (469..536) comes in.
    table->setContentOffset(top + Vec2(0, 100));  // 100 points further down the list
    EXPECT_EQ(indicesInUse(table), range(1, 7));
    EXPECT_EQ(source.asked, std::vector<long>{7});
    EXPECT_EQ(source.recycled, std::vector<long>{0});
    // Cell 7 can reuse cell 0 because cells that leave are recycled before new ones are requested.
    EXPECT_EQ(source.reused, 1);

    source.asked.clear();
    // The view shows 935..1340 here. Cell 13 spans 871..938, so 3 points of it remain and seven
    // cells are needed again, none of them shared with 1..7.
    table->setContentOffset(Vec2(0, 0));  // the bottom
    EXPECT_EQ(indicesInUse(table), range(13, 19));
    EXPECT_EQ(source.asked, range(13, 19));
    EXPECT_EQ(source.made.size(), 7u) << "never more cells than fit on view at once";
    EXPECT_EQ(table->getFreeCellCount(), 0u);

    table->setContentOffset(Vec2(0, 500));  // clamped at the bottom end
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    table->setContentOffset(Vec2(0, -5000));  // clamped at the top end
    EXPECT_EQ(indicesInUse(table), range(0, 6));
    EXPECT_EQ(source.made.size(), 7u);
}

TEST_F(TableViewTest, ReloadWithFewerCellsAndMissingCells)
{
    table->reloadData();
    // Starting from the bottom means both the offset and the cells in use, 13..19, lie beyond the
    // end of the shorter list when it is reloaded.
    table->setContentOffset(Vec2(0, 0));
    source.count = 3;
    source.asked.clear();
    table->reloadData();
    EXPECT_EQ(indicesInUse(table), range(0, 2));
    EXPECT_EQ(source.asked, range(0, 2));
    // Seven cells were made for the first load; three are in use again and the other four wait to
    // be reused.
    EXPECT_EQ(table->getFreeCellCount(), 4u);
    // A short list sits at the top of the view.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 67)).y, 505);

    // The source may leave places empty.
    source.count = 10;
    // Ten cells are 670 high, so places 0..6 are on view, but 4, 5 and 6 stay empty.
    source.cellsGiven = 4;
    table->reloadData();
    EXPECT_EQ(indicesInUse(table), range(0, 3));
    EXPECT_EQ(table->cellAtIndex(5), nullptr);

    source.count = 0;
    table->reloadData();
    EXPECT_TRUE(table->getCellsInUse().empty());
}

TEST_F(TableViewTest, TapTouchesTheCellAndADragDoesNot)
{
    table->reloadData();
    // y 480 is in the first cell (505..438), y 300 in the fourth (304..237).
    touch(TouchPhase::Began, 200, 480);
    touch(TouchPhase::Ended, 200, 480);
    touch(TouchPhase::Began, 200, 300);
    // A finger may wander a little and still tap: this move of 2 points each way stays under the
    // drag threshold.
    touch(TouchPhase::Moved, 202, 302);
    touch(TouchPhase::Ended, 202, 302);
    EXPECT_EQ(source.touched, (std::vector<long>{0, 3}));

    Vec2 before = table->getContentOffset();
    touch(TouchPhase::Began, 200, 300);
    // This one move of 40 passes the threshold and counts in full, so with the next 60 the offset
    // changes by 100.
    touch(TouchPhase::Moved, 200, 340);
    touch(TouchPhase::Moved, 200, 400);
    touch(TouchPhase::Ended, 200, 400);
    EXPECT_EQ(source.touched.size(), 2u);
    // No frame is stepped after the release, so the offset holds the drag alone, without any
    // glide.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, before.y + 100) << "moved with the finger from the threshold on";
    EXPECT_EQ(indicesInUse(table).front(), 1);

    touch(TouchPhase::Began, 200, 50);  // below the view
    touch(TouchPhase::Ended, 200, 50);
    EXPECT_EQ(source.touched.size(), 2u);
}

class ScrollViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scene = runScene();
        view = ScrollView::create(Size(200, 200));
        view->setPosition(Vec2(100, 100));  // covers 100..300 both ways
        view->setInnerContainerSize(Size(200, 1000));
        // 200 - 1000 = -800, the lowest offset this content allows.
        view->setContentOffset(Vec2(0, -800));  // top of the content
        scene->addChild(view);
    }
    // Moves the finger in equal parts, one frame per part, so the view can tell its speed. The
    // release comes at the last point with no frame in between, which makes it a quick one.
    void drag(float x0, float y0, float dx, float dy, int moves)
    {
        touch(TouchPhase::Began, x0, y0);
        for (int i = 1; i <= moves; ++i) {
            touch(TouchPhase::Moved, x0 + dx * static_cast<float>(i), y0 + dy * static_cast<float>(i));
            step(1);
        }
        touch(TouchPhase::Ended, x0 + dx * static_cast<float>(moves), y0 + dy * static_cast<float>(moves));
    }
    Scene* scene = nullptr;
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongItsDirectionAndClamps)
{
    drag(200, 200, 5, 6, 6);  // 36 up, 30 sideways; the first move is under the threshold
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0) << "vertical views ignore sideways motion";
    float afterDrag = view->getContentOffset().y;
    // The first move of 6 is lost to the threshold and the other five count: 5 * 6 = 30.
    EXPECT_FLOAT_EQ(afterDrag, -800 + 30);
    EXPECT_TRUE(view->isScrolling()) << "it glides on after a quick release";
    step(120);
    EXPECT_FALSE(view->isScrolling());
    float glided = view->getContentOffset().y - afterDrag;
    // Bounds instead of an exact figure leave room to tune how the glide slows down.
    EXPECT_GT(glided, 10);
    EXPECT_LT(glided, 100);

    // The finger travels 2000 points while fewer than 770 are left to scroll, so the offset must
    // stop at 0.
    drag(200, 150, 0, 100, 20);  // far past the bottom end
    step(120);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, AFingerThatRestsStopsTheGlide)
{
    touch(TouchPhase::Began, 200, 200);
    touch(TouchPhase::Moved, 200, 230);
    // Ten frames without motion let the speed die away before the release. The single move of 30
    // still counts in full.
    step(10);
    touch(TouchPhase::Ended, 200, 230);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -770);
}

TEST_F(ScrollViewTest, TouchDisabledViewsOnlyMoveByCode)
{
    std::vector<Vec2> heard;
    struct Delegate : ScrollViewDelegate {
        std::vector<Vec2>* out;
        void scrollViewDidScroll(ScrollView* v) override { out->push_back(v->getContentOffset()); }
    } delegate;
    delegate.out = &heard;
    view->setDelegate(&delegate);
    view->setTouchEnabled(false);
    // Enough travel to scroll by far if touches were heard; neither the offset nor the delegate
    // may notice it.
    drag(200, 200, 0, 20, 5);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -800);
    EXPECT_TRUE(heard.empty());

    view->setContentOffset(Vec2(0, -300), true);
    // Three frames in, the animated move must be strictly between its ends; after 23 it has
    // arrived.
    step(3);
    EXPECT_GT(view->getContentOffset().y, -800);
    EXPECT_LT(view->getContentOffset().y, -300);
    step(20);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -300);
    EXPECT_EQ(heard.back(), Vec2(0, -300));
    EXPECT_TRUE(view->isNodeVisible(view->getContainer()));
}

TEST_F(ScrollViewTest, ContentIsClippedToTheView)
{
    HeadlessRunner runner(true, 480, 800);
    // A red panel bigger than the view, and the same red panel clipped to a small area.
    Panel* red = Panel::create();
    red->setBackgroundColor(Color3B(255, 0, 0));
    red->setContentSize(Size(400, 1000));
    red->setPosition(Vec2(-100, 0));
    view->getContainer()->addChild(red);

    Panel* clip = Panel::create();
    clip->setClippingEnabled(true);
    clip->setContentSize(Size(50, 50));
    clip->setPosition(Vec2(350, 600));
    Panel* green = Panel::create();
    green->setBackgroundColor(Color3B(0, 255, 0));
    green->setContentSize(Size(300, 300));
    green->setPosition(Vec2(-100, -100));
    clip->addChild(green);
    scene->addChild(clip);

    runner.step(1);
    runner.render();
    EXPECT_EQ(runner.pixelAt(Vec2(200, 200)), Color4B(255, 0, 0, 255));
    EXPECT_EQ(runner.pixelAt(Vec2(110, 290)), Color4B(255, 0, 0, 255));
    // Unclipped, the red panel would cover x 0..400 and y -700..300, so the first three points
    // would be red.
    for (Vec2 outside : {Vec2(50, 200), Vec2(350, 200), Vec2(200, 50), Vec2(200, 350)})
        EXPECT_EQ(runner.pixelAt(outside), Color4B(0, 0, 0, 255)) << outside.x << ", " << outside.y;
    EXPECT_EQ(runner.pixelAt(Vec2(375, 625)), Color4B(0, 255, 0, 255));
    // The green panel reaches over x 250..550 and y 500..800. This point and the next lie in that
    // area but outside the 50 by 50 clip at (350, 600).
    EXPECT_EQ(runner.pixelAt(Vec2(340, 625)), Color4B(0, 0, 0, 255));
    EXPECT_EQ(runner.pixelAt(Vec2(375, 660)), Color4B(0, 0, 0, 255));
}

}  // namespace
