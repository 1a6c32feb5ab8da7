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

struct SDL_Surface;

namespace engine {

struct RectQuad;

/// A texture's pixels, premultiplied, for pixman: converted from the surface it keeps when first
/// composited, so a texture that is never copied texel for pixel (a label changing every frame)
/// costs no conversion.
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
    /// the triangle blitter; nullptr when the surface cannot be converted.
    const std::uint32_t* straight() const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    PixmanImage() = default;
    void convert() const;
    mutable SDL_Surface* surface_ = nullptr;
    mutable std::unique_ptr<std::uint32_t[]> pixels_;  // premultiplied, for pixman
    mutable SDL_Surface* straightSurface_ = nullptr;   // the straight pixels where packed
    mutable std::vector<std::uint32_t> straight_;      // or a packed copy of them
    mutable int width_ = 0, height_ = 0;
};

enum class PixmanBlend { Normal, Additive };

/// Composites quad.source of image over quad.destination of frame (an ARGB8888 surface), the
/// source multiplied by the quad's colour; only the pixels in rows. A quad.source of another size
/// than quad.destination is stretched over it. A tinted quad is tinted into scratch first (the
/// caller keeps it between calls, so it is allocated once). Calls on different threads, each with
/// its own scratch and rows, may draw into one frame at once once image.premultiplied() has been
/// called.
void compositeRect(const PixmanImage& image, const RectQuad& quad, PixmanBlend blend,
                   SDL_Surface* frame, std::vector<std::uint32_t>& scratch, PixelRows rows = {});

}  // namespace engine
