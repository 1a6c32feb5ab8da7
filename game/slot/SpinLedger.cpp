/*
 * Moves a spin's coins and the record of what it still owes through a single host-store call, so
 * that neither is written without the other being asked for. The wager stores the record, and
 * booking or a bonus payment replaces it with what is left. Settling pays out a leftover record
 * and clears it; this has to come before the next wager, which writes to the same key.
 */
#include "game/slot/SpinLedger.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/player/User.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/Outcomes.h"
#include "game/slot/SlotData.h"

namespace {

using Changes = std::vector<std::pair<std::string, int64_t>>;

// Numbers outside 1 to 4, such as the 0 that payBonus passes, give nullptr, and winChanges then
// uses up no booster.
const char* boosterItem(int booster) {
    switch (booster) {
        case 1:
            return HostItem::kBooster2x;
        case 2:
            return HostItem::kBooster3x;
        case 3:
            return HostItem::kBooster5x;
        case 4:
            return HostItem::kBooster10x;
        default:
            return nullptr;
    }
}

/// A win never takes the balance past the most a player holds.
int64_t winWithinRange(int64_t coins) {
    if (coins <= 0) return 0;
    const int64_t most = User::wholeCoins(User::kMaxCoins);
    // Clamping the held balance keeps the room from going negative: with a limit of 1000 and 990
    // held, a win of 25 adds 10; with 1200 held it adds 0.
    const int64_t held =
        std::clamp<int64_t>(HostInventory::getCurrencyBalance(HostItem::kCoins), 0, most);
    return std::min(coins, most - held);
}

void commit(const Changes& changes, const spin::SpinRecord& record) {
    // A record that owes nothing is stored as an empty text, which kept() reads back as no record.
    HostInventory::changeBalancesKeepingRecord(
        changes, SpinLedger::kRecordKey, record.owesSomething() ? record.encode() : std::string());
}

Changes winChanges(int64_t coins, int booster) {
    Changes changes{{HostItem::kCoins, winWithinRange(coins)}};
    if (const char* item = boosterItem(booster)) changes.emplace_back(item, -1);
    return changes;
}

}  // namespace

namespace SpinLedger {

void takeWager(int64_t totalBet, const spin::SpinRecord& record) {
    // A negative bet counts as 0, so a wager cannot add coins; a bet of 0 still commits the
    // record.
    commit({{HostItem::kCoins, -std::max<int64_t>(totalBet, 0)}}, record);
}

void book(int64_t coins, int booster, const spin::SpinRecord& owed) {
    commit(winChanges(coins, booster), owed);
}

void payBonus(int64_t coins, const spin::SpinRecord& owed) { commit(winChanges(coins, 0), owed); }

std::optional<spin::SpinRecord> kept() {
    const std::string text = HostInventory::keptRecord(kRecordKey);
    if (text.empty()) return std::nullopt;
    std::optional<spin::SpinRecord> record = spin::SpinRecord::decode(text);
    if (!record) {
        engine::log("slot: the record of an unfinished spin is damaged and is dropped: \"%s\"",
                    text.c_str());
        // No balance changes here; emptying the text stops the next call from finding the same
        // damaged record.
        HostInventory::changeBalancesKeepingRecord({}, kRecordKey, std::string());
    }
    return record;
}

}  // namespace SpinLedger

void settleUnfinishedSpin() {
    std::optional<spin::SpinRecord> record = SpinLedger::kept();
    if (!record) return;
    const std::string file = SlotData::machineFileName(record->slotId);
    spin::MachineData data;
    engine::Dictionary* meta =
        ResourcesManager::sharedResourcesManager()->getSlotMetaData(record->slotId);
    if (!SlotData::checkMachine(meta, file, true, &data)) {
        // Without the machine's rules only the spin's own win can be paid.
        record->freeSpinsOwed = 0;
        record->freeSpinsWon = 0;
        record->bonusPicks.clear();
    }
    const spin::Settlement paid = spin::settle(*record, data.rules, outcomeStream());
    // Payment and clearing share one call, so a settled record is not left to be paid again.
    HostInventory::changeBalancesKeepingRecord(winChanges(paid.coins, paid.booster),
                                               SpinLedger::kRecordKey, std::string());
    // The coins logged are those settled; winWithinRange may have credited fewer.
    engine::log(
        "slot: an unfinished spin on machine %d is paid: %lld coins (%d free spins, %d "
        "bonus games)",
        record->slotId, static_cast<long long>(paid.coins), paid.freeSpins, paid.bonusGames);
}
