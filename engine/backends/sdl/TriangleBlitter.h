#pragma once
// Rotated and skewed sprites, and blended solid rectangles, into the offscreen software frame
// without SDL's generic per-pixel triangle blitter and rectangle fill: the same coverage rule
// (whole-pixel corners, pixel centres, top-left edges), the same texel choice (nearest, the far
// texel edge pulled in by one) and the same 8-bit arithmetic for modulation and blending, so the
// pixels are SDL's, only computed in a tight loop over each row's span (TriangleSpans). Depends on
// GeometryClip's vertex and SDL's surfaces.

#include <cstdint>

#include "engine/backends/sdl/GeometryClip.h"

struct SDL_Surface;

namespace engine {

/// Straight (not premultiplied) ARGB8888 texels, rows packed; a null pixels pointer draws white.
struct BlitTexture {
    const std::uint32_t* pixels = nullptr;
    int width = 1, height = 1;
};

enum class BlitBlend { Normal, Additive };

/// The pixel loop: the widest this processor runs (eight pixels at a time with AVX2), or one
/// pixel at a time. Both give the same pixels.
enum class BlitSpans { Widest, Scalar };

/// Whether BlitSpans::Widest runs wider than the scalar loop here.
bool wideBlitSpans();

/// Whether triangle i of count triangles (three vertices each, in pixels, as one batch would go to
/// SDL's filler) can go through blitTriangle instead: one colour at its corners, and not a right
/// triangle with a horizontal and a vertical edge beside another such one it shares an edge with
/// (SDL may pair those two into a rectangle copy, whose pixels differ). A right triangle alone, a
/// clipped sprite's corner, blits.
bool blittable(const ClipVertex* triangles, int count, int i);

/// Draws the triangle of three vertices (pixels; texture coordinates 0 to 1) into frame (an
/// ARGB8888 surface), modulated by the first vertex's colour; only its pixels in rows. A triangle
/// drawn in parts by rows gives the pixels it gives whole.
void blitTriangle(const BlitTexture& texture, const ClipVertex* three, BlitBlend blend,
                  SDL_Surface* frame, BlitSpans spans = BlitSpans::Widest, PixelRows rows = {});

/// Blends one straight ARGB colour over the pixels x .. x + w, y .. y + h of frame (an ARGB8888
/// surface; the part inside it) with the arithmetic of SDL's blended rectangle fill, which is the
/// triangle blitter's for a texel of that colour unmodulated: SDL's pixels bit for bit. Only the
/// pixels in rows.
void blitFill(std::uint32_t colour, int x, int y, int w, int h, BlitBlend blend, SDL_Surface* frame,
              BlitSpans spans = BlitSpans::Widest, PixelRows rows = {});

}  // namespace engine
