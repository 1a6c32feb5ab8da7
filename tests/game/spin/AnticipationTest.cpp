// From which reel the reels still turning anticipate a feature, given the drawn stops, the active
// lines and the machine's strips.

#include <gtest/gtest.h>

#include <vector>

#include "game/spin/Anticipation.h"

namespace {

// Every strip: a stop puts strip[a - 1] in the top row, strip[a] in the middle, strip[a + 1] in
// the bottom row.
const std::vector<int> kStrip = {1, 200, 2, 100, 3, 4, 5, 6};
constexpr int S = 1;  ///< a scatter in the middle row
constexpr int B = 3;  ///< a bonus symbol in the middle row (line 1)
constexpr int T = 4;  ///< a bonus symbol in the top row (line 2)
constexpr int o = 6;  ///< nothing of either
constexpr int kNone = spin::kNoAnticipation;

spin::MachineRules rulesWith(const std::vector<int>& laterStrip = kStrip) {
    spin::MachineRules rules;
    rules.lines = 20;
    for (int reel = 0; reel < kReelCount; ++reel)
        rules.strips[static_cast<size_t>(reel)] = reel < 2 ? kStrip : laterStrip;
    return rules;
}

TEST(Anticipation, StartsOnTheReelAfterTheSecondScatterOrBonusSymbolOnAnActiveLine) {
    struct Case {
        const char* what;
        spin::Stops stops;
        int activeLines;
        int from;
    };
    const Case cases[] = {
        {"two scatters on reels 1-2", {S, S, o, o, o}, 20, 2},
        {"two scatters on reels 1 and 3", {S, o, S, o, o}, 20, 3},
        {"three scatters: it went on from the second", {S, S, S, o, o}, 20, 2},
        {"one scatter", {S, o, o, o, o}, 20, kNone},
        {"the second scatter on the last reel", {o, o, o, S, S}, 20, kNone},
        {"nothing", {o, o, o, o, o}, 20, kNone},
        {"two bonus symbols on line 1", {B, B, o, o, o}, 1, 2},
        {"two bonus symbols on line 2, one line played", {T, T, o, o, o}, 1, kNone},
        {"two bonus symbols on line 2, two lines played", {T, T, o, o, o}, 2, 2},
        {"bonus middle then top: line 6 holds both", {B, T, o, o, o}, 20, 2},
        {"bonus middle then top: no line of 1-5 holds both", {B, T, o, o, o}, 5, kNone},
        {"a scatter and a bonus symbol are not two of a kind", {S, B, o, o, o}, 20, kNone},
    };
    const spin::MachineRules rules = rulesWith();
    for (const Case& c : cases)
        EXPECT_EQ(spin::anticipationStart(rules, c.stops, c.activeLines), c.from) << c.what;
}

TEST(Anticipation, NothingIsAnticipatedThatNoLaterStripCanBring) {
    std::vector<int> noFeature = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(spin::anticipationStart(rulesWith(noFeature), {S, S, o, o, o}, 20), kNone);
    EXPECT_EQ(spin::anticipationStart(rulesWith(noFeature), {B, B, o, o, o}, 20), kNone);

    // One later strip with a scatter is enough.
    spin::MachineRules lastHolds = rulesWith(noFeature);
    lastHolds.strips[4] = kStrip;
    EXPECT_EQ(spin::anticipationStart(lastHolds, {S, S, o, o, o}, 20), 2);

    // The machine's own line count bounds the lines played.
    spin::MachineRules fiveLines = rulesWith();
    fiveLines.lines = 5;
    EXPECT_EQ(spin::anticipationStart(fiveLines, {B, T, o, o, o}, 20), kNone);
}

TEST(Anticipation, ReadsOnlyTheReelsThatHaveStopped) {
    // Whatever the reels from the answer on show, the answer is the same: it gives nothing away.
    const spin::MachineRules rules = rulesWith();
    const int n = static_cast<int>(kStrip.size());
    int anticipating = 0;
    for (int code = 0; code < n * n * n * n * n; ++code) {
        spin::Stops stops{};
        for (int reel = 0, rest = code; reel < kReelCount; ++reel, rest /= n)
            stops[static_cast<size_t>(reel)] = rest % n;
        const int from = spin::anticipationStart(rules, stops, 20);
        anticipating += from != kNone;
        const int firstFree = from == kNone ? kReelCount - 1 : from;
        for (int reel = firstFree; reel < kReelCount; ++reel) {
            spin::Stops other = stops;
            other[static_cast<size_t>(reel)] = (stops[static_cast<size_t>(reel)] + 1) % n;
            ASSERT_EQ(spin::anticipationStart(rules, other, 20), from) << code << " reel " << reel;
        }
    }
    EXPECT_GT(anticipating, 0);
}

}  // namespace
