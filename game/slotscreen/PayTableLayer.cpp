#include "game/slotscreen/PayTableLayer.h"

#include <cstdio>
#include <vector>

#include "engine/base/WeakCallback.h"
#include "engine/core/Director.h"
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

constexpr float H = design::kHeight;
constexpr Point kTopLeft{0, 1};
constexpr Color3B kYellow{255, 255, 0};
constexpr Color3B kWhite{255, 255, 255};
constexpr Color3B kTitlePurple{111, 42, 149};
constexpr Color3B kRulesGreen{122, 251, 35};
constexpr Color3B kPressedTint{180, 180, 180};
constexpr char kButtonSound[] = "ButtonNormal.wav";
constexpr char kBullet[] = "\u2022 ";
constexpr float kSymbolScale = 0.85714287f;  // 6/7 in single precision
constexpr float kThumbnailScaleX = 0.39119804f;
constexpr float kThumbnailScaleY = 0.39516130f;
constexpr int kMaxLines = 20;
constexpr int kWild = 0;
constexpr int kBonus = 100;
constexpr int kScatter = 200;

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

engine::Menu* pageButtonMenu(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                             engine::MenuHandler handler, Point position) {
    auto* item = engine::MenuItemSprite::create(normal, selected, disabled, std::move(handler));
    item->setAnchorPoint(kTopLeft);
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    return menu;
}

engine::Sprite* tinted(const char* file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setColor(kPressedTint);
    return sprite;
}

/// A page-3 layout: the x of each column and the y of each row, and the thumbnails' scale.
struct ThumbnailLayout {
    std::vector<std::vector<float>> rowsX;
    std::vector<float> rowsY;
    float scale;
};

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

PayTableLayer::~PayTableLayer() = default;

Reelvane* PayTableLayer::getCurSlot() const { return curSlot_.get(); }
void PayTableLayer::setCurSlot(Reelvane* machine) { curSlot_ = machine; }

bool PayTableLayer::initWithSlot(Reelvane* machine) {
    if (!engine::Layer::init() || !machine) return false;
    setPaytableViewIndex(1);
    setMaxIndex(kPageCount);
    setCurSlot(machine);

    engine::Sprite* background = engine::Sprite::create("BuyViewFrame@2x.png");
    background->setAnchorPoint(Point(0, 0));
    background->setPosition(0, 0);
    addChild(background, -1);

    engine::Menu* back = pageButtonMenu(
        engine::Sprite::create("BackToGame@2x.png"), tinted("BackToGame@2x.png"), nullptr,
        engine::weakCallback(this, &PayTableLayer::backToGame), Point(300, H - 558));
    back->setName("backButton");
    addChild(back, 2);

    engine::Menu* previous = pageButtonMenu(
        engine::Sprite::create("Prev@2x.png"), engine::Sprite::create("PrevGray@2x.png"),
        engine::Sprite::create("PrevGray@2x.png"), engine::weakCallback(this, &PayTableLayer::prev),
        Point(68, H - 558));
    previous->getChildren().front()->setTag(kPageButtonTag);
    addChild(previous, 2, kPrevMenuTag);

    engine::Menu* following = pageButtonMenu(
        engine::Sprite::create("Next@2x.png"), engine::Sprite::create("NextGray@2x.png"),
        engine::Sprite::create("NextGray@2x.png"), engine::weakCallback(this, &PayTableLayer::next),
        Point(674, H - 558));
    following->getChildren().front()->setTag(kPageButtonTag);
    addChild(following, 2, kNextMenuTag);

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
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kPageButtonTag)) : nullptr;
}

void PayTableLayer::updatePageButtons() {
    if (engine::MenuItem* previous = pageButton(kPrevMenuTag))
        previous->setEnabled(paytableViewIndex_ > 1);
    if (engine::MenuItem* following = pageButton(kNextMenuTag))
        following->setEnabled(paytableViewIndex_ < maxIndex_);
}

void PayTableLayer::next(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound);
    if (paytableViewIndex_ >= maxIndex_) return;
    paytableViewIndex_ += 1;
    updatePageButtons();
    loadViewByIndex(paytableViewIndex_);
}

void PayTableLayer::prev(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound);
    if (paytableViewIndex_ < 2) return;
    paytableViewIndex_ -= 1;
    updatePageButtons();
    loadViewByIndex(paytableViewIndex_);
}

void PayTableLayer::backToGame(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound);
    engine::Director::shared().popScene();
}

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

void PayTableLayer::loadViewByIndex(int page) {
    if (page < 1 || page > maxIndex_) return;
    engine::Layer* layer = pageLayer(page);
    if (!layer) return;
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
    engine::String* prefix = curSlot_ ? curSlot_->getReelvaneType() : nullptr;
    char frame[96];
    std::snprintf(frame, sizeof frame, "%s%d.png", prefix ? prefix->getCString() : "", symbol);
    engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(frame);
    image->setAnchorPoint(kTopLeft);
    return image;
}

std::string PayTableLayer::payText(int symbol, int run) const {
    engine::Dictionary* table = curSlot_ ? curSlot_->getPayTable() : nullptr;
    auto* entry = table ? table->get<engine::Dictionary>(withNumber("%d", symbol)) : nullptr;
    engine::Ref* value = entry ? entry->objectForKey(withNumber("%dinaR", run)) : nullptr;
    // The text as stored, without arithmetic; a symbol or run the table lacks pays nothing.
    if (auto* text = dynamic_cast<engine::String*>(value)) return text->text();
    if (auto* number = dynamic_cast<engine::Integer*>(value))
        return withNumber("%d", number->intValue());
    return "0";
}

engine::Node* PayTableLayer::tableNode(int symbol) {
    struct Row {
        int run;
        float digitY, payY;
    };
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
    addText(node, withNumber("%d", line), 28, Size(60, 40), Point(-20, 0), kWhite, HAlign::Right);
    engine::Sprite* thumbnail = engine::Sprite::create(withNumber("linethumbnail%d.png", line));
    thumbnail->setAnchorPoint(kTopLeft);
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

void PayTableLayer::loadView1() {
    engine::Layer* page = getPaytableView1();
    addText(page, "PAYTABLE", 82, Size(750, 162), Point(276, H), kTitlePurple);
    addText(page, "All line payouts are multiplied by line...", 32, Size(750, 80),
            Point(202, H - 84), kYellow);
    engine::Node* first = tableNode(1);
    first->setPosition(372, H - 126);
    page->addChild(first);
    static constexpr float kColumns[] = {56, 278, 496, 716};
    for (int i = 0; i < 8; ++i) {
        engine::Node* node = tableNode(i + 2);
        node->setPosition(kColumns[i % 4], i < 4 ? H - 266 : H - 416);
        page->addChild(node);
    }
}

void PayTableLayer::loadView2() {
    engine::Layer* page = getPaytableView2();

    engine::Node* wild = symbolImage(kWild);
    wild->setPosition(146, H - 56);
    page->addChild(wild);
    struct PayRow {
        int run;
        float y;
    };
    static constexpr PayRow kWildRows[] = {{2, H - 336}, {3, H - 296}, {4, H - 260}, {5, H - 220}};
    for (const PayRow& row : kWildRows) {
        addText(page, withNumber("%d", row.run), 28, Size(30, 40), Point(120, row.y), kYellow);
        addText(page, payText(kWild, row.run), 28, Size(120, 40), Point(182, row.y));
    }
    addText(page, "Wild symbols can", 20, Size(240, 40), Point(90, H - 406));
    addText(page, "substitute any other symbol", 20, Size(375, 40), Point(36, H - 446));
    addText(page, "except bonus and scatter", 20, Size(375, 40), Point(46, H - 486));

    engine::Node* scatter = symbolImage(kScatter);
    scatter->setPosition(412, H - 56);
    page->addChild(scatter);
    addText(page, "3 or more Scatter", 20, Size(240, 40), Point(396, H - 242));
    addText(page, "symbols anywhere", 20, Size(270, 40), Point(396, H - 278));
    addText(page, "win free spins", 20, Size(240, 40), Point(412, H - 314));
    addText(page, "5 = 20 free spins", 28, Size(330, 40), Point(372, H - 388));
    addText(page, "4 = 10 free spins", 28, Size(330, 40), Point(372, H - 438));
    addText(page, "3 = 5 free spins", 28, Size(330, 40), Point(372, H - 490));

    engine::Node* bonus = symbolImage(kBonus);
    bonus->setPosition(686, H - 56);
    page->addChild(bonus);
    struct Line {
        const char* text;
        float width, y;
    };
    static constexpr Line kBonusText[] = {
        {"3 or more bonus symbols", 345, H - 222},
        {"on an active payline start", 300, H - 252},
        {"the bonus game.", 240, H - 288},
        {"in the bonus game, you'll", 300, H - 328},
        {"choose symbols from a", 330, H - 362},
        {"group to increase your", 330, H - 390},
        {"score.", 240, H - 420},
        {"your score is multiplied by", 330, H - 448},
        {"the bet amount to", 240, H - 476},
        {"determine your winnings", 330, H - 506},
    };
    for (const Line& line : kBonusText)
        addText(page, line.text, 18, Size(line.width, 40), Point(658, line.y));
}

void PayTableLayer::loadView3() {
    engine::Layer* page = getPaytableView3();
    addText(page, "PAYLINES", 82, Size(900, 162), Point(288, H), kYellow);
    addText(page, "All active lines pay left to right except the scatter and bonus", 32,
            Size(1350, 80), Point(54, H - 78), kRulesGreen);
    loadPayTable3ByKind(curSlot_ ? curSlot_->getLines() : 0, page);
}

void PayTableLayer::loadView4() {
    engine::Layer* page = getPaytableView4();
    const auto centred = [page](const std::string& text, float fontSize, Size box, Point position,
                                Color3B colour) {
        addText(page, text, fontSize, box, position, colour, HAlign::Center,
                engine::VAlign::Center);
    };
    centred("GAME RULES", 70, Size(800, 162), Point(90, H - 20), kYellow);
    struct Rule {
        std::string text;
        float y;
    };
    const Rule rules[] = {
        {std::string(kBullet) + "All active lines pay left to right except", H - 120},
        {"the scatter and bonus", H - 156},
        {std::string(kBullet) + "Wild symbols can substitute any other", H - 232},
        {"symbol except bonus and scatter", H - 274},
        {std::string(kBullet) + "All line payouts are multiplied by line bet", H - 354},
        {std::string(kBullet) + "Only the highest win is paid on", H - 424},
        {"each payline", H - 468},
    };
    for (const Rule& rule : rules)
        centred(rule.text, 35, Size(1100, 80), Point(-68, rule.y), kWhite);
}
