#include "engine/backends/sdl/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// peak · (ceiling / peak) may round a hair over the ceiling.
constexpr float kRoundingMargin = 0.99999f;
}  // namespace

MixLimiter::MixLimiter(const Options& options)
    : options_(options),
      lookAhead_(static_cast<std::size_t>(std::max(
          1.0f,
          std::round(options.lookAheadMs * static_cast<float>(options.sampleRate) / 1000.0f)))),
      channels_(static_cast<std::size_t>(std::max(1, options.channels))),
      delay_(lookAhead_ * channels_, 0.0f),
      required_(lookAhead_, options.makeUpGain),
      gain_(options.makeUpGain) {
    // The attack settles within the look-ahead (five time constants); the release is slower, so
    // the gain does not flutter between peaks.
    attack_ = 1.0f - std::exp(-5.0f / static_cast<float>(lookAhead_));
    const float releaseFrames =
        std::max(1.0f, options.releaseMs * static_cast<float>(options.sampleRate) / 1000.0f);
    release_ = 1.0f - std::exp(-1.0f / releaseFrames);
}

float MixLimiter::requiredGain(const float* frame) const {
    float peak = 0;
    for (std::size_t c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
    if (!std::isfinite(peak)) return 0;  // a broken sample is silenced, not passed on
    if (peak * options_.makeUpGain <= options_.ceiling) return options_.makeUpGain;
    return options_.ceiling / peak * kRoundingMargin;
}

float MixLimiter::smallestAhead() const {
    return *std::min_element(required_.begin(), required_.end());
}

void MixLimiter::process(float* samples, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        float* frame = samples + i * channels_;
        float* slot = delay_.data() + head_ * channels_;
        const float outRequired = required_[head_];
        // The oldest frame leaves the ring; the new one takes its place.
        for (std::size_t c = 0; c < channels_; ++c) std::swap(frame[c], slot[c]);
        required_[head_] = requiredGain(slot);
        head_ = (head_ + 1) % lookAhead_;

        const float target = std::min(outRequired, smallestAhead());
        gain_ += (target - gain_) * (target < gain_ ? attack_ : release_);
        // The envelope is smooth; the minimum keeps the frame under the ceiling whatever it did.
        const float applied = std::min(gain_, outRequired);
        for (std::size_t c = 0; c < channels_; ++c)
            frame[c] = std::isfinite(frame[c]) ? frame[c] * applied : 0.0f;
    }
}

}  // namespace engine
