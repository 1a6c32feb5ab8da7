// Reelvane: the spin cycle, from the spin request to the return to idle, and free spins.

#include <cstdint>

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
#include "game/slot/Reel.h"
#include "game/slot/Reelvane.h"

namespace {

constexpr int kSpinsBetweenSaves = 5;
constexpr char kBigWinSound[] = "BigWin.wav";
constexpr char kSmallWinSound[] = "SmallWin.wav";

User* user() { return Game::sharedGame()->getUser(); }

bool isKnownBooster(BoosterType type) { return boosterKindOf(type) != nullptr; }

int boosterBalance(BoosterType type) {
    const BoosterKind* kind = boosterKindOf(type);
    return kind ? (user()->*kind->balance)() : 0;
}

void consumeBooster(BoosterType type) {
    if (const BoosterKind* kind = boosterKindOf(type)) (user()->*kind->consume)(1);
}

float boosterMultiplier(BoosterType type) {
    const BoosterKind* kind = boosterKindOf(type);
    return kind ? kind->multiplier : 1;
}

}  // namespace

bool Reelvane::isMatchMode() const { return layer_ && layer_->getGameMode() == GameModeMatch; }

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
    // A machine that has been left spins no more (a delayed free spin may still be on its way).
    if (state_ == ReelvaneStateLeft) return;
    SlotController* ui = controller();
    User* player = user();

    // Owed free spins and a running feature are played out first, at the bet that won them.
    if (type == SpinTypePaid && isFeatureRunning()) {
        engine::log("slot: a paid spin was refused while free spins or a feature run");
        return;
    }

    int totalBet = getTotalBet();
    if (type == SpinTypePaid && player->getUserCoins() < static_cast<double>(totalBet)) {
        // A refused spin leaves a running presentation as it is, to end on its own; nor does it
        // start the match's clock, which would run while the player is in the shop.
        ui->buyButton(nullptr);
        return;
    }

    if (isMatchMode() && !enableMatchModeCountDown_) {
        if (CountdownClock* clock = ui->getClick()) clock->setPause(false);
        setEnableMatchModeCountDown(true);
    }
    // Pending line presentations are dropped.
    if (linesActionArray_) linesActionArray_->removeAllObjects();
    spinsSinceSave_ += 1;
    if (layer_) layer_->stopAllActions();
    ui->setAllLineHidden();
    if (type == SpinTypeFree) {
        ui->showDialogWith(DialogFreeSpin, freeSpinCount_);
        freeSpinCount_ -= 1;
    }
    currentSpinType_ = type;
    state_ = ReelvaneStateSpinning;
    ui->setAllLineHidden();
    ui->spinOnSetBottomButtons(false);
    for (const engine::RefPtr<engine::Ref>& object : *reels_) {
        if (auto* reel = dynamic_cast<Reel*>(object.get())) reel->spin();
    }

    // The reels' whirr plays over the machine's music, which goes on, until the last reel stops.
    spinSoundId_ = playSlotSound(ResourcesManager::sharedResourcesManager()->getSpinSound());

    winCoins_ = 0;
    if (!isMatchMode()) ui->updateWinCoinLabel(0);
    player->addExp(totalBet);
    ui->setLevel(player->getUserLevel(), static_cast<float>(player->curLevelExp()),
                 static_cast<float>(player->curLevelTotalExp()));
    if (type == SpinTypePaid) player->payCoins(totalBet);
    ui->updateUserCoinLabel();
}

void Reelvane::reelSpinEndCallback() {
    if (state_ == ReelvaneStateLeft || !reels_) return;
    int reelCount = static_cast<int>(reels_->count());
    if (stoppedReelCount_ < reelCount) {
        stoppedReelCount_ += 1;
        playSlotSound(ResourcesManager::sharedResourcesManager()->getSpinEndSound());
    }
    if (stoppedReelCount_ < reelCount) return;
    stoppedReelCount_ = 0;
    engine::audioEngine().stopEffect(spinSoundId_);

    // The call-backs below may drop the last other reference to this model.
    engine::RefPtr<Reelvane> self(this);
    readSpinResultMatrix();
    processingSpinResult();
    if (currentSpinType_ == SpinTypePaid) {
        if (controlsMayBeEnabled()) controller()->spinOnSetBottomButtons(true);
        changeStateTo(ReelvaneStateIdle);
    }
    SpinResult* result = getSpinResultData();
    if (result && (result->getScatterCount() >= kFeatureSymbolCount ||
                   result->getBonusCount() >= kFeatureSymbolCount)) {
        controller()->spinOnSetBottomButtons(false);
    }
}

void Reelvane::readSpinResultMatrix() {
    for (int i = 0; i < kReels; ++i) {
        auto* reel = reels_->at<Reel>(static_cast<size_t>(i));
        if (!reel) continue;
        int a = reel->getIndexOfResult();
        // symbolAt wraps: a - 1 at a = 0 is the strip's last entry, a + 1 at the last is the first.
        spinResultMatrix_[0][i] = reel->symbolAt(a - 1);
        spinResultMatrix_[1][i] = reel->symbolAt(a);
        spinResultMatrix_[2][i] = reel->symbolAt(a + 1);
    }
}

void Reelvane::processingSpinResult() {
    engine::Array* lines = engine::Array::create();
    for (int lineId = 1; lineId <= lines_; ++lineId) {
        int symbols[kReelCount] = {kNoSymbol, kNoSymbol, kNoSymbol, kNoSymbol, kNoSymbol};
        getLineArrayFromSpinResultWithLineId(lineId, symbols);
        LineResult* result = processingLine(symbols, lineId);
        bool counts =
            result->getWinCoins() != 0 || (result->getResultType() == LineResultBonus &&
                                           result->getSymbolCount() >= kFeatureSymbolCount);
        if (!counts || lineId > curBetLinesCount_) continue;
        lines->addObject(result);
        winCoins_ += static_cast<float>(result->getWinCoins());
    }

    SpinResult::ReelColumns columns{};
    for (int i = 0; i < kReels; ++i) {
        auto* reel = reels_->at<Reel>(static_cast<size_t>(i));
        columns[static_cast<size_t>(i)] = reel ? reel->getSymbolArray() : nullptr;
    }
    setSpinResultData(SpinResult::makeWithLineResults(lines, spinResultMatrix_, this, columns));
    SpinResult* spun = getSpinResultData();
    if (spun->getScatterCount() >= kFeatureSymbolCount ||
        spun->getBonusCount() >= kFeatureSymbolCount) {
        featureRunning_ = true;
    }

    spinEndUpdateData();
    if (lines->empty() && getSpinResultData()->getScatterCount() < kFeatureSymbolCount) {
        spinAndShowResultEnd();
    } else {
        showSpinResult(lines);
    }
}

float Reelvane::useBooster() {
    if (!boosterEnable_) return 1;
    SlotController* ui = controller();
    float multiplier = 1;
    int remaining = 0;
    if (isKnownBooster(boosterType_)) {
        // A booster whose balance is already gone (spent or refunded elsewhere) multiplies
        // nothing; it is switched off below.
        if (boosterBalance(boosterType_) >= 1) {
            consumeBooster(boosterType_);
            multiplier = boosterMultiplier(boosterType_);
        }
        remaining = boosterBalance(boosterType_);
        ui->showDialogWith(boosterKindOf(boosterType_)->banner, remaining);
    }
    if (remaining <= 0) {
        setBoosterEnable(false);
        ui->showDialogMoveOut();
    }
    Game::sharedGame()->save();
    return multiplier;
}

void Reelvane::startWinAnimation(float ratio) {
    if (ratio > 3) {
        if (bigWinAnimation_) bigWinAnimation_->animationStart();
        return;
    }
    int coins = ratio <= 0.5f ? 3 : ratio <= 1 ? 6 : 10;
    if (winCoinsAnimation_) winCoinsAnimation_->startAnimation(coins);
}

void Reelvane::spinEndUpdateData() {
    SlotController* ui = controller();
    User* player = user();
    float multiplier = useBooster();
    winCoins_ = winCoins_ * static_cast<float>(bet_) * multiplier;

    if (isMatchMode()) {
        bookMatchSpin();
    } else {
        ui->updateWinCoinLabel(User::wholeCoinsForLabel(winCoins_));
    }
    player->addToTotalWinCoins(User::wholeCoins(winCoins_));

    if (winCoins_ > 0) {
        int totalBet = curBetLinesCount_ * bet_;
        float ratio = totalBet > 0 ? winCoins_ / static_cast<float>(totalBet) : winCoins_;
        startWinAnimation(ratio);
        ResourcesManager::sharedResourcesManager()->playEffect(ratio >= 2 ? kBigWinSound
                                                                          : kSmallWinSound);
        player->winCoins(winCoins_);
        ui->updateUserCoinLabel();
    }
    if (spinsSinceSave_ >= kSpinsBetweenSaves) {
        Game::sharedGame()->save();
        spinsSinceSave_ = 0;
    }
    // After time-up the match ends with this spin, or once the feature it belongs to is over.
    if (isMatchTimeUp_ && !isFeatureRunning()) matchModeExit();
}

void Reelvane::changeStateTo(ReelvaneState state) {
    state_ = state;
    if (state == ReelvaneStateIdle) {
        if (controlsMayBeEnabled()) controller()->changeBoosterBtnState(true);
    } else if (state == ReelvaneStateLeft) {
        ResourcesManager::sharedResourcesManager()->unloadSoundResourcesWithSlotID(slotId_);
        if (reels_) {
            for (const engine::RefPtr<engine::Ref>& object : *reels_) {
                if (auto* reel = dynamic_cast<Reel*>(object.get())) reel->unscheduleUpdate();
            }
            reels_->removeAllObjects();
        }
        if (CountdownClock* clock = controller()->getClick()) clock->endCountDown();
        if (linesActionArray_) linesActionArray_->removeAllObjects();
        featureRunning_ = false;
        bonusGameOpen_ = false;
        resultEndDeferred_ = false;
        // A presentation or a delayed free spin must not run on in the moment before the
        // lobby replaces the scene.
        if (layer_) layer_->stopAllActions();
    }
}

void Reelvane::showBoosterDialog() {
    if (!isKnownBooster(boosterType_)) return;
    controller()->showDialogWith(boosterKindOf(boosterType_)->banner, boosterBalance(boosterType_));
}

bool Reelvane::isFeatureRunning() const {
    return featureRunning_ || bonusGameOpen_ || freeSpinCount_ > 0 ||
           (currentSpinType_ == SpinTypeFree && state_ != ReelvaneStateIdle &&
            state_ != ReelvaneStateLeft);
}

bool Reelvane::controlsMayBeEnabled() const {
    return state_ != ReelvaneStateLeft && !isFeatureRunning() && !(isMatchMode() && isMatchOver());
}

void Reelvane::featureEnded() {
    const bool wasRunning = featureRunning_;
    featureRunning_ = false;
    if (isMatchMode() && isMatchTimeUp_) {
        matchModeExit();
        return;
    }
    if (wasRunning && controlsMayBeEnabled()) controller()->spinOnSetBottomButtons(true);
}

void Reelvane::spinAndShowResultEnd() {
    // Free spins still owed are not played once the match is over: its score has been booked.
    if (isMatchMode() && isMatchOver()) freeSpinCount_ = 0;
    if (currentSpinType_ == SpinTypePaid) {
        // A bonus game that is opening ends the feature when it returns.
        if (!bonusGameOpen_) featureEnded();
        return;
    }
    SlotController* ui = controller();
    if (freeSpinCount_ >= 1) {
        if (layer_) {
            layer_->runAction(engine::Sequence::create(
                engine::DelayTime::create(kFreeSpinDelay),
                engine::CallFunc::create(this, &Reelvane::delayFreeSpinCallback)));
        }
        ui->showDialogWith(DialogFreeSpin, freeSpinCount_);
        return;
    }
    const bool endsNow = !bonusGameOpen_;
    if (endsNow) featureRunning_ = false;
    state_ = ReelvaneStateIdle;
    if (controlsMayBeEnabled()) ui->spinOnSetBottomButtons(true);
    changeStateTo(ReelvaneStateIdle);
    if (!boosterEnable_) {
        ui->showDialogMoveOut();
    } else {
        showBoosterDialog();
    }
    if (endsNow && isMatchMode() && isMatchTimeUp_) matchModeExit();
}

void Reelvane::enterFreeSpinMode(int scatterCount) {
    // Free spins are not played once a match is over: its score has been booked.
    if (isMatchMode() && isMatchOver()) {
        freeSpinCount_ = 0;
        spinAndShowResultEnd();
        return;
    }
    SlotController* ui = controller();
    freeSpinCount_ += freeSpinsForScatters(scatterCount, freeSpin3_, freeSpin4_, freeSpin5_);
    if (ui->isDialogAlreadyShow()) {
        ui->showDialogWith(DialogFreeSpin, freeSpinCount_);
    } else {
        ui->showDialogMoveInWith(DialogFreeSpin, freeSpinCount_);
    }
    spinWithType(SpinTypeFree);
    ui->spinOnSetBottomButtons(false);
}

void Reelvane::delayFreeSpinCallback() {
    if (isMatchMode() && isMatchOver()) {
        // Time ran out while the next free spin waited: it is not played.
        freeSpinCount_ = 0;
        spinAndShowResultEnd();
        return;
    }
    spinWithType(SpinTypeFree);
}
