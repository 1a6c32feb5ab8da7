// The controls that move by actions: the table view and the on/off switch, driven through the stage
// as a player would.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/controls/Switch.h"
#include "engine/controls/TableView.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/scene/CapturingBackend.h"
#include "tests/support/stage/TestStage.h"

using namespace engine;

namespace {

using Controls = scenetest::CapturingScene;

// Acts as data source and delegate at once. The built counter rises only when the table has no
// spare cell to hand back, so comparing it before and after a scroll shows whether cells are
// reused.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    explicit Rows(unsigned n) : count(n) {}
    Size cellSizeForTable(TableView*) override { return {640, 55}; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (cell == nullptr) {
            cell = TableViewCell::create();
            ++built;
        }
        // Set on reused cells too, since a dequeued cell still carries the tag of the row it
        // showed before.
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
    unsigned count;
    int built = 0;
    std::vector<long> touched;
};

TEST_F(Controls, ATableViewReusesCellsScrollsAndReportsTaps) {
    Rows rows(30);
    TableView* table = TableView::create(&rows, {640, 370});
    table->setDelegate(&rows);
    table->setVerticalFillOrder(VerticalFillOrder::TopDown);
    table->setPosition(292, 145);
    scene_->addChild(table);
    table->reloadData();
    // Opens at the top: row 0 at the top edge, seven rows (370 / 55) in view.
    EXPECT_EQ(table->getContentOffset(), Point(0, 370 - 30 * 55));
    // The view is 370 tall, so row 6 (330 to 385 from the top) is partly in view and row 7,
    // starting at 385, is not.
    EXPECT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_NE(table->cellAtIndex(6), nullptr);
    EXPECT_EQ(table->cellAtIndex(7), nullptr);
    const int builtAtFirst = rows.built;

    stage_.tap({300, 145 + 370 - 10});  // near the top edge: row 0
    EXPECT_EQ(rows.touched, std::vector<long>{0});

    // The offset goes from -1280 to -730, which leaves row 10 at the top edge.
    stage_.drag({400, 200}, {400, 200 + 550}, 0.5);  // ten rows up
    EXPECT_NEAR(table->getContentOffset().y, 370 - 30 * 55 + 550, 1e-3);
    EXPECT_NE(table->cellAtIndex(10), nullptr);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    // Between two row boundaries the view touches eight rows: scrolled by 50 it spans 50 to 420,
    // rows 0 to 7. That takes one cell more than the seven of the opening position.
    EXPECT_EQ(rows.built, builtAtFirst + 1) << "scrolled-out cells are reused";
    EXPECT_EQ(rows.touched.size(), 1u);  // a drag is not a tap

    // At offset 0 the last row rests on the bottom edge, so 400 lies past the valid range of -1280
    // to 0.
    table->setContentOffset({0, 400});  // beyond the end: kept while bounceable...
    EXPECT_EQ(table->getContentOffset(), Point(0, 400));
    stage_.drag({400, 300}, {400, 310}, 0.1);
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));  // ...and put back after a drag

    stage_.advanceFrames(1);
    ASSERT_FALSE(backend_->clips.empty());
    EXPECT_EQ(backend_->clips[0], Rect(292, 145, 640, 370));
}

TEST_F(Controls, AShortTopDownListGoesBackToTheTopAfterADrag) {
    Rows rows(3);
    TableView* table = TableView::create(&rows, {640, 370});
    table->setVerticalFillOrder(VerticalFillOrder::TopDown);
    table->setPosition(292, 145);
    scene_->addChild(table);
    table->reloadData();
    // Three rows are 165 tall, less than the view, so the offset that holds them at the top is
    // positive: 370 - 165 = 205.
    const Point top(0, 370 - 3 * 55);
    EXPECT_EQ(table->getContentOffset(), top);
    for (float dy : {-120.0f, 120.0f}) {
        stage_.drag({400, 330}, {400, 330 + dy}, 0.3);
        EXPECT_EQ(table->getContentOffset(), top) << dy;
    }
    // Without bouncing, the offset is corrected as soon as it is set, with no drag needed.
    table->setBounceable(false);
    table->setContentOffset({0, 0});
    EXPECT_EQ(table->getContentOffset(), top);
}

TEST_F(Controls, ASwitchFlipsOnATapAndReportsTheChange) {
    auto image = [](float w) {
        Sprite* s = Sprite::create();
        s->setContentSize({w, 40});
        return s;
    };
    ControlSwitch* control =
        ControlSwitch::create(image(120), image(120), image(120), image(40),
                              Label::create("ON", "Arial", 22), Label::create("OFF", "Arial", 22));
    std::vector<bool> reported;
    control->setValueChangedHandler(
        [&](Ref* sender) { reported.push_back(static_cast<ControlSwitch*>(sender)->isOn()); });
    // The handler is already installed here, so the expected list also shows that this call
    // reports nothing.
    control->setOn(false);
    control->setAnchorPoint({0, 0.1f});
    control->setPosition(580, 358);
    scene_->addChild(control);
    stage_.tap({600, 370});
    stage_.advance(0.3);
    stage_.tap({600, 370});
    // The second tap left the switch off, so this is a real change and the silence means
    // something.
    control->setOn(true);  // set by code: no report
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    control->setEnabled(false);
    stage_.tap({600, 370});
    EXPECT_EQ(reported.size(), 2u);
}

}  // namespace
