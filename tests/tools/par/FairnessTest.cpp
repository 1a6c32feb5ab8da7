// The fairness run: its p-values, its verdict on the game's own outcome stream, and what it says
// of sources that are biased in the three ways a lab looks for; and the outcome stream's raw words
// as the dieharder script reads them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Random.h"
#include "tests/tools/par/ParRun.h"
#include "tools/par/lib/Fairness.h"
#include "tools/par/lib/FairnessFormat.h"
#include "tools/par/lib/ParCalculator.h"
#include "tools/par/lib/Simulator.h"
#include "tools/par/lib/Statistics.h"

namespace {

const par::MachineMath& shippedMachine() {
    static const par::MachineMath machine = [] {
        par::MachineMath loaded;
        std::string error;
        EXPECT_TRUE(par::loadMachineFile(
            LB_SOURCE_DIR "/assets/Slot18_iPhoneRetina3.5/Slot18Data.plist", &loaded, &error))
            << error;
        engine::AutoreleasePool::current().drain();
        return loaded;
    }();
    return machine;
}

TEST(FairnessStatistics, PValuesMatchTheClosedForms) {
    // Chi-square with 1, 2 and 4 degrees of freedom and the normal have tails in closed form.
    struct Case {
        double statistic, degrees, expected;
    };
    const Case cases[] = {
        {3.841458820694124, 1, 0.05},         {6.634896601021214, 1, 0.01},
        {0.5, 1, std::erfc(std::sqrt(0.25))}, {9.21, 2, std::exp(-9.21 / 2)},
        {1.0, 4, std::exp(-0.5) * 1.5},       {40.0, 4, std::exp(-20.0) * 21.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(par::chiSquareUpperTail(c.statistic, c.degrees), c.expected,
                    1e-12 + 1e-9 * c.expected)
            << c.statistic << " with " << c.degrees << " df";
    EXPECT_NEAR(par::normalTwoSided(par::kZ99), 0.01, 1e-12);
    EXPECT_NEAR(par::normalTwoSided(-1.0), std::erfc(1 / std::sqrt(2.0)), 1e-14);
    EXPECT_EQ(par::chiSquareUpperTail(0, 5), 1.0);
}

TEST(FairnessStatistics, TestsOfSmallSequencesAgreeWithTheirDefinitions) {
    // Equal counts fit perfectly; a sequence alternating low and high has the most runs there are.
    EXPECT_EQ(par::uniformChiSquare({5, 5, 5, 5}).statistic, 0);
    EXPECT_NEAR(par::uniformChiSquare({8, 2}).statistic, 3.6, 1e-12);  // (3² + 3²) / 5
    double expected = 0;
    const par::TestResult alternating = par::runsTest(50, 50, 100, &expected);
    EXPECT_DOUBLE_EQ(expected, 51);
    EXPECT_FALSE(alternating.passes());
    EXPECT_TRUE(par::runsTest(50, 50, 51, &expected).passes());
    // Serial sums of 1 2 3 1 2 3 ...: each value followed by the next; r from the sums equals r
    // computed directly.
    par::SerialSums sums;
    std::vector<double> values(300);
    for (size_t i = 0; i < values.size(); ++i) values[i] = 1 + i % 3;
    for (size_t i = 0; i < values.size(); ++i) {
        sums.sum += values[i];
        sums.square += values[i] * values[i];
        if (i > 0) sums.lagged += values[i - 1] * values[i];
    }
    sums.n = values.size();
    sums.first = values.front();
    sums.last = values.back();
    double mean = sums.sum / sums.n, top = 0, bottom = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        bottom += (values[i] - mean) * (values[i] - mean);
        if (i > 0) top += (values[i - 1] - mean) * (values[i] - mean);
    }
    double r = 0;
    EXPECT_FALSE(par::serialCorrelation(sums, &r).passes());
    EXPECT_NEAR(r, top / bottom, 1e-12);
    // A contingency table that is an outer product is independent; its diagonal alone is not.
    EXPECT_NEAR(par::independenceChiSquare({10, 20, 30, 60}, 2, 2).statistic, 0, 1e-9);
    EXPECT_FALSE(par::independenceChiSquare({50, 0, 0, 50}, 2, 2).passes());
    // Holm: one p of 0.001 among ten passes no family at 99 %, one of 0.002 does.
    EXPECT_FALSE(par::holmPasses({0.0009, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}));
    EXPECT_TRUE(par::holmPasses({0.002, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}));
}

TEST(Fairness, TheFiguresDependOnTheSeedAloneNotOnTheThreads) {
    const par::MachineMath& machine = shippedMachine();
    const auto one = par::runFairness(machine, 70000, par::gameOutcomes(machine, 9), 1);
    const auto three = par::runFairness(machine, 70000, par::gameOutcomes(machine, 9), 3);
    EXPECT_EQ(one.spinsDrawn, three.spinsDrawn);
    EXPECT_EQ(one.pValues(), three.pValues());
    EXPECT_EQ(one.rtp, three.rtp);
    EXPECT_EQ(one.sd, three.sd);
    EXPECT_EQ(one.winSizes, three.winSizes);
    EXPECT_EQ(one.meanSpinsBetweenBonusGames, three.meanSpinsBetweenBonusGames);
    for (int reel = 0; reel < kReelCount; ++reel)
        EXPECT_EQ(one.reels[reel].counts, three.reels[reel].counts);
    ASSERT_EQ(one.convergence.size(), three.convergence.size());
    EXPECT_EQ(one.convergence.back().rtp, three.convergence.back().rtp);
    EXPECT_EQ(one.convergence.back().spins, 70000u);
}

// The game's outcome stream with one bias added, drawn from a generator of its own.
enum class Bias { FavouredStop, FollowingReel, RepeatedStop };

class BiasedSource : public par::OutcomeSource {
  public:
    BiasedSource(std::unique_ptr<par::OutcomeSource> game, Bias bias, uint64_t chunk)
        : game_(std::move(game)), bias_(bias), random_(chunk * 7919 + 1) {}
    spin::Stops drawStops() override {
        spin::Stops stops = game_->drawStops();
        const double u = (random_.next() >> 11) * 0x1p-53;
        switch (bias_) {
            case Bias::FavouredStop:
                // Stop 7 of reel 3 comes 5 % more often than the other stops: 1.05 / n.
                if (u < 0.05 / 47) stops[2] = 7;
                break;
            case Bias::FollowingReel:
                if (u < 0.05) stops[1] = stops[0];  // reel 2 copies reel 1 in 5 % of spins
                break;
            case Bias::RepeatedStop:
                if (u < 0.05 && drawn_) stops[2] = last_;  // reel 3 repeats itself in 5 %
                break;
        }
        last_ = stops[2];
        drawn_ = true;
        return stops;
    }
    uint32_t uniform(uint32_t bound) override { return game_->uniform(bound); }

  private:
    std::unique_ptr<par::OutcomeSource> game_;
    Bias bias_;
    par::FastRandom random_;
    int last_ = 0;
    bool drawn_ = false;
};

TEST(Fairness, EachKindOfBiasFailsItsOwnTest) {
    const par::MachineMath& machine = shippedMachine();
    ASSERT_EQ(machine.strips[2].size(), 48u);
    par::ParReport exact;
    std::string error;
    ASSERT_TRUE(par::computePar(machine, &exact, &error));
    // A stop favoured by 5 % moves the chi-square of 4 million spins by about 220 (47 df, 99 %
    // point 73.7): missed with a chance under 10^-9. The other two fail by far more.
    struct Case {
        Bias bias;
        uint64_t spins;
        const char* name;
    };
    for (const Case& c : {Case{Bias::FavouredStop, 4'000'000, "favoured stop"},
                          Case{Bias::FollowingReel, 200'000, "following reel"},
                          Case{Bias::RepeatedStop, 200'000, "repeated stop"}}) {
        const par::OutcomeSources game = par::gameOutcomes(machine, 11);
        const par::OutcomeSources biased = [&](uint64_t chunk) {
            return std::make_unique<BiasedSource>(game(chunk), c.bias, chunk);
        };
        par::FairnessRun run;
        run.report = par::runFairness(machine, c.spins, biased, 4);
        const par::FairnessReport& r = run.report;
        EXPECT_FALSE(par::fairnessPasses(run, exact)) << c.name;
        switch (c.bias) {
            case Bias::FavouredStop:
                EXPECT_FALSE(r.reels[2].uniformity.passes()) << r.reels[2].uniformity.statistic;
                break;
            case Bias::FollowingReel:
                EXPECT_FALSE(r.pairs[0].independence.passes());  // reels 1 and 2
                EXPECT_EQ(r.pairs[0].first, 0);
                EXPECT_EQ(r.pairs[0].second, 1);
                break;
            case Bias::RepeatedStop:
                EXPECT_FALSE(r.reels[2].serial.passes()) << r.reels[2].serialR;
                EXPECT_FALSE(r.reels[2].runsTest.passes());
                EXPECT_LT(r.reels[2].runs, r.reels[2].expectedRuns);
                break;
        }
    }
}

TEST(Fairness, WinSizesFollowTheGamesTiers) {
    struct Case {
        double totalBets;
        const char* size;
    };
    for (const Case& c :
         {Case{0, "none"}, Case{0.05, "under 1x"}, Case{1, "1-5x"}, Case{4.99, "1-5x"},
          Case{5, "5-15x"}, Case{15, "15-40x"}, Case{39.9, "15-40x"}, Case{40, "40x and over"},
          Case{350, "40x and over"}})
        EXPECT_STREQ(par::kWinSizeNames[par::winSizeOf(c.totalBets)], c.size) << c.totalBets;
}

}  // namespace

namespace {

TEST(RandomStream, WritesTheSeededGeneratorsWordsAndStopsWhenAsked) {
    // The words dieharder reads are the seeded generator's own, in native byte order.
    const partest::ParRun run =
        partest::runCommand(std::string("'") + LB_RANDOM_STREAM + "' --seed 5 --words 1000");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.out.size(), 4000u);
    engine::SeededRandomSource expected(5);
    for (size_t i = 0; i < 1000; ++i) {
        uint32_t word = 0;
        std::memcpy(&word, run.out.data() + 4 * i, 4);
        ASSERT_EQ(word, expected.next()) << "word " << i;
    }
    // The system's generator: as many words, and not all alike.
    const partest::ParRun system =
        partest::runCommand(std::string("'") + LB_RANDOM_STREAM + "' --words 16");
    ASSERT_EQ(system.out.size(), 64u);
    EXPECT_NE(system.out.substr(0, 4), system.out.substr(4, 4));
}

}  // namespace
