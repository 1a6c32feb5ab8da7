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
    /// From a row's first pixel to each of the first eight (for the wide loop's lanes).
    std::int32_t laneU[2][8] = {}, laneV[2][8] = {};  ///< quotients, remainders
};

/// One row: count pixels from pixels on, the first one's texel coordinates u and v.
struct SpanRow {
    std::uint32_t* pixels = nullptr;
    int count = 0;
    SpanStep u, v;
};

/// Division of many numbers by one divisor (> 0), exact: a double product with its inverse, the
/// quotient mended where rounding crossed a whole number (for numbers far below 2^53; a 64-bit
/// integer division costs several times a double one, a double division several times a product).
class FloorDivider {
  public:
    explicit FloorDivider(std::int64_t divisor = 1)
        : divisor_(divisor), inverse_(1.0 / static_cast<double>(divisor)) {}
    /// floor(a / divisor)
    std::int64_t quotient(std::int64_t a) const {
        auto q = static_cast<std::int64_t>(static_cast<double>(a) * inverse_);
        while (q * divisor_ > a) --q;
        while ((q + 1) * divisor_ <= a) ++q;
        return q;
    }
    /// The quotient rounded down, and what remains.
    SpanStep divide(std::int64_t a) const {
        const std::int64_t q = quotient(a);
        return {q, a - q * divisor_};
    }

  private:
    std::int64_t divisor_;
    double inverse_;
};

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
