#pragma once
// The booster rules: which booster a spin uses, what it multiplies the win by, and whether it
// stays on after the spin. A booster type is 1 (x2), 2 (x3), 3 (x5) or 4 (x10); anything else is
// no booster. Pure: the caller keeps the balance and takes what is used up from it.
//   int used = spin::boosterForSpin(enabled, type, balance);        // at the wager
//   spin::BoosterUse use = spin::boosterAtBooking(enabled, type, used, balance);

namespace spin {

/// "No booster", where a spin's booster is named by its type.
inline constexpr int kNoBooster = 0;

/// Whether the type names one of the four boosters.
constexpr bool isBoosterType(int type) { return type >= 1 && type <= 4; }

/// The win multiplier of a booster type: 2, 3, 5 or 10; 1 for no booster.
constexpr int boosterMultiplier(int type) {
    switch (type) {
        case 1:
            return 2;
        case 2:
            return 3;
        case 3:
            return 5;
        case 4:
            return 10;
        default:
            return 1;
    }
}

/// The booster a spin uses: the enabled type while the player still holds one of it (a balance
/// already spent or refunded elsewhere uses nothing); kNoBooster otherwise.
constexpr int boosterForSpin(bool enabled, int type, int balance) {
    return enabled && isBoosterType(type) && balance >= 1 ? type : kNoBooster;
}

/// What the booking of a spin does with the booster setting.
struct BoosterUse {
    bool applies = false;     ///< a booster is enabled: the booking shows it and saves
    int multiplier = 1;       ///< the win's multiplier
    bool shown = false;       ///< the banner shows the booster with its remaining balance
    int remaining = 0;        ///< the balance left once the spin's booster is used up
    bool switchesOff = true;  ///< nothing is left: the booster goes off and its banner out
};

/// The booking of a spin that used `used` (kNoBooster or the type boosterForSpin gave), with the
/// setting (enabled, type) and the balance before the spin's booster is taken from it. The
/// multiplier counts only when the spin used the enabled type; the booster goes off once none is
/// left, or when the type is none of the four.
constexpr BoosterUse boosterAtBooking(bool enabled, int type, int used, int balance) {
    BoosterUse use;
    if (!enabled) {
        use.switchesOff = false;
        return use;
    }
    use.applies = true;
    if (!isBoosterType(type)) return use;
    use.multiplier = used == type ? boosterMultiplier(type) : 1;
    use.shown = true;
    use.remaining = balance - (used != kNoBooster ? 1 : 0);
    use.switchesOff = use.remaining <= 0;
    return use;
}

}  // namespace spin
