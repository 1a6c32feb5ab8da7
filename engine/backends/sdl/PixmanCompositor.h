#pragma once
// Rectangle copies at memory speed for the offscreen software frame: pixman composites
// premultiplied pixels with SIMD, 3.6 times faster than SDL's rectangle copy for a plain blend
// and 6.6 times faster for a tinted or faded one (SDL falls back to a generic per-pixel blitter
// as soon as a colour or alpha modulation is set; see bench/sdl/CompositeBench.cpp). Covers the
// normal and additive blends, texel for pixel and scaled (a bilinear stretch with the source
// rectangle's edges held, as SDL's linear stretch draws it, within a few levels); the backend
// leaves the rest to SDL. Depends on pixman and SDL's surfaces.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backends/sdl/GeometryClip.h"
#include "engine/backends/sdl/RectQuad.h"

struct SDL_Surface;

namespace engine {

/// A texture's pixels, premultiplied, for pixman, and straight where the triangle blitter needs
/// them: each form made from the surface it keeps when first asked for, so a texture that is never
/// copied texel for pixel (a label changing every frame) costs no conversion. The premultiplied
/// form is made in the surface itself where it can be, and the surface goes once it is made: the
/// straight form is there only if asked for first, or restored.
class PixmanImage {
  public:
    /// Keeps a reference to any SDL surface; nullptr for none.
    static std::unique_ptr<PixmanImage> fromSurface(SDL_Surface* surface);
    ~PixmanImage();
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    /// The premultiplied pixels (width() × height(), rows packed); nullptr when the surface cannot
    /// be converted. The first call converts; later ones only read, from any thread.
    const std::uint32_t* premultiplied() const;
    /// Whether it is still to be converted and converting touches nothing but this image (ARGB8888
    /// rows packed, no colour key, as a label's glyph run comes): then any one thread may convert
    /// it. Once converted, premultiplied() and straight() only read.
    bool convertsAlone() const;
    /// The same pixels as ARGB8888 without premultiplying (width() × height(), rows packed), for
    /// the triangle blitter; nullptr when the surface cannot be converted or is gone (see
    /// restoreStraight).
    const std::uint32_t* straight() const;
    /// Makes the straight form again from a surface of the same pixels (the image decoded anew).
    void restoreStraight(SDL_Surface* surface);
    int width() const { return width_; }
    int height() const { return height_; }

    /// The kept stretch of the texels from at width × height pixels: a copy of this image's
    /// premultiplied pixels stretched as compositeRect stretches them, so that a frame drawing
    /// the same stretch again copies it texel for pixel (several times faster than stretching).
    /// nullptr in the first frame that asks for it (a size asked for once, as a zoom's, is not
    /// worth keeping): it is noted, and a later frame gets the stretch, its pixels still to make
    /// (stretchPending) the first time. The image must be converted.
    PixmanImage* keptStretch(const PixelRect& from, int width, int height,
                             std::uint64_t frame) const;
    /// A kept stretch whose pixels are still to be made by makeStretch (once, on any one thread).
    bool stretchPending() const { return stretchOf_ != nullptr && pixels_ == nullptr; }
    void makeStretch();
    /// Drops the stretches no frame drew since frame; returns the pixels of those kept.
    std::int64_t dropStretchesBefore(std::uint64_t frame);

  private:
    struct Stretch {
        PixelRect from;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
        std::unique_ptr<PixmanImage> image;  // made in the second frame that draws it
    };
    PixmanImage() = default;
    void makePremultiplied() const;
    void makeStraight() const;
    // Lets the surface go once the premultiplied form is made.
    void releaseSurface() const;
    const std::uint32_t* straightPixels() const;
    mutable std::vector<Stretch> stretches_;
    const PixmanImage* stretchOf_ = nullptr;  // a kept stretch: its source image and texels
    PixelRect stretchFrom_;
    mutable SDL_Surface* surface_ = nullptr;
    mutable const std::uint32_t* pixels_ = nullptr;       // premultiplied, for pixman: in
    mutable std::unique_ptr<std::uint32_t[]> ownPixels_;  // a buffer of its own
    mutable SDL_Surface* pixelsSurface_ = nullptr;        // or the decoded surface, in place
    mutable SDL_Surface* straightSurface_ = nullptr;      // the straight pixels: a packed surface
    mutable std::unique_ptr<std::uint32_t[]> straight_;   // or a packed copy
    mutable int width_ = 0, height_ = 0;
};

enum class PixmanBlend { Normal, Additive };

/// Composites quad.source of image over quad.destination of frame (an ARGB8888 surface), the
/// source multiplied by the quad's colour; only the pixels in rows and in quad.visible. A
/// quad.source of another size than quad.destination is stretched over it. A tinted quad is tinted
/// into scratch first (the caller keeps it between calls, so it is allocated once). Calls on
/// different threads, each with its own scratch and rows, may draw into one frame at once once
/// image.premultiplied() has been called.
void compositeRect(const PixmanImage& image, const RectQuad& quad, PixmanBlend blend,
                   SDL_Surface* frame, std::vector<std::uint32_t>& scratch, PixelRows rows = {});

/// The quad that copies a stretched quad's visible part from its kept stretch (see keptStretch),
/// texel for pixel.
RectQuad fromKeptStretch(const RectQuad& quad);

}  // namespace engine
