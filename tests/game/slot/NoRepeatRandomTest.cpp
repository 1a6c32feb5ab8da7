/*
 * Checks a bag of the numbers from 0 up to a range that hands each one out once, in an order set
 * by the engine's random source. Tests swap in a scripted source or a log sink where they need
 * exact values, and the fixture resets both afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Random.h"
#include "game/slot/NoRepeatRandom.h"

namespace {

class ScriptedRandom : public engine::RandomSource {
  public:
    explicit ScriptedRandom(std::deque<uint32_t> values) : values_(std::move(values)) {}
    uint32_t next() override {
        // Once the script is used up it goes on with 0.
        uint32_t value = values_.empty() ? 0 : values_.front();
        if (!values_.empty()) values_.pop_front();
        return value;
    }

  private:
    std::deque<uint32_t> values_;
};

class NoRepeatRandomTest : public ::testing::Test {
  protected:
    // The log sink of the last test refers to a local vector, so it must be removed before another
    // test logs. The drain releases what the test left in the pool.
    void TearDown() override {
        engine::setRandomSource(nullptr);
        engine::setLogSink({});
        engine::AutoreleasePool::current().drain();
    }
};

}  // namespace

TEST_F(NoRepeatRandomTest, NineDrawsFromNineArePermutations) {
    for (int round = 0; round < 200; ++round) {
        NoRepeatRandom* bag = NoRepeatRandom::makeWithRangeFrom0to(9);
        std::vector<int> drawn;
        drawn.reserve(9);
        for (int i = 0; i < 9; ++i) drawn.push_back(bag->getNext());
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_TRUE(bag->getRangeArray()->empty());
    }
}

TEST_F(NoRepeatRandomTest, DrawsTheRandomValueModuloTheNumbersLeft) {
    // The last value is larger than an int can hold; with one number left it must still give index
    // 0.
    engine::setRandomSource(
        std::make_shared<ScriptedRandom>(std::deque<uint32_t>{7, 4, 5, 1, 4000000001u}));
    NoRepeatRandom* bag = NoRepeatRandom::makeWithRangeFrom0to(5);
    // [0 1 2 3 4] 7 % 5 = 2; [0 1 3 4] 4 % 4 = 0; [1 3 4] 5 % 3 = 2; [1 3] 1 % 2 = 1; [1] any.
    std::vector<int> drawn;
    drawn.reserve(5);
    for (int i = 0; i < 5; ++i) drawn.push_back(bag->getNext());
    EXPECT_EQ(drawn, (std::vector<int>{2, 0, 4, 3, 1}));
}

TEST_F(NoRepeatRandomTest, AnEmptyBagLogsAndGivesMinusOne) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    NoRepeatRandom* bag = NoRepeatRandom::makeWithRangeFrom0to(1);
    EXPECT_EQ(bag->getNext(), 0);
    EXPECT_EQ(bag->getNext(), -1);
    EXPECT_EQ(NoRepeatRandom::makeWithRangeFrom0to(0)->getNext(), -1);
    // One line comes from the second draw on the bag of one, the other from the bag made empty.
    EXPECT_EQ(lines.size(), 2u);
}
