#pragma once
// MixLimiter: the last stage of the mix. It raises interleaved float frames by a make-up gain
// (which gives back the headroom the sources were mixed with) and keeps every sample within a
// ceiling below full scale. It looks a few milliseconds ahead, so the gain comes down smoothly
// before a peak instead of flattening it, and recovers over a release time; the output is delayed
// by the look-ahead. All channels share one gain, so the stereo image stays where it is.
// No SDL: the audio engine runs it on SDL_mixer's post-mix buffer, the tests on their own.

#include <cstddef>
#include <vector>

namespace engine {

class MixLimiter {
  public:
    struct Options {
        int sampleRate = 44100;
        int channels = 2;
        float makeUpGain = 1;    ///< what every sample is multiplied by while under the ceiling
        float ceiling = 0.891f;  ///< the largest magnitude out (0.891: -1 dBFS)
        float lookAheadMs = 2;   ///< how far ahead peaks are seen; also the output's delay
        float releaseMs = 120;   ///< time constant of the gain's return after a peak
    };

    explicit MixLimiter(const Options& options);

    /// Limits that many interleaved frames in place.
    void process(float* samples, std::size_t frames);
    /// The gain envelope after the last frame (the make-up gain when nothing is being limited).
    float currentGain() const { return gain_; }
    std::size_t channels() const { return channels_; }
    /// The output's delay in frames.
    std::size_t latencyFrames() const { return lookAhead_; }

  private:
    // The gain that keeps the frame at position in the delay line under the ceiling.
    float requiredGain(const float* frame) const;
    float smallestAhead() const;

    Options options_;
    std::size_t lookAhead_;
    std::size_t channels_;
    std::vector<float> delay_;     // lookAhead_ frames, a ring
    std::vector<float> required_;  // the required gain of each frame in the ring
    std::size_t head_ = 0;         // the oldest frame in the ring, the next one out
    float gain_;
    float attack_;
    float release_;
};

}  // namespace engine
