#pragma once
// The note a screen shows when the host's offer wall has paid as often as it pays and does not pay
// yet ("Free coins again in 5 h 12 min"), for a few seconds. The shop and the lobby show it in
// place of opening the offer wall.

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace OfferWallNote {

/// The note's node name.
inline constexpr char kName[] = "offerWallWait";
/// How long the note stays.
inline constexpr float kSeconds = 3;

/// Whole seconds until the host's offer wall pays again (at most a week); 0 when it pays now, or
/// when the host does not say (or says something that is not a whole number of seconds).
long long secondsUntilItPays();
/// "Free coins again in 5 h 12 min" (minutes rounded up).
std::string text(long long seconds);
/// Shows the note centred at position in parent (replacing one already shown there).
void show(engine::Node* parent, long long seconds, engine::Point position, int zOrder);

}  // namespace OfferWallNote
