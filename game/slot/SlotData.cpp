/*
 * Validates a machine's or a tournament's dictionary key by key and stops at the first fault,
 * which is logged with the file and the key's path. Both entry points build a Checker for the file
 * and pass it down through the helpers for pay table, strips and bonus scores, which the two kinds
 * of data share. Each helper returns false as soon as a check has failed, and its caller returns
 * at once, which keeps the log to one line. Nothing is converted or stored: the data is only read.
 */
#include "game/slot/SlotData.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "game/slot/LineEvaluation.h"
#include "game/slot/Paylines.h"

namespace {

/// A scalar entry as a number: a string that is wholly a finite number, or a number object.
bool readNumber(const engine::Ref* value, double& out) {
    // Text goes through strtod, so "20", "20.0" and " 2e1" all give 20. White space after the
    // number is skipped by hand, since strtod skips it only in front.
    if (const auto* text = dynamic_cast<const engine::String*>(value)) {
        const char* start = text->getCString();
        char* end = nullptr;
        double number = std::strtod(start, &end);
        // Nothing was consumed: the text is empty or does not begin with a number.
        if (end == start) return false;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
        // Text such as "12x" leaves a character unread, and strtod also accepts "inf" and "nan";
        // all of these are refused. A finite result matters because a NaN would pass range tests
        // written as value < low || value > high.
        if (*end != '\0' || !std::isfinite(number)) return false;
        out = number;
        return true;
    }
    if (const auto* integer = dynamic_cast<const engine::Integer*>(value)) {
        out = static_cast<double>(integer->value());
        return true;
    }
    if (const auto* real = dynamic_cast<const engine::Double*>(value)) {
        out = real->value();
        return std::isfinite(out);
    }
    return false;
}

/// Reports the first fault of one file.
class Checker {
  public:
    explicit Checker(const std::string& file) : file_(file) {}

    // The result is false in every case, so a check can log and leave in one return statement.
    bool fail(const std::string& key, const char* problem) {
        engine::log("slot data: \"%s\": \"%s\" %s; the machine is not opened", file_.c_str(),
                    key.c_str(), problem);
        return false;
    }

    // A null result has already been logged; the caller only has to return false, and a second
    // fail would break the rule of one line for each file.
    const engine::Dictionary* dictionary(const engine::Dictionary* data, const char* key) {
        const auto* value = data->get<engine::Dictionary>(key);
        if (!value) fail(key, "is missing or not a dictionary");
        return value;
    }

    const engine::Array* array(const engine::Dictionary* data, const char* key) {
        const auto* value = data->get<engine::Array>(key);
        if (!value) fail(key, "is missing or not an array");
        return value;
    }

    /// A number in [low, high]; whole numbers only when integral. Integer keys are read with
    /// integer conversion, so "20.0" is 20.
    bool number(const engine::Dictionary* data, const std::string& key, double low, double high,
                bool integral) {
        return namedNumber(data, key, key, low, high, integral);
    }

    /// The same, named in the log line as name (the key's path).
    bool namedNumber(const engine::Dictionary* data, const std::string& key,
                     const std::string& name, double low, double high, bool integral) {
        double value = 0;
        if (!readNumber(data->objectForKey(key), value))
            return fail(name, "is missing or not a number");
        // The fraction is dropped before the range test, so for "line" (1 to 20) the value 20.9
        // counts as 20 and passes, while 0.9 counts as 0 and fails.
        if (integral) value = std::trunc(value);
        if (value < low || value > high) {
            char range[96];
            if (integral) {
                std::snprintf(range, sizeof range, "must be a whole number from %.0f to %.0f", low,
                              high);
            } else {
                std::snprintf(range, sizeof range, "must be a number from %g to %g", low, high);
            }
            return fail(name, range);
        }
        return true;
    }

    bool text(const engine::Dictionary* data, const char* key) {
        const auto* value = data->valueForKey(key);
        if (!value || value->text().empty()) return fail(key, "is missing or empty");
        return true;
    }

  private:
    // A reference, not a copy: the file name must outlive the checker. Both users pass their own
    // parameter, which does.
    const std::string& file_;
};

// Upper limit for a bonus score and for a tournament bet.
constexpr double kLargeCount = 1000000;
/// The largest payout of a run, in line bets: a spin's win stays far inside the coins' range.
constexpr double kMaxPayout = 1000000;

// Each key must be a whole number of 0 or more and each entry a dictionary with a payout for every
// run length. An empty table passes, since the loop then has nothing to refuse.
bool checkPayTable(Checker& check, const engine::Dictionary* table) {
    for (const auto& [symbol, entry] : table->textEntries()) {
        double id = 0;
        // Dictionary keys are plain text; wrapping the key lets it go through the same parsing as
        // the values.
        engine::String key(symbol);
        if (!readNumber(&key, id) || id != std::trunc(id) || id < 0) {
            return check.fail("PAYTABLE/" + symbol, "is not a symbol id");
        }
        const auto* runs = dynamic_cast<const engine::Dictionary*>(entry.get());
        if (!runs) return check.fail("PAYTABLE/" + symbol, "is not a dictionary");
        // Every run length needs its own key, even if it pays 0. For symbol 5 and a run of 3 the
        // key is "3inaR", and a fault is logged as "PAYTABLE/5/3inaR". Payouts are not truncated,
        // so 2.5 is accepted.
        for (int run = PayTable::kMinRun; run <= PayTable::kMaxRun; ++run) {
            std::string runKey = std::to_string(run) + "inaR";
            double pay = 0;
            if (!readNumber(runs->objectForKey(runKey), pay) || pay < 0 || pay > kMaxPayout) {
                return check.fail("PAYTABLE/" + symbol + "/" += runKey,
                                  "is missing or not a payout from 0 to 1000000");
            }
        }
    }
    return true;
}

// The strips are named from 1, "reel1" onwards, but positions in a strip are logged from 0: a bad
// eighth symbol on the second strip appears as "REELS/reel2/7".
bool checkReels(Checker& check, const engine::Dictionary* reels) {
    for (int reel = 1; reel <= kReelCount; ++reel) {
        std::string key = "reel" + std::to_string(reel);
        const auto* strip = reels->get<engine::Array>(key);
        if (!strip) return check.fail("REELS/" + key, "is missing or not an array");
        if (strip->count() < SlotData::kMinStripLength) {
            return check.fail("REELS/" + key, "must hold at least 2 symbols");
        }
        for (size_t i = 0; i < strip->count(); ++i) {
            double id = 0;
            const engine::Ref* entry = strip->objectAtIndex(i);
            // A symbol without a pay table entry is valid: it pays nothing.
            bool symbol =
                readNumber(entry, id) && id == std::trunc(id) && id >= 0 && id <= INT32_MAX;
            // Unlike the integer keys read through Checker, an id with a fraction is refused
            // rather than truncated. The upper bound keeps the id within a 32-bit int.
            if (!symbol) {
                return check.fail("REELS/" + key + "/" + std::to_string(i), "is not a symbol id");
            }
        }
    }
    return true;
}

// The nine scores have the keys "1" to "9"; each must be present, and 0 is allowed.
bool checkBonusScores(Checker& check, const engine::Dictionary* scores) {
    for (int pick = 1; pick <= 9; ++pick) {
        std::string key = std::to_string(pick);
        if (!check.namedNumber(scores, key, "BonusGame/" + key, 0, kLargeCount, true)) return false;
    }
    return true;
}

/// The keys that tournament play takes from the tournament data instead of the machine's.
bool checkRules(Checker& check, const engine::Dictionary* data) {
    const engine::Dictionary* table = check.dictionary(data, "PAYTABLE");
    if (!table || !checkPayTable(check, table)) return false;
    const engine::Dictionary* reels = check.dictionary(data, "REELS");
    if (!reels || !checkReels(check, reels)) return false;
    const engine::Dictionary* scores = check.dictionary(data, "BonusGame");
    if (!scores || !checkBonusScores(check, scores)) return false;
    // Checked last, so a fault in the tables is the one reported when the line count is wrong too.
    return check.number(data, "line", 1, kMaxLineCount, true);
}

}  // namespace

std::string SlotData::machineFileName(int slotId) {
    // The fixed text takes 35 characters and each number at most 11 with its sign, so even the
    // longest 32-bit ids fit in 96 bytes.
    char path[96];
    std::snprintf(path, sizeof path, "Slot%d_iPhoneRetina3.5/Slot%dData.plist", slotId, slotId);
    return path;
}

// A null dictionary is an ordinary failure here, reported under "LEVEL", so the caller can pass on
// a failed lookup untested.
bool SlotData::checkMachine(const engine::Dictionary* machine, const std::string& file,
                            bool withRules) {
    Checker check(file);
    if (!machine)
        return check.fail("LEVEL", "is missing: the file is absent, damaged or has no machine");
    if (!check.text(machine, "FilePrefix")) return false;
    for (const char* key : {"wildFrame", "bonusFrame", "scatterFrame"}) {
        if (!check.number(machine, key, 0, 1000, true)) return false;
    }
    for (const char* key : {"wildFrameTime", "bonusFrameTime", "scatterFrameTime"}) {
        if (!check.number(machine, key, 0, 10, false)) return false;
    }
    for (const char* key : {"FreeSpin3", "FreeSpin4", "FreeSpin5"}) {
        if (!check.number(machine, key, 0, 1000, true)) return false;
    }
    if (!check.number(machine, "ReelLength", kMinReelLength, kMaxReelLength, true)) return false;
    // Without rules, the machine's own reels, pay table, bonus scores and line count are not
    // looked at, and faults in them do not stop the machine from opening.
    return !withRules || checkRules(check, machine);
}

// Runs the shared rule checks first, then those for the bet list and the match length. Null is
// reported under "MatchMode".
bool SlotData::checkMatch(const engine::Dictionary* match, const std::string& file) {
    Checker check(file);
    if (!match)
        return check.fail("MatchMode",
                          "is missing: the file is absent, damaged or has no match data");
    if (!checkRules(check, match)) return false;
    const engine::Array* bets = check.array(match, "bet");
    if (!bets) return false;
    if (bets->count() < kMinMatchBets) return check.fail("bet", "must hold at least 3 bets");
    for (size_t i = 0; i < bets->count(); ++i) {
        double bet = 0;
        // The lower limit applies to the truncated bet and the upper one to the bet as written:
        // 1.5 passes as 1, 0.9 fails, and 1000000.5 fails although it would truncate to the limit.
        if (!readNumber(bets->objectAtIndex(i), bet) || std::trunc(bet) < 1 || bet > kLargeCount) {
            return check.fail("bet/" + std::to_string(i), "is not a bet of 1 coin or more");
        }
    }
    // The longest match length accepted is 86400.
    return check.number(match, "MatchModeTime", 1, 24 * 3600, true);
}
