#pragma once
// The engine's process-wide services in one object: the wall clock, the random source, the audio
// engine, the HTTP client, the key-value store of the game's saved values, file lookup, the
// texture and sprite-frame caches, text input and the record of missing assets. Each service
// keeps its own slot in its folder (`wallClockSeconds`, `randomSource`, `audioEngine`,
// `httpClient`, `userDefaults`, `FileUtils::shared`, `TextureCache::shared`,
// `SpriteFrameCache::shared`, `TextInput::shared`, `missingAssets`); the context is the view of
// them all from above, and the one place that resets them together.
//
// reset() puts the whole engine back as a new process finds it: the director is purged and loses
// its render backend (and with it the frames it recorded to skip idle ones), every service is back
// to its default (system clock, arc4random, silent audio, no HTTP client, an in-memory store, the
// asset root "."), caches are emptied. Objects keep their addresses across a reset: a reference to
// the file lookup stays valid.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/TextInput.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

class EngineContext {
  public:
    EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    /// Everything back to its default (see the file comment); tests and a re-created surface.
    void reset();

    // Views onto each service's own slot (the service's folder keeps it, below this one).
    std::function<double()>& wallClock;  ///< empty: the system clock
    std::shared_ptr<RandomSource>& random;
    std::shared_ptr<AudioEngine>& audio;
    std::shared_ptr<HttpClient>& http;  ///< null until a host installs one
    std::unique_ptr<KeyValueStore>& userDefaults;
    FileUtils& files;
    TextInput& textInput;
    TextureCache& textures;
    SpriteFrameCache& spriteFrames;
    std::vector<std::string>& missingAssets;
};

/// The process's engine context.
EngineContext& engineContext();

}  // namespace engine
