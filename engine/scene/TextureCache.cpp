/*
 * Keeps one texture per image file, keyed by full path, so repeated requests share a single
 * backend load. addImage fills the map through the current render backend and stores successes
 * only, so a failed image is tried again on the next request. The map's own reference keeps a
 * texture alive until one of the remove methods drops it.
 */
#include "engine/scene/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Assets.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/SceneHost.h"

namespace engine {

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::shared().fullPathForFilename(file);
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    RenderBackend* backend = sceneHost().getRenderBackend();
    if (backend == nullptr) {
        log("TextureCache: no render backend to load image \"%s\"", file.c_str());
        noteMissingAsset(file);
        return nullptr;
    }
    Size size;
    TextureHandle handle = backend->loadTexture(path, &size);
    if (handle == kNoTexture) {
        log("TextureCache: cannot load image \"%s\"", file.c_str());
        noteMissingAsset(file);
        return nullptr;
    }
    Texture2D* texture = Texture2D::create(handle, size, path);
    textures_[path] = texture;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& file) const {
    auto it = textures_.find(FileUtils::shared().fullPathForFilename(file));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            // The erase has invalidated the iterator, so the loop must end here.
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& file) {
    textures_.erase(FileUtils::shared().fullPathForFilename(file));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means the map holds the sole reference.
        if (it->second->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    // Textures are released when dropped leaves scope, with textures_ already empty.
    std::map<std::string, RefPtr<Texture2D>> dropped;
    dropped.swap(textures_);
}

void TextureCache::reloadAllTextures() {
    // Each texture object stays in place and reloads itself, so pointers to it remain valid; a
    // failure is logged and the rest still reload.
    for (auto& [path, texture] : textures_) {
        if (!texture->reload()) log("TextureCache: cannot reload image \"%s\"", path.c_str());
    }
}

}  // namespace engine
