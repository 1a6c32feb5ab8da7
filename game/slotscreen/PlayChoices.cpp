/*
 * Keeps the four play choices in the shared key-value store under fixed keys, and on the way in
 * replaces a stored number that is not on its list with the default.
 */
#include "game/slotscreen/PlayChoices.h"

#include <algorithm>
#include <iterator>

#include "engine/io/KeyValueStore.h"

namespace {

// These names identify choices already stored on a device; after a rename the old value is no
// longer found and the default is used.
constexpr char kTurbo[] = "turbo";
constexpr char kAutoplaySpins[] = "autoplaySpins";
constexpr char kStopOnFeature[] = "autoplayStopOnFeature";
constexpr char kStopOnWin[] = "autoplayStopOnWin";

template <std::size_t N>
int oneOf(int value, const int (&choices)[N], int fallback) {
    return std::find(std::begin(choices), std::end(choices), value) != std::end(choices) ? value
                                                                                         : fallback;
}

}  // namespace

PlayChoices PlayChoices::load() {
    engine::KeyValueStore& store = engine::userDefaults();
    PlayChoices choices;
    choices.turbo = store.getBool(kTurbo, false);
    // A stored 30 is not in kSpinChoices and becomes 10, while a stored 0 is on the list and stays
    // "until stopped".
    choices.autoplaySpins = oneOf(store.getInt(kAutoplaySpins, 10), kSpinChoices, 10);
    choices.stopOnFeature = store.getBool(kStopOnFeature, true);
    choices.stopOnWinMultiple = oneOf(store.getInt(kStopOnWin, 0), kWinMultipleChoices, 0);
    return choices;
}

void PlayChoices::save() const {
    engine::KeyValueStore& store = engine::userDefaults();
    store.setBool(kTurbo, turbo);
    store.setInt(kAutoplaySpins, autoplaySpins);
    store.setBool(kStopOnFeature, stopOnFeature);
    store.setInt(kStopOnWin, stopOnWinMultiple);
    store.flush();
}
