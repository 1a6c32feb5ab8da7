// Reelvane: the spin cycle, from the spin request to the return to idle, and free spins.

#include <cstdint>
#include <optional>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "game/player/Game.h"
#include "game/player/GameUtility.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/BoosterKinds.h"
#include "game/slot/GameLayer.h"
#include "game/slot/LineResult.h"
#include "game/slot/Outcomes.h"
#include "game/slot/Reel.h"
#include "game/slot/Reelvane.h"
#include "game/slot/SpinLedger.h"
#include "game/spin/Anticipation.h"
#include "game/spin/Booster.h"
#include "game/spin/SpinWin.h"
#include "game/spin/Wager.h"
#include "game/spin/WinTier.h"

namespace {

constexpr char kBigWinSound[] = "BigWin.wav";
constexpr char kSmallWinSound[] = "SmallWin.wav";

User* user() { return Game::sharedGame()->getUser(); }

// The table entry holds a pointer to a User member function, so one lookup serves the different
// boosters. An unknown type counts as a balance of zero.
int boosterBalance(BoosterType type) {
    const BoosterKind* kind = boosterKindOf(type);
    return kind ? (user()->*kind->balance)() : 0;
}

void consumeBooster(BoosterType type) {
    if (const BoosterKind* kind = boosterKindOf(type)) (user()->*kind->consume)(1);
}

}  // namespace

bool Reelvane::isMatchMode() const { return layer_ && layer_->getGameMode() == GameModeMatch; }

// Never returns null: without a layer or its controller the shared none() object stands in, so
// callers use the result unchecked. The clock obtained from it can still be null and is tested
// separately.
SlotController* Reelvane::controller() const {
    SlotController* controls = layer_ ? layer_->getUIController() : nullptr;
    return controls ? controls : &SlotController::none();
}

unsigned Reelvane::playSlotSound(engine::String* name) {
    if (!name) return ResourcesManager::kNoSound;
    return ResourcesManager::sharedResourcesManager()->playEffect(
        GameUtility::slotFilePath(name->getCString(), slotId_));
}

void Reelvane::spinWithType(SpinType type) {
    SlotController* ui = controller();
    User* player = user();
    const int totalBet = getTotalBet();
    switch (flow_.refusal(cycle_.state(), type == SpinTypeFree, player->getUserCoins(), totalBet)) {
        case spin::SpinRefusal::None:
            break;
        case spin::SpinRefusal::Left:
            // A machine that has been left spins no more (a delayed free spin may be on its way).
            return;
        case spin::SpinRefusal::FeatureRunning:
            engine::log("slot: a paid spin was refused while free spins or a feature run");
            return;
        case spin::SpinRefusal::Spinning:
            engine::log("slot: a paid spin was refused while the reels turn");
            return;
        case spin::SpinRefusal::NotEnoughCoins:
            // A refused spin leaves a running presentation as it is, to end on its own; nor does
            // it start the match's clock, which would run while the player is in the shop.
            ui->buyButton(nullptr);
            return;
    }

    if (isMatchMode() && !enableMatchModeCountDown_) {
        if (CountdownClock* clock = ui->getClick()) clock->setPause(false);
        setEnableMatchModeCountDown(true);
    }
    // Pending line presentations are dropped.
    if (linesActionArray_) linesActionArray_->removeAllObjects();
    saves_.spinStarted();
    if (layer_) layer_->stopAllActions();
    ui->setAllLineHidden();
    // The banner counts the free spin now starting.
    if (type == SpinTypeFree) ui->showDialogWith(DialogFreeSpin, flow_.freeSpinsLeft());
    flow_.spinStarted(type == SpinTypeFree);
    moveTo(ReelvaneStateSpinning);
    ui->setAllLineHidden();
    ui->spinOnSetBottomButtons(false);

    // The reels' whirr plays over the machine's music, which goes on, until the last reel stops.
    spinSoundId_ = playSlotSound(ResourcesManager::sharedResourcesManager()->getSpinSound());

    winCoins_ = 0;
    if (!isMatchMode()) ui->updateWinCoinLabel(0);
    const spin::Wager wager = spin::wagerFor(type == SpinTypeFree, totalBet);
    player->addExp(static_cast<double>(wager.experience));
    ui->setLevel(player->getUserLevel(), static_cast<float>(player->curLevelExp()),
                 static_cast<float>(player->curLevelTotalExp()));
    // The outcome is drawn as the wager is taken, and not a moment before; in normal play both go
    // into one commit with what the stops pay.
    const spin::Stops stops = outcomeStream().drawStops(stripLengths());
    takeWager(wager, stops);
    ui->updateUserCoinLabel();
    startReels(stops);
    cycle_.send(spin::SpinEvent::SpinStarted, type == SpinTypeFree ? 1 : 0);
}

void Reelvane::takeWager(const spin::Wager& wager, const spin::Stops& stops) {
    if (isMatchMode()) {
        if (wager.coins > 0) user()->payCoins(static_cast<double>(wager.coins));
        return;
    }
    const int booster =
        spin::boosterForSpin(boosterEnable_, boosterType_, boosterBalance(boosterType_));
    spin::SpinRecord owed = record_;
    owed.freeSpinsOwed = flow_.freeSpinsLeft();
    record_ = spin::SpinRecord::atWager(rules_, stops, slotId_, bet_, curBetLinesCount_, booster,
                                        spin::boosterMultiplier(booster), owed);
    SpinLedger::takeWager(wager.coins, record_);
}

void Reelvane::bookSpin(int64_t coins) {
    const spin::SpinRecord owed = record_.afterBooking(flow_.freeSpinsLeft());
    SpinLedger::book(coins, record_.booster, owed);
    record_ = owed;
}

void Reelvane::payBonusGame(double coins) {
    if (isMatchMode() || record_.bonusPicks.empty()) {
        user()->winCoins(coins);
        bonusGamePaid(static_cast<float>(coins));  // the match's score counts it
        return;
    }
    record_ = record_.afterBonusGame();
    SpinLedger::payBonus(User::wholeCoins(coins), record_);
}

spin::StripLengths Reelvane::stripLengths() const {
    spin::StripLengths lengths{};
    for (int i = 0; i < kReels && reels_; ++i) {
        auto* reel = reels_->at<Reel>(static_cast<size_t>(i));
        lengths[static_cast<size_t>(i)] =
            reel ? static_cast<int>(reel->getReelDataArray()->count()) : 0;
    }
    return lengths;
}

void Reelvane::startReels(const spin::Stops& stops) {
    spinStops_ = stops;
    const int from = spin::anticipationStart(rules_, stops, curBetLinesCount_);
    anticipation_.prepare(from);
    for (int i = 0; i < kReels && reels_; ++i) {
        auto* reel = reels_->at<Reel>(static_cast<size_t>(i));
        if (!reel) continue;
        reel->setOutcome(stops[static_cast<size_t>(i)], ReelAnticipation::extraSymbols(i, from));
        reel->spin();
    }
}

void Reelvane::reelSpinEndCallback() {
    if (getState() == ReelvaneStateLeft || !reels_) return;
    int reelCount = static_cast<int>(reels_->count());
    if (stoppedReelCount_ < reelCount) {
        stoppedReelCount_ += 1;
        cycle_.send(spin::SpinEvent::ReelStopped, stoppedReelCount_ - 1);
        playSlotSound(ResourcesManager::sharedResourcesManager()->getSpinEndSound());
    }
    if (stoppedReelCount_ < reelCount) return;
    stoppedReelCount_ = 0;
    engine::audioEngine().stopEffect(spinSoundId_);

    // The call-backs below may drop the last other reference to this model.
    engine::RefPtr<Reelvane> self(this);
    readSpinResultMatrix();
    processingSpinResult();
    if (flow_.idlesOnceEvaluated()) {
        moveTo(ReelvaneStateIdle);
        if (controlsMayBeEnabled()) controller()->spinOnSetBottomButtons(true);
        changeStateTo(ReelvaneStateIdle);
    }
    // The controls stay off until the feature is over.
    if (flow_.feature() != spin::SpinFeature::None) controller()->spinOnSetBottomButtons(false);
}

void Reelvane::readSpinResultMatrix() {
    for (int i = 0; i < kReels; ++i) {
        auto* reel = reels_->at<Reel>(static_cast<size_t>(i));
        if (!reel) continue;
        // The result index names the middle row, and rows 0 and 2 take its neighbours on the
        // strip: an index of 7 fills column i with entries 6, 7 and 8.
        int a = reel->getIndexOfResult();
        // symbolAt wraps: a - 1 at a = 0 is the strip's last entry, a + 1 at the last is the first.
        spinResultMatrix_[0][i] = reel->symbolAt(a - 1);
        spinResultMatrix_[1][i] = reel->symbolAt(a);
        spinResultMatrix_[2][i] = reel->symbolAt(a + 1);
    }
}

void Reelvane::processingSpinResult() {
    // The spin engine decides what the window pays and which lines are kept; the model shows them
    // (each kept line's result with its sprites).
    const SpinOutcome outcome =
        evaluateSpin(spinResultMatrix_, evaluationTable_, lines_, curBetLinesCount_);
    engine::Array* lines = engine::Array::create();
    for (int k = 0; k < outcome.keptCount; ++k) {
        const int lineId = outcome.kept[k].lineId;
        int symbols[kReelCount] = {kNoSymbol, kNoSymbol, kNoSymbol, kNoSymbol, kNoSymbol};
        getLineArrayFromSpinResultWithLineId(lineId, symbols);
        LineResult* result = processingLine(symbols, lineId);
        lines->addObject(result);
    }
    winCoins_ = outcome.linePay;

    SpinResult::ReelColumns columns{};
    for (int i = 0; i < kReels; ++i) {
        auto* reel = reels_->at<Reel>(static_cast<size_t>(i));
        columns[static_cast<size_t>(i)] = reel ? reel->getSymbolArray() : nullptr;
    }
    setSpinResultData(SpinResult::makeWithLineResults(lines, spinResultMatrix_, this, columns));
    flow_.evaluated(outcome.scatterCount, outcome.bonusCount);

    spinEndUpdateData();
    if (outcome.hasResultToShow()) {
        showSpinResult(lines);
    } else {
        spinAndShowResultEnd();
    }
}

int Reelvane::useBooster() {
    const int balance = boosterBalance(boosterType_);
    // Normal play: the wager chose the booster, and the booking's commit uses it up. Tournament
    // play: the booster is chosen and used up now.
    const int used = isMatchMode() ? spin::boosterForSpin(boosterEnable_, boosterType_, balance)
                                   : record_.booster;
    const spin::BoosterUse use =
        spin::boosterAtBooking(boosterEnable_, boosterType_, used, balance);
    if (!use.applies) return use.multiplier;
    if (isMatchMode() && used != spin::kNoBooster) consumeBooster(boosterType_);
    SlotController* ui = controller();
    if (use.shown) ui->showDialogWith(boosterKindOf(boosterType_)->banner, use.remaining);
    if (use.switchesOff) {
        setBoosterEnable(false);
        ui->showDialogMoveOut();
    }
    Game::sharedGame()->save();
    return use.multiplier;
}

void Reelvane::startWinAnimation(const spin::WinTier& tier) {
    if (tier.bigWin) {
        if (bigWinAnimation_) bigWinAnimation_->animationStart();
        return;
    }
    if (winCoinsAnimation_) winCoinsAnimation_->startAnimation(tier.coins);
}

void Reelvane::spinEndUpdateData() {
    SlotController* ui = controller();
    User* player = user();
    const spin::SpinWin won = spin::spinWin(winCoins_, bet_, useBooster());
    winCoins_ = static_cast<double>(won.coins);
    // Normal play: the win, the booster used and what the spin still owes, in one commit.
    if (!isMatchMode()) bookSpin(won.coins);
    cycle_.send(spin::SpinEvent::WinBooked, won.coins);

    if (isMatchMode()) {
        bookMatchSpin(won.coins);
    } else {
        ui->updateWinCoinLabel(User::wholeCoinsForLabel(static_cast<double>(won.coins)));
    }
    player->addToTotalWinCoins(won.coins);

    if (won.pay > 0) {
        const spin::WinTier tier =
            spin::winTier(static_cast<float>(won.pay), curBetLinesCount_ * bet_);
        startWinAnimation(tier);
        ResourcesManager::sharedResourcesManager()->playEffect(tier.bigSound ? kBigWinSound
                                                                             : kSmallWinSound);
        if (isMatchMode()) player->winCoins(static_cast<double>(won.coins));
        ui->updateUserCoinLabel();
    }
    if (saves_.saveDue()) Game::sharedGame()->save();
    // After time-up the match ends with this spin, or once the feature it belongs to is over.
    if (isMatchMode() && match_.endsNow(isFeatureRunning())) matchModeExit();
}

void Reelvane::changeStateTo(ReelvaneState state) {
    moveTo(state);
    if (state == ReelvaneStateIdle) {
        if (controlsMayBeEnabled()) controller()->changeBoosterBtnState(true);
    } else if (state == ReelvaneStateLeft) {
        ResourcesManager::sharedResourcesManager()->unloadSoundResourcesWithSlotID(slotId_);
        anticipation_.end();
        if (reels_) {
            for (const engine::RefPtr<engine::Ref>& object : *reels_) {
                if (auto* reel = dynamic_cast<Reel*>(object.get())) reel->unscheduleUpdate();
            }
            reels_->removeAllObjects();
        }
        if (CountdownClock* clock = controller()->getClick()) clock->endCountDown();
        if (linesActionArray_) linesActionArray_->removeAllObjects();
        flow_.left();
        // A presentation or a delayed free spin must not run on in the moment before the
        // lobby replaces the scene.
        if (layer_) layer_->stopAllActions();
    }
}

void Reelvane::showBoosterDialog() {
    if (!spin::isBoosterType(boosterType_)) return;
    controller()->showDialogWith(boosterKindOf(boosterType_)->banner, boosterBalance(boosterType_));
}

bool Reelvane::isFeatureRunning() const { return flow_.isFeatureRunning(cycle_.state()); }

bool Reelvane::controlsMayBeEnabled() const {
    return flow_.controlsMayBeEnabled(cycle_.state(), matchOverNow());
}

void Reelvane::featureEnded(bool wasRunning) {
    if (wasRunning) cycle_.send(spin::SpinEvent::FeatureEnded);
    if (isMatchMode() && match_.endsNow(false)) {
        matchModeExit();
        return;
    }
    if (wasRunning && controlsMayBeEnabled()) controller()->spinOnSetBottomButtons(true);
}

void Reelvane::spinAndShowResultEnd() {
    SlotController* ui = controller();
    switch (flow_.spinEnded(matchOverNow())) {
        case spin::SpinEnd::Nothing:
            return;
        case spin::SpinEnd::PaidSpinOver:
            featureEnded(flow_.featureOver());
            return;
        case spin::SpinEnd::NextFreeSpin:
            if (layer_) {
                layer_->runAction(engine::Sequence::create(
                    engine::DelayTime::create(kFreeSpinDelay),
                    engine::CallFunc::create(this, &Reelvane::delayFreeSpinCallback)));
            }
            ui->showDialogWith(DialogFreeSpin, flow_.freeSpinsLeft());
            return;
        case spin::SpinEnd::LastFreeSpinOver:
            break;
    }
    const bool endsNow = flow_.featureOver();
    if (endsNow) cycle_.send(spin::SpinEvent::FeatureEnded);
    moveTo(ReelvaneStateIdle);
    if (controlsMayBeEnabled()) ui->spinOnSetBottomButtons(true);
    changeStateTo(ReelvaneStateIdle);
    if (!boosterEnable_) {
        ui->showDialogMoveOut();
    } else {
        showBoosterDialog();
    }
    if (endsNow && isMatchMode() && match_.endsNow(false)) matchModeExit();
}

void Reelvane::enterFreeSpinMode(int scatterCount) {
    const std::optional<int> won = flow_.winFreeSpins(scatterCount, rules_, matchOverNow());
    if (!won) {
        // Free spins are not played once a match is over: its score has been booked.
        spinAndShowResultEnd();
        return;
    }
    SlotController* ui = controller();
    cycle_.send(spin::SpinEvent::FreeSpinsWon, *won);
    if (ui->isDialogAlreadyShow()) {
        ui->showDialogWith(DialogFreeSpin, flow_.freeSpinsLeft());
    } else {
        ui->showDialogMoveInWith(DialogFreeSpin, flow_.freeSpinsLeft());
    }
    spinWithType(SpinTypeFree);
    ui->spinOnSetBottomButtons(false);
}

void Reelvane::delayFreeSpinCallback() {
    if (!flow_.nextFreeSpinStarts(matchOverNow())) {
        // Time ran out while the next free spin waited: it is not played.
        spinAndShowResultEnd();
        return;
    }
    spinWithType(SpinTypeFree);
}
