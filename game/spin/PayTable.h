#pragma once
// The machine's pay table: pay(symbol, run) in units of the bet per line, read from the "PAYTABLE"
// dictionary of the machine's data ("%d" of a symbol id -> {"%dinaR" of a run length -> payout}).

#include <array>
#include <map>
#include <vector>

namespace engine {
class Dictionary;
}

class PayTable {
  public:
    static constexpr int kMinRun = 2;
    static constexpr int kMaxRun = 5;

    PayTable();

    /// Reads a "PAYTABLE" dictionary; nullptr gives an empty table. An entry whose key is not a
    /// symbol id, or that is not a dictionary, is skipped with a log line; a missing run-length key
    /// pays 0 and is logged.
    static PayTable fromDictionary(const engine::Dictionary* table);

    /// Sets the payout of a run of 2 ... 5 of a symbol; other runs are ignored. Gives the symbol an
    /// entry (paying 0 for the runs not set).
    void setPay(int symbol, int run, double payout);

    /// The payout of a run of the symbol: 0 when the symbol has no entry or the run is not 2 ... 5.
    double pay(int symbol, int run) const {
        if (static_cast<unsigned>(run) > static_cast<unsigned>(kMaxRun)) return 0.0;
        if (static_cast<unsigned>(symbol) < kDirectSymbols) return direct_[symbol][run];
        return payOther(symbol, run);
    }

    bool hasSymbol(int symbol) const;
    /// The symbols with an entry, in increasing order.
    std::vector<int> symbols() const;
    /// The largest payout of the table (0 when empty).
    double maxPay() const;

  private:
    using Runs = std::array<double, kMaxRun + 1>;  // index = run length; 0 and 1 never pay
    static constexpr unsigned kDirectSymbols = 256;

    double payOther(int symbol, int run) const;

    std::vector<Runs> direct_;  // symbols 0 ... 255, the common case, without a search
    std::vector<bool> directPresent_;
    std::map<int, Runs> others_;  // any other symbol id
};
