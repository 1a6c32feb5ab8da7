#pragma once
// The offscreen software frame drawn in horizontal bands on several threads. The blitter's
// triangles and fills and pixman's rectangle composites are recorded as they come; flush() then
// has every band draw every recorded operation cut to its rows, in the order they came, so every
// pixel sees the same operations in the same order and comes out as it would on one thread, bit
// for bit. What only SDL can draw is not recorded: the caller flushes before it calls SDL. With
// one thread, or a frame too low for two bands, every operation is drawn at once, as it comes.
// Depends on the triangle blitter, the pixman compositor and SDL's surfaces.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "engine/backends/sdl/GeometryClip.h"
#include "engine/backends/sdl/PixmanCompositor.h"
#include "engine/backends/sdl/RectQuad.h"
#include "engine/backends/sdl/TriangleBlitter.h"

struct SDL_Surface;

namespace engine {

class BandWorkers;

class BandedFrame {
  public:
    /// Bands are at least this many rows high.
    static constexpr int kMinBandRows = 64;
    /// Bands a thread draws, where the frame is high enough: the threads take them as they come,
    /// which evens out bands of different costs.
    static constexpr int kBandsPerThread = 2;
    /// The hardware's threads, at most 4: more gain little on a frame bound by memory.
    static int defaultThreads();

    /// threads < 1: defaultThreads().
    explicit BandedFrame(int threads = 0);
    ~BandedFrame();
    BandedFrame(const BandedFrame&) = delete;
    BandedFrame& operator=(const BandedFrame&) = delete;

    int threads() const;
    /// Draws the frames from the next one on with at most that many of its threads (1 to
    /// threads()): a small frame costs less CPU in one band than cut into many and handed around.
    void limitThreads(int threads);
    int threadsInUse() const { return inUse_; }
    /// The bands a frame of that many rows is drawn in: min(kBandsPerThread × threads in use,
    /// rows / kMinBandRows), at least 1; 1 on one thread.
    int bands(int rows) const;

    /// blitTriangle (texture's pixels must stay until the next flush).
    void triangle(const BlitTexture& texture, const ClipVertex* three, BlitBlend blend,
                  SDL_Surface* frame);
    /// blitFill.
    void fill(std::uint32_t colour, const PixelRect& rect, BlitBlend blend, SDL_Surface* frame);
    /// compositeRect (image must stay until the next flush; one not converted yet is converted by
    /// the flush, on the threads, an image to each). stretch: image's kept stretch for the quad
    /// (PixmanImage::keptStretch), copied from in its place; one still to make is made by the
    /// flush, on the threads, before the bands.
    void composite(const PixmanImage& image, const RectQuad& quad, PixmanBlend blend,
                   SDL_Surface* frame, PixmanImage* stretch = nullptr);
    /// Draws what was recorded, band by band, and returns when every band is done.
    void flush();
    /// Operations recorded and not yet drawn.
    bool pending() const { return !operations_.empty(); }

  private:
    struct Triangle {
        BlitTexture texture;
        ClipVertex three[3];
        BlitBlend blend;
    };
    struct Fill {
        std::uint32_t colour;
        PixelRect rect;
        BlitBlend blend;
    };
    struct Composite {
        const PixmanImage* image;
        RectQuad quad;
        PixmanBlend blend;
    };
    struct Operation {
        PixelRows rows;  // what it may touch
        std::variant<Triangle, Fill, Composite> what;
    };
    // Records an operation, or draws it now where the frame is drawn in one band.
    bool recording(SDL_Surface* frame);
    void drawBand(int band, std::vector<std::uint32_t>& scratch);

    std::unique_ptr<BandWorkers> workers_;
    SDL_Surface* frame_ = nullptr;  // what the recorded operations draw into
    int inUse_ = 1;                 // threads drawing
    int bands_ = 1;
    std::vector<Operation> operations_;
    std::vector<const PixmanImage*> unconverted_;      // converted first by the next flush
    std::vector<PixmanImage*> unstretched_;            // kept stretches made by it too
    std::vector<std::vector<std::uint32_t>> scratch_;  // pixman's tinted copies, one per thread
};

}  // namespace engine
