// Reelvane: tournament play. The match's clock starts with the first spin that is played; every
// booked spin and every bonus game's pay adds to the match totals; when the clock runs out the
// match ends at once when the machine is idle, otherwise after the running spin. Free spins still
// owed, or won by the last spin, are not played once the match is over: its score has been booked
// and shown.

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/context/GameContext.h"
#include "game/player/Game.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/MatchHooks.h"
#include "game/slot/Reelvane.h"
#include "game/ui/ScreenParts.h"

namespace {
// Keeps a timed match on top of the normal spin cycle. matchModeInit resets the totals and flags
// and reads the duration, and matchModeSetup must follow it because it loads that duration into
// the clock. Booked spins feed the totals until time-up: at idle the match closes directly,
// otherwise isMatchTimeUp_ stays set and the spin cycle calls matchModeExit later. The exit hands
// the totals to the user, saves, and then shows the result.
constexpr int kClockStyleNormal = 0;
constexpr float kResultDialogStartY = 960;
constexpr float kResultDialogMoveTime = 0.8f;
constexpr int kMatchRulesSlotId = 0;
}  // namespace

MatchHooks& matchHooks() { return gameContext().get<MatchHooks>(); }

void Reelvane::matchModeInit() {
    engine::log("MATCHMODE INIT");
    engine::Dictionary* rules =
        ResourcesManager::sharedResourcesManager()->getSlotMetaData(kMatchRulesSlotId);
    match_.begin(rules ? static_cast<float>(rules->intForKey("MatchModeTime")) : 0);
    setEnableMatchModeCountDown(false);
}

void Reelvane::matchModeSetup() {
    engine::log("MATCHMODE SETUP");
    CountdownClock* clock = controller()->getClick();
    if (!clock) return;
    clock->setCallback(engine::CallFuncN::create(this, &Reelvane::matchModeTimeup));
    clock->setStyle(kClockStyleNormal);
    clock->startCountDown(match_.seconds());
    clock->setPause(true);
    if (const auto& show = matchHooks().showMatchStartCard; show && layer_) show(layer_);
}

void Reelvane::matchModeTimeup(engine::Ref*) {
    engine::log("MATCHMODE TIMEUP");
    // At rest the match ends now; otherwise when the running spin or its feature is over.
    if (match_.timeRunsOut(getState() == ReelvaneStateIdle && !isFeatureRunning())) matchModeExit();
    SlotController* ui = controller();
    ui->setAllLineHidden();
    ui->spinOnSetBottomButtons(false);
}

void Reelvane::bookMatchSpin(int64_t coins) {
    float totalBet = static_cast<float>(bet_ * curBetLinesCount_);
    match_.bookSpin(static_cast<float>(coins), totalBet);
    User* player = Game::sharedGame()->getUser();
    player->setTotalMatchModeBet(player->getTotalMatchModeBet() + totalBet);
    player->setTotalMatchModeWin(player->getTotalMatchModeWin() + static_cast<double>(coins));
    controller()->updateWinCoinLabel(User::wholeCoinsForLabel(match_.winTotal()));
}

void Reelvane::bonusGamePaid(float coins) {
    if (!isMatchMode()) return;
    if (!match_.addBonusGame(coins)) {
        if (coins > 0)
            engine::log("slot: a bonus game paid %.0f coins after its match had ended", coins);
        return;
    }
    User* player = Game::sharedGame()->getUser();
    player->setTotalMatchModeWin(player->getTotalMatchModeWin() + coins);
    controller()->updateWinCoinLabel(User::wholeCoinsForLabel(match_.winTotal()));
}

void Reelvane::matchModeExit() {
    match_.end();
    flow_.dropFreeSpins();
    engine::log("MATCHMODE EXIT");
    if (CountdownClock* clock = controller()->getClick()) clock->endCountDown();
    if (linesActionArray_) linesActionArray_->removeAllObjects();

    Game* game = Game::sharedGame();
    game->getUser()->setMatchModeWinCoins(match_.winTotal());
    game->getUser()->setMatchModeBetCoins(match_.betTotal());
    game->setIsNeedUploadMatchScore(true);
    game->save();
    if (const auto& keep = matchHooks().keepMatchResult) keep(match_.betTotal(), match_.winTotal());

    const auto& make = matchHooks().makeMatchWinLayer;
    engine::Node* dialog = make && layer_ ? make(layer_, match_.winTotal()) : nullptr;
    engine::Node* scene = layer_ ? layer_->getParent() : nullptr;
    if (!dialog || !scene) {
        engine::log("slot: the match result cannot be shown");
        return;
    }
    // What was open over the machine ("Leave the match?", the settings) answers to a match that
    // has ended: it goes before the result comes.
    for (engine::LayerColor* open : ScreenParts::openDialogs(scene)) open->removeFromParent();
    dialog->setPosition(0, kResultDialogStartY);
    scene->addChild(dialog);
    dialog->runAction(engine::MoveTo::create(kResultDialogMoveTime, engine::Point(0, 0)));
}

void Reelvane::matchModeReplay() {
    matchModeInit();
    matchModeSetup();
    SlotController* ui = controller();
    ui->updateWinCoinLabel(User::wholeCoinsForLabel(match_.winTotal()));
    ui->spinOnSetBottomButtons(true);
}
