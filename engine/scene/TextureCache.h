#pragma once
// The texture cache: one Texture2D per image file, loaded through the render backend.

#include <map>
#include <string>

#include "engine/scene/Texture.h"

namespace engine {

class TextureCache {
  public:
    static TextureCache& shared();

    /// The texture of an image file (name relative to the asset root, or a path), loaded once.
    /// A missing or damaged file gives nullptr, one log line naming it and a missing-asset record.
    Texture2D* addImage(const std::string& file);
    /// The cached texture of file, or nullptr (never loads).
    Texture2D* textureForKey(const std::string& file) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    /// Drops textures that nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    /// Reloads every texture from its file (the drawing context was lost and re-created).
    void reloadAllTextures();
    std::size_t count() const { return textures_.size(); }

  private:
    std::map<std::string, RefPtr<Texture2D>> textures_;  // full path → texture
};

}  // namespace engine
