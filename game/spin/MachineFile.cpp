/*
 * Turns a machine's data dictionary into typed values, checking entries as it goes. A Reader wraps
 * the dictionary, and readMachine runs its theme, rules and match steps in that order for the
 * parts asked for. Faults are recorded through fail(), whose false travels up the chain of && and
 * early returns, so reading stops at the first one and its text becomes the result. Values are
 * stored as they are read, so after a fault the output is partly filled. Within the rules the pay
 * table must come before the strips, because the strip check asks it which symbols it knows.
 */
#include "game/spin/MachineFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Values.h"

namespace spin {

namespace {

/// A scalar entry as a number: a string that is wholly a finite number, or a number object.
bool readNumber(const engine::Ref* value, double& out) {
    if (const auto* text = dynamic_cast<const engine::String*>(value)) {
        const char* start = text->getCString();
        char* end = nullptr;
        double number = std::strtod(start, &end);
        // strtod moves nothing when no number is found, as with an empty or blank text.
        if (end == start) return false;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
        // Text left after the number, as in "12abc", refuses the entry. So does a value that is
        // not finite: strtod accepts "inf" and "nan", and turns "1e999" into infinity.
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
        // Here out is written even when the result is false, so a caller must test the result
        // before using the number.
        return std::isfinite(out);
    }
    // A null value fails all three casts and ends here, so callers need no null check of their
    // own.
    return false;
}

// An id of 12.5 differs from its truncation 12 and is refused; -1, which kNoSymbol uses, is below
// the range. The upper bound keeps the later cast to int defined.
bool isSymbolId(double id) { return id == std::trunc(id) && id >= 0 && id <= INT32_MAX; }

// The upper limit of a bonus score and of a tournament bet; both fit an int after the check.
constexpr double kLargeCount = 1000000;

/// Keeps the first fault of one dictionary.
class Reader {
  public:
    // The dictionary is borrowed and must outlive the Reader; its methods use it without a null
    // check, which readMachine makes beforehand.
    explicit Reader(const engine::Dictionary* data) : data_(data) {}

    // The result is false in every case, so a check can end with "return fail(...)". A later fault
    // does not replace the first.
    bool fail(const std::string& key, const std::string& problem) {
        if (fault_.empty()) fault_ = "\"" + key + "\" " + problem;
        return false;
    }
    const std::string& fault() const { return fault_; }

    // On null the fault is already recorded, so the caller just returns false.
    const engine::Dictionary* dictionary(const char* key) {
        const auto* value = data_->get<engine::Dictionary>(key);
        if (!value) fail(key, "is missing or not a dictionary");
        return value;
    }

    /// A number of entry key of from, in [low, high]; truncated when integral (so "20.0" is 20).
    bool number(const engine::Dictionary* from, const std::string& key, const std::string& name,
                double low, double high, bool integral, double* out) {
        // key finds the entry in from, while name is the path shown in a fault: "3" is looked up
        // but "BonusGame/3" is reported.
        double value = 0;
        if (!readNumber(from->objectForKey(key), value))
            return fail(name, "is missing or not a number");
        // Truncation comes before the range check, so with a limit of 200 an integral 200.9 passes
        // as 200, while 201 is refused.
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
        *out = value;
        return true;
    }
    // The bounds are ints, so a value that passed them converts to int without overflow.
    bool integer(const char* key, int low, int high, int* out) {
        double value = 0;
        if (!number(data_, key, key, low, high, true, &value)) return false;
        *out = static_cast<int>(value);
        return true;
    }
    bool real(const char* key, double low, double high, float* out) {
        double value = 0;
        if (!number(data_, key, key, low, high, false, &value)) return false;
        *out = static_cast<float>(value);
        return true;
    }

    // The chain stops at the first bad entry, so its order decides which fault is reported. The
    // free spin counts are stored in out->rules although they belong to this part: reading
    // kRulesPart alone leaves them as they were.
    bool theme(MachineData* out) {
        const auto* prefix = data_->valueForKey("FilePrefix");
        if (!prefix || prefix->text().empty()) return fail("FilePrefix", "is missing or empty");
        MachineTheme& theme = out->theme;
        theme.prefix = prefix->text();
        return integer("wildFrame", 0, 1000, &theme.wildFrame) &&
               integer("bonusFrame", 0, 1000, &theme.bonusFrame) &&
               integer("scatterFrame", 0, 1000, &theme.scatterFrame) &&
               real("wildFrameTime", 0, 10, &theme.wildFrameTime) &&
               real("bonusFrameTime", 0, 10, &theme.bonusFrameTime) &&
               real("scatterFrameTime", 0, 10, &theme.scatterFrameTime) &&
               integer("FreeSpin3", 0, 1000, &out->rules.freeSpin3) &&
               integer("FreeSpin4", 0, 1000, &out->rules.freeSpin4) &&
               integer("FreeSpin5", 0, 1000, &out->rules.freeSpin5) &&
               integer("ReelLength", kMinReelLength, kMaxReelLength, &theme.reelLength);
    }

    bool payTable(MachineRules* rules) {
        const engine::Dictionary* table = dictionary("PAYTABLE");
        if (!table) return false;
        // Starting from a fresh table keeps symbols of an earlier read out of a reused
        // MachineData.
        rules->payTable = PayTable();
        for (const auto& [symbol, entry] : table->textEntries()) {
            const std::string key = "PAYTABLE/" + symbol;
            double id = 0;
            engine::String text(symbol);
            // The key goes through the same number parser as the values, so "7" and "7.0" both
            // name symbol 7.
            if (!readNumber(&text, id) || !isSymbolId(id)) return fail(key, "is not a symbol id");
            const auto* runs = dynamic_cast<const engine::Dictionary*>(entry.get());
            if (!runs) return fail(key, "is not a dictionary");
            for (int run = PayTable::kMinRun; run <= PayTable::kMaxRun; ++run) {
                const std::string runKey = std::to_string(run) + "inaR";
                std::string path = key;
                path += "/";
                path += runKey;
                double pay = 0;
                if (!readNumber(runs->objectForKey(runKey), pay) || pay < 0 || pay > kMaxPayout)
                    return fail(path, "is missing or not a payout from 0 to 1000000");
                // A fraction is refused, not truncated as in number(): 2.5 line bets must not
                // quietly become 2.
                if (pay != std::trunc(pay))
                    return fail(path, "must be a whole number of line bets");
                rules->payTable.setPay(static_cast<int>(id), run, pay);
            }
        }
        return true;
    }

    // Needs rules->payTable already filled, since hasSymbol decides whether a strip symbol has to
    // have art.
    bool reels(MachineRules* rules, const SymbolArt& art) {
        const engine::Dictionary* reels = dictionary("REELS");
        if (!reels) return false;
        for (int reel = 0; reel < kReelCount; ++reel) {
            // Reels count from 1 in the file but from 0 in strips, and strip entries count from 0
            // in a fault: "REELS/reel2/0" is the first entry of strips[1].
            const std::string key = "REELS/reel" + std::to_string(reel + 1);
            const auto* strip = reels->get<engine::Array>("reel" + std::to_string(reel + 1));
            if (!strip) return fail(key, "is missing or not an array");
            if (strip->count() < static_cast<size_t>(kMinStripLength))
                return fail(key, "must hold at least 2 symbols");
            std::vector<int>& symbols = rules->strips[static_cast<size_t>(reel)];
            symbols.clear();
            for (size_t i = 0; i < strip->count(); ++i) {
                double id = 0;
                if (!readNumber(strip->objectAtIndex(i), id) || !isSymbolId(id))
                    return fail(key + "/" + std::to_string(i), "is not a symbol id");
                const int symbol = static_cast<int>(id);
                // A symbol without a pay-table entry pays nothing; without art it would show
                // nothing as well.
                if (art && !rules->payTable.hasSymbol(symbol) && !art(symbol)) {
                    // Reached only when the caller gave an art function; an empty one tests false
                    // and skips the check.
                    return fail(key + "/" + std::to_string(i),
                                "is symbol " + std::to_string(symbol) +
                                    ", which has neither a pay-table entry nor art");
                }
                symbols.push_back(symbol);
            }
        }
        return true;
    }

    bool bonusScores(MachineRules* rules) {
        const engine::Dictionary* scores = dictionary("BonusGame");
        if (!scores) return false;
        // Keys "1" to "9" fill bonusScores[0] to [8]; a missing key is a fault, not a score of 0.
        for (int pick = 1; pick <= kBonusCells; ++pick) {
            const std::string key = std::to_string(pick);
            double score = 0;
            if (!number(scores, key, "BonusGame/" + key, 0, kLargeCount, true, &score))
                return false;
            rules->bonusScores[static_cast<size_t>(pick - 1)] = static_cast<int>(score);
        }
        return true;
    }

    bool rules(MachineRules* rules, const SymbolArt& art) {
        return payTable(rules) && this->reels(rules, art) && bonusScores(rules) &&
               integer("line", 1, kMaxLineCount, &rules->lines);
    }

    bool match(MachineData* out) {
        const auto* bets = data_->get<engine::Array>("bet");
        if (!bets) return fail("bet", "is missing or not an array");
        if (bets->count() < static_cast<size_t>(kMinMatchBets))
            return fail("bet", "must hold at least 3 bets");
        out->bets.clear();
        for (size_t i = 0; i < bets->count(); ++i) {
            double bet = 0;
            // The lower bound is tested on the truncated bet, so 0.5 is refused while 1.9 is kept
            // as 1 coin. The upper bound is tested before truncation.
            if (!readNumber(bets->objectAtIndex(i), bet) || std::trunc(bet) < 1 ||
                bet > kLargeCount) {
                return fail("bet/" + std::to_string(i), "is not a bet of 1 coin or more");
            }
            out->bets.push_back(static_cast<int>(bet));
        }
        // From one second to one day, 86400 seconds.
        return integer("MatchModeTime", 1, 24 * 3600, &out->matchSeconds);
    }

  private:
    const engine::Dictionary* data_;
    std::string fault_;
};

}  // namespace

std::string readMachine(const engine::Dictionary* data, unsigned parts, MachineData* out,
                        const SymbolArt& art) {
    if (!data) return "the machine's dictionary is missing: the file is absent or damaged";
    Reader reader(data);
    bool good = true;
    // Parts are bits: 3 reads the theme and then the rules. A part not asked for is neither
    // checked nor written, and a fault in one part keeps the next from running.
    if (parts & kThemePart) good = reader.theme(out);
    if (good && (parts & kRulesPart)) good = reader.rules(&out->rules, art);
    if (good && (parts & kMatchPart)) good = reader.match(out);
    return good ? std::string() : reader.fault();
}

}  // namespace spin
