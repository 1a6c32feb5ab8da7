/*
 * Puts a headless renderer and a recording audio engine in place and advances the shared director
 * by a fixed step.
 */
#include "engine/backends/headless/Headless.h"

#include <cmath>

#include "engine/director/Director.h"

namespace engine {

HeadlessEngine installHeadless(float width, float height) {
    HeadlessEngine engine{std::make_shared<HeadlessRenderBackend>(),
                          std::make_shared<RecordingAudioEngine>()};
    Director& director = Director::shared();
    director.setRenderBackend(engine.renderer);
    director.setFrameSize(width, height);
    setAudioEngine(engine.audio);
    return engine;
}

void stepHeadless(int frames) {
    for (int i = 0; i < frames; ++i) Director::shared().step(kHeadlessStep);
}

int framesFor(double seconds) {
    // Halves round away from zero: 0.125 s is 7.5 frames and gives 8.
    return seconds <= 0 ? 0 : static_cast<int>(std::lround(seconds * 60.0));
}

}  // namespace engine
