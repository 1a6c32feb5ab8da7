/*
 * Builds the leaderboard panel once and later fills it from a reply. Both factories end up in
 * init(), which makes the labels, the column heads, the clock and an empty table; the variant then
 * adds its own buttons. refreshWithData() has ScoreService parse the reply, copies the values into
 * members and then reloads the table, whose data source callbacks read them back through the row
 * getters. Labels, clock and table are used later without null checks, so a layer is usable only
 * after its init succeeded. Leaving the screen restores the lobby's menus and the banner ads,
 * while the clock runs until cleanup().
 */
#include "game/tournament/RankingLayer.h"

#include <algorithm>

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"
#include "game/tournament/MatchModeHelpLayer.h"
#include "game/tournament/MatchSteps.h"
#include "game/tournament/ScoreService.h"
#include "game/ui/Click.h"
#include "game/ui/Navigation.h"
#include "game/ui/ScreenParts.h"

using engine::HAlign;
using engine::Label;
using engine::Point;
using engine::Size;

namespace {

// Positions taken from a design are written as kTopY minus the distance from the top edge, because
// y grows upward here.
constexpr float kTopY = ScreenParts::kDesignHeight;
constexpr int kVisibleRows = 7;
constexpr float kCellFontSize = 30;
constexpr float kHeadFontSize = 22;
// The list's bottom-left corner; the column heads sit on the backdrop's strip above it.
constexpr Point kTableOrigin{292, 145};
constexpr float kHeadY = 535;
constexpr engine::Color3B kHeadColour{255, 222, 140};
constexpr engine::Color3B kPrizeColour{147, 30, 0};
constexpr engine::Color3B kOwnRowTextColour{60, 28, 4};
constexpr char kOwnRowBarName[] = "ownRowBar";
constexpr char kEmptyListLine[] = "No scores yet today. Play a match to be the first!";

// A row's columns: the label's tag, its box's width and centre x in the row, and its head.
struct Column {
    int tag;
    float width;
    float x;
    const char* head;
};
// One table drives both the heads in init() and the labels in each cell, so a change here moves
// them together. NAME is centred at 210 and 195 wide, so it spans 112.5 to 307.5 in the row, and
// its head sits at 292 + 210 = 502 on the layer.
constexpr Column kColumns[] = {{RankingLayer::kRankTag, 78, 50, "RANK"},
                               {RankingLayer::kNameTag, 195, 210, "NAME"},
                               {RankingLayer::kScoreTag, 150, 410, "SCORE"},
                               {RankingLayer::kBonusTag, 150, 590, "PRIZE"}};

// Makes a label, names it, places it by its top-left corner and hands it to parent. The returned
// pointer owns nothing: the label members of the layer stay valid because the layer keeps these
// children.
Label* addLabel(engine::Node* parent, const char* name, const std::string& text, float fontSize,
                Size box, HAlign align, Point topLeft) {
    Label* label = ScreenParts::label(text, fontSize, box, align);
    label->setName(name);
    ScreenParts::placeTopLeft(label, topLeft);
    parent->addChild(label);
    return label;
}

}  // namespace

// The result is autoreleased, so the caller has to add it to a parent or retain it to keep it.
RankingLayer* RankingLayer::create4Home() {
    return engine::autoreleased(engine::create<RankingLayer>(&RankingLayer::init4Home));
}

RankingLayer* RankingLayer::create4Replay() {
    return engine::autoreleased(engine::create<RankingLayer>(&RankingLayer::init4Replay));
}

// The table holds this layer as its data source and is reference counted, so it could outlive the
// layer. Detaching first means it can't call back into a destroyed object.
RankingLayer::~RankingLayer() {
    if (tableView_) tableView_->setDataSource(nullptr);
    setRankDict(nullptr);
    setRankString(nullptr);
    clock_ = nullptr;
}

// Shared by both variants and run first by each. A false return stops the variant before it adds
// buttons.
bool RankingLayer::init() {
    const Size win = engine::Director::shared().getWinSize();
    if (!initWithColor({0, 0, 0, 180}, win.width, win.height)) return false;
    ScreenParts::setUpDialog(this);

    // Opaque: nothing of the screen below shows through the list, however short it is.
    engine::Sprite* backdrop = engine::Sprite::create("LeaderboardBackdrop@2x.png");
    backdrop->setName("leaderboardBackdrop");
    backdrop->setPosition(win.width / 2, win.height / 2);
    // Order -1 draws the backdrop beneath the other children, which are added here with the
    // default order.
    addChild(backdrop, -1);

    engine::Sprite* left = engine::Sprite::create("LeftBG@2x.png");
    ScreenParts::placeTopLeft(left, {10, kTopY - 8});
    addChild(left);
    engine::Sprite* jackpot = engine::Sprite::create("Jackpot@2x.png");
    ScreenParts::placeTopLeft(jackpot, {272, kTopY - 4});
    addChild(jackpot);

    addButton("HelpButton@2x.png", &RankingLayer::helpButton, {814, kTopY - 506});

    bestScoreLabel_ =
        addLabel(this, "bestScore", "0", 34, {195, 44}, HAlign::Right, {36, kTopY - 112});
    bestScoreLabel_->setColor({147, 30, 0});
    rankLabel_ = addLabel(this, "rank", "0", 28, {120, 39.6f}, HAlign::Right, {90, kTopY - 230});
    // The box starts left of the layer's edge, but the text is right-aligned and ends at -76 + 300
    // = 224. Only text wider than 224 would reach past the edge.
    bonusLabel_ = addLabel(this, "bonus", "0", 34, {300, 44}, HAlign::Right, {-76, kTopY - 374});
    prizePoolLabel_ =
        addLabel(this, "prizePool", "0", 30, {330, 44}, HAlign::Left, {498, kTopY - 22});
    timeLabel_ = addLabel(this, "time", "00:00", 34, {225, 44}, HAlign::Right, {678, kTopY - 22});
    hintLabel_ = addLabel(this, "hint", "Play more to win a big prize!", 30, {600, 44},
                          HAlign::Right, {120, kTopY - 514});

    // Needs timeLabel_ to exist already. The clock isn't started here; refreshWithData() does that
    // once the time left is known.
    clock_ = Click::makeWithStyle(ClickStyleNormal, timeLabel_, nullptr);

    for (const Column& column : kColumns) {
        Label* head =
            ScreenParts::label(column.head, kHeadFontSize, {column.width, 30}, HAlign::Left);
        head->setName(std::string("head") + column.head);
        head->setColor(kHeadColour);
        head->setPosition(kTableOrigin.x + column.x, kHeadY);
        addChild(head);
    }
    // Centred on the list: x is 292 + 320 = 612, and 185 is half the table's height of 370. It
    // stays hidden until a reply really brings an empty list, so a pending request doesn't claim
    // that there are no scores.
    emptyListLabel_ = ScreenParts::label(kEmptyListLine, 30, {600, 44});
    emptyListLabel_->setName("emptyList");
    emptyListLabel_->setPosition(kTableOrigin.x + kCellWidth / 2, kTableOrigin.y + 185);
    emptyListLabel_->setVisible(false);
    addChild(emptyListLabel_);

    // The count has to be 0 before the table asks for it, since rankingList_ is still null at this
    // point.
    setCellNum(0);
    tableView_ = engine::TableView::create(this, {kCellWidth, 370});
    if (!tableView_) return false;
    tableView_->setDirection(engine::ScrollDirection::Vertical);
    tableView_->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    tableView_->setPosition(kTableOrigin);
    addChild(tableView_.get());
    tableView_->reloadData();
    return true;
}

bool RankingLayer::init4Home() {
    if (!init()) return false;
    addButton("OKButton@2x.png", &RankingLayer::okButton, {498, kTopY - 578});
    return true;
}

bool RankingLayer::init4Replay() {
    if (!init()) return false;
    addButton("DreamHome@2x.png", &RankingLayer::homeButton, {200, kTopY - 570});
    addButton("ReplayButton@2x.png", &RankingLayer::replayButton, {548, kTopY - 570});
    return true;
}

// The layer owns the menu and the menu owns the callback, so a strong reference back to the layer
// would close a cycle and keep all three alive. The image file name also serves as the node's
// name.
void RankingLayer::addButton(const char* file, void (RankingLayer::*handler)(engine::Ref*),
                             Point topLeft) {
    engine::Menu* menu =
        ScreenParts::imageButton(file, "", "", engine::weakCallback(this, handler), topLeft);
    menu->setName(file);
    addChild(menu);
}

// The raw pointer is handed out only while the weak reference still finds the object, so callers
// must check for nullptr each time and not store the result.
LobbyMenus* RankingLayer::getHomeLayer() const { return homeLayerAlive_ ? homeLayer_ : nullptr; }

void RankingLayer::setHomeLayer(LobbyMenus* layer) {
    // The lobby is an engine object; its weak reference tells when it is gone.
    homeLayer_ = layer;
    // A layer that isn't an engine Ref casts to null, and getHomeLayer() then answers nullptr as
    // it does for a destroyed lobby.
    homeLayerAlive_ = layer ? dynamic_cast<engine::Ref*>(layer) : nullptr;
}

engine::Size RankingLayer::cellSizeForTable(engine::TableView*) {
    return {kCellWidth, kCellHeight};
}

// setCellNum() accepts any int. Without the check, -1 would turn into 4294967295 rows.
unsigned RankingLayer::numberOfCellsInTableView(engine::TableView*) {
    return cellNum_ > 0 ? static_cast<unsigned>(cellNum_) : 0;
}

// Reuses a cell the table has finished with, or builds one with both bars and all the labels.
// Whatever depends on the row (gold bar, text colours, texts) must be set on every call, or a
// reused cell would show the previous row's state.
engine::TableViewCell* RankingLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table ? table->dequeueCell() : nullptr;
    if (!cell) {
        cell = engine::TableViewCell::create();
        engine::Sprite* bar = engine::Sprite::create("RankCellBar@2x.png");
        bar->setPosition(320, 0);
        cell->addChild(bar);
        engine::Sprite* mine = engine::Sprite::create("RankCellBarMine@2x.png");
        mine->setName(kOwnRowBarName);
        mine->setPosition(320, 0);
        // Added after the plain bar, so it covers that bar when visible.
        cell->addChild(mine);
        for (const Column& column : kColumns) {
            Label* label = ScreenParts::label("", kCellFontSize, {column.width, 44}, HAlign::Left);
            label->setPosition(column.x, -1);
            cell->addChild(label, 0, column.tag);
        }
        // Set once at creation because the prize keeps this colour on every row; the recolouring
        // loop below leaves kBonusTag out for that reason.
        static_cast<Label*>(cell->getChildByTag(kBonusTag))->setColor(kPrizeColour);
    }
    const int row = static_cast<int>(idx);
    // The player's own row is gold, its words dark on it.
    const bool own = isOwnRow(row);
    cell->getChildByName(kOwnRowBarName)->setVisible(own);
    for (int tag : {kRankTag, kNameTag, kScoreTag})
        static_cast<Label*>(cell->getChildByTag(tag))
            ->setColor(own ? kOwnRowTextColour : engine::colors::kWhite);
    // Long names and large numbers stay on their row: smaller, or cut short with an ellipsis.
    auto show = [cell](int tag, const std::string& text) {
        ScreenParts::setOneLine(static_cast<Label*>(cell->getChildByTag(tag)), text, kCellFontSize);
    };
    show(kRankTag, std::to_string(rankingForRankingListIndex(row)));
    show(kNameTag, nameForRankingListIndex(row));
    // Asks NumberFormat for a form of the value that passes the width test for this very label,
    // then writes it through show().
    auto showNumber = [cell, &show](int tag, double value) {
        const auto* label = static_cast<Label*>(cell->getChildByTag(tag));
        show(tag, NumberFormat::fitted(value, [label](const std::string& text) {
                 return NumberFormat::fitsLabel(label, text, kCellFontSize);
             }));
    };
    showNumber(kScoreTag, scoreForRankingListIndex(row));
    showNumber(kBonusTag, bonusForRankingListIndex(row));
    return cell;
}

// Parses before it touches any member, so an unreadable reply returns false with the old numbers,
// list and clock intact.
bool RankingLayer::refreshWithData(const std::string& text) {
    RankReply reply = ScoreService::readRankReply(text);
    if (!reply.readable()) return false;
    setRankString(engine::String::create(text));
    setRankDict(reply.root.get());
    rankingList_ = reply.rankingList;
    userTodayBestScore_ = reply.userTodayBestScore;
    userBonus_ = reply.userBonus;
    userRanking_ = reply.userRanking;
    remainTime_ = reply.remainTime;
    prizePool_ = reply.prizePool;

    // The cap of 1,048,576 rows keeps the cast to int in range. The list, the player's rank and
    // the count must all be set before reloadData(), because the cell callbacks read them.
    setCellNum(static_cast<int>(std::min<size_t>(rankingList_->count(), 1u << 20)));
    tableView_->reloadData();
    emptyListLabel_->setVisible(cellNum_ == 0);

    // The font size passed here is the one each label was given in init() (34, 28, 34, 30). Change
    // both together, or the fit is measured at the wrong size.
    auto showNumber = [](Label* label, double value, float fontSize) {
        ScreenParts::setOneLine(label,
                                NumberFormat::fitted(value,
                                                     [&](const std::string& text) {
                                                         return NumberFormat::fitsLabel(label, text,
                                                                                        fontSize);
                                                     }),
                                fontSize);
    };
    showNumber(bestScoreLabel_, userTodayBestScore_, 34);
    showNumber(rankLabel_, userRanking_, 28);
    showNumber(bonusLabel_, userBonus_, 34);
    showNumber(prizePoolLabel_, prizePool_, 30);
    // readRankReply() has already raised a negative time to 0.
    clock_->startCountDown(static_cast<float>(remainTime_));
    return true;
}

// The empty-list line is hidden too, since without a reply nothing is known about today's scores.
// The table's rows and the clock are not touched.
void RankingLayer::showFailure(const std::string& line) {
    for (engine::Label* label : {bestScoreLabel_, rankLabel_, bonusLabel_, prizePoolLabel_})
        label->setString("");
    emptyListLabel_->setVisible(false);
    showHint(line);
}

void RankingLayer::showHint(const std::string& line) {
    ScreenParts::setOneLine(hintLabel_, line, 30, 0.5f);  // a long line, drawn smaller
}

const std::string& RankingLayer::getHintText() const { return hintLabel_->getString(); }

// Null before the first reply, when there is no list, and for a negative index, which would become
// a huge size_t. The getters below turn null into empty text or 0. The pointer is borrowed from
// the list.
engine::Dictionary* RankingLayer::rowAt(int i) const {
    if (!rankingList_ || i < 0) return nullptr;
    return rankingList_->at<engine::Dictionary>(static_cast<size_t>(i));
}

std::string RankingLayer::nameForRankingListIndex(int i) const {
    engine::Dictionary* row = rowAt(i);
    return row ? ScoreService::textValue(row->objectForKey("name")) : std::string();
}

double RankingLayer::scoreForRankingListIndex(int i) const {
    engine::Dictionary* row = rowAt(i);
    return row ? ScoreService::numberValue(row->objectForKey("score")) : 0;
}

// The reply's keys are matched exactly, and their case is mixed: "Bonus" and "Ranking", but "name"
// and "score".
double RankingLayer::bonusForRankingListIndex(int i) const {
    engine::Dictionary* row = rowAt(i);
    return row ? ScoreService::numberValue(row->objectForKey("Bonus")) : 0;
}

// Compares ranks, not positions or names: with userRanking_ 3, a row whose "Ranking" is 3 is gold
// wherever it stands. The test for > 0 matters because a player without a rank and a row without
// "Ranking" both read as 0 and would otherwise match.
bool RankingLayer::isOwnRow(int i) const {
    return userRanking_ > 0 && rankingForRankingListIndex(i) == userRanking_;
}

// The rank comes from the reply and isn't derived from i, so the two may differ.
int RankingLayer::rankingForRankingListIndex(int i) const {
    engine::Dictionary* row = rowAt(i);
    return row ? ScoreService::intValue(row->objectForKey("Ranking")) : 0;
}

void RankingLayer::onBecameVisible() {
    LayerColor::onBecameVisible();
    // The content is placed by its bottom, so a long list has to hang below the view for its first
    // row to show: 20 rows give (7 - 20) * 55 = -715. The jump isn't animated.
    tableView_->setContentOffset({0, static_cast<float>(kVisibleRows - cellNum_) * kCellHeight},
                                 false);
    HostStore::easyJavaCall(HostAction::kHideBannerAds);
}

// The counterpart of onBecameVisible(): ads hidden there are shown again here. With no lobby set,
// or one already gone, the menu step is skipped.
void RankingLayer::onExit() {
    LayerColor::onExit();
    // Covered by the rules screen the clock counts on; it stops when the board is removed.
    if (LobbyMenus* home = getHomeLayer()) home->changeAllMenuState(true);
    HostStore::easyJavaCall(HostAction::kShowBannerAds);
}

void RankingLayer::cleanup() {
    clock_->endCountDown();
    LayerColor::cleanup();
}

void RankingLayer::helpButton(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    // The panel stays in the covered scene, so its data is still there when the rules screen
    // closes.
    engine::Director::shared().pushScene(MatchModeHelpLayer::scene());
}

void RankingLayer::okButton(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    // Nothing may touch the layer after this, since removal can drop its last reference.
    removeFromParent();
}

void RankingLayer::homeButton(engine::Ref*) {
    // Holds the layer until the handler returns, because removeFromParent() can release the last
    // reference while its own member function is still running.
    engine::RefPtr<RankingLayer> keepAlive(this);
    removeFromParent();
    MatchSteps::leaveMachineForLobby();
}

void RankingLayer::replayButton(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    engine::RefPtr<RankingLayer> keepAlive(this);
    // The panel goes first, so it has left the scene before the next match is set up.
    removeFromParent();
    MatchSteps::replayCurrentMatch();
}
