/*
 * Keeps one boolean in the engine's saved settings; setReduced flushes the store at once instead
 * of leaving the write pending.
 */
#include "game/ui/Motion.h"

#include "engine/io/KeyValueStore.h"

namespace {
constexpr char kReducedMotionKey[] = "reducedMotion";
}  // namespace

namespace motion {

bool isReduced() { return engine::userDefaults().getBool(kReducedMotionKey); }

void setReduced(bool reduced) {
    engine::KeyValueStore& store = engine::userDefaults();
    store.setBool(kReducedMotionKey, reduced);
    store.flush();
}

}  // namespace motion
