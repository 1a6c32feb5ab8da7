#pragma once
// The rendering backend on OpenGL ES 2 (what the Android host draws with, and a desktop window
// where a driver is present). It draws into the context current on the calling thread, each
// frame into a framebuffer of its own that keeps it, so that the next frame may redraw only
// where it differs (beginPartialFrame: a scissor over the damage, batches outside it skipped);
// a window's frame is then copied to the window's framebuffer with one quad and swapped, since
// a swap need not keep the window's buffer. Textures are straight
// alpha; blend functions map one to one; clips are scissor rectangles; render targets are
// framebuffer objects drawn upside down, so that their first row is their top one as in every
// other texture. Images, texts and PNG files come from the PixelSource it is given (SDL's on the
// desktop). A lost context is recovered (recoverLostContext): texts and render targets are made
// again under their handles, images by the texture cache. Depends on GLES2 only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/PixelSource.h"
#include "engine/core/Render.h"

namespace engine {

class Gles2RenderBackend : public SurfaceRenderBackend {
  public:
    /// Shows frames in the current context's default framebuffer of width × height pixels;
    /// nullptr (logged) when its shaders cannot be made.
    static std::shared_ptr<Gles2RenderBackend> createForCurrentContext(
        int width, int height, std::unique_ptr<PixelSource> pixels);
    /// Draws frames into a framebuffer object of its own (a context without a surface will do);
    /// nullptr (logged) when it cannot be made.
    static std::shared_ptr<Gles2RenderBackend> createOffscreen(int width, int height,
                                                               std::unique_ptr<PixelSource> pixels);
    ~Gles2RenderBackend() override;
    Gles2RenderBackend(const Gles2RenderBackend&) = delete;
    Gles2RenderBackend& operator=(const Gles2RenderBackend&) = delete;

    // RenderBackend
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
    std::uint64_t contentGeneration() const override { return contentGeneration_; }
    bool keepsFrame() const override { return !frameUnkept_; }
    std::uint64_t textureGeneration(TextureHandle texture) const override;
    void beginPartialFrame(const FrameSetup& setup, const Rect& damage) override;

    /// The window's framebuffer changed size.
    void setOutputSize(int width, int height);
    /// Called at the end of every frame drawn into the window's framebuffer (a buffer swap).
    void setPresenter(std::function<void()> present) { present_ = std::move(present); }
    /// With a presenter: keep a copy of every finished frame so saveFramePng can write it.
    void setKeepLastFrame(bool keep) { keepLastFrame_ = keep; }

    // SurfaceRenderBackend
    Size outputSize() const override;
    void setFrameDrawingSuspended(bool suspended) override { framesSuspended_ = suspended; }
    bool isFrameDrawingSuspended() const override { return framesSuspended_; }
    bool drawsFrames() const override { return !framesSuspended_; }
    void recreateTextures() override;
    const char* rendererName() const override { return "gles2"; }
    /// Copies the kept frame to the window again, for a host that swaps after every frame while
    /// the director drew none (nothing changed); nothing offscreen or before the first frame.
    void showKeptFrame();
    /// Reads every render target's pixels back, to be put back by recoverLostContext: called
    /// when the context may be lost next (the app goes to the background). Drawing into a target
    /// again drops its copy.
    void keepTargetPixels();
    /// The context was lost and a new one is current: every GL object it held is gone (and never
    /// deleted: its name may be another's now). The shaders and the frame are made again; texts
    /// are rendered again and render targets made again under their handles, with the pixels
    /// keepTargetPixels kept, else cleared. Images are left empty, drawing nothing, until the
    /// texture cache loads them again (Texture2D::reload releases the old handle).
    void recoverLostContext();
    /// The last finished frame, or nothing before the first.
    std::optional<Image> readFrame();
    /// A render target's pixels (top row first); nothing for another handle.
    std::optional<Image> readTarget(TextureHandle target);
    /// Frames drawn in part (beginPartialFrame) so far.
    unsigned long long partialFrames() const { return partialFrames_; }

  private:
    enum class Kind { File, Text, Target };
    struct Record {
        Kind kind = Kind::File;
        unsigned texture = 0;      // 0: lost with a context, not made again yet
        unsigned framebuffer = 0;  // render targets only
        int width = 0, height = 0;
        std::uint64_t generation = 0;  // when its pixels last changed
        std::string text;              // texts only: what to render again after a lost context
        TextStyle style;
        std::optional<Image> keptPixels;  // render targets only: see keepTargetPixels
    };
    struct TargetFrame {
        TextureHandle handle = kNoTexture;
        int width = 0, height = 0;
        std::vector<Rect> clips;
    };

    Gles2RenderBackend(int width, int height, std::unique_ptr<PixelSource> pixels);
    bool makeProgram();
    // The framebuffer frames are drawn into, of the output's size; false when it cannot be made.
    bool makeFrameTarget();
    void copyFrameToWindow();
    bool makeTargetFramebuffer(Record* record, const Image* pixels);
    TextureHandle store(Record record, const std::optional<Image>& image, Size* pixelSize);
    void toPixels(float x, float y, float* px, float* py) const;
    std::vector<Rect>& currentClips();
    Rect currentClip() const;
    void applyClip();
    void bindTarget();
    std::optional<Image> readPixels(int width, int height, bool flip);

    int width_, height_;
    unsigned frameFramebuffer_ = 0, frameTexture_ = 0;  // the kept frame
    int frameWidth_ = 0, frameHeight_ = 0;
    bool frameUnkept_ = false;  // no framebuffer could be made: frames go to the window
    bool frameKept_ = false;    // the framebuffer holds the last finished frame, drawn with:
    FrameSetup keptSetup_;
    bool partial_ = false;  // the frame being drawn redraws only frameClips_.front()
    unsigned long long partialFrames_ = 0;
    bool offscreen_ = false;  // frames stay in the kept frame; else they are copied to the window
    unsigned program_ = 0, white_ = 0;
    int positionAttribute_ = -1, uvAttribute_ = -1, colourAttribute_ = -1;
    std::unique_ptr<PixelSource> pixels_;
    std::unordered_map<TextureHandle, Record> textures_;
    TextureHandle nextHandle_ = 1;
    FrameSetup frame_;
    bool inFrame_ = false, frameFinished_ = false;
    std::vector<Rect> frameClips_;
    std::vector<TargetFrame> targets_;
    std::vector<float> scratch_;
    std::uint64_t contentGeneration_ = 0;
    bool framesSuspended_ = false;
    std::function<void()> present_;
    bool keepLastFrame_ = false;
    std::optional<Image> lastFrame_;
};

}  // namespace engine
