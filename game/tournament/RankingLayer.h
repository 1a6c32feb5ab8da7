#pragma once
// RankingLayer: the daily tournament leaderboard, a full opaque panel: the player's standing on
// the left, the list with its column heads (rank, name, score, prize) with the player's own row
// in gold, and a line in place of an empty list. The lobby variant (OK button) is opened from
// the lobby; the replay variant (Home and Replay buttons) ends a match in the slot scene. A
// waiting overlay creates it before its request and fills it from the reply.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/controls/TableView.h"
#include "engine/scene/Layer.h"

namespace engine {
class Label;
}
class Click;
class LobbyMenus;

class RankingLayer : public engine::LayerColor, public engine::TableViewDataSource {
  public:
    static constexpr float kCellWidth = 640;
    static constexpr float kCellHeight = 55;
    /// Tags of the row labels.
    static constexpr int kRankTag = 1001;
    static constexpr int kNameTag = 1002;
    static constexpr int kScoreTag = 1003;
    static constexpr int kBonusTag = 1004;

    static RankingLayer* create4Home();
    static RankingLayer* create4Replay();
    bool init() override;
    bool init4Home();
    bool init4Replay();
    ~RankingLayer() override;
    const char* typeName() const override { return "RankingLayer"; }

    /// The lobby that opened it (not retained), or nullptr.
    virtual LobbyMenus* getHomeLayer() const;
    virtual void setHomeLayer(LobbyMenus* layer);
    virtual int getCellNum() const { return cellNum_; }
    virtual void setCellNum(int count) { cellNum_ = count; }
    virtual engine::String* getRankString() const { return rankString_.get(); }
    virtual void setRankString(engine::String* text) { rankString_ = text; }
    virtual engine::Dictionary* getRankDict() const { return rankDict_.get(); }
    virtual void setRankDict(engine::Dictionary* dict) { rankDict_ = dict; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    /// Fills the screen from a leaderboard reply and starts the clock on its time left. false
    /// when the reply is not readable; the screen is then left as it was.
    bool refreshWithData(const std::string& text);
    /// No reply to show: the numbers are blanked and the hint line says why.
    void showFailure(const std::string& line);
    /// The hint line says something else about the numbers shown.
    void showHint(const std::string& line);
    const std::string& getHintText() const;

    /// Row i of the list: "name", "score", "Bonus", "Ranking" (empty or 0 out of range).
    std::string nameForRankingListIndex(int i) const;
    double scoreForRankingListIndex(int i) const;
    double bonusForRankingListIndex(int i) const;
    int rankingForRankingListIndex(int i) const;
    /// Row i is the player's own: its rank is the player's rank today.
    bool isOwnRow(int i) const;

    void helpButton(engine::Ref* sender);
    void okButton(engine::Ref* sender);
    void homeButton(engine::Ref* sender);
    void replayButton(engine::Ref* sender);

    /// Scrolls the list to its first row and hides the banner ads.
    void onBecameVisible() override;
    /// Gives the lobby its menus back and shows the banner ads again.
    void onExit() override;
    /// Removed: the clock stops.
    void cleanup() override;
    /// Modal: claims the touches its controls leave.
    bool onTouchBegan(engine::Touch*) override { return true; }

    engine::TableView* getTableView() const { return tableView_.get(); }
    Click* getClock() const { return clock_.get(); }

  private:
    engine::Dictionary* rowAt(int i) const;
    void addButton(const char* file, void (RankingLayer::*handler)(engine::Ref*),
                   engine::Point topLeft);

    engine::WeakPtr<engine::Ref> homeLayerAlive_;
    LobbyMenus* homeLayer_ = nullptr;
    int cellNum_ = 0;
    engine::RefPtr<engine::String> rankString_;
    engine::RefPtr<engine::Dictionary> rankDict_;
    engine::RefPtr<engine::Array> rankingList_;
    double userTodayBestScore_ = 0;
    double userBonus_ = 0;
    double prizePool_ = 0;
    int userRanking_ = 0;
    int remainTime_ = 0;

    engine::Label* bestScoreLabel_ = nullptr;
    engine::Label* rankLabel_ = nullptr;
    engine::Label* bonusLabel_ = nullptr;
    engine::Label* prizePoolLabel_ = nullptr;
    engine::Label* timeLabel_ = nullptr;
    engine::Label* hintLabel_ = nullptr;
    engine::Label* emptyListLabel_ = nullptr;
    engine::RefPtr<Click> clock_;
    engine::RefPtr<engine::TableView> tableView_;
};
