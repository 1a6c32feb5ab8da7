/*
 * Fills an array with 0 to n - 1 and hands the numbers out in random order, one removed per draw.
 */
#include "game/slot/NoRepeatRandom.h"

#include "engine/base/Log.h"
#include "engine/core/Random.h"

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
    // With 5 numbers left, a random value of 13 picks index 3; the check above rules out a modulo
    // by zero.
    size_t index = engine::random32() % range->count();
    auto* number = range->at<engine::Integer>(index);
    // Read before the removal, which may free the Integer.
    int value = number ? number->intValue() : -1;
    range->removeObjectAtIndex(index);
    return value;
}
