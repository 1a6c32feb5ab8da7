#pragma once
// Texture2D: an image held by the render backend, with its size in pixels (images are made in
// design pixels, so a texture's pixel size is its size in points).

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Render.h"

namespace engine {

class Texture2D : public Ref {
  public:
    /// Wraps a backend handle (released with the texture). path is empty for generated ones.
    static Texture2D* create(TextureHandle handle, Size pixelSize, std::string path = {});
    bool init(TextureHandle handle, Size pixelSize, std::string path);
    ~Texture2D() override;

    TextureHandle getHandle() const { return handle_; }
    const Size& getPixelSize() const { return pixelSize_; }
    /// Same as the pixel size.
    const Size& getContentSize() const { return pixelSize_; }
    int getPixelsWide() const { return static_cast<int>(pixelSize_.width); }
    int getPixelsHigh() const { return static_cast<int>(pixelSize_.height); }
    /// The file it was loaded from (full path), empty for generated textures.
    const std::string& getPath() const { return path_; }

    /// Loads the file again through the current backend (after a device reset); false on failure.
    bool reload();

  private:
    TextureHandle handle_ = kNoTexture;
    Size pixelSize_;
    std::string path_;
    std::weak_ptr<RenderBackend> backend_;
};

}  // namespace engine
