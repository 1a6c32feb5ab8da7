/*
 * Builds the pay table viewer from constant part lists placed in design coordinates, one list per
 * page. Set-up creates four empty page layers that live as long as the viewer, and loadViewByIndex
 * attaches one of them at a time under kPageTag, empties it and refills it through the matching
 * loadView method. Those methods hand their list to addPageParts, which turns each part into
 * labels or images and fetches pays and symbol frames from the machine in curSlot_. The paging
 * handlers change paytableViewIndex_ first, then refresh the buttons and load the page, because
 * the button states are worked out from that index.
 */
#include "game/slotscreen/PayTableLayer.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/Reelvane.h"
#include "game/ui/DesignSize.h"

using engine::Color3B;
using engine::HAlign;
using engine::Point;
using engine::Size;

namespace {

// Screen y grows upwards, so layout places are written as H minus the distance from the top edge:
// H - 558 lies 558 units below the top.
constexpr float H = design::kHeight;
// Anchor x 0 is the left edge and y 1 the top edge, so a node given this anchor hangs down and to
// the right from its position.
constexpr Point kTopLeft{0, 1};
constexpr Color3B kYellow{255, 255, 0};
constexpr Color3B kWhite{255, 255, 255};
constexpr Color3B kTitlePurple{111, 42, 149};
constexpr char kTitlePlate[] = "PayTableTitlePlate@2x.png";
// Counted from the bottom-left corner and, unlike the part positions, not written in terms of H,
// so a change of design height moves the title but not this point.
constexpr Point kTitlePlateCentre{480, 597};
constexpr Color3B kRulesGreen{122, 251, 35};
constexpr Color3B kPressedTint{180, 180, 180};
constexpr char kButtonSound[] = "ButtonNormal.wav";
constexpr float kSymbolScale = 0.85714287f;  // 6/7 in single precision
// The two axes have slightly different factors, so thumbnails are not scaled uniformly. The
// layout's own scale multiplies on top: 0.39119804 * 0.875 gives about 0.342 across.
constexpr float kThumbnailScaleX = 0.39119804f;
constexpr float kThumbnailScaleY = 0.39516130f;
// Equals the places in the largest layout, four rows of five. Raising it needs a layout with more
// places, or the extra lines are not drawn.
constexpr int kMaxLines = 20;
// These symbol numbers serve as the suffix of the image's frame name, and the wild's is also its
// key in the pay table, so they must match the machine's data.
constexpr int kWild = 0;
constexpr int kBonus = 100;
constexpr int kScatter = 200;

}  // namespace

/// One row of a page's table: a text, a run's number, a symbol's pay for a run, a symbol's image,
/// or a symbol with its four pays; anchored top-left at position.
struct PayTablePart {
    // The kind decides which fields are read. kText uses text, kRunNumber uses run, and kPay uses
    // symbol and run, each with the font, box, colour and alignment fields. kSymbol and
    // kSymbolPays read just symbol and position and ignore the rest.
    enum Kind { kText, kRunNumber, kPay, kSymbol, kSymbolPays };
    // A list entry that leaves out its kind is a text. The lists use designated initialisers,
    // which must name the fields in the order declared here, so reordering these members breaks
    // them.
    Kind kind = kText;
    // Not owned: the lists point it at string literals. A kText part must set it, because
    // addPageParts converts it to a std::string, which may not be built from null.
    const char* text = nullptr;
    int symbol = 0;
    int run = 0;
    float fontSize = 0;
    Size box = {};
    Point position = {};
    Color3B colour = kWhite;
    HAlign hAlign = HAlign::Left;
    engine::VAlign vAlign = engine::VAlign::Top;
};

namespace {

// The format must hold exactly one int conversion. Results longer than 63 characters are cut to
// fit the buffer; the names and keys built here are far shorter.
std::string withNumber(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

/// An "Arial" label anchored top-left at position on parent.
engine::Label* addText(engine::Node* parent, const std::string& text, float fontSize, Size box,
                       Point position, Color3B colour = kWhite, HAlign hAlign = HAlign::Left,
                       engine::VAlign vAlign = engine::VAlign::Top) {
    engine::Label* label = engine::Label::create(text, "Arial", fontSize, box, hAlign, vAlign);
    label->setColor(colour);
    label->setAnchorPoint(kTopLeft);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

// Wraps a single item in a menu of its own. The item sits at the menu's origin, so position is the
// button's top-left corner, and being the only child lets initWithSlot reach it as the menu's
// front child.
engine::Menu* pageButtonMenu(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                             engine::MenuHandler handler, Point position) {
    auto* item = engine::MenuItemSprite::create(normal, selected, disabled, std::move(handler));
    item->setAnchorPoint(kTopLeft);
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    return menu;
}

// Gives a button a pressed look from its normal image, with each colour channel at 180 of 255, so
// no second picture is needed.
engine::Sprite* tinted(const char* file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setColor(kPressedTint);
    return sprite;
}

/// A page-3 layout: the x of each column and the y of each row, and the thumbnails' scale.
struct ThumbnailLayout {
    // Indexed by the same row number as rowsY, so both must have the same length. Rows may differ
    // in width: the 10-line layout holds 3 + 3 + 4 places.
    std::vector<std::vector<float>> rowsX;
    std::vector<float> rowsY;
    float scale;
};

// Expects a count already limited to kMaxLines. The layouts are built on the first call and live
// until the program ends, so the returned reference stays valid.
const ThumbnailLayout& layoutForLines(int lines) {
    static const ThumbnailLayout ten{
        {{140, 394, 642}, {140, 394, 642}, {68, 272, 476, 678}}, {H - 190, H - 310, H - 430}, 1.0f};
    static const ThumbnailLayout fifteen{
        {{26, 216, 396, 576, 760}, {26, 216, 396, 576, 760}, {26, 216, 396, 576, 760}},
        {H - 172, H - 302, H - 412},
        0.875f};
    static const ThumbnailLayout twenty{{{46, 228, 408, 576, 746},
                                         {46, 228, 408, 576, 746},
                                         {46, 228, 408, 576, 746},
                                         {46, 228, 408, 576, 746}},
                                        {H - 146, H - 250, H - 350, H - 450},
                                        0.875f};
    if (lines == 10) return ten;
    if (lines == 15) return fifteen;
    // Every other count is laid out in rows of five at the 20-line places.
    return twenty;
}

}  // namespace

engine::Scene* PayTableLayer::scene(Reelvane* machine) {
    PayTableLayer* layer = create(machine);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

PayTableLayer* PayTableLayer::create(Reelvane* machine) {
    return engine::autoreleased(
        engine::create<PayTableLayer>(&PayTableLayer::initWithSlot, machine));
}

// Defined here, where Reelvane is a complete type; the header only forward-declares it.
PayTableLayer::~PayTableLayer() = default;

Reelvane* PayTableLayer::getCurSlot() const { return curSlot_.get(); }
void PayTableLayer::setCurSlot(Reelvane* machine) { curSlot_ = machine; }

// The order matters towards the end: the page limit and the four layers must be set before
// loadViewByIndex, which otherwise returns without showing anything, and both paging menus must be
// children before updatePageButtons looks them up by tag.
bool PayTableLayer::initWithSlot(Reelvane* machine) {
    if (!engine::Layer::init() || !machine) return false;
    setPaytableViewIndex(1);
    setMaxIndex(kPageCount);
    setCurSlot(machine);

    engine::Sprite* background = engine::Sprite::create("BuyViewFrame@2x.png");
    background->setAnchorPoint(Point(0, 0));
    background->setPosition(0, 0);
    // Drawing order is by z: the frame at -1, the current page at 0 and the buttons at 2, so a
    // page swapped in later still lies between frame and buttons.
    addChild(background, -1);

    engine::Menu* back = pageButtonMenu(
        engine::Sprite::create("BackToGame@2x.png"), tinted("BackToGame@2x.png"), nullptr,
        engine::weakCallback(this, &PayTableLayer::backToGame), Point(300, H - 558));
    back->setName("backButton");
    addChild(back, 2);

    // The gray image serves both as the pressed and as the disabled look, so the button is gray on
    // page 1, where updatePageButtons disables it.
    engine::Menu* previous = pageButtonMenu(
        engine::Sprite::create("Prev@2x.png"), engine::Sprite::create("PrevGray@2x.png"),
        engine::Sprite::create("PrevGray@2x.png"), engine::weakCallback(this, &PayTableLayer::prev),
        Point(68, H - 558));
    // The tag goes on the item inside the menu, since enabling and disabling is done on the item.
    // pageButton finds it in two steps, menu tag first and then this one.
    previous->getChildren().front()->setTag(kPageButtonTag);
    addChild(previous, 2, kPrevMenuTag);

    engine::Menu* following = pageButtonMenu(
        engine::Sprite::create("Next@2x.png"), engine::Sprite::create("NextGray@2x.png"),
        engine::Sprite::create("NextGray@2x.png"), engine::weakCallback(this, &PayTableLayer::next),
        Point(674, H - 558));
    following->getChildren().front()->setTag(kPageButtonTag);
    addChild(following, 2, kNextMenuTag);

    // The RefPtr members keep these layers alive while they are detached, which lets
    // loadViewByIndex swap the same four in and out.
    setPaytableView1(engine::Layer::create());
    setPaytableView2(engine::Layer::create());
    setPaytableView3(engine::Layer::create());
    setPaytableView4(engine::Layer::create());
    loadViewByIndex(1);
    updatePageButtons();
    return true;
}

// --- paging ------------------------------------------------------------------------------------

engine::MenuItem* PayTableLayer::pageButton(int menuTag) const {
    engine::Node* menu = getChildByTag(menuTag);
    // Both paging items carry the same kPageButtonTag, so the search must start from the right
    // menu. A missing menu or a child of another type gives nullptr, which updatePageButtons
    // checks.
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kPageButtonTag)) : nullptr;
}

// Must run after paytableViewIndex_ changes. With four pages, page 1 disables previous, page 4
// disables next, and pages 2 and 3 leave both enabled.
void PayTableLayer::updatePageButtons() {
    if (engine::MenuItem* previous = pageButton(kPrevMenuTag))
        previous->setEnabled(paytableViewIndex_ > 1);
    if (engine::MenuItem* following = pageButton(kNextMenuTag))
        following->setEnabled(paytableViewIndex_ < maxIndex_);
}

void PayTableLayer::next(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound);
    // Checked again here although the button is disabled on the last page, because the handler is
    // public and the index must not pass maxIndex_. The click sound has already played by then.
    if (paytableViewIndex_ >= maxIndex_) return;
    paytableViewIndex_ += 1;
    updatePageButtons();
    loadViewByIndex(paytableViewIndex_);
}

void PayTableLayer::prev(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound);
    // The lower limit: from page 2 the index drops to 1, and on page 1 nothing changes.
    if (paytableViewIndex_ < 2) return;
    paytableViewIndex_ -= 1;
    updatePageButtons();
    loadViewByIndex(paytableViewIndex_);
}

void PayTableLayer::backToGame(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound);
    engine::Director::shared().popScene();
}

// Has layers for pages 1 to 4 only. Raising the maximum index alone adds no page: loadViewByIndex
// gets nullptr for page 5 and leaves the current one up.
engine::Layer* PayTableLayer::pageLayer(int page) const {
    switch (page) {
        case 1:
            return getPaytableView1();
        case 2:
            return getPaytableView2();
        case 3:
            return getPaytableView3();
        case 4:
            return getPaytableView4();
        default:
            return nullptr;
    }
}

// Does not touch paytableViewIndex_ or the buttons; initWithSlot, next and prev take care of
// those. Both checks come before the old page is removed, so a refused index leaves the screen as
// it was.
void PayTableLayer::loadViewByIndex(int page) {
    if (page < 1 || page > maxIndex_) return;
    engine::Layer* layer = pageLayer(page);
    if (!layer) return;
    // The four layers share kPageTag while shown, so this takes off whichever page is up. Showing
    // the current page again works too, as it is detached before being added once more.
    removeChildByTag(kPageTag, true);
    // A page holds one copy of its content: what an earlier showing built goes first.
    layer->removeAllChildren();
    addChild(layer, 0, kPageTag);
    switch (page) {
        case 1:
            loadView1();
            break;
        case 2:
            loadView2();
            break;
        case 3:
            loadView3();
            break;
        case 4:
            loadView4();
            break;
        default:
            break;
    }
}

// --- page parts --------------------------------------------------------------------------------

engine::Node* PayTableLayer::symbolImage(int symbol) const {
    // Without a machine or a type text the prefix is empty and the name is the number alone, such
    // as "1.png".
    engine::String* prefix = curSlot_ ? curSlot_->getReelvaneType() : nullptr;
    char frame[96];
    std::snprintf(frame, sizeof frame, "%s%d.png", prefix ? prefix->getCString() : "", symbol);
    engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(frame);
    image->setAnchorPoint(kTopLeft);
    return image;
}

// Looks up two levels of the pay table: first the symbol number as a text key, then the run within
// that entry. Symbol 3 with a run of 5 reads key "3", then key "5inaR".
std::string PayTableLayer::payText(int symbol, int run) const {
    engine::Dictionary* table = curSlot_ ? curSlot_->getPayTable() : nullptr;
    auto* entry = table ? table->get<engine::Dictionary>(withNumber("%d", symbol)) : nullptr;
    engine::Ref* value = entry ? entry->objectForKey(withNumber("%dinaR", run)) : nullptr;
    // The text as stored, without arithmetic; a symbol or run the table lacks pays nothing.
    if (auto* text = dynamic_cast<engine::String*>(value)) return text->text();
    // The table may hold a pay as a number instead of a text; it is then printed as a plain
    // decimal.
    if (auto* number = dynamic_cast<engine::Integer*>(value))
        return withNumber("%d", number->intValue());
    return "0";
}

// The node's origin is the top-left corner of the cell, so the row heights are negative. Symbol 6
// stands at H - 416 on page 1, which puts its lowest digit, for a run of 2, at H - 416 - 86 = H -
// 502.
engine::Node* PayTableLayer::tableNode(int symbol) {
    struct Row {
        int run;
        float digitY, payY;
    };
    // Rows are 28 units apart. Each pay starts 10 units below its digit because both labels hang
    // from their top edge and the pay's font is smaller, 16 against 28.
    static constexpr Row kRows[] = {{5, -2, -12}, {4, -30, -40}, {3, -58, -68}, {2, -86, -96}};
    engine::Node* node = engine::Node::create();
    engine::Node* image = symbolImage(symbol);
    image->setPosition(0, 0);
    image->setScale(kSymbolScale);
    node->addChild(image);
    for (const Row& row : kRows) {
        addText(node, withNumber("%d", row.run), 28, Size(30, 40), Point(124, row.digitY), kYellow);
        addText(node, payText(symbol, row.run), 16, Size(100, 40), Point(150, row.payY));
    }
    return node;
}

engine::Node* PayTableLayer::payLineNode(int line) {
    engine::Node* node = engine::Node::create();
    // Right-aligned in a box running from x -20 to 40, so one-digit and two-digit numbers end at
    // the same place, 5 units left of the thumbnail at x 45.
    addText(node, withNumber("%d", line), 28, Size(60, 40), Point(-20, 0), kWhite, HAlign::Right);
    engine::Sprite* thumbnail = engine::Sprite::create(withNumber("linethumbnail%d.png", line));
    thumbnail->setAnchorPoint(kTopLeft);
    // The thumbnail's top edge is 28 units above the node's origin, so a payline cell reaches
    // higher than the y given in its layout.
    thumbnail->setPosition(45, 28);
    thumbnail->setScale(kThumbnailScaleX, kThumbnailScaleY);
    node->addChild(thumbnail);
    return node;
}

void PayTableLayer::loadPayTable3ByKind(int lines, engine::Layer* page) {
    if (!page) return;
    const int count = lines < 1 ? 1 : (lines > kMaxLines ? kMaxLines : lines);
    const ThumbnailLayout& layout = layoutForLines(count);
    int line = 1;
    for (std::size_t row = 0; row < layout.rowsY.size() && line <= count; ++row) {
        for (float x : layout.rowsX[row]) {
            if (line > count) break;
            engine::Node* node = payLineNode(line);
            node->setPosition(x, layout.rowsY[row]);
            node->setScale(layout.scale);
            page->addChild(node);
            line += 1;
        }
    }
}

// Parts are placed relative to the page layer and added in list order, so where two overlap the
// later one is drawn on top.
void PayTableLayer::addPageParts(engine::Layer* page, const PayTablePart* parts,
                                 std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const PayTablePart& part = parts[i];
        switch (part.kind) {
            case PayTablePart::kText:
                addText(page, part.text, part.fontSize, part.box, part.position, part.colour,
                        part.hAlign, part.vAlign);
                break;
            case PayTablePart::kRunNumber:
                addText(page, withNumber("%d", part.run), part.fontSize, part.box, part.position,
                        part.colour, part.hAlign, part.vAlign);
                break;
            case PayTablePart::kPay:
                addText(page, payText(part.symbol, part.run), part.fontSize, part.box,
                        part.position, part.colour, part.hAlign, part.vAlign);
                break;
            // The braces give the local variable its own scope; without them the jump to the next
            // case label would cross its initialisation and not compile.
            case PayTablePart::kSymbol: {
                engine::Node* image = symbolImage(part.symbol);
                image->setPosition(part.position);
                page->addChild(image);
                break;
            }
            case PayTablePart::kSymbolPays: {
                // The origin of this node is the top-left of the symbol's image, so position means
                // the same here as for the parts that set an anchor.
                engine::Node* node = tableNode(part.symbol);
                node->setPosition(part.position);
                page->addChild(node);
                break;
            }
        }
    }
}

namespace {

using Part = PayTablePart;
constexpr HAlign kCentred = HAlign::Center;
constexpr engine::VAlign kMiddle = engine::VAlign::Center;

// The symbols and their pays: symbol 1 alone on top, then two rows of four.
constexpr Part kPage1[] = {
    {.text = "PAYTABLE",
     .fontSize = 82,
     .box = {750, 162},
     .position = {276, H},
     .colour = kTitlePurple},
    {.text = "All line payouts are multiplied by line...",
     .fontSize = 32,
     .box = {750, 80},
     .position = {202, H - 84},
     .colour = kYellow},
    {.kind = Part::kSymbolPays, .symbol = 1, .position = {372, H - 126}},
    {.kind = Part::kSymbolPays, .symbol = 2, .position = {56, H - 266}},
    {.kind = Part::kSymbolPays, .symbol = 3, .position = {278, H - 266}},
    {.kind = Part::kSymbolPays, .symbol = 4, .position = {496, H - 266}},
    {.kind = Part::kSymbolPays, .symbol = 5, .position = {716, H - 266}},
    {.kind = Part::kSymbolPays, .symbol = 6, .position = {56, H - 416}},
    {.kind = Part::kSymbolPays, .symbol = 7, .position = {278, H - 416}},
    {.kind = Part::kSymbolPays, .symbol = 8, .position = {496, H - 416}},
    {.kind = Part::kSymbolPays, .symbol = 9, .position = {716, H - 416}},
};

// The wild with its pays, the scatter and the bonus with their explanations.
constexpr Part kPage2[] = {
    {.kind = Part::kSymbol, .symbol = kWild, .position = {146, H - 56}},
    {.kind = Part::kRunNumber,
     .run = 2,
     .fontSize = 28,
     .box = {30, 40},
     .position = {120, H - 336},
     .colour = kYellow},
    {.kind = Part::kPay,
     .symbol = kWild,
     .run = 2,
     .fontSize = 28,
     .box = {120, 40},
     .position = {182, H - 336}},
    {.kind = Part::kRunNumber,
     .run = 3,
     .fontSize = 28,
     .box = {30, 40},
     .position = {120, H - 296},
     .colour = kYellow},
    {.kind = Part::kPay,
     .symbol = kWild,
     .run = 3,
     .fontSize = 28,
     .box = {120, 40},
     .position = {182, H - 296}},
    {.kind = Part::kRunNumber,
     .run = 4,
     .fontSize = 28,
     .box = {30, 40},
     .position = {120, H - 260},
     .colour = kYellow},
    {.kind = Part::kPay,
     .symbol = kWild,
     .run = 4,
     .fontSize = 28,
     .box = {120, 40},
     .position = {182, H - 260}},
    {.kind = Part::kRunNumber,
     .run = 5,
     .fontSize = 28,
     .box = {30, 40},
     .position = {120, H - 220},
     .colour = kYellow},
    {.kind = Part::kPay,
     .symbol = kWild,
     .run = 5,
     .fontSize = 28,
     .box = {120, 40},
     .position = {182, H - 220}},
    {.text = "Wild symbols can", .fontSize = 20, .box = {240, 40}, .position = {90, H - 406}},
    {.text = "substitute any other symbol",
     .fontSize = 20,
     .box = {375, 40},
     .position = {36, H - 446}},
    {.text = "except bonus and scatter",
     .fontSize = 20,
     .box = {375, 40},
     .position = {46, H - 486}},

    {.kind = Part::kSymbol, .symbol = kScatter, .position = {412, H - 56}},
    {.text = "3 or more Scatter", .fontSize = 20, .box = {240, 40}, .position = {396, H - 242}},
    {.text = "symbols anywhere", .fontSize = 20, .box = {270, 40}, .position = {396, H - 278}},
    {.text = "win free spins", .fontSize = 20, .box = {240, 40}, .position = {412, H - 314}},
    {.text = "5 = 20 free spins", .fontSize = 28, .box = {330, 40}, .position = {372, H - 388}},
    {.text = "4 = 10 free spins", .fontSize = 28, .box = {330, 40}, .position = {372, H - 438}},
    {.text = "3 = 5 free spins", .fontSize = 28, .box = {330, 40}, .position = {372, H - 490}},

    {.kind = Part::kSymbol, .symbol = kBonus, .position = {686, H - 56}},
    {.text = "3 or more bonus symbols",
     .fontSize = 18,
     .box = {345, 40},
     .position = {658, H - 222}},
    {.text = "on an active payline start",
     .fontSize = 18,
     .box = {300, 40},
     .position = {658, H - 252}},
    {.text = "the bonus game.", .fontSize = 18, .box = {240, 40}, .position = {658, H - 288}},
    {.text = "in the bonus game, you'll",
     .fontSize = 18,
     .box = {300, 40},
     .position = {658, H - 328}},
    {.text = "choose symbols from a", .fontSize = 18, .box = {330, 40}, .position = {658, H - 362}},
    {.text = "group to increase your",
     .fontSize = 18,
     .box = {330, 40},
     .position = {658, H - 390}},
    {.text = "score.", .fontSize = 18, .box = {240, 40}, .position = {658, H - 420}},
    {.text = "your score is multiplied by",
     .fontSize = 18,
     .box = {330, 40},
     .position = {658, H - 448}},
    {.text = "the bet amount to", .fontSize = 18, .box = {240, 40}, .position = {658, H - 476}},
    {.text = "determine your winnings",
     .fontSize = 18,
     .box = {330, 40},
     .position = {658, H - 506}},
};

// The paylines' title; the thumbnails follow the machine's line count.
constexpr Part kPage3[] = {
    {.text = "PAYLINES",
     .fontSize = 82,
     .box = {900, 162},
     .position = {288, H},
     .colour = kYellow},
    {.text = "All active lines pay left to right except the scatter and bonus",
     .fontSize = 32,
     .box = {1350, 80},
     .position = {54, H - 78},
     .colour = kRulesGreen},
};

// The rules, centred in their boxes.
constexpr Part kPage4[] = {
    {.text = "GAME RULES",
     .fontSize = 70,
     .box = {800, 162},
     .position = {90, H - 20},
     .colour = kYellow,
     .hAlign = kCentred,
     .vAlign = kMiddle},
    {.text = "\u2022 All active lines pay left to right except",
     .fontSize = 35,
     .box = {1100, 80},
     .position = {-68, H - 120},
     .hAlign = kCentred,
     .vAlign = kMiddle},
    {.text = "the scatter and bonus",
     .fontSize = 35,
     .box = {1100, 80},
     .position = {-68, H - 156},
     .hAlign = kCentred,
     .vAlign = kMiddle},
    {.text = "\u2022 Wild symbols can substitute any other",
     .fontSize = 35,
     .box = {1100, 80},
     .position = {-68, H - 232},
     .hAlign = kCentred,
     .vAlign = kMiddle},
    {.text = "symbol except bonus and scatter",
     .fontSize = 35,
     .box = {1100, 80},
     .position = {-68, H - 274},
     .hAlign = kCentred,
     .vAlign = kMiddle},
    {.text = "\u2022 All line payouts are multiplied by line bet",
     .fontSize = 35,
     .box = {1100, 80},
     .position = {-68, H - 354},
     .hAlign = kCentred,
     .vAlign = kMiddle},
    {.text = "\u2022 Only the highest win is paid on",
     .fontSize = 35,
     .box = {1100, 80},
     .position = {-68, H - 424},
     .hAlign = kCentred,
     .vAlign = kMiddle},
    {.text = "each payline",
     .fontSize = 35,
     .box = {1100, 80},
     .position = {-68, H - 468},
     .hAlign = kCentred,
     .vAlign = kMiddle},
};

}  // namespace

// Relies on the title being the first entry of kPage1: after the parts are added, its label is
// found again by comparing texts with that entry.
void PayTableLayer::loadView1() {
    engine::Layer* page = getPaytableView1();
    addPageParts(page, kPage1, std::size(kPage1));
    // The purple title reads on a light plate of its own, not on the frame's dark wood: the
    // plate is drawn under the title, as its child.
    if (!page) return;
    for (const auto& child : page->getChildren()) {
        auto* title = dynamic_cast<engine::Label*>(child.get());
        if (!title || title->getString() != kPage1[0].text) continue;
        engine::Sprite* plate = engine::Sprite::create(kTitlePlate);
        plate->setName("titlePlate");
        // The plate's centre is given in screen coordinates, while a child's position counts from
        // its parent, so the point is converted into the title's space first.
        plate->setPosition(title->convertToNodeSpace(kTitlePlateCentre));
        title->setCascadeColorEnabled(false);  // the plate keeps its own colours
        // Added to the title and not to the page, so the list of children being looped over does
        // not change, and removing the page's children takes the plate away as well.
        title->addChild(plate, -1);
        break;
    }
}

// The wild's pays are read from the machine, but the scatter's free spin counts are fixed texts in
// kPage2 and do not follow the machine. The wild's runs are listed from 2 to 5 but placed upwards,
// from H - 336 to H - 220, so the player reads 5 first.
void PayTableLayer::loadView2() { addPageParts(getPaytableView2(), kPage2, std::size(kPage2)); }

void PayTableLayer::loadView3() {
    engine::Layer* page = getPaytableView3();
    addPageParts(page, kPage3, std::size(kPage3));
    // With no machine the count passed is 0, which loadPayTable3ByKind raises to 1.
    loadPayTable3ByKind(curSlot_ ? curSlot_->getLines() : 0, page);
}

// The rule texts sit in boxes 1100 wide starting at x -68, so they are centred on -68 + 550 = 482.
// A rule too long for one line is split over two parts, which have to be edited together.
void PayTableLayer::loadView4() { addPageParts(getPaytableView4(), kPage4, std::size(kPage4)); }
