#pragma once
// BonusGame: the pick-a-symbol bonus game the machine pushes when a spin lands enough bonus
// symbols. Nine face-down cells each show one of the machine's symbols; the player picks a fixed
// number of them, each revealing a coin with a score. After the last pick the other cells reveal
// their scores in red, the sum of the picked scores times the bet per line is paid, and the result
// dialog (BonusWinLayer) slides in; its OK button pops back to the machine.

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/scene/Layer.h"
#include "game/spin/SpinWin.h"

namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

class Reelvane;

class BonusGame : public engine::LayerColor {
  public:
    static constexpr int kCellCount = 9;
    static constexpr float kCellSize = 140;
    /// Cells stand this far apart, centre to centre.
    static constexpr float kCellStep = kCellSize + 24;
    static constexpr int kSymbolTag = 1;
    static constexpr char kMusic[] = "HomeBonusLoop.wav";

    /// A new scene holding a new game with that many picks, the machine's bet per line and the
    /// machine (its bonus scores and symbol frames), autoreleased; nullptr without a machine.
    static engine::Scene* sceneWithBonusCount(int picks, int bet, Reelvane* slot);
    /// The game layer alone (autoreleased), or nullptr.
    static BonusGame* create(int picks, int bet, Reelvane* slot);

    BonusGame() = default;
    ~BonusGame() override;
    bool initWithBonusCount(int picks, int bet, Reelvane* slot);
    const char* typeName() const override { return "BonusGame"; }

    /// Fills the nine cells: every score entry and every symbol once, in random order.
    void createSymbolRandom();
    /// The score entry "1" ... "9"; an entry the data lacks scores 0.
    int getScoreWithIndex(int index) const;

    /// A picked cell shows its coin.
    void showCoinCallback(engine::Ref* cell);
    /// The cells not picked show their coins in red.
    void showLeftSymbolCallback();
    void showCoinEmbededCallback(engine::Ref* cell);
    /// Pays the total and slides the result dialog in.
    void bonusGameEndUpdateUserData();

    void onEnter() override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    virtual engine::Array* getSymbolArray() const { return symbolArray_.get(); }
    virtual void setSymbolArray(engine::Array* cells) { symbolArray_ = cells; }
    virtual engine::Dictionary* getGameData() const { return gameData_.get(); }
    virtual void setGameData(engine::Dictionary* data) { gameData_ = data; }
    virtual engine::String* getSlotType() const { return slotType_.get(); }
    virtual void setSlotType(engine::String* type) { slotType_ = type; }
    virtual Reelvane* getSlot() const;
    virtual void setSlot(Reelvane* slot);

    int getPicksAllowed() const { return picksAllowed_; }
    int getPicksMade() const { return picksMade_; }
    int getBet() const { return bet_; }
    /// What the game pays so far: the picked cells' scores times the bet.
    int64_t getWin() const { return spin::bonusGameWin(pickedScore_, bet_); }
    float getTotal() const { return static_cast<float>(getWin()); }

  private:
    void pickAt(engine::Point location);
    void pickCell(engine::Dictionary* cell);
    void showCoin(engine::Dictionary* cell, const char* key);
    void updateLabels();

    int picksAllowed_ = 0;
    int picksMade_ = 0;
    int bet_ = 0;
    int64_t pickedScore_ = 0;  ///< the picked cells' scores, summed
    engine::Point centre_;
    engine::Size cellSize_{kCellSize, kCellSize};
    engine::Label* picksLeftLabel_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    engine::RefPtr<engine::Array> symbolArray_;
    engine::RefPtr<engine::Dictionary> gameData_;
    engine::RefPtr<engine::String> slotType_;
    engine::WeakPtr<Reelvane> slot_;
    bool ending_ = false;
};
