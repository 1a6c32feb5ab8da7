/*
 * Builds, stores and pays out the record of a spin in flight. atWager fixes what the drawn stops
 * pay and win, afterBooking reduces that to what is still owed, and afterBonusGame takes off one
 * played game. encode and decode turn the record into text and back, and settle pays whatever a
 * record still holds, drawing further outcomes from the stream it is given.
 */
#include "game/spin/SpinRecord.h"

#include <cstdio>
#include <sstream>

#include "game/spin/SpinWin.h"

namespace spin {

namespace {

constexpr char kTag[] = "spin1";
// Bounds the list that decode builds, so a damaged count cannot make it grow without limit.
constexpr int kMaxBonusGames = 1000;

}  // namespace

// Each value follows its own name, in the order decode reads them; the bonus count comes before
// the picks so that decode knows how many to read. A change to the fields or their order has to be
// made in both methods.
std::string SpinRecord::encode() const {
    std::ostringstream out;
    out << kTag << " slot " << slotId << " bet " << bet << " lines " << activeLines << " booked "
        << (booked ? 1 : 0) << " stops";
    for (int stop : stops) out << ' ' << stop;
    out << " win " << win << " booster " << booster << " won " << freeSpinsWon << " owed "
        << freeSpinsOwed << " bonus " << bonusPicks.size();
    for (int picks : bonusPicks) out << ' ' << picks;
    return out.str();
}

std::optional<SpinRecord> SpinRecord::decode(const std::string& text) {
    std::istringstream in(text);
    SpinRecord record;
    std::string tag, slot, bet, lines, booked, stops, win, booster, won, owed, bonus;
    int bookedFlag = 0;
    size_t bonusCount = 0;
    in >> tag >> slot >> record.slotId >> bet >> record.bet >> lines >> record.activeLines >>
        booked >> bookedFlag >> stops;
    for (int& stop : record.stops) in >> stop;
    in >> win >> record.win >> booster >> record.booster >> won >> record.freeSpinsWon >> owed >>
        record.freeSpinsOwed >> bonus >> bonusCount;
    // One check covers all the reads above: after a failed extraction the stream stays failed and
    // the later ones do nothing.
    if (!in || tag != kTag || slot != "slot" || bet != "bet" || lines != "lines" ||
        booked != "booked" || stops != "stops" || win != "win" || booster != "booster" ||
        won != "won" || owed != "owed" || bonus != "bonus" || bonusCount > kMaxBonusGames) {
        return std::nullopt;
    }
    for (size_t i = 0; i < bonusCount; ++i) {
        int picks = 0;
        if (!(in >> picks) || picks < 0 || picks > kBonusCells) return std::nullopt;
        record.bonusPicks.push_back(picks);
    }
    std::string rest;
    // Text left over after the last pick means the count and the list disagree, so the whole
    // record is refused.
    if (in >> rest) return std::nullopt;
    record.booked = bookedFlag != 0;
    const bool sound = record.slotId >= 0 && record.bet >= 0 && record.activeLines >= 0 &&
                       record.activeLines <= kMaxLineCount && record.win >= 0 &&
                       record.win <= kMaxSpinCoins && record.freeSpinsWon >= 0 &&
                       record.freeSpinsOwed >= 0 && record.freeSpinsWon <= kMaxSettledFreeSpins &&
                       record.freeSpinsOwed <= kMaxSettledFreeSpins;
    if (!sound) return std::nullopt;
    return record;
}

SpinRecord SpinRecord::atWager(const MachineRules& rules, const Stops& stops, int slotId, int bet,
                               int activeLines, int booster, int multiplier,
                               const SpinRecord& owedBefore) {
    const SpinOutcome outcome = rules.evaluate(stops, activeLines);
    SpinRecord record;
    record.slotId = slotId;
    record.bet = bet;
    record.activeLines = activeLines;
    record.stops = stops;
    record.win = spinWin(outcome.linePay, bet, multiplier).coins;
    record.booster = booster;
    // Kept apart from freeSpinsOwed until the booking, where afterBooking adds them in once.
    record.freeSpinsWon = outcome.startsFreeSpins() ? rules.freeSpinsFor(outcome.scatterCount) : 0;
    record.freeSpinsOwed = owedBefore.freeSpinsOwed;
    record.bonusPicks = owedBefore.bonusPicks;
    if (outcome.startsBonusGame()) record.bonusPicks.push_back(bonusGamePicks(outcome.bonusCount));
    return record;
}

// The caller's count replaces freeSpinsOwed instead of adding to it: with 4 spins left and 10 won,
// the new record owes 14. Clearing freeSpinsWon keeps a second call from adding the 10 again.
SpinRecord SpinRecord::afterBooking(int freeSpinsLeft) const {
    SpinRecord owed = *this;
    owed.booked = true;
    owed.win = 0;
    owed.booster = 0;
    owed.freeSpinsOwed = freeSpinsLeft + freeSpinsWon;
    owed.freeSpinsWon = 0;
    return owed;
}

SpinRecord SpinRecord::afterBonusGame() const {
    SpinRecord owed = *this;
    // New games are appended at the back and settle plays from the front, so the first entry is
    // the oldest.
    if (!owed.bonusPicks.empty()) owed.bonusPicks.erase(owed.bonusPicks.begin());
    return owed;
}

namespace {

int64_t playBonusGame(int picks, int bet, const MachineRules& rules, OutcomeStream& outcomes) {
    // The cells are shuffled under the player's finger: picks distinct cells at random.
    std::vector<int> cells(rules.bonusScores.begin(), rules.bonusScores.end());
    int64_t score = 0;
    for (int pick = 0; pick < picks && !cells.empty(); ++pick) {
        const uint32_t index = outcomes.uniform(static_cast<uint32_t>(cells.size()));
        score += cells[index];
        // Removing the picked cell keeps the picks distinct; the loop ends early once no cells are
        // left. Two picks scoring 50 and 20 at bet 10 pay 700.
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return score * bet;
}

}  // namespace

Settlement settle(const SpinRecord& record, const MachineRules& rules, OutcomeStream& outcomes) {
    Settlement paid;
    int owed = record.freeSpinsOwed;
    std::vector<int> bonusGames = record.bonusPicks;
    // A booked record has had its win, booster and won spins accounted for, so only the owed spins
    // and games count.
    if (!record.booked) {
        paid.coins += record.win;
        paid.booster = record.booster;
        owed += record.freeSpinsWon;
    }
    // Spins won here join the count being worked off: with 2 owed and 10 won by the first, 12 are
    // played. At the cap the loop stops, whatever is still owed.
    while (owed > 0 && paid.freeSpins < kMaxSettledFreeSpins) {
        --owed;
        ++paid.freeSpins;
        const SpinOutcome spun =
            rules.evaluate(outcomes.drawStops(rules.stripLengths()), record.activeLines);
        paid.coins += spinWin(spun.linePay, record.bet, 1).coins;
        if (spun.startsFreeSpins()) owed += rules.freeSpinsFor(spun.scatterCount);
        if (spun.startsBonusGame()) bonusGames.push_back(spun.bonusCount - 1);
    }
    // Runs after the free spins because they can add games to this list.
    for (int picks : bonusGames) {
        paid.coins += playBonusGame(picks, record.bet, rules, outcomes);
        ++paid.bonusGames;
    }
    return paid;
}

}  // namespace spin
