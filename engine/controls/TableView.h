#pragma once
// TableView: a scrolling list of cells from a data source, with cell reuse. The view shows
// viewSize of its content, clipped; dragging scrolls; a tap on a cell tells the delegate. The
// content offset is the position of the content's bottom-left corner relative to the view's.

#include <deque>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

class TableView;

/// A row of a table view; build its content as children. Reused cells keep their children.
class TableViewCell : public Node {
  public:
    static TableViewCell* create();
    const char* typeName() const override { return "TableViewCell"; }
    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }
    /// Marks the cell unused (index -1).
    void reset() { idx_ = -1; }

  private:
    long idx_ = -1;
};

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    /// The size of every cell (used when tableCellSizeForIndex is not overridden).
    virtual Size cellSizeForTable(TableView* table) { return {}; }
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) {
        return cellSizeForTable(table);
    }
    /// The cell for a row: take table->dequeueCell() when it gives one, else make a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
  public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void scrollViewDidScroll(TableView* table) {}
};

enum class ScrollDirection { Horizontal, Vertical };
enum class VerticalFillOrder { TopDown, BottomUp };

class TableView : public Layer {
  public:
    /// dataSource is not retained (it usually owns the view).
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize);
    const char* typeName() const override { return "TableView"; }

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    TableViewDelegate* getDelegate() const { return delegate_; }
    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    /// When false, offsets are kept within the content.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }

    /// Asks the data source again for the count, sizes and visible cells.
    void reloadData();
    /// An unused cell to fill, or nullptr.
    TableViewCell* dequeueCell();
    /// The visible cell of a row, or nullptr.
    TableViewCell* cellAtIndex(unsigned idx) const;
    void updateCellAtIndex(unsigned idx);

    /// Scrolls (animated: over 0.15 s).
    void setContentOffset(const Point& offset, bool animated = false);
    Point getContentOffset() const;
    Point minContainerOffset() const;
    Point maxContainerOffset() const;
    /// The node that holds the cells; its size is the content size.
    Node* getContainer() const { return container_.get(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void visit(RenderContext& context, const VisitState& parent) override;

  private:
    Point offsetOfIndex(unsigned idx) const;
    long indexAtOffset(float offset) const;
    void layoutCells();
    void placeCell(TableViewCell* cell, unsigned idx);
    void recycle(TableViewCell* cell);
    void relocate();
    /// offset moved inside the content's range (see relocate).
    Point withinContent(const Point& offset) const;
    void scrolled();
    bool touchInView(const Touch* touch) const;

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BottomUp;
    Size viewSize_;
    bool bounceable_ = true;
    RefPtr<Node> container_;
    std::vector<float> positions_;  // start of each cell along the scroll axis, plus the end
    std::vector<RefPtr<TableViewCell>> used_;
    std::deque<RefPtr<TableViewCell>> freed_;
    bool tracking_ = false;
    bool dragging_ = false;
    Point touchStart_;
};

}  // namespace engine
