/*
 * Stores payouts by symbol and run length in two places: ids from 0 to below kDirectSymbols index
 * flat arrays, with a flag telling which are present, and the rest go into others_. setPay,
 * hasSymbol and symbols() must agree on that split. fromDictionary fills the table leniently: a
 * malformed entry is logged and skipped, and a missing payout is logged and stored as 0.
 */
#include "game/spin/PayTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Values.h"

namespace {

bool parseSymbolId(const std::string& text, int* out) {
    if (text.empty()) return false;
    // strtol reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call must be reset first.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0') return false;
    if (value < -1000000 || value > 1000000) return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

PayTable::PayTable() : direct_(kDirectSymbols, Runs{}), directPresent_(kDirectSymbols, false) {}

PayTable PayTable::fromDictionary(const engine::Dictionary* table) {
    PayTable result;
    if (!table) return result;
    for (const auto& [key, value] : table->textEntries()) {
        int symbol = 0;
        const auto* runs = dynamic_cast<const engine::Dictionary*>(value.get());
        if (!parseSymbolId(key, &symbol) || !runs) {
            engine::log("PAYTABLE: entry \"%s\" is not a symbol's pay dictionary; skipped",
                        key.c_str());
            continue;
        }
        for (int run = kMinRun; run <= kMaxRun; ++run) {
            char runKey[16];
            std::snprintf(runKey, sizeof runKey, "%dinaR", run);
            const engine::String* payout = runs->valueForKey(runKey);
            if (!payout)
                engine::log("PAYTABLE: symbol %d has no \"%s\"; it pays 0", symbol, runKey);
            result.setPay(symbol, run, payout ? payout->doubleValue() : 0.0);
        }
    }
    return result;
}

void PayTable::setPay(int symbol, int run, double payout) {
    Runs* runs = nullptr;
    // The cast turns a negative id into a large unsigned value, so one comparison sends it to
    // others_ too.
    if (static_cast<unsigned>(symbol) < kDirectSymbols) {
        directPresent_[symbol] = true;
        runs = &direct_[symbol];
    } else {
        runs = &others_.try_emplace(symbol, Runs{}).first->second;
    }
    // A run outside the range stores nothing, yet the symbol now counts as present.
    if (run >= kMinRun && run <= kMaxRun) (*runs)[run] = payout;
}

double PayTable::payOther(int symbol, int run) const {
    auto it = others_.find(symbol);
    return it == others_.end() ? 0.0 : it->second[run];
}

bool PayTable::hasSymbol(int symbol) const {
    if (static_cast<unsigned>(symbol) < kDirectSymbols) return directPresent_[symbol];
    return others_.count(symbol) != 0;
}

std::vector<int> PayTable::symbols() const {
    std::vector<int> out;
    // Negative ids first, then the direct ones, then the larger ones: ascending overall as far as
    // others_ itself iterates in order.
    for (const auto& entry : others_)
        if (entry.first < 0) out.push_back(entry.first);
    for (unsigned s = 0; s < kDirectSymbols; ++s)
        if (directPresent_[s]) out.push_back(static_cast<int>(s));
    for (const auto& entry : others_)
        if (entry.first >= 0) out.push_back(entry.first);
    return out;
}

double PayTable::maxPay() const {
    // Starting at 0 makes an empty table give 0.
    double best = 0.0;
    for (int symbol : symbols())
        for (int run = kMinRun; run <= kMaxRun; ++run) best = std::max(best, pay(symbol, run));
    return best;
}
