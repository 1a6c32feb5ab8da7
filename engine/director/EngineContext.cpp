#include "engine/director/EngineContext.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"

namespace engine {

EngineContext::EngineContext()
    : wallClock(installedWallClock()),
      random(installedRandomSource()),
      audio(installedAudioEngine()),
      http(installedHttpClient()),
      userDefaults(installedUserDefaults()),
      files(FileUtils::shared()),
      textInput(TextInput::shared()),
      textures(TextureCache::shared()),
      spriteFrames(SpriteFrameCache::shared()),
      missingAssets(missingAssetRecords()) {}

void EngineContext::reset() {
    textInput.closeKeyboard();
    textInput.setKeyboardListener(nullptr);
    Director& director = Director::shared();
    director.purge();
    director.setRenderBackend(nullptr);
    // The last owner of the HTTP client joins its worker; pending handlers never run.
    http.reset();
    audio = std::make_shared<SilentAudioEngine>();
    random = std::make_shared<Arc4RandomSource>();
    wallClock = {};
    // The old store is closed (and its file released) before the new one is made.
    userDefaults.reset();
    userDefaults = makeMemoryStore();
    files = FileUtils();
    textures.removeAllTextures();
    spriteFrames.removeSpriteFrames();
    missingAssets.clear();
    AutoreleasePool::current().drain();
}

EngineContext& engineContext() {
    static EngineContext context;
    return context;
}

}  // namespace engine
