#pragma once
// The wall clock: seconds since the Unix epoch, replaceable so tests can set the time.

#include <functional>

namespace engine {

/// Current wall-clock time in seconds since the epoch (fractional).
double wallClockSeconds();
/// Replaces the clock; an empty function restores the system clock.
void setWallClock(std::function<double()> clock);
/// Moves the clock in use by seconds (forward when positive): a scripted run's hours passing.
void moveWallClock(double seconds);
/// The installed clock itself (empty: the system clock); the engine context resets it.
std::function<double()>& installedWallClock();

}  // namespace engine
