#pragma once
// Reelvane: the model of one slot machine while the player sits at it. It reads the machine's data,
// builds the backdrop, the five reels and the two win animations on the slot layer, and holds what
// a spin needs: strips, pay table, lines and bets, the booster setting and the last spin's result.
// The rules of play are the spin engine's (game/spin): the cycle's states and events, what the
// stops pay, the booster, the free spins and features that follow a spin (spin::FeatureFlow), the
// win's tier, anticipation. The model asks them and carries out the answer on the screen and in
// the stores. The code is split by concern:
//   Reelvane.cpp              configuration, lines and bets, line evaluation
//   ReelvaneSpin.cpp          the spin cycle: wager, stops, booking, free spins
//   ReelvaneStop.cpp          stopping the reels at once
//   ReelvanePresentation.cpp  the presentation of a spin's wins, opening the bonus game
//   ReelvaneMatch.cpp         tournament play
// Depends on engine/base, engine/actions, the spin engine and the slot screen interface
// (SlotController.h).

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "game/slot/ReelAnticipation.h"
#include "game/slot/SlotController.h"
#include "game/slot/SlotGeometry.h"
#include "game/slot/SpinResult.h"
#include "game/spin/FeatureFlow.h"
#include "game/spin/LineEvaluation.h"
#include "game/spin/MachineFile.h"
#include "game/spin/MachineRules.h"
#include "game/spin/MatchPlay.h"
#include "game/spin/PayTable.h"
#include "game/spin/SaveCadence.h"
#include "game/spin/SpinCycle.h"
#include "game/spin/SpinRecord.h"
#include "game/spin/StopDrawing.h"
#include "game/spin/Wager.h"
#include "game/spin/WinTier.h"

namespace engine {
class FiniteTimeAction;
}

class GameLayer;
class LineResult;
class Reel;

enum GameMode : int {
    GameModeNormal = 0,
    GameModeMatch = 1,  ///< tournament play
};

/// The spin cycle's states (spin::SpinState holds their moves).
enum ReelvaneState : int {
    ReelvaneStateIdle = static_cast<int>(spin::SpinState::Idle),
    ReelvaneStateSpinning = static_cast<int>(spin::SpinState::Spinning),
    ReelvaneStateShowResult = static_cast<int>(spin::SpinState::ShowingResult),
    ReelvaneStateLeft = static_cast<int>(spin::SpinState::Left),
};

enum SpinType : int {
    SpinTypePaid = 0,
    SpinTypeFree = 1,
};

enum BoosterType : int {
    BoosterType2x = 1,
    BoosterType3x = 2,
    BoosterType5x = 3,
    BoosterType10x = 4,
    BoosterTypeNone = 5,
};

class Reelvane : public engine::Ref {
  public:
    static constexpr int kReels = kReelCount;
    static constexpr float kFirstReelX = kFirstReelCentreX;
    static constexpr float kReelPitch = kReelCentrePitch;
    static constexpr float kFreeSpinDelay = 0.7f;

    /// A model configured for the layer's machine, autoreleased; nullptr when its data is unusable
    /// (one log line names the file and the key).
    static Reelvane* makeWithLayer(GameLayer* layer, int slotId);

    Reelvane();
    ~Reelvane() override;
    /// Configuration; the layer's game mode and bet index must be set. False (and nothing built)
    /// when the machine's data, or the tournament's in tournament play, fails its checks.
    bool initWithLayer(GameLayer* layer, int slotId);
    /// The flying coins and the big-win banner.
    void initAnimation();

    // --- properties ------------------------------------------------------------------------
    virtual int getSlotId() const { return slotId_; }
    virtual void setSlotId(int slotId) { slotId_ = slotId; }
    virtual GameLayer* getLayer() const { return layer_; }
    virtual void setLayer(GameLayer* layer) { layer_ = layer; }
    virtual ReelvaneState getState() const { return static_cast<ReelvaneState>(cycle_.state()); }
    /// The spin cycle: its state and the events a spin sends out (spin started, reel stopped, win
    /// booked, free spins won, bonus opened, feature ended).
    spin::SpinCycle& getSpinCycle() { return cycle_; }
    virtual int getLines() const { return lines_; }
    virtual void setLines(int lines) { lines_ = lines; }
    virtual int getBet() const { return bet_; }
    virtual void setBet(int bet) { bet_ = bet; }
    virtual int getCurBetLinesCount() const { return curBetLinesCount_; }
    virtual void setCurBetLinesCount(int count) { curBetLinesCount_ = count; }
    /// The spin's line pay (payout units) until it is booked, then the whole coins it booked.
    virtual float getWinCoins() const { return static_cast<float>(winCoins_); }
    /// The booked spin's win in whole coins, as the screens show it (exact at any size).
    int64_t getWinCoinsWhole() const { return static_cast<int64_t>(winCoins_); }
    virtual void setWinCoins(float coins) { winCoins_ = coins; }
    virtual bool getBoosterEnable() const { return boosterEnable_; }
    virtual void setBoosterEnable(bool enable) { boosterEnable_ = enable; }
    virtual BoosterType getBoosterType() const { return boosterType_; }
    virtual void setBoosterType(BoosterType type) { boosterType_ = type; }
    virtual bool getEnableMatchModeCountDown() const { return match_.clockStarted(); }
    virtual void setEnableMatchModeCountDown(bool enable) { match_.setClockStarted(enable); }
    virtual engine::String* getReelvaneType() const { return reelvaneType_.get(); }
    virtual void setReelvaneType(engine::String* prefix) { reelvaneType_ = prefix; }
    virtual engine::Array* getReels() const { return reels_.get(); }
    virtual void setReels(engine::Array* reels) { reels_ = reels; }
    virtual engine::Dictionary* getMetaData() const { return metaData_.get(); }
    virtual void setMetaData(engine::Dictionary* data) { metaData_ = data; }
    virtual engine::Dictionary* getReelsData() const { return reelsData_.get(); }
    virtual void setReelsData(engine::Dictionary* data) { reelsData_ = data; }
    virtual engine::Dictionary* getPayTable() const { return payTable_.get(); }
    /// Also rebuilds the evaluation table the lines are paid from.
    virtual void setPayTable(engine::Dictionary* table);
    virtual engine::Dictionary* getBonusGameData() const { return bonusGameData_.get(); }
    virtual void setBonusGameData(engine::Dictionary* data) { bonusGameData_ = data; }
    virtual engine::Array* getBetArray() const { return betArray_.get(); }
    virtual void setBetArray(engine::Array* bets) { betArray_ = bets; }
    virtual SpinResult* getSpinResultData() const { return spinResultData_.get(); }
    virtual void setSpinResultData(SpinResult* result) { spinResultData_ = result; }
    virtual engine::Array* getLinesActionArray() const { return linesActionArray_.get(); }
    virtual void setLinesActionArray(engine::Array* actions) { linesActionArray_ = actions; }

    // --- lines and bets --------------------------------------------------------------------
    /// curBetLinesCount × bet.
    int getTotalBet() const { return curBetLinesCount_ * bet_; }
    /// One more active line, wrapping to 1 after all lines.
    int nextLineId();
    /// The next bet of the list, wrapping to the first.
    int nextBet();
    /// All lines and the highest bet.
    void setMaxBet();
    int getBetIndex() const { return betIndex_; }

    // --- evaluation ------------------------------------------------------------------------
    /// The five symbols of a line from the last stop, reel 1 first; nothing for an unknown line.
    void getLineArrayFromSpinResultWithLineId(int lineId, int* out) const;
    /// One line's result with the line's sprites (autoreleased).
    LineResult* processingLine(int* symbols, int lineId);
    /// pay(symbol, run) of the pay table in use.
    float getWinCoinsWithSymbolID(int symbol, int run) const;
    /// The symbol on screen at row 0 (top) ... 2 and reel 0 ... 4 after the last stop.
    int getSpinResultSymbol(int row, int reel) const { return spinResultMatrix_[row][reel]; }
    const PayTable& getEvaluationTable() const { return evaluationTable_; }
    /// The rules in play, as the spin engine reads them.
    const spin::MachineRules& getRules() const { return rules_; }

    // --- spin cycle (ReelvaneSpin.cpp) -----------------------------------------------------
    void spin() { spinWithType(SpinTypePaid); }
    void spinWithType(SpinType type);
    /// Called by each reel when it has chosen its resting place.
    void reelSpinEndCallback();
    void processingSpinResult();
    void spinEndUpdateData();
    void changeStateTo(ReelvaneState state);
    void spinAndShowResultEnd();
    void enterFreeSpinMode(int scatterCount);
    void delayFreeSpinCallback();
    /// Stops every spinning reel at once on the stop its wager drew, left to right, each
    /// as its own stop would (the outcome is the same as the full spin's; ReelvaneStop.cpp).
    void stopReelsNow();
    /// The stops of the spin under way (drawn when its wager was taken), or of the last one.
    const spin::Stops& getSpinStops() const { return spinStops_; }
    /// Whether any reel is still spinning.
    bool anyReelSpinning() const;
    /// The reels' anticipation of a feature in the spin under way (its first reel, its glow).
    const ReelAnticipation& getAnticipation() const { return anticipation_; }
    /// Turbo: the lines of a win blink once instead of twice (the screen stops the reels early).
    bool isTurbo() const { return turbo_; }
    void setTurbo(bool turbo) { turbo_ = turbo; }
    /// Leaves the machine: the home button calls it before the lobby replaces the scene.
    void slotExit() { changeStateTo(ReelvaneStateLeft); }
    /// A spin's scatters or bonus game are still being played out (free spins owed, a feature
    /// presented, the bonus game open): no paid spin, and bet, lines and booster stay as they are.
    bool isFeatureRunning() const;
    /// The bottom controls may be enabled: no reel turns, nothing is being played out and, in
    /// tournament play, the match is not over.
    bool controlsMayBeEnabled() const;
    /// The bonus game this machine opened pays its coins (with the record of what is still owed).
    void payBonusGame(double coins);
    /// The slot scene is visible again: after the bonus game, the spin that opened it goes on
    /// (its scatters' free spins) or the feature ends.
    void resumeAfterBonusGame();

    int getFreeSpinCount() const { return flow_.freeSpinsLeft(); }
    void setFreeSpinCount(int count) { flow_.setFreeSpinsLeft(count); }
    SpinType getCurrentSpinType() const { return flow_.isFreeSpin() ? SpinTypeFree : SpinTypePaid; }
    /// What follows a spin, as the spin engine decides it (free spins, features).
    const spin::FeatureFlow& getFeatureFlow() const { return flow_; }
    int getSpinsSinceSave() const { return saves_.spinsSinceSave(); }
    int getFreeSpin3() const { return rules_.freeSpin3; }
    int getFreeSpin4() const { return rules_.freeSpin4; }
    int getFreeSpin5() const { return rules_.freeSpin5; }
    int getReelLength() const { return theme_.reelLength; }
    int getWildFrame() const { return theme_.wildFrame; }
    int getBonusFrame() const { return theme_.bonusFrame; }
    int getScatterFrame() const { return theme_.scatterFrame; }
    float getWildFrameTime() const { return theme_.wildFrameTime; }
    float getBonusFrameTime() const { return theme_.bonusFrameTime; }
    float getScatterFrameTime() const { return theme_.scatterFrameTime; }
    int getLineActionIndex() const { return lineActionIndex_; }
    void setLineActionIndex(int index) { lineActionIndex_ = index; }
    CoinShowerAnimation* getWinCoinsAnimation() const { return winCoinsAnimation_.get(); }
    BigWinAnimation* getBigWinAnimation() const { return bigWinAnimation_.get(); }

    // --- win presentation (ReelvanePresentation.cpp) ---------------------------------------
    /// Starts the presentation of the kept line results (state 2).
    void showSpinResult(engine::Array* lines);
    void showLinesOnFunc(engine::Ref* lines);
    void showLinesOffFunc(engine::Ref* lines);
    void normalLineBlockFunc(engine::Ref* lineResult);
    void normalLineActionEndCallbackFunc(engine::Ref* sender);
    void bonusBlockFunc(engine::Ref* sender);
    void scatterBlockFunc(engine::Ref* sender);
    void playEffectBlockFunc(engine::Ref* sender);
    void enterBonusGameFunc(engine::Ref* sender);
    void enterScatterGameFunc(engine::Ref* sender);

    // --- tournament play (ReelvaneMatch.cpp) -----------------------------------------------
    void matchModeInit();
    void matchModeSetup();
    void matchModeTimeup(engine::Ref* sender);
    void matchModeExit();
    void matchModeReplay();
    float getMatchModeTime() const { return match_.seconds(); }
    bool getIsMatchTimeUp() const { return match_.isTimeUp(); }
    int64_t getMatchWinTotal() const { return match_.winTotal(); }
    int64_t getMatchBetTotal() const { return match_.betTotal(); }
    /// The clock has run out, or the match has ended and waits for a replay.
    bool isMatchOver() const { return match_.isOver(); }
    /// The bonus game opened by this machine has paid coins: in tournament play they are part of
    /// the match's score.
    void bonusGamePaid(int64_t coins);

  private:
    bool isMatchMode() const;
    SlotController* controller() const;
    void buildBackdrop();
    void buildReels();
    void readSpinResultMatrix();
    void moveTo(ReelvaneState state) { cycle_.moveTo(static_cast<spin::SpinState>(state)); }
    /// Takes the wager's coins and, in normal play, keeps the spin's record with them.
    void takeWager(const spin::Wager& wager, const spin::Stops& stops);
    /// Books the spin's coins with what it still owes (normal play).
    void bookSpin(int64_t coins);
    spin::StripLengths stripLengths() const;
    /// Sets each reel's stop and starts the reels, left to right.
    void startReels(const spin::Stops& stops);
    // Plays one of the machine's sounds (from its folder) as an effect; returns its sound id.
    unsigned playSlotSound(engine::String* name);
    int useBooster();
    void startWinAnimation(const spin::WinTier& tier);
    void showBoosterDialog();
    void bookMatchSpin(int64_t coins);
    /// The scatters animate, then free spins start; blink (may be none) goes first.
    void presentScatters(engine::FiniteTimeAction* blink);
    /// A paid spin's feature is over (wasRunning: one was running): the event, the match's end
    /// after time-up, the controls.
    void featureEnded(bool wasRunning);
    /// The match is over after its time ran out (tournament play only).
    bool matchOverNow() const { return isMatchMode() && isMatchOver(); }

    // Properties, in their slot order.
    int slotId_ = 0;
    GameLayer* layer_ = nullptr;
    spin::SpinCycle cycle_;
    int lines_ = 0;
    int bet_ = 0;
    int curBetLinesCount_ = 0;
    double winCoins_ = 0;
    bool boosterEnable_ = false;
    BoosterType boosterType_ = BoosterTypeNone;
    engine::RefPtr<engine::String> reelvaneType_;
    engine::RefPtr<engine::Array> reels_;
    engine::RefPtr<engine::Dictionary> metaData_;
    engine::RefPtr<engine::Dictionary> reelsData_;
    engine::RefPtr<engine::Dictionary> payTable_;
    engine::RefPtr<engine::Dictionary> bonusGameData_;
    engine::RefPtr<engine::Array> betArray_;
    engine::RefPtr<SpinResult> spinResultData_;
    engine::RefPtr<engine::Array> linesActionArray_;

    // Plain fields.
    int stoppedReelCount_ = 0;
    unsigned spinSoundId_ = 0;  // the reels' whirr of the spin under way
    int spinResultMatrix_[kRowCount][kReelCount] = {};
    int betIndex_ = 0;
    spin::SaveCadence saves_;  ///< spins started since the profile was last saved
    spin::MatchPlay match_;    ///< tournament play: the clock's length, the totals, the end
    engine::RefPtr<CoinShowerAnimation> winCoinsAnimation_;
    engine::RefPtr<BigWinAnimation> bigWinAnimation_;
    int lineActionIndex_ = 0;
    bool turbo_ = false;
    ReelAnticipation anticipation_;

    PayTable evaluationTable_;
    spin::Stops spinStops_{};   ///< the stops of the spin under way, or of the last one
    spin::MachineRules rules_;  ///< the rules in play (the tournament's in tournament play)
    spin::MachineTheme theme_;  ///< the art's figures: symbol animations' frames and times
    spin::SpinRecord record_;   ///< what the spin under way (normal play) still owes
    spin::FeatureFlow flow_;    ///< free spins left, the features won and their order
};
