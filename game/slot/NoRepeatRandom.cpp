/*
 * Fills an array with 0 to n - 1 and takes one number out at a random index per draw, so no number
 * comes twice; once the array is empty, draws give -1 until a new range is set.
 */
#include "game/slot/NoRepeatRandom.h"

#include "engine/base/Log.h"
#include "engine/core/Random.h"
#include "game/spin/StopDrawing.h"

NoRepeatRandom* NoRepeatRandom::makeWithRangeFrom0to(int n) {
    return engine::autoreleased(engine::create<NoRepeatRandom>(&NoRepeatRandom::initWithRange, n));
}

bool NoRepeatRandom::initWithRange(int n) {
    auto* range = engine::Array::create();
    for (int i = 0; i < n; ++i) range->addObject(engine::Integer::create(i));
    setRangeArray(range);
    return true;
}

int NoRepeatRandom::getNext() {
    engine::Array* range = getRangeArray();
    if (!range || range->empty()) {
        engine::log("NoRepeatRandom: drawn from an empty bag");
        return -1;
    }
    // Unbiased scaling (rejection sampling), as the reels' stops are drawn.
    const size_t index =
        spin::uniformBelow(engine::randomSource(), static_cast<uint32_t>(range->count()));
    // Read the value before the removal below, which may drop the last reference to the number
    // object.
    auto* number = range->at<engine::Integer>(index);
    int value = number ? number->intValue() : -1;
    range->removeObjectAtIndex(index);
    return value;
}
