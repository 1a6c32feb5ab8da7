#pragma once
// NoRepeatRandom: a shuffle bag of the integers 0 ... n - 1; each draw removes the number drawn.

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"

class NoRepeatRandom : public engine::Ref {
  public:
    /// A bag holding 0 ... n - 1, autoreleased.
    static NoRepeatRandom* makeWithRangeFrom0to(int n);

    NoRepeatRandom() = default;
    bool initWithRange(int n);

    /// The numbers not yet drawn (Integer objects), in their original order.
    virtual engine::Array* getRangeArray() const { return rangeArray_.get(); }
    virtual void setRangeArray(engine::Array* range) { rangeArray_ = range; }

    /// Draws one of the numbers left, uniformly (the random source's 32-bit value modulo the
    /// count), and removes it. An empty bag logs a line and gives -1.
    int getNext();

  private:
    engine::RefPtr<engine::Array> rangeArray_;
};
