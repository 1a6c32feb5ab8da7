/*
 * Reads the time from the function installed in the engine context, or from the system clock when
 * that function is empty.
 */
#include "engine/core/Clock.h"

#include <chrono>

#include "engine/core/EngineContext.h"

namespace engine {

namespace {
std::function<double()>& installed() { return engineContext().wallClock; }
}  // namespace

double wallClockSeconds() {
    if (installed()) return installed()();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void setWallClock(std::function<double()> clock) { installed() = std::move(clock); }

}  // namespace engine
