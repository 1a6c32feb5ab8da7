/*
 * Shows a long list with only the cells that meet the view. reloadData() asks the data source for
 * the row count and sizes and stores running starts in positions_, and until that has given at
 * least one row, layoutCells() places nothing. Scrolling moves container_, after which
 * layoutCells() works out the visible window from the container's position, recycles cells that
 * left it and asks the data source for missing ones. Touches either drag the container or, when
 * they barely move, become a tap reported to the delegate.
 */
#include "engine/controls/TableView.h"

#include <algorithm>

#include "engine/actions/IntervalActions.h"
#include "engine/core/Render.h"
#include "engine/scene/Touch.h"

namespace engine {

namespace {
constexpr float kDragThreshold = 7;  // points a touch moves before it counts as a drag
constexpr float kScrollDuration = 0.15f;
// Lets setContentOffset() and onTouchBegan() stop a running slide without touching the container's
// other actions.
constexpr int kScrollActionTag = 0x5C0;
}  // namespace

TableViewCell* TableViewCell::create() { return createAutoreleased<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = new TableView();
    if (!table->initWithViewSize(dataSource, viewSize)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool TableView::initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize) {
    Layer::init();
    dataSource_ = dataSource;
    setTouchEnabled(true);
    setTouchMode(TouchMode::OneByOne);
    container_ = Node::create();
    addChild(container_.get());
    setViewSize(viewSize);
    return true;
}

// Cells are laid out again for the new window, but the row starts, the container's size and its
// offset stay as they were until reloadData() or a scroll changes them.
void TableView::setViewSize(const Size& size) {
    viewSize_ = size;
    setContentSize(size);
    layoutCells();
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    if (!used_.empty()) reloadData();
}

// --- geometry ----------------------------------------------------------------------------------

Point TableView::minContainerOffset() const {
    // With a view 300 high and unscaled content 1000 high, y is 300 - 1000 = -700, which puts the
    // content's top edge at the view's top edge. Content shorter than the view gives a positive
    // value.
    const Size content = container_->getContentSize();
    return {viewSize_.width - content.width * container_->getScaleX(),
            viewSize_.height - content.height * container_->getScaleY()};
}

Point TableView::maxContainerOffset() const { return {0, 0}; }

Point TableView::getContentOffset() const { return container_->getPosition(); }

// Needs idx + 1 < positions_.size(). Top-down rows are mirrored, since y grows upwards: with
// heights 100 and 50 the content is 150 high, so row 0 sits at 150 - 0 - 100 = 50 and row 1 at 150
// - 100 - 50 = 0.
Point TableView::offsetOfIndex(unsigned idx) const {
    const float start = positions_[idx];
    const float length = positions_[idx + 1] - start;
    if (direction_ == ScrollDirection::Horizontal) return {start, 0};
    if (fillOrder_ == VerticalFillOrder::TopDown)
        return {0, container_->getContentSize().height - start - length};
    return {0, start};
}

void TableView::placeCell(TableViewCell* cell, unsigned idx) {
    cell->setAnchorPoint({0, 0});
    cell->setPosition(offsetOfIndex(idx));
    cell->setIdx(static_cast<long>(idx));
    if (cell->getParent() != container_) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        container_->addChild(cell);
    }
}

// Moves a cell to the reuse queue and out of the container. The caller must drop it from used_
// itself, or the list would keep a cell with index -1.
void TableView::recycle(TableViewCell* cell) {
    RefPtr<TableViewCell> keep(cell);
    freed_.push_back(keep);
    cell->reset();
    if (cell->getParent() == container_) container_->removeChild(cell, true);
}

TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    TableViewCell* cell = freed_.front().get();
    // pop_front() drops the queue's reference, so this one, released later by the autorelease
    // pool, keeps the cell alive until the caller has placed it.
    cell->retain();
    cell->autorelease();
    freed_.pop_front();
    return cell;
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    for (const auto& cell : used_) {
        if (cell->getIdx() == static_cast<long>(idx)) return cell.get();
    }
    return nullptr;
}

void TableView::updateCellAtIndex(unsigned idx) {
    // positions_ has one entry more than there are rows: with 3 rows it holds 4, so index 3 is
    // turned away.
    if (dataSource_ == nullptr || idx + 1 >= positions_.size()) return;
    if (TableViewCell* old = cellAtIndex(idx)) {
        RefPtr<TableViewCell> keep(old);
        used_.erase(std::find(used_.begin(), used_.end(), old));
        recycle(old);
    }
    // The row keeps its old size, and a cell made for a row outside the window lasts only until
    // the next layoutCells().
    if (TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx)) {
        placeCell(cell, idx);
        used_.emplace_back(cell);
    }
}

// --- data --------------------------------------------------------------------------------------

void TableView::reloadData() {
    for (auto& cell : std::vector<RefPtr<TableViewCell>>(used_)) recycle(cell.get());
    used_.clear();
    // The first row starts at 0 and each row adds one end: heights 100 and 50 give 0, 100, 150.
    positions_.assign(1, 0.0f);
    const unsigned count = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    for (unsigned i = 0; i < count; ++i) {
        const Size size = dataSource_->tableCellSizeForIndex(this, i);
        positions_.push_back(positions_.back() + (direction_ == ScrollDirection::Horizontal
                                                      ? size.width
                                                      : size.height));
    }
    const float total = positions_.back();
    // Only a container that has never been sized is moved to the top of its content; later reloads
    // keep the scroll position.
    const bool firstLoad =
        container_->getContentSize().width == 0 && container_->getContentSize().height == 0;
    if (direction_ == ScrollDirection::Horizontal)
        container_->setContentSize({total, viewSize_.height});
    else
        container_->setContentSize({viewSize_.width, total});
    if (firstLoad && direction_ == ScrollDirection::Vertical)
        container_->setPosition(0, minContainerOffset().y);
    layoutCells();
}

void TableView::layoutCells() {
    if (dataSource_ == nullptr || positions_.size() < 2) return;
    const unsigned count = static_cast<unsigned>(positions_.size() - 1);
    // The visible window in container coordinates.
    const Point offset = container_->getPosition();
    const bool horizontal = direction_ == ScrollDirection::Horizontal;
    // The container moves opposite to the window: at y = -700 a view 300 high shows 700 to 1000 of
    // the content.
    const float low = horizontal ? -offset.x : -offset.y;
    const float high = low + (horizontal ? viewSize_.width : viewSize_.height);
    auto visible = [&](unsigned idx) {
        const Point at = offsetOfIndex(idx);
        const float start = horizontal ? at.x : at.y;
        const float end = start + positions_[idx + 1] - positions_[idx];
        return end > low && start < high;
    };
    // Runs over a copy because the loop erases from used_. Recycling comes before the requests
    // below, so the data source can reuse these cells at once.
    for (auto& cell : std::vector<RefPtr<TableViewCell>>(used_)) {
        const long idx = cell->getIdx();
        if (idx >= 0 && static_cast<unsigned>(idx) < count && visible(static_cast<unsigned>(idx)))
            continue;
        used_.erase(std::find(used_.begin(), used_.end(), cell));
        recycle(cell.get());
    }
    for (unsigned idx = 0; idx < count; ++idx) {
        if (!visible(idx) || cellAtIndex(idx) != nullptr) continue;
        TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
        // The row stays blank and is asked for again at the next layout.
        if (cell == nullptr) continue;
        placeCell(cell, idx);
        used_.emplace_back(cell);
    }
}

// --- scrolling ---------------------------------------------------------------------------------

void TableView::setContentOffset(const Point& offset, bool animated) {
    Point target = offset;
    if (!bounceable_) target = withinContent(target);
    // A new offset replaces a slide still under way, which would otherwise keep moving the
    // container away from it.
    container_->stopActionByTag(kScrollActionTag);
    unschedule("tableScroll");
    if (!animated) {
        container_->setPosition(target);
        scrolled();
        return;
    }
    Action* move = MoveTo::create(kScrollDuration, target);
    move->setTag(kScrollActionTag);
    container_->runAction(move);
    // MoveTo changes only the position, so cells must be laid out as it runs. The repeat count is
    // 0.15 * 60 + 1 = 10.
    schedule([this](float) { scrolled(); }, 0, static_cast<unsigned>(kScrollDuration * 60) + 1, 0,
             "tableScroll");
}

// Layout comes first, so the delegate finds the cells of the new offset in place.
void TableView::scrolled() {
    layoutCells();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

Point TableView::withinContent(const Point& offset) const {
    const Point low = minContainerOffset(), high = maxContainerOffset();
    // A top-down list shorter than the view keeps its first row at the top edge.
    const float y = low.y > high.y && fillOrder_ == VerticalFillOrder::TopDown
                        ? low.y
                        : std::clamp(offset.y, std::min(low.y, high.y), high.y);
    // std::clamp needs its lower bound not above its upper one, hence the std::min: content 100
    // high in a view of 300 gives low.y = 200, and a bottom-up list is then held at 0.
    return {std::clamp(offset.x, std::min(low.x, high.x), high.x), y};
}

void TableView::relocate() {
    const Point offset = container_->getPosition();
    const Point clamped = withinContent(offset);
    if (!(clamped == offset)) setContentOffset(clamped, false);
}

bool TableView::touchInView(const Touch* touch) const {
    const Point local = convertTouchToNodeSpace(touch);
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local);
}

bool TableView::onTouchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused until the first has ended or been cancelled.
    if (tracking_ || !isVisibleInTree() || !touchInView(touch)) return false;
    tracking_ = true;
    dragging_ = false;
    touchStart_ = touch->getLocation();
    container_->stopActionByTag(kScrollActionTag);
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    // Once past the threshold the touch remains a drag, even if it returns to its start. Movement
    // before that is not applied to the content.
    if (!dragging_ && touch->getLocation().distance(touchStart_) > kDragThreshold) dragging_ = true;
    if (!dragging_) return;
    const Point delta = touch->getDelta();
    Point offset = container_->getPosition();
    if (direction_ == ScrollDirection::Horizontal)
        offset.x += delta.x;
    else
        offset.y += delta.y;
    setContentOffset(offset, false);
}

void TableView::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    if (dragging_) {
        dragging_ = false;
        // A drag may have pulled a bounceable list past its ends; this puts it back at once and
        // reports no tap.
        relocate();
        return;
    }
    if (delegate_ == nullptr || !touchInView(touch)) return;
    const Point local = container_->convertTouchToNodeSpace(touch);
    const long idx = indexAtOffset(direction_ == ScrollDirection::Horizontal ? local.x : local.y);
    if (idx < 0) return;
    if (TableViewCell* cell = cellAtIndex(static_cast<unsigned>(idx))) {
        // Holds the cell through the callback, since a delegate that reloads the table there would
        // recycle it.
        RefPtr<TableViewCell> keep(cell);
        delegate_->tableCellTouched(this, cell);
    }
}

long TableView::indexAtOffset(float offset) const {
    if (positions_.size() < 2) return -1;
    const bool horizontal = direction_ == ScrollDirection::Horizontal;
    for (unsigned idx = 0; idx + 1 < positions_.size(); ++idx) {
        const Point at = offsetOfIndex(idx);
        const float start = horizontal ? at.x : at.y;
        // The range is half-open, so a point on a shared border belongs to one row: with top-down
        // heights 100 and 50, offset 50 falls in row 0.
        if (offset >= start && offset < start + positions_[idx + 1] - positions_[idx])
            return static_cast<long>(idx);
    }
    return -1;
}

void TableView::onTouchCancelled(Touch* touch) {
    tracking_ = false;
    if (dragging_) relocate();
    dragging_ = false;
}

void TableView::visit(RenderContext& context, const VisitState& parent) {
    if (!isVisible()) return;
    // The clip is pushed in world coordinates, so this node's own transform has to be joined to
    // the parent's. It must be popped after the children, or it would cut off whatever is drawn
    // next.
    const AffineTransform world = nodeToParentTransform().concat(parent.world);
    context.pushClip(world.applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height)));
    Layer::visit(context, parent);
    context.popClip();
}

}  // namespace engine
