// What follows a spin, decided by the spin engine alone: the spins refused, free spins counted
// and chained, the bonus game and free spins of one spin in their order, the end of a feature,
// and a match that is over playing no more free spins.

#include <gtest/gtest.h>

#include "game/spin/FeatureFlow.h"

namespace {

using spin::AfterBonusGame;
using spin::FeatureFlow;
using spin::SpinEnd;
using spin::SpinFeature;
using spin::SpinRefusal;
using spin::SpinState;

constexpr SpinState kIdle = SpinState::Idle, kSpinning = SpinState::Spinning,
                    kShowing = SpinState::ShowingResult, kLeft = SpinState::Left;

// The three awards differ, so a scatter count matched to the wrong award shows up, and they are
// small enough to play out in a few steps.
spin::MachineRules freeSpinRules() {
    spin::MachineRules rules;
    rules.freeSpin3 = 2;
    rules.freeSpin4 = 3;
    rules.freeSpin5 = 4;
    return rules;
}

/// Plays the free spins left, each with nothing to show, and gives how many started.
int playOutFreeSpins(FeatureFlow& flow) {
    // At least one free spin must be left on entry, because a spin is started before anything is
    // checked. The count includes that first spin.
    int played = 0;
    while (true) {
        flow.spinStarted(true);
        ++played;
        EXPECT_EQ(flow.evaluated(0, 0), SpinFeature::None);
        const SpinEnd end = flow.spinEnded(false);
        if (end != SpinEnd::NextFreeSpin) {
            EXPECT_EQ(end, SpinEnd::LastFreeSpinOver);
            return played;
        }
        EXPECT_TRUE(flow.nextFreeSpinStarts(false));
        // Stops a flow that keeps announcing another free spin from looping forever; the caller's
        // comparison then fails on the returned 101.
        if (played > 100) return played;
    }
}

TEST(FeatureFlowRules, PaidSpinsWaitForTheReelsForAFeatureAndForTheirCoinsFreeSpinsDoNot) {
    FeatureFlow idle;
    FeatureFlow owed;
    // One free spin still to play is enough to make a paid spin wait, even with the reels at rest
    // and the coins at hand.
    owed.setFreeSpinsLeft(1);
    struct Case {
        const FeatureFlow* flow;
        SpinState state;
        bool free;
        double coins;  ///< on a total bet of 20
        SpinRefusal refusal;
    };
    const Case cases[] = {
        {&idle, kIdle, false, 20, SpinRefusal::None},
        {&idle, kIdle, false, 19, SpinRefusal::NotEnoughCoins},
        {&idle, kShowing, false, 20, SpinRefusal::None},  // a presentation is cut short
        {&idle, kSpinning, false, 20, SpinRefusal::Spinning},
        {&idle, kLeft, false, 20, SpinRefusal::Left},
        {&idle, kLeft, true, 20, SpinRefusal::Left},
        {&owed, kIdle, false, 20, SpinRefusal::FeatureRunning},
        {&owed, kShowing, true, 0, SpinRefusal::None},  // free spins cost nothing
        {&owed, kSpinning, true, 20, SpinRefusal::None},
    };
    for (const Case& c : cases) {
        // The flows are reached through const pointers, so asking for a refusal changes nothing
        // and the cases can share them in any order. With a bet of 20, 20 coins pass and 19 are
        // refused, while a free spin passes with 0. Having left refuses both kinds.
        EXPECT_EQ(c.flow->refusal(c.state, c.free, c.coins, 20), c.refusal)
            << static_cast<int>(c.state) << (c.free ? " free " : " paid ") << c.coins;
    }
}

TEST(FeatureFlowRules, ScattersWinFreeSpinsThatChainUntilTheLastEndsTheFeature) {
    const spin::MachineRules rules = freeSpinRules();
    FeatureFlow flow;
    flow.spinStarted(false);
    EXPECT_EQ(flow.evaluated(3, 0), SpinFeature::FreeSpins);
    EXPECT_TRUE(flow.isFeatureRunning(kIdle)) << "a paid spin is idle while its feature runs";
    EXPECT_FALSE(flow.controlsMayBeEnabled(kIdle, false));
    // Three scatters win freeSpin3, which is 2. evaluated has only named the feature by then; the
    // spins are added by this separate call, once the scatters are to be paid out.
    EXPECT_EQ(flow.winFreeSpins(3, rules, false), 2);
    EXPECT_EQ(flow.freeSpinsLeft(), 2);

    flow.spinStarted(true);
    // Starting the spin takes it from the count, so 2 becomes 1 before the reels have stopped. The
    // count therefore means spins still to start and leaves out the one that is turning.
    EXPECT_EQ(flow.freeSpinsLeft(), 1) << "taken as it starts";
    EXPECT_TRUE(flow.isFreeSpin());
    EXPECT_EQ(flow.evaluated(0, 0), SpinFeature::None);
    EXPECT_EQ(flow.spinEnded(false), SpinEnd::NextFreeSpin);
    EXPECT_FALSE(flow.featureOver());
    EXPECT_TRUE(flow.nextFreeSpinStarts(false));
    flow.spinStarted(true);
    EXPECT_EQ(flow.freeSpinsLeft(), 0);
    EXPECT_TRUE(flow.isFeatureRunning(kSpinning)) << "the last free spin still turns";
    // The count is already 0 here, so the end of this spin closes the chain instead of announcing
    // another.
    EXPECT_EQ(flow.spinEnded(false), SpinEnd::LastFreeSpinOver);
    EXPECT_TRUE(flow.featureOver());
    EXPECT_FALSE(flow.isFeatureRunning(kIdle));
    // The controls need all three conditions: no feature running, reels not turning and a match
    // that is not over. The two checks below break one condition at a time.
    EXPECT_TRUE(flow.controlsMayBeEnabled(kIdle, false));
    EXPECT_FALSE(flow.controlsMayBeEnabled(kSpinning, false));
    EXPECT_FALSE(flow.controlsMayBeEnabled(kIdle, true)) << "the match is over";
}

TEST(FeatureFlowRules, ScatterCountsWinTheMachinesSpinsAndAddToThoseLeft) {
    const spin::MachineRules rules = freeSpinRules();
    struct Case {
        int scatters;
        int won;
    };
    // Three, four and five scatters take their award from the machine's rules. Six have no entry
    // there and win as many spins as there are scatters, 6.
    for (const Case& c : {Case{3, 2}, Case{4, 3}, Case{5, 4}, Case{6, 6}}) {
        FeatureFlow flow;
        flow.setFreeSpinsLeft(1);  // won before, during free spins
        EXPECT_EQ(flow.winFreeSpins(c.scatters, rules, false), c.won) << c.scatters;
        EXPECT_EQ(flow.freeSpinsLeft(), 1 + c.won);
        // The count is confirmed by playing it out as well: with four scatters, the 1 held before
        // and the 3 won give four spins started.
        EXPECT_EQ(playOutFreeSpins(flow), 1 + c.won);
    }
}

TEST(FeatureFlowRules, APaidSpinEndsItsFeatureUnlessItsBonusGameIsStillToReturn) {
    FeatureFlow plain;
    plain.spinStarted(false);
    plain.evaluated(0, 0);
    EXPECT_EQ(plain.spinEnded(false), SpinEnd::PaidSpinOver);
    EXPECT_FALSE(plain.featureOver()) << "no feature was running";

    FeatureFlow bonus;
    bonus.spinStarted(false);
    EXPECT_EQ(bonus.evaluated(0, 3), SpinFeature::BonusGame);
    // As the cases use them, the arguments say whether the bonus scene could be made, whether
    // scatters wait behind it and whether the match is over. The result tells the caller whether
    // to end the spin now or to hold its end back until the game closes.
    EXPECT_TRUE(bonus.bonusGameOpened(true, false, false)) << "the spin ends as it opens";
    // The paid spin has ended, but its bonus game will still return, so the feature must stay
    // open; ending it here would release the controls under the bonus game.
    EXPECT_EQ(bonus.spinEnded(false), SpinEnd::Nothing);
    EXPECT_TRUE(bonus.isFeatureRunning(kIdle));
    EXPECT_EQ(bonus.bonusGameClosed(false, false), AfterBonusGame::FeatureOver);
    EXPECT_TRUE(bonus.featureOver());
    EXPECT_FALSE(bonus.isFeatureRunning(kIdle));
    // A repeated close gives Nothing, so a caller that reports it twice does not end the feature
    // twice.
    EXPECT_EQ(bonus.bonusGameClosed(false, false), AfterBonusGame::Nothing) << "closed once";

    FeatureFlow unopened;  // the bonus scene could not be made
    unopened.spinStarted(false);
    unopened.evaluated(0, 3);
    EXPECT_TRUE(unopened.bonusGameOpened(false, false, false));
    // No game will return to finish the feature, so the spin's own end has to do it; waiting for a
    // close that never comes would leave the machine locked.
    EXPECT_EQ(unopened.spinEnded(false), SpinEnd::PaidSpinOver);
    EXPECT_TRUE(unopened.featureOver());
}

TEST(FeatureFlowRules, BothFeaturesOnOneSpinPlayTheBonusGameFirst) {
    const spin::MachineRules rules = freeSpinRules();
    FeatureFlow flow;
    flow.spinStarted(false);
    // The first argument is the scatter count and the second the bonus symbol count: 4 scatters
    // and 5 bonus symbols here.
    EXPECT_EQ(flow.evaluated(4, 5), SpinFeature::BonusGameThenFreeSpins);
    EXPECT_TRUE(spin::playsBonusGame(flow.feature()));
    EXPECT_EQ(flow.bonusGamePicks(), 4) << "one fewer than its bonus symbols";
    EXPECT_FALSE(flow.bonusGameOpened(true, true, false)) << "the spin's end waits for it";
    EXPECT_EQ(flow.bonusGameClosed(false, false), AfterBonusGame::PresentScatters);
    EXPECT_EQ(flow.feature(), SpinFeature::BonusGameThenFreeSpins) << "until the next spin";
    // The flow has kept the scatter count through the bonus game, so the award can be made after
    // it closes: 4 scatters win freeSpin4, which is 3.
    EXPECT_EQ(flow.winFreeSpins(flow.scatterCount(), rules, false), 3);
    EXPECT_EQ(playOutFreeSpins(flow), 3);
    EXPECT_TRUE(flow.featureOver());
    EXPECT_FALSE(flow.isFeatureRunning(kIdle));
    // The free spins that followed were evaluated with no symbols of either kind, which replaced
    // the feature of the paid spin.
    EXPECT_EQ(flow.feature(), SpinFeature::None);
}

TEST(FeatureFlowRules, ABonusGameWonDuringFreeSpinsLetsTheNextFreeSpinWait) {
    FeatureFlow flow;
    flow.setFreeSpinsLeft(2);
    flow.spinStarted(true);
    EXPECT_EQ(flow.evaluated(0, 3), SpinFeature::BonusGame);
    EXPECT_TRUE(flow.bonusGameOpened(true, false, false));
    // Two were held and this spin took one, so one is left. The next free spin is announced
    // although the bonus game is about to open, and the close then reports that it is waiting.
    EXPECT_EQ(flow.spinEnded(false), SpinEnd::NextFreeSpin) << "scheduled before it opens";
    EXPECT_EQ(flow.bonusGameClosed(false, false), AfterBonusGame::NextFreeSpinWaits);
    flow.spinStarted(true);
    EXPECT_EQ(flow.spinEnded(false), SpinEnd::LastFreeSpinOver);
    EXPECT_TRUE(flow.featureOver());

    // The last free spin opens the bonus game: the feature ends when it returns.
    FeatureFlow last;
    last.setFreeSpinsLeft(1);
    last.spinStarted(true);
    last.evaluated(0, 3);
    EXPECT_TRUE(last.bonusGameOpened(true, false, false));
    // The answer concerns the chain of free spins, not the feature: the bonus game is still open.
    // Callers have to ask featureOver as well before treating the feature as finished.
    EXPECT_EQ(last.spinEnded(false), SpinEnd::LastFreeSpinOver);
    EXPECT_FALSE(last.featureOver());
    EXPECT_TRUE(last.isFeatureRunning(kIdle));
    EXPECT_EQ(last.bonusGameClosed(false, false), AfterBonusGame::FeatureOver);
    EXPECT_TRUE(last.featureOver());
}

TEST(FeatureFlowRules, AMatchThatIsOverPlaysNoMoreFreeSpins) {
    const spin::MachineRules rules = freeSpinRules();
    FeatureFlow won;
    won.spinStarted(false);
    won.evaluated(3, 0);
    // An empty result tells a match that is over apart from a number of spins won, and nothing is
    // added to the count.
    EXPECT_EQ(won.winFreeSpins(3, rules, true), std::nullopt);
    EXPECT_EQ(won.freeSpinsLeft(), 0);

    FeatureFlow waiting;
    waiting.setFreeSpinsLeft(2);
    waiting.spinStarted(true);
    // Starting took one of the two; refusing the next one also clears the one left, so the flow
    // cannot offer it again.
    EXPECT_FALSE(waiting.nextFreeSpinStarts(true));
    EXPECT_EQ(waiting.freeSpinsLeft(), 0);
    EXPECT_EQ(waiting.spinEnded(true), SpinEnd::LastFreeSpinOver);

    FeatureFlow ended;
    ended.setFreeSpinsLeft(3);
    ended.spinStarted(true);
    EXPECT_EQ(ended.spinEnded(true), SpinEnd::LastFreeSpinOver) << "those left are dropped";

    FeatureFlow both;  // time ran out during the bonus game of a spin with scatters
    both.spinStarted(false);
    both.evaluated(3, 3);
    EXPECT_FALSE(both.bonusGameOpened(true, true, false));
    // The spin's end was held back when the game opened, so the close has to ask for it. Compare
    // the case below, where the spin ended at opening and the close finishes the feature.
    EXPECT_EQ(both.bonusGameClosed(false, true), AfterBonusGame::EndSpin);

    FeatureFlow late;  // the bonus game opens after time-up: its scatters will not play
    late.spinStarted(false);
    late.evaluated(3, 3);
    EXPECT_TRUE(late.bonusGameOpened(true, true, true)) << "the spin ends as it opens";
    EXPECT_EQ(late.bonusGameClosed(false, true), AfterBonusGame::FeatureOver);

    FeatureFlow scheduled;  // a free spin was on its way when the bonus game opened
    scheduled.setFreeSpinsLeft(2);
    scheduled.spinStarted(true);
    scheduled.evaluated(0, 3);
    scheduled.bonusGameOpened(true, false, false);
    EXPECT_EQ(scheduled.spinEnded(false), SpinEnd::NextFreeSpin);
    // One free spin was left and already announced. With the match over, the close tells the
    // caller to give it up and end, and the count falls from 1 to 0.
    EXPECT_EQ(scheduled.bonusGameClosed(false, true), AfterBonusGame::DropFreeSpinsAndEnd);
    EXPECT_EQ(scheduled.freeSpinsLeft(), 0);

    FeatureFlow left;
    left.setFreeSpinsLeft(1);
    left.spinStarted(true);
    left.evaluated(0, 3);
    left.bonusGameOpened(true, false, false);
    // Leaving comes before the close, so the bonus game returns to a machine nobody is at and must
    // start nothing.
    left.left();
    EXPECT_EQ(left.bonusGameClosed(true, false), AfterBonusGame::Nothing);
}

}  // namespace
