// The booster rules: which booster a spin uses, what it multiplies, when it goes off.

#include <gtest/gtest.h>

#include "game/spin/Booster.h"

namespace {

// The type number indexes the array, so slots 0 and 5 stand for the numbers just outside the four
// types; both expect 1, which leaves a win as it is.
TEST(Booster, TheFourTypesMultiplyByTwoThreeFiveAndTen) {
    const float multipliers[] = {1, 2, 3, 5, 10, 1};
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(spin::boosterMultiplier(type), multipliers[type]) << "type " << type;
}

// The type chosen by boosterForSpin is handed to boosterAtBooking with the same balance, as if
// nothing happened between wager and booking. For x5 with one left: type 3 is used, the win is
// multiplied by 5, 0 remain and the booster switches off.
TEST(Booster, ASpinUsesTheEnabledBoosterWhileOneIsLeftAndTheBookingSaysWhatFollows) {
    constexpr int kNone = spin::kNoBooster;
    struct Case {
        const char* what;
        bool enabled;
        int type;
        int balance;
        int used;  ///< boosterForSpin
        bool applies;
        float multiplier;
        int remaining;
        bool switchesOff;
    };
    const Case cases[] = {
        {"off", false, 3, 4, kNone, false, 1, 0, false},
        {"x5 with one left: used up, then off", true, 3, 1, 3, true, 5, 0, true},
        {"x5 with two left: stays on", true, 3, 2, 3, true, 5, 1, false},
        {"x10 with plenty", true, 4, 7, 4, true, 10, 6, false},
        {"x2 whose balance is gone: multiplies nothing, goes off", true, 1, 0, kNone, true, 1, 0,
         true},
        {"no booster type (5): goes off", true, 5, 3, kNone, true, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int used = spin::boosterForSpin(c.enabled, c.type, c.balance);
        EXPECT_EQ(used, c.used);
        const spin::BoosterUse use = spin::boosterAtBooking(c.enabled, c.type, used, c.balance);
        EXPECT_EQ(use.applies, c.applies);
        EXPECT_EQ(use.multiplier, c.multiplier);
        EXPECT_EQ(use.remaining, c.remaining);
        EXPECT_EQ(use.switchesOff, c.switchesOff);
        // Whether it is shown depends on the switch and the type, not on the balance, so the
        // expectation is computed here instead of listed in the table.
        EXPECT_EQ(use.shown, c.enabled && spin::isBoosterType(c.type));
    }
}

TEST(Booster, OnlyTheTypeTheWagerChoseMultipliesTheBooking) {
    // Chosen at the wager with one left, refunded before the booking: still the spin's booster.
    spin::BoosterUse use = spin::boosterAtBooking(true, 2, 2, 1);
    // Type 2 multiplies by 3. The one left is used up by this booking, hence the switch-off below.
    EXPECT_EQ(use.multiplier, 3);
    EXPECT_TRUE(use.switchesOff);
    // The wager used none (the balance was gone then), though one has been bought since.
    use = spin::boosterAtBooking(true, 2, spin::kNoBooster, 1);
    // With nothing used at the wager the balance of 1 stays untouched, and because one is left the
    // booster also stays on.
    EXPECT_EQ(use.multiplier, 1);
    EXPECT_EQ(use.remaining, 1);
    EXPECT_FALSE(use.switchesOff);
}

TEST(Booster, NormalPlayTakesItWithTheWagerTournamentPlayAtTheBooking) {
    constexpr int kNone = spin::kNoBooster;
    struct Case {
        const char* what;
        bool matchPlay;
        int recorded;  ///< what the wager's commit recorded (normal play)
        bool enabled;
        int type;
        int balance;
        int used;
        // True when the booking itself has to take the booster from the balance; a recorded
        // booster was taken with the wager, and taking it again would charge it twice.
        bool takenNow;
    };
    const Case cases[] = {
        {"normal play: the recorded booster, taken already", false, 3, true, 3, 0, 3, false},
        {"normal play: nothing recorded, though one is held now", false, kNone, true, 3, 2, kNone,
         false},
        {"tournament play: the enabled one, taken now", true, kNone, true, 3, 2, 3, true},
        {"tournament play: none left, nothing taken", true, kNone, true, 3, 0, kNone, false},
        {"tournament play: off", true, kNone, false, 3, 2, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const spin::BoosterTake take =
            spin::boosterTakenAtBooking(c.matchPlay, c.recorded, c.enabled, c.type, c.balance);
        EXPECT_EQ(take.used, c.used);
        EXPECT_EQ(take.takenNow, c.takenNow);
    }
}

}  // namespace
