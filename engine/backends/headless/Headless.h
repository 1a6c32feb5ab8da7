#pragma once
// Setting the engine up headless: the headless render backend on a 960 × 640 surface, a
// recording audio engine, and the director stepped at a fixed 1/60 s.

#include <memory>

#include "engine/backends/headless/HeadlessRenderBackend.h"
#include "engine/backends/headless/RecordingAudioEngine.h"

namespace engine {

struct HeadlessEngine {
    std::shared_ptr<HeadlessRenderBackend> renderer;
    std::shared_ptr<RecordingAudioEngine> audio;
};

/// Installs the headless backend and a recording audio engine; the surface is width × height.
HeadlessEngine installHeadless(float width = 960, float height = 640);

/// The fixed step of headless runs.
inline constexpr float kHeadlessStep = 1.0f / 60.0f;

/// Steps the director frames times by kHeadlessStep.
void stepHeadless(int frames);

/// The number of fixed steps in seconds (rounded to the nearest frame).
int framesFor(double seconds);

}  // namespace engine
