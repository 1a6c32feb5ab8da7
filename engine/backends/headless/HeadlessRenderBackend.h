#pragma once
// The headless render backend: no window and no pixels. A texture knows the pixel size of its
// image, read from the PNG header alone; a missing or damaged file fails. Text is measured by an
// estimate. It counts what it is asked to draw, for tests and statistics.

#include <cstddef>
#include <map>
#include <string>

#include "engine/core/Render.h"

namespace engine {

class HeadlessRenderBackend : public RenderBackend {
  public:
    TextureHandle loadTexture(const std::string& fullPath, Size* pixelSize) override;
    void releaseTexture(TextureHandle texture) override;
    TextureHandle renderText(const std::string& text, const TextStyle& style,
                             Size* pixelSize) override;
    Size measureText(const std::string& text, const TextStyle& style) override;

    void beginFrame(const FrameSetup& setup) override;
    void drawTriangles(TextureHandle texture, const Vertex* vertices, int count,
                       BlendFunc blend) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;
    void endFrame() override;

    TextureHandle createRenderTarget(int width, int height) override;
    void beginTarget(TextureHandle target, bool clear, Color4B clearColor) override;
    void endTarget() override;
    bool savePng(TextureHandle texture, const std::string& path) override;
    bool saveFramePng(const std::string& path) override;

    /// Textures (images, texts and targets) alive now.
    std::size_t liveTextures() const { return textures_.size(); }
    /// The size of a live texture (0 × 0 when unknown).
    Size textureSize(TextureHandle texture) const;
    std::size_t framesDrawn() const { return frames_; }
    /// Draw calls and vertices of the last finished frame.
    std::size_t lastFrameDrawCalls() const { return lastDrawCalls_; }
    std::size_t lastFrameVertices() const { return lastVertices_; }
    const FrameSetup& lastFrameSetup() const { return setup_; }

  private:
    TextureHandle add(Size size);
    std::map<TextureHandle, Size> textures_;
    TextureHandle next_ = 1;
    FrameSetup setup_;
    std::size_t frames_ = 0;
    std::size_t drawCalls_ = 0, vertices_ = 0;
    std::size_t lastDrawCalls_ = 0, lastVertices_ = 0;
    int clipDepth_ = 0;
    int targetDepth_ = 0;
};

/// Reads the pixel size of a PNG file from its signature and IHDR chunk; false when the file is
/// missing, not a PNG or its header is damaged.
bool readPngSize(const std::string& path, Size* size);

}  // namespace engine
