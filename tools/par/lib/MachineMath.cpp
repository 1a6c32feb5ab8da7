/*
 * Turns a machine data dictionary into a MachineMath and works out what a reel shows at a stop.
 * Reading stops with an error at the first bad strip or line count, as nothing can be computed
 * without them; other gaps only add a warning. Strip symbols, the line count and the free-spin
 * counts are stored as text and share one strict integer parser.
 */
#include "tools/par/lib/MachineMath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Values.h"

namespace par {

namespace {

// Accepts whole numbers from -1000000 to 1000000 with blanks around them, and writes *out only on
// success. As strtod does the reading, "12.0" and "1e2" pass as 12 and 100, while "1.5", "12x" and
// an empty text fail.
bool parseInteger(const std::string& text, int* out) {
    // strtod sets errno on a range error but does not clear it, so an older error would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const char* begin = text.c_str();
    double value = std::strtod(begin, &end);
    while (*end == ' ' || *end == '\t' || *end == '\n') ++end;
    if (errno != 0 || end == begin || *end != '\0') return false;
    if (value != static_cast<double>(static_cast<long>(value)) || value < -1e6 || value > 1e6)
        return false;
    *out = static_cast<int>(value);
    return true;
}

// Appends to *strip, which must come in empty; after a failure it keeps the entries read so far.
// Reels count from 0 here but from 1 in the keys, so reel 0 reads "reel1".
bool readStrip(const engine::Dictionary* reels, int reel, std::vector<int>* strip,
               std::string* error) {
    char key[16];
    std::snprintf(key, sizeof key, "reel%d", reel + 1);
    const auto* entries = reels->get<engine::Array>(key);
    if (!entries) {
        *error = std::string("\"REELS\" has no array \"") + key + "\"";
        return false;
    }
    if (entries->count() < 2) {
        *error = std::string("\"REELS\" \"") + key + "\" holds fewer than 2 symbols";
        return false;
    }
    for (size_t i = 0; i < entries->count(); ++i) {
        const auto* text = entries->at<engine::String>(i);
        int symbol = 0;
        if (!text || !parseInteger(text->text(), &symbol)) {
            *error = std::string("\"REELS\" \"") + key + "\" entry " + std::to_string(i) +
                     " is not a symbol id";
            return false;
        }
        strip->push_back(symbol);
    }
    return true;
}

int readCount(const engine::Dictionary* data, const char* key, MachineMath* out) {
    const engine::String* text = data->valueForKey(key);
    int value = 0;
    if (!text || !parseInteger(text->text(), &value)) {
        out->warnings.push_back(std::string("\"") + key + "\" missing or not a number: read as 0");
        return 0;
    }
    return value;
}

}  // namespace

// Needs a stop from 0 to n - 1. On a strip of 5, stop 0 shows entries 4, 0, 1 and stop 4 shows
// entries 3, 4, 0.
std::array<int, kRowCount> MachineMath::column(int reel, int stop) const {
    const std::vector<int>& strip = strips[reel];
    int n = static_cast<int>(strip.size());
    int above = stop == 0 ? n - 1 : stop - 1;
    int below = stop == n - 1 ? 0 : stop + 1;
    return {strip[above], strip[stop], strip[below]};
}

bool readMachineMath(const engine::Dictionary* data, MachineMath* out, std::string* error) {
    *out = MachineMath();
    if (!data) {
        *error = "no machine data dictionary";
        return false;
    }
    const auto* reels = data->get<engine::Dictionary>("REELS");
    if (!reels) {
        *error = "no \"REELS\" dictionary";
        return false;
    }
    for (int reel = 0; reel < kReelCount; ++reel)
        if (!readStrip(reels, reel, &out->strips[reel], error)) return false;

    const auto* payTable = data->get<engine::Dictionary>("PAYTABLE");
    if (!payTable) out->warnings.emplace_back("no \"PAYTABLE\": nothing pays");
    out->payTable = PayTable::fromDictionary(payTable);

    const engine::String* lines = data->valueForKey("line");
    // The range tests come after the parse because they look at the value it has just written to
    // out->lines.
    if (!lines || !parseInteger(lines->text(), &out->lines) || out->lines < 1 ||
        out->lines > kMaxLineCount) {
        *error = "\"line\" is missing or not 1 to 20";
        return false;
    }

    const auto* bonus = data->get<engine::Dictionary>("BonusGame");
    if (!bonus) out->warnings.emplace_back("no \"BonusGame\": every score reads as 0");
    for (int cell = 0; cell < kBonusCells; ++cell) {
        const engine::String* score =
            bonus ? bonus->valueForKey(std::to_string(cell + 1)) : nullptr;
        // Without any "BonusGame" the single warning above covers all the cells, so this one is
        // only for gaps in an existing dictionary.
        if (bonus && !score)
            out->warnings.push_back("\"BonusGame\" has no \"" + std::to_string(cell + 1) +
                                    "\": score 0");
        out->bonusScores[cell] = score ? score->doubleValue() : 0.0;
    }

    out->freeSpin3 = readCount(data, "FreeSpin3", out);
    out->freeSpin4 = readCount(data, "FreeSpin4", out);
    out->freeSpin5 = readCount(data, "FreeSpin5", out);
    return true;
}

}  // namespace par
