#pragma once
// The pixel loop of the triangle blitter: one row's span of pixels, each taking the nearest texel
// (its coordinates stepped across the row as quotient and remainder of one division, so no pixel
// divides) modulated by one colour and blended into the frame with SDL's 8-bit arithmetic. Two
// loops give the same pixels bit for bit: a scalar one, and on x86 processors with AVX2 a wide one
// that does eight pixels at a time in 32-bit lanes (chosen at run time, so the build needs no AVX2
// flag). Depends on nothing but the standard library.

#include <cstdint>

namespace engine {

/// A texel coordinate along a row: quotient and remainder of its numerator by the triangle's area.
struct SpanStep {
    std::int64_t quotient = 0, remainder = 0;  ///< 0 <= remainder < area
};

/// What is the same for every row of one triangle.
struct SpanTriangle {
    const std::uint32_t* texels = nullptr;  ///< straight ARGB8888, rows packed
    int width = 1, height = 1;
    std::uint32_t r = 255, g = 255, b = 255, a = 255;  ///< the modulation colour
    bool additive = false;
    std::int64_t area = 1;    ///< the denominator of the texel coordinates, > 0
    SpanStep stepU, stepV;    ///< from one pixel to the next
    SpanStep stepU8, stepV8;  ///< from one pixel to the eighth after it (the wide loop's step)
    bool fitsWide = false;    ///< whether the numbers fit the wide loop's 32-bit lanes
};

/// One row: count pixels from pixels on, the first one's texel coordinates u and v.
struct SpanRow {
    std::uint32_t* pixels = nullptr;
    int count = 0;
    SpanStep u, v;
};

/// Floor of a / b for b > 0, exact: a double's quotient mended by one where rounding crossed a
/// whole number (for numbers far below 2^53; a 64-bit integer division costs several times a
/// double one).
std::int64_t floorDivide(std::int64_t a, std::int64_t b);

/// numerator / area as quotient and remainder, the quotient rounded down; area > 0.
SpanStep divideSpan(std::int64_t numerator, std::int64_t area);

/// The triangle's steps from the texel numerators' change per pixel (stepUx, stepVx) and the
/// area, with fitsWide set where the wide loop can take it.
SpanTriangle makeSpanTriangle(std::int64_t stepUx, std::int64_t stepVx, std::int64_t area);

/// Blends the row one pixel at a time.
void blendSpanScalar(const SpanTriangle& triangle, const SpanRow& row);

/// Whether blendSpanWide runs on this processor.
bool wideSpansAvailable();

/// Blends the row eight pixels at a time; only where wideSpansAvailable() and triangle.fitsWide.
void blendSpanWide(const SpanTriangle& triangle, const SpanRow& row);

}  // namespace engine
