#include "engine/core/Clock.h"

#include <chrono>

namespace engine {

namespace {
std::function<double()>& installed() { return installedWallClock(); }
}  // namespace

std::function<double()>& installedWallClock() {
    static std::function<double()> clock;
    return clock;
}

double wallClockSeconds() {
    if (installed()) return installed()();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void setWallClock(std::function<double()> clock) { installed() = std::move(clock); }

}  // namespace engine
