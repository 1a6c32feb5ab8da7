/*
 * Tells the time from a replaceable function, and from the system clock while none is installed.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace engine {

namespace {
std::function<double()>& installed() { return installedWallClock(); }

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

std::function<double()>& installedWallClock() {
    static std::function<double()> clock;
    return clock;
}

double wallClockSeconds() {
    if (installed()) return installed()();
    return systemSeconds();
}

void setWallClock(std::function<double()> clock) { installed() = std::move(clock); }

void moveWallClock(double seconds) {
    // The clock in use is copied into the new one, so moves add up: two calls with 3600 put it
    // 7200 seconds ahead.
    std::function<double()> before = installed() ? installed() : systemSeconds;
    installed() = [before = std::move(before), seconds] { return before() + seconds; };
}

}  // namespace engine
