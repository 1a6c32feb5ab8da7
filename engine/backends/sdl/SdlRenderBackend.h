#pragma once
// The rendering backend on SDL_Renderer. Upright, unmirrored quads of one colour (backgrounds,
// symbols, glyph runs, buttons: nearly everything) are drawn as rectangle copies or fills with
// colour and alpha modulation, set afresh for every copy; what is rotated, skewed, mirrored or
// multicoloured (or, where SDL copies it, cut by a clip while scaled) is drawn as textured,
// vertex-coloured triangles (SDL_RenderGeometry, which ignores texture colour and alpha mods).
// Into an offscreen frame, copies in the normal and additive blends, texel for pixel or scaled
// (cut by a clip or not), go through pixman (PixmanCompositor), a stretch drawn frame after frame
// kept stretched, the rest through SDL_RenderCopy; one-coloured triangles and blended fills
// through our own blitter (TriangleBlitter); what pixman and the blitter draw is drawn in
// horizontal bands on several threads (BandedFrame), with the pixels of one. Blend functions map to
// SDL's built-in modes, since the software renderer has no custom ones. A window draws the same way
// into its window surface, which is shown with a plain copy to the display; the same drawing code
// serves both, so a window shows the offscreen frame's pixels.
//
// Every texture remembers what made it (an image file, a text, an empty render target), so a
// reset render device can re-create them all under the same handles and every scene is kept.
// Depends on SDL2, SDL_image and SDL_ttf (through SdlFonts).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Render.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class BandedFrame;
class PixmanImage;
class SdlFonts;
struct RectQuad;

/// A surface's pixels as RGBA; nothing for a null surface or one SDL cannot convert.
std::optional<Image> imageFromSurface(SDL_Surface* surface);
/// The same from a surface handed over (freed here): one of RGBA rows, packed, as a decoder makes
/// them, becomes the image's buffer as it is.
std::optional<Image> imageTakingSurface(SDL_Surface* surface);
/// Reads a PNG checked by loadPngSurface; nothing when it cannot.
std::optional<Image> loadImageFile(const std::string& path);
/// Writes pixels as a PNG; false (with one log line) when it cannot.
bool saveImagePng(const Image& image, const std::string& path);

class SdlRenderBackend : public SurfaceRenderBackend {
  public:
    /// A software renderer drawing into a surface of width × height pixels; no display needed.
    /// Its frames are drawn in horizontal bands on that many threads (below 1: the hardware's
    /// threads, at most 4; 1: all on the calling thread), with the same pixels whatever the count.
    /// nullptr (logged) when SDL cannot make it.
    static std::shared_ptr<SdlRenderBackend> createOffscreen(int width, int height,
                                                             int drawThreads = 0);
    /// The software renderer of a window, drawing into the window's surface on drawThreads
    /// threads (as createOffscreen) and presenting it with a plain copy to the display: SDL's
    /// framebuffer acceleration (the surface as a texture of a GL renderer) stays off unless the
    /// user set SDL_FRAMEBUFFER_ACCELERATION. A window surface of another layout than 32-bit
    /// RGB is drawn by SDL alone. nullptr (logged) when SDL cannot make it.
    static std::shared_ptr<SdlRenderBackend> createForWindow(SDL_Window* window,
                                                             int drawThreads = 0);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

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
    bool drawsFrames() const override { return !framesSuspended_; }

    /// The drawing surface in pixels (the window's drawable size, or the offscreen surface).
    Size outputSize() const override;
    /// Offscreen only: a new surface of width × height (the next frame draws into it).
    bool resizeOffscreen(int width, int height);
    bool isOffscreen() const { return surface_ != nullptr && window_ == nullptr; }
    /// The threads frames are drawn on (see createOffscreen); 1 where SDL draws everything.
    int drawThreads() const;
    /// Draws the next frames on at most that many of those threads (1 to drawThreads()).
    void limitDrawThreads(int threads);
    int drawThreadsInUse() const;
    /// Whether frames are drawn with pixman, the blitter and the bands (offscreen, and a window
    /// whose surface has the frame's layout), not by SDL alone.
    bool drawsOnFastPaths() const { return bands_ != nullptr; }

    /// Re-creates every texture from what made it, under the same handles: images are read
    /// again, texts rendered again, render targets made anew (cleared). For a reset device.
    void recreateTextures() override;
    /// While suspended, frames draw nothing (render targets still do): for catch-up steps and
    /// runs that only need pixels now and then. Visiting the scene still happens.
    void setFrameDrawingSuspended(bool suspended) override { framesSuspended_ = suspended; }
    bool isFrameDrawingSuspended() const override { return framesSuspended_; }
    /// Window renderers: keep a copy of every finished frame so saveFramePng can write it (an
    /// offscreen surface always holds the last frame).
    void setKeepLastFrame(bool keep) { keepLastFrame_ = keep; }

    /// The last finished frame, or nothing before the first.
    std::optional<Image> readFrame() const;
    /// A texture's pixels (drawn into a scratch target); nothing for an unknown handle.
    std::optional<Image> readTexture(TextureHandle texture);
    std::size_t textureCount() const { return textures_.size(); }
    /// Triangles sent to SDL since the backend was made.
    std::uint64_t trianglesDrawn() const { return trianglesDrawn_; }
    /// Pixels covered by rectangles and triangles since the backend was made (overdraw counted
    /// each time).
    double pixelsCovered() const { return pixelsCovered_; }
    /// Frames presented since the backend was made.
    std::uint64_t framesPresented() const { return framesPresented_; }
    /// Rectangles copied or filled since the backend was made.
    std::uint64_t rectsDrawn() const { return rectsDrawn_; }
    const char* rendererName() const override;

  private:
    enum class Kind { File, Text, Target };
    struct Record {
        Kind kind = Kind::File;
        SDL_Texture* texture = nullptr;  // with pixels: made only when SDL draws the record
        int width = 0, height = 0;
        std::string path;                     // File
        std::string text;                     // Text
        TextStyle style;                      // Text
        std::unique_ptr<PixmanImage> pixels;  // File, Text on the fast paths
        bool undecoded = false;               // File: a PNG read only as far as its size
    };
    struct TargetFrame {
        TextureHandle handle = kNoTexture;
        int height = 0;
        std::vector<Rect> clips;  // pixel rectangles (top-left origin), innermost last
    };

    SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface);
    // A window's surface now (SDL makes a new one after a resize), or nullptr where it has not the
    // frame's layout.
    SDL_Surface* windowSurface() const;
    TextureHandle store(Record record);
    Record* find(TextureHandle texture);
    // Decodes an image not drawn before; false when it has neither pixels nor a texture.
    bool decode(Record& record);
    // The pixels pixman and the blitter draw an image or a text from, on the fast paths; false
    // when they cannot be made. textSize: a text's layout size.
    bool makePixels(Record& record, Size* textSize = nullptr);
    // The record's image decoded or its text rendered (the caller frees it).
    SDL_Surface* makeSurface(const Record& record, Size* textSize = nullptr);
    // The record's SDL texture made from what made it.
    SDL_Texture* makeTexture(Record& record, Size* textSize = nullptr);
    // What SDL draws the record with (made when first needed); white for nullptr.
    SDL_Texture* sdlTexture(Record* record);
    // The record's straight pixels for the blitter, decoded again where they were let go.
    const std::uint32_t* straightPixels(Record& record);
    // Design points (or target pixels) to surface pixels for the current destination.
    void toPixels(float x, float y, float* px, float* py) const;
    std::vector<Rect>& currentClips();
    // Where drawing may land now, in pixels of the current destination.
    Rect currentClip() const;
    bool drawingNow() const;
    void bindTarget(TextureHandle target);
    void captureFrame();
    // Draws the offscreen frame's recorded bands: before anything SDL draws or reads, and before
    // texture pixels they read may go.
    void flushBands();
    // Triangles first .. first + count of the converted vertices, clipped on the CPU. record
    // nullptr: a solid colour (so in the three below).
    void drawGeometry(Record* record, int first, int count, int blendMode);
    // Clipped triangles first .. first + count through SDL's filler; false: SDL refused them.
    bool fillTriangles(Record* record, int first, int count, int blendMode);
    // Draws the clipped triangles straight into the offscreen frame, those that need SDL's filler
    // through it in their turn; false (nothing drawn) where the frame is not ours to draw into.
    bool blitTriangles(Record* record, int blendMode);
    // blendMode is an SDL_BlendMode.
    void drawRect(Record* record, const RectQuad& quad, int blendMode);
    // Whether pixman draws the record's rectangles in that blend now (normal and additive copies
    // into a frame on the fast paths).
    bool composites(const Record& record, int blendMode) const;
    // Draws the copy with pixman where composites(); false: SDL draws it.
    bool compositeWithPixman(const Record& record, const RectQuad& quad, int blendMode);
    // Kept stretches (PixmanImage::keptStretch) hold at most this many frames' pixels, one at
    // most one frame's, and go when kStretchKeptFrames frames have not drawn them.
    static constexpr int kStretchBudgetFrames = 4;
    static constexpr std::uint64_t kStretchKeptFrames = 30;
    std::int64_t stretchBudget() const;
    void dropUnusedStretches();
    SDL_Texture* whiteTexture();
    void dropWhiteTexture();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;      // offscreen, or the window's surface this frame
    SDL_Window* window_ = nullptr;        // a window's renderer drawing into its surface
    std::unique_ptr<BandedFrame> bands_;  // where frames are drawn on the fast paths
    SDL_Surface* lastFrame_ = nullptr;    // window renderers with keepLastFrame_
    SDL_Texture* white_ = nullptr;        // one white texel: what solid colours are drawn with
    std::unique_ptr<SdlFonts> fonts_;
    std::unordered_map<TextureHandle, Record> textures_;
    TextureHandle nextHandle_ = 1;

    FrameSetup frame_;
    bool inFrame_ = false;
    bool frameFinished_ = false;
    std::vector<Rect> frameClips_;  // pixel rectangles, the viewport first
    std::vector<TargetFrame> targets_;
    bool framesSuspended_ = false;
    bool keepLastFrame_ = false;
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;  // vertices converted for SDL
    std::uint64_t trianglesDrawn_ = 0;
    std::uint64_t framesPresented_ = 0;
    std::uint64_t rectsDrawn_ = 0;
    double pixelsCovered_ = 0;
    std::uint64_t contentGeneration_ = 0;
    std::uint64_t frameSerial_ = 0;       // frames drawn, for the kept stretches
    std::int64_t keptStretchPixels_ = 0;  // their pixels
};

}  // namespace engine
