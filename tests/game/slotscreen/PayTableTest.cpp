// The pay table viewer: paging, page contents, the payline page's layouts and pay texts.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/slotscreen/PayTableLayer.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

using engine::Point;

// Each test opens the viewer in one of two ways: open() goes through the machine's pay table
// button, so the scene change and the click sound are covered too, while tests needing their own
// pay table or line count change the model and call PayTableLayer::create directly. The helpers
// then read the node tree. They depend on child order, so a page that adds its nodes in another
// order fails here even if it looks the same.
class PayTable : public SlotScreenTest {
  protected:
    // Returns null when the machine did not open or no viewer is found, hence the ASSERT_NE after
    // each call. The frame after the tap lets the viewer come on stage before it is searched for.
    PayTableLayer* open() {
        if (!openMachine()) return nullptr;
        stage.tap(centreOf("payTableButton"));
        stage.advanceFrames(1);
        return stage.findByType<PayTableLayer>();
    }
    // Finds the page on screen by its tag, independently of the index the viewer reports, so that
    // the tests can compare the two.
    static engine::Node* page(PayTableLayer* viewer) {
        return viewer->getChildByTag(PayTableLayer::kPageTag);
    }
    static bool pageButtonEnabled(PayTableLayer* viewer, int menuTag) {
        return viewer->pageButton(menuTag)->isEnabled();
    }
    /// Texts of the labels anywhere under a node.
    static std::vector<std::string> texts(engine::Node* root) {
        std::vector<std::string> found;
        // A lambda cannot name itself, so the recursion goes through a std::function captured by
        // reference. A node's own text is added before those of its children, and children are
        // taken in order; the tests compare whole lists and rely on this.
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            if (auto* text = dynamic_cast<engine::Label*>(node)) found.push_back(text->getString());
            for (const auto& child : node->getChildren()) walk(child.get());
        };
        walk(root);
        return found;
    }
    // Takes direct children only and drops the labels, which leaves one node per payline on the
    // payline page. The number labels inside those nodes are not looked at.
    static std::vector<engine::Node*> thumbnails(engine::Node* page) {
        std::vector<engine::Node*> nodes;
        for (const auto& child : page->getChildren()) {
            if (!dynamic_cast<engine::Label*>(child.get())) nodes.push_back(child.get());
        }
        return nodes;
    }
    // Both page buttons are tapped at the same height, H - 590, with x at 168 for this one and 774
    // for the next.
    Point prevButton() const { return {68 + 100, H - 558 - 32}; }
    Point nextButton() const { return {674 + 100, H - 558 - 32}; }
};

TEST_F(PayTable, PagesTurnWithPreviousAndNext) {
    PayTableLayer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    // The one click so far comes from the tap that opened the viewer.
    EXPECT_EQ(effects("ButtonNormal.wav"), 1u);
    EXPECT_EQ(viewer->getPaytableViewIndex(), 1);
    EXPECT_EQ(page(viewer), viewer->getPaytableView1());
    EXPECT_FALSE(pageButtonEnabled(viewer, PayTableLayer::kPrevMenuTag));
    EXPECT_TRUE(pageButtonEnabled(viewer, PayTableLayer::kNextMenuTag));

    struct Step {
        Point button;
        int page{};
        bool prevEnabled{}, nextEnabled{};
    };
    // Walks 1, 2, 3, 4 and back to 1. Only the two ends disable a button: previous on page 1, next
    // on page 4.
    const Step steps[] = {
        {nextButton(), 2, true, true},  {nextButton(), 3, true, true},
        {nextButton(), 4, true, false}, {prevButton(), 3, true, true},
        {prevButton(), 2, true, true},  {prevButton(), 1, false, true},
    };
    for (const Step& step : steps) {
        stage.tap(step.button);
        EXPECT_EQ(viewer->getPaytableViewIndex(), step.page);
        EXPECT_EQ(page(viewer)->getTag(), PayTableLayer::kPageTag);
        // A page turn has to remove the old page before adding the new one; a page left behind
        // would make this 6.
        EXPECT_EQ(viewer->getChildrenCount(), 5u) << "frame, three buttons and the page on screen";
        EXPECT_EQ(pageButtonEnabled(viewer, PayTableLayer::kPrevMenuTag), step.prevEnabled)
            << step.page;
        EXPECT_EQ(pageButtonEnabled(viewer, PayTableLayer::kNextMenuTag), step.nextEnabled)
            << step.page;
    }
    // Beyond the first or last page only the sound plays.
    stage.audio().clear();
    // On page 1 the previous button is disabled, so the handler is called directly to reach its
    // own range check. The sounds were cleared just before, so the count of 1 below belongs to
    // this call alone.
    viewer->prev(nullptr);
    EXPECT_EQ(viewer->getPaytableViewIndex(), 1);
    EXPECT_EQ(effects("ButtonNormal.wav"), 1u);
    // From page 1 three calls reach page 4 and the fourth must leave it there.
    for (int i = 0; i < 4; ++i) viewer->next(nullptr);
    EXPECT_EQ(viewer->getPaytableViewIndex(), 4);
    // Valid indices are 1 to 4. Both values just outside are ignored and page 4 stays on screen.
    viewer->loadViewByIndex(5);
    viewer->loadViewByIndex(0);
    EXPECT_EQ(page(viewer), viewer->getPaytableView4());
}

TEST_F(PayTable, ARevisitedPageHoldsOneCopyOfItsLabels) {
    PayTableLayer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    stage.tap(nextButton());
    // The strings are copied while page 2 is shown for the first time, so the comparison after the
    // return is with the old state and not with the same labels.
    const std::vector<std::string> first = texts(viewer->getPaytableView2());
    stage.tap(nextButton());
    stage.tap(prevButton());
    EXPECT_EQ(texts(viewer->getPaytableView2()), first);
    // Equal lists alone would also pass if both visits held doubled labels; counting one known
    // line rules that out.
    EXPECT_EQ(std::count(first.begin(), first.end(), "Wild symbols can"), 1);
    EXPECT_EQ(viewer->getPaytableView3()->getParent(), nullptr)
        << "only the page on screen is in the viewer";
}

TEST_F(PayTable, TheFirstPageShowsEachSymbolsPays) {
    PayTableLayer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    engine::Layer* first = viewer->getPaytableView1();
    // Title, subtitle and nine symbol nodes.
    ASSERT_EQ(first->getChildrenCount(), 11u);
    // Children are in the order they were added: title at 0, subtitle at 1, symbols at 2 to 10.
    // The count asserted above keeps these indices in range.
    auto* title = dynamic_cast<engine::Label*>(first->getChildren()[0].get());
    EXPECT_EQ(title->getString(), "PAYTABLE");
    EXPECT_EQ(title->getPosition(), (Point{276, H}));
    EXPECT_EQ(title->getColor(), (engine::Color3B{111, 42, 149}));
    // The anchor is the top left corner, so a y of H puts the title's upper edge at H.
    EXPECT_EQ(title->getAnchorPoint(), (Point{0, 1}));
    engine::Node* acorn = first->getChildren()[2].get();
    EXPECT_EQ(acorn->getPosition(), (Point{372, H - 126}));
    // The image is the symbol node's first child; the digit and pay labels are read through
    // texts(), which skips sprites.
    auto* image = dynamic_cast<engine::Sprite*>(acorn->getChildren()[0].get());
    EXPECT_EQ(image->frameName(), "Burrow1.png");
    EXPECT_FLOAT_EQ(image->getScale(), 6.0f / 7.0f);
    // Digits 5, 4, 3, 2 and the machine's pays for them, as stored.
    EXPECT_EQ(texts(acorn), (std::vector<std::string>{"5", "125", "4", "40", "3", "15", "2", "0"}));
    EXPECT_EQ(first->getChildren()[10]->getPosition(), (Point{716, H - 416}));
}

// The pays are text from the table to the label. The entry uses values that a conversion to a
// number would change: "0100" would become 100, "1.5" might lose its fraction and "x" has no
// number at all.
TEST_F(PayTable, PaysAreShownAsTheStoredText) {
    ASSERT_NE(openMachine(), nullptr);
    engine::Dictionary* table = engine::Dictionary::create();
    engine::Dictionary* entry = engine::Dictionary::create();
    entry->setObject(engine::String::create("0100"), "5inaR");
    entry->setObject(engine::String::create("1.5"), "4inaR");
    entry->setObject(engine::String::create("x"), "3inaR");
    // Key "1" belongs to the first symbol on the page, child 2. Its entry has no text for a run of
    // 2, which gives the "0" at the end of the expected list.
    table->setObject(entry, "1");
    // The table must be in the model before the viewer is created from it below.
    model()->setPayTable(table);
    PayTableLayer* viewer = PayTableLayer::create(model());
    engine::Node* acorn = viewer->getPaytableView1()->getChildren()[2].get();
    EXPECT_EQ(texts(acorn), (std::vector<std::string>{"5", "0100", "4", "1.5", "3", "x", "2", "0"}))
        << "a missing run pays nothing";
}

TEST_F(PayTable, TheSpecialSymbolsPageHasTheWildScatterAndBonus) {
    PayTableLayer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    viewer->next(nullptr);
    engine::Layer* second = viewer->getPaytableView2();
    std::vector<std::string> frames;
    for (const auto& child : second->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get()))
            frames.push_back(sprite->frameName());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"Burrow0.png", "Burrow200.png", "Burrow100.png"}));
    const std::vector<std::string> shown = texts(second);
    // The wild's pays from entry "0", 2 up to 5 in a row.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 8),
              (std::vector<std::string>{"2", "10", "3", "200", "4", "1000", "5", "5000"}));
    EXPECT_EQ(shown.back(), "determine your winnings");
    // Adds up to 27 texts for the whole page, so a line dropped or added anywhere on it shows up
    // here.
    EXPECT_EQ(shown.size(), 8u + 3 + 6 + 10);
}

TEST_F(PayTable, ThePaylinePageLaysOutTwentyLinesInFourRows) {
    PayTableLayer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    viewer->loadViewByIndex(3);
    std::vector<engine::Node*> nodes = thumbnails(viewer->getPaytableView3());
    ASSERT_EQ(nodes.size(), 20u);
    EXPECT_EQ(nodes[0]->getPosition(), (Point{46, H - 146}));
    EXPECT_EQ(nodes[19]->getPosition(), (Point{746, H - 450}));
    EXPECT_FLOAT_EQ(nodes[0]->getScale(), 0.875f);
    // Inside a line's node the number is child 0 and the thumbnail child 1.
    auto* thumbnail = dynamic_cast<engine::Sprite*>(nodes[0]->getChildren()[1].get());
    EXPECT_EQ(thumbnail->textureName(), "linethumbnail1.png");
    EXPECT_EQ(thumbnail->getPosition(), (Point{45, 28}));
    // Width and height are scaled by different factors, so the thumbnail's proportions change
    // slightly.
    EXPECT_FLOAT_EQ(thumbnail->getScaleX(), 0.39119804f);
    EXPECT_FLOAT_EQ(thumbnail->getScaleY(), 0.39516130f);
    auto* number = dynamic_cast<engine::Label*>(nodes[0]->getChildren()[0].get());
    EXPECT_EQ(number->getString(), "1");
    EXPECT_EQ(number->getPosition(), (Point{-20, 0}));
    EXPECT_EQ(number->getHorizontalAlignment(), engine::HAlign::Right);
}

TEST_F(PayTable, OtherLineCountsHaveTheirOwnLayouts) {
    ASSERT_NE(openMachine(), nullptr);
    struct Case {
        int lines{};
        size_t nodes{};
        float scale{};
        Point first, last;
    };
    // First and last position pin each layout. With 12 lines, rows of five leave two in the third
    // row, so the last node is in row 3, column 2, at (228, H - 350). With 5 lines the last one
    // ends the first row at x 746.
    const Case cases[] = {
        {10, 10, 1.0f, {140, H - 190}, {678, H - 430}},
        {15, 15, 0.875f, {26, H - 172}, {760, H - 412}},
        // Other counts: rows of five at the 20-line places.
        {12, 12, 0.875f, {46, H - 146}, {228, H - 350}},
        {5, 5, 0.875f, {46, H - 146}, {746, H - 146}},
    };
    for (const Case& c : cases) {
        // The line count is set before the viewer is created, and each case gets a new viewer, so
        // no page laid out for an earlier count is reused.
        model()->setLines(c.lines);
        PayTableLayer* viewer = PayTableLayer::create(model());
        viewer->loadViewByIndex(3);
        std::vector<engine::Node*> nodes = thumbnails(viewer->getPaytableView3());
        ASSERT_EQ(nodes.size(), c.nodes) << c.lines;
        EXPECT_EQ(nodes.front()->getPosition(), c.first) << c.lines;
        EXPECT_EQ(nodes.back()->getPosition(), c.last) << c.lines;
        for (engine::Node* node : nodes) EXPECT_FLOAT_EQ(node->getScale(), c.scale) << c.lines;
    }
}

TEST_F(PayTable, TheRulesPageIsCentredText) {
    PayTableLayer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    viewer->loadViewByIndex(4);
    engine::Layer* rules = viewer->getPaytableView4();
    const std::vector<std::string> shown = texts(rules);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0], "GAME RULES");
    EXPECT_EQ(shown[1], "\u2022 All active lines pay left to right except");
    auto* line = dynamic_cast<engine::Label*>(rules->getChildren()[7].get());
    EXPECT_EQ(line->getString(), "each payline");
    EXPECT_EQ(line->getPosition(), (Point{-68, H - 468}));
    EXPECT_EQ(line->getHorizontalAlignment(), engine::HAlign::Center);
    // The text is centred inside a box 1100 wide, so the x of -68 places the box and not the first
    // letter.
    EXPECT_EQ(line->getDimensions(), (engine::Size{1100, 80}));
}

TEST_F(PayTable, TheTextsAreSpelledRightAndKeepTheirDots) {
    PayTableLayer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    std::vector<std::string> shown;
    // Each page is loaded before its texts are read, and the texts are collected at once, before
    // the next page takes its place.
    for (int page = 1; page <= 4; ++page) {
        viewer->loadViewByIndex(page);
        engine::Layer* views[] = {viewer->getPaytableView1(), viewer->getPaytableView2(),
                                  viewer->getPaytableView3(), viewer->getPaytableView4()};
        for (const std::string& text : texts(views[page - 1])) shown.push_back(text);
    }
    // Matches a label's whole text. The loop below searches inside each text instead, so a
    // misspelling is found anywhere in a line.
    const auto has = [&](const std::string& text) {
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    };
    EXPECT_TRUE(has("substitute any other symbol"));
    EXPECT_TRUE(has("in the bonus game, you'll"));
    EXPECT_TRUE(has("\u2022 Wild symbols can substitute any other"));
    EXPECT_TRUE(has("All line payouts are multiplied by line..."));
    for (const std::string& text : shown) {
        EXPECT_EQ(text.find("subsitute"), std::string::npos) << text;
        EXPECT_EQ(text.find(",you"), std::string::npos) << text;
    }
}

TEST_F(PayTable, BackReturnsToTheMachine) {
    PayTableLayer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->getCurSlot(), model());
    // The back button is at (470, H - 590), between the two page buttons and level with them.
    stage.tap(Point(300 + 170, H - 558 - 32));
    stage.advanceFrames(1);
    // The machine's own scene is running again, the one that was left and not a new one. The two
    // clicks counted below are opening and going back.
    EXPECT_EQ(engine::Director::shared().getRunningScene(), layer->getParent());
    EXPECT_EQ(effects("ButtonNormal.wav"), 2u);
}

}  // namespace
}  // namespace slotscreen
