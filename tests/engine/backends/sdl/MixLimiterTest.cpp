// The mix's limiter on its own: what stays under the ceiling passes with the make-up gain, late by
// the look-ahead; sums far over full scale come out under the ceiling with a smooth gain that
// comes back after the peak; the channels share one gain.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/backends/sdl/MixLimiter.h"

using engine::MixLimiter;

namespace {

constexpr int kRate = 44100;

MixLimiter::Options halfHeadroom() {
    MixLimiter::Options options;
    options.sampleRate = kRate;
    options.channels = 2;
    options.makeUpGain = 2;
    options.ceiling = 0.891f;
    return options;
}

// Stereo frames of a sine of that amplitude (left) and half of it (right).
std::vector<float> sine(float amplitude, float hz, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = amplitude * static_cast<float>(std::sin(2 * M_PI * hz * i / kRate));
        out[2 * i] = v;
        out[2 * i + 1] = v / 2;
    }
    return out;
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST(MixLimiterTest, AQuietMixPassesWithTheMakeUpGainLateByTheLookAhead) {
    MixLimiter limiter(halfHeadroom());
    const std::vector<float> in = sine(0.3f, 440, 0.2);
    std::vector<float> out = in;
    limiter.process(out.data(), out.size() / 2);
    const std::size_t late = limiter.latencyFrames();
    EXPECT_EQ(late, 88u);  // 2 ms
    for (std::size_t i = 0; i + late < in.size() / 2; i += 37) {
        EXPECT_FLOAT_EQ(out[2 * (i + late)], 2 * in[2 * i]) << i;
        EXPECT_FLOAT_EQ(out[2 * (i + late) + 1], 2 * in[2 * i + 1]) << i;
    }
    EXPECT_FLOAT_EQ(limiter.currentGain(), 2);
}

TEST(MixLimiterTest, SumsFarOverFullScaleStayUnderTheCeilingAndTheGainComesBack) {
    struct Case {
        const char* what;
        float amplitude;
    };
    for (const Case& c :
         {Case{"just over", 0.5f}, Case{"eight sounds at once", 4.0f}, Case{"forty", 20.0f}}) {
        MixLimiter limiter(halfHeadroom());
        std::vector<float> loud = sine(c.amplitude, 220, 0.5);
        // A click of a single frame at the top, the worst case for a limiter that looks back.
        constexpr std::size_t kClick = 1000;
        loud[2 * kClick] = c.amplitude * 1.5f;
        limiter.process(loud.data(), loud.size() / 2);
        EXPECT_LE(peakOf(loud), 0.891f) << c.what;
        EXPECT_GT(peakOf(loud), 0.8f) << c.what << ": limited, not silenced";

        // The gain moves smoothly: away from the click, no step between neighbouring frames
        // comes near what flattening the wave would make.
        float largestStep = 0;
        for (std::size_t i = 1; i < loud.size() / 2; ++i) {
            if (i + 2 >= kClick + limiter.latencyFrames() &&
                i <= kClick + limiter.latencyFrames() + 2)
                continue;
            largestStep = std::max(largestStep, std::fabs(loud[2 * i] - loud[2 * i - 2]));
        }
        EXPECT_LT(largestStep, 0.2f) << c.what;

        std::vector<float> quiet = sine(0.1f, 220, 1.0);
        limiter.process(quiet.data(), quiet.size() / 2);
        EXPECT_NEAR(limiter.currentGain(), 2, 0.01) << c.what << ": released after a second";
    }
}

TEST(MixLimiterTest, BothChannelsShareOneGainAndABrokenSampleIsSilenced) {
    MixLimiter limiter(halfHeadroom());
    std::vector<float> frames = sine(3.0f, 330, 0.1);
    limiter.process(frames.data(), frames.size() / 2);
    for (std::size_t i = 400; i < frames.size() / 2; i += 53) {
        if (std::fabs(frames[2 * i]) < 1e-3f) continue;
        EXPECT_NEAR(frames[2 * i + 1] / frames[2 * i], 0.5f, 1e-4f) << i;
    }

    std::vector<float> broken(2 * 200, 0.1f);
    broken[2 * 10] = std::nanf("");
    limiter.process(broken.data(), 200);
    for (float v : broken) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
