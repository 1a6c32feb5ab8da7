/*
 * Blends one row of texels into 32-bit ARGB pixels, in a scalar loop or an AVX2 loop of eight
 * pixels, both with the same truncating divisions by 255. makeSpanTriangle first turns a
 * triangle's steps into quotients and remainders, and fitsWide tells whether they suit 32-bit
 * lanes. The caller then passes that triangle with one SpanRow per row to blendSpanScalar or
 * blendSpanWide, which pick a loop specialised for the blend. Both read the triangle without
 * changing it and write to the row's pixels alone, so rows do not depend on each other.
 */
#include "engine/backends/sdl/TriangleSpans.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set where the compiler targets x86. The AVX2 functions carry their own target attribute, so the
// rest of the file still compiles for the base instruction set and must reach them through a
// run-time check.
#define LB_WIDE_SPANS 1
#endif

namespace engine {

namespace {

constexpr std::uint32_t kRedBlue = 0x00ff00ffu;

// Two 16-bit lanes, each at most 255 × 255, divided by 255 and truncated: exact over that range.
std::uint32_t div255Pair(std::uint32_t x) {
    // Per lane this is (v + 1 + (v >> 8)) >> 8: 254 gives 255 >> 8 = 0, 255 gives 256 >> 8 = 1,
    // and 65025 gives 65280 >> 8 = 255. The largest sum, 65280, still fits 16 bits, so the low
    // lane never carries into the high one.
    return (x + 0x00010001u + (x >> 8 & kRedBlue)) >> 8 & kRedBlue;
}

// One subtraction is enough, because both remainders are below area. Negative steps work too, as
// their quotients are rounded down: with area 4, a step of -1/4 is -1 remainder 3, and 2 remainder
// 1 becomes 1 remainder 4, then 2 remainder 0.
void advance(SpanStep& at, const SpanStep& step, std::int64_t area) {
    at.quotient += step.quotient;
    at.remainder += step.remainder;
    if (at.remainder >= area) at.remainder -= area, ++at.quotient;
}

// One loop for each blend and tint, so that the pixel loop keeps its values in registers.
template <bool additive, bool tinted>
void scalarSpan(const SpanTriangle& t, const SpanRow& span) {
    const std::uint32_t mr = t.r, mg = t.g, mb = t.b, ma = t.a;
    SpanStep u = span.u, v = span.v;
    std::uint32_t* row = span.pixels;
    for (int x = 0; x < span.count; ++x) {
        // The texel is taken before the coordinates move on, and they move on before any continue
        // below, so a skipped pixel does not shift the ones after it.
        const auto tx = static_cast<int>(u.quotient), ty = static_cast<int>(v.quotient);
        advance(u, t.stepU, t.area);
        advance(v, t.stepV, t.area);
        if (tx < 0 || ty < 0 || tx >= t.width || ty >= t.height) continue;
        const std::uint32_t texel = t.texels[static_cast<std::size_t>(ty) * t.width + tx];
        // Red and blue side by side in one word, alpha and green in another (SDL's integer
        // arithmetic, two channels per operation).
        const std::uint32_t sa = (texel >> 24) * ma / 255;
        if (sa == 0) continue;  // leaves the pixel as it is in both blends
        std::uint32_t rb = texel & kRedBlue, g = texel >> 8 & 255;
        if (tinted) {
            // Red and blue are divided separately, then put back 16 bits apart for the paired
            // steps below.
            rb = ((rb >> 16) * mr / 255) << 16 | (rb & 255) * mb / 255;
            g = g * mg / 255;
        }
        // At full alpha the multiplication would change nothing, as c * 255 / 255 is c.
        if (sa < 255) {
            rb = div255Pair(rb * sa);
            g = g * sa / 255;
        }
        if (sa == 255 && !additive) {  // an opaque texel replaces the pixel
            row[x] = 0xff000000u | g << 8 | rb;
            continue;
        }
        const std::uint32_t dst = row[x];
        if (additive) {  // alpha stays
            // Each sum needs at most nine bits. For 200 + 100 = 300 (0x12c) the overflow bit is
            // 0x100, and 0x100 - 1 = 0xff fills the lane, so the mask leaves 255.
            const std::uint32_t sum = rb + (dst & kRedBlue);
            const std::uint32_t over = sum & 0x01000100u;  // a lane past 255 saturates
            const std::uint32_t rbOut = (sum | (over - (over >> 8))) & kRedBlue;
            const std::uint32_t gOut = std::min(255u, g + (dst >> 8 & 255));
            row[x] = (dst & 0xff000000u) | gOut << 8 | rbOut;
        } else {
            const std::uint32_t keep = 255 - sa;
            // The source part is at most sa and the kept part at most 255 - sa, so a lane's sum
            // stays within 255 and cannot spill into its neighbour.
            const std::uint32_t rbOut = rb + div255Pair((dst & kRedBlue) * keep);
            // Shifting the destination down by 8 puts alpha in the high lane and green in the low
            // one, matching sa << 16 | g.
            const std::uint32_t agOut = (sa << 16 | g) + div255Pair((dst >> 8 & kRedBlue) * keep);
            row[x] = agOut << 8 | rbOut;
        }
    }
}

#ifdef LB_WIDE_SPANS

// Sixteen 16-bit lanes divided by 255 and truncated: x * 0x8081 >> 23 is exact for any 16 bits.
__attribute__((target("avx2"), always_inline)) inline __m256i div255(__m256i x) {
    // mulhi keeps the product's upper 16 bits, a shift by 16; the further 7 make 23. It multiplies
    // unsigned, so the cast to short only carries the bit pattern.
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))),
                             7);
}

// Four pixels in 16-bit channels: the modulated, alpha-multiplied colour, its alpha in the alpha
// lane for the normal blend and 0 there for the additive one; and the alpha in every lane.
template <bool additive>
__attribute__((target("avx2"), always_inline)) inline __m256i premultiply(__m256i texel16,
                                                                          __m256i colour,
                                                                          __m256i* alpha) {
    // A product of two channels is at most 65025, so its low 16 bits are the whole of it.
    const __m256i modulated = div255(_mm256_mullo_epi16(texel16, colour));
    *alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(modulated, 0xff), 0xff);
    // This also multiplies alpha by itself, so the blend below replaces lanes 3 and 7 of each
    // 128-bit half, the alpha lanes.
    const __m256i premultiplied = div255(_mm256_mullo_epi16(modulated, *alpha));
    return _mm256_blend_epi16(premultiplied, additive ? _mm256_setzero_si256() : *alpha, 0x88);
}

// SDL's blends, uniform over the lanes: an alpha of 0 gives the destination back in both (its
// colour adds 0, or it keeps 255 / 255 of the destination), an alpha of 255 the source.
template <bool additive>
__attribute__((target("avx2"), always_inline)) inline __m256i blend8(__m256i texels, __m256i dst,
                                                                     __m256i colour) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i alphaLo, alphaHi;
    // Unpacking and packing both work within 128-bit halves, so the pixels come back in their
    // original order.
    const __m256i lo = premultiply<additive>(_mm256_unpacklo_epi8(texels, zero), colour, &alphaLo);
    const __m256i hi = premultiply<additive>(_mm256_unpackhi_epi8(texels, zero), colour, &alphaHi);
    if (additive) return _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), dst);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i keptLo = div255(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, zero), _mm256_sub_epi16(full, alphaLo)));
    const __m256i keptHi = div255(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, zero), _mm256_sub_epi16(full, alphaHi)));
    return _mm256_packus_epi16(_mm256_add_epi16(lo, keptLo), _mm256_add_epi16(hi, keptHi));
}

// Eight texel coordinates in one axis, in 32-bit lanes, with each remainder kept from 0 to area -
// 1 as in SpanStep.
struct Lanes {
    __m256i quotient, remainder;
};

// Eight consecutive pixels' coordinates from the first one's.
__attribute__((target("avx2"), always_inline)) inline Lanes startLanes(
    const SpanStep& at, const std::int32_t (&lanes)[2][8], __m256i area, __m256i areaLess1) {
    Lanes l{_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(at.quotient)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes[0]))),
            _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(at.remainder)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes[1])))};
    // AVX2 compares for greater than, so remainder >= area is tested as remainder > area - 1. A
    // lane that carries holds -1: subtracting it adds one to the quotient, and masking area with
    // it takes area off the remainder.
    const __m256i carry = _mm256_cmpgt_epi32(l.remainder, areaLess1);  // all ones or zero
    l.quotient = _mm256_sub_epi32(l.quotient, carry);
    l.remainder = _mm256_sub_epi32(l.remainder, _mm256_and_si256(carry, area));
    return l;
}

__attribute__((target("avx2"), always_inline)) inline void advanceLanes(
    Lanes& at, __m256i quotient8, __m256i remainder8, __m256i area, __m256i areaLess1) {
    // As in advance, one carry suffices, because the step of eight pixels has a remainder below
    // area as well.
    at.quotient = _mm256_add_epi32(at.quotient, quotient8);
    at.remainder = _mm256_add_epi32(at.remainder, remainder8);
    const __m256i carry = _mm256_cmpgt_epi32(at.remainder, areaLess1);  // all ones or zero
    at.quotient = _mm256_sub_epi32(at.quotient, carry);
    at.remainder = _mm256_sub_epi32(at.remainder, _mm256_and_si256(carry, area));
}

template <bool additive>
__attribute__((target("avx2"))) void wideSpan(const SpanTriangle& t, const SpanRow& span) {
    const __m256i quotientU8 = _mm256_set1_epi32(static_cast<int>(t.stepU8.quotient));
    const __m256i remainderU8 = _mm256_set1_epi32(static_cast<int>(t.stepU8.remainder));
    const __m256i quotientV8 = _mm256_set1_epi32(static_cast<int>(t.stepV8.quotient));
    const __m256i remainderV8 = _mm256_set1_epi32(static_cast<int>(t.stepV8.remainder));
    const __m256i area = _mm256_set1_epi32(static_cast<int>(t.area));
    const __m256i areaLess1 = _mm256_set1_epi32(static_cast<int>(t.area - 1));
    Lanes u = startLanes(span.u, t.laneU, area, areaLess1);
    Lanes v = startLanes(span.v, t.laneV, area, areaLess1);
    const __m256i width = _mm256_set1_epi32(t.width), height = _mm256_set1_epi32(t.height);
    // The 16-bit lanes from low to high are blue, green, red and alpha, the order in which
    // unpacking spreads an ARGB texel's bytes.
    const __m256i colour = _mm256_set1_epi64x(static_cast<long long>(
        static_cast<std::uint64_t>(t.a) << 48 | static_cast<std::uint64_t>(t.r) << 32 |
        static_cast<std::uint64_t>(t.g) << 16 | t.b));
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const auto* texels = reinterpret_cast<const int*>(t.texels);
    for (int x = 0; x < span.count; x += 8) {
        const __m256i tx = u.quotient, ty = v.quotient;
        advanceLanes(u, quotientU8, remainderU8, area, areaLess1);
        advanceLanes(v, quotientV8, remainderV8, area, areaLess1);
        // Lanes off the texture, or past the span's end, fetch nothing: alpha 0.
        const bool whole = span.count - x >= 8;
        const __m256i inSpan =
            whole ? _mm256_set1_epi32(-1)
                  : _mm256_cmpgt_epi32(_mm256_set1_epi32(span.count - x), laneIndex);
        // The sign bit of tx | ty is set when either is negative, and the shift spreads it over
        // the lane, which the andnot then clears.
        const __m256i inTexture = _mm256_andnot_si256(
            _mm256_srai_epi32(_mm256_or_si256(tx, ty), 31),
            _mm256_and_si256(_mm256_cmpgt_epi32(width, tx), _mm256_cmpgt_epi32(height, ty)));
        const __m256i fetch = _mm256_and_si256(inSpan, inTexture);
        // Lanes outside the texture get a meaningless index here, which does no harm because the
        // gather skips the lanes that fetch masks out.
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(ty, width), tx);
        const __m256i texel =
            _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), texels, index, fetch, 4);
        if (_mm256_testz_si256(texel, alphaBits)) continue;  // all clear: the pixels stay
        auto* at = reinterpret_cast<__m256i*>(span.pixels + x);
        if (whole) {
            _mm256_storeu_si256(at, blend8<additive>(texel, _mm256_loadu_si256(at), colour));
        } else {
            // The masked load and store leave memory past the span untouched. A full store would
            // write over pixels beyond the row's end, which may belong to another triangle part or
            // lie outside the frame.
            auto* ints = reinterpret_cast<int*>(span.pixels + x);
            const __m256i dst = _mm256_maskload_epi32(ints, inSpan);
            _mm256_maskstore_epi32(ints, inSpan, blend8<additive>(texel, dst, colour));
        }
    }
}

// Every pixel takes the same texel (a fill, a solid colour's triangle): no fetching.
template <bool additive>
__attribute__((target("avx2"))) void wideFill(const SpanTriangle& t, const SpanRow& span) {
    const __m256i colour = _mm256_set1_epi64x(static_cast<long long>(
        static_cast<std::uint64_t>(t.a) << 48 | static_cast<std::uint64_t>(t.r) << 32 |
        static_cast<std::uint64_t>(t.g) << 16 | t.b));
    const __m256i texel = _mm256_set1_epi32(static_cast<int>(t.texels[0]));
    const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int x = 0;
    for (; x + 8 <= span.count; x += 8) {
        auto* at = reinterpret_cast<__m256i*>(span.pixels + x);
        _mm256_storeu_si256(at, blend8<additive>(texel, _mm256_loadu_si256(at), colour));
    }
    // A count that is a multiple of eight has no tail; with 19 pixels, x is 16 here and the mask
    // covers the last three.
    if (x == span.count) return;
    auto* ints = reinterpret_cast<int*>(span.pixels + x);
    const __m256i inSpan = _mm256_cmpgt_epi32(_mm256_set1_epi32(span.count - x), laneIndex);
    const __m256i dst = _mm256_maskload_epi32(ints, inSpan);
    _mm256_maskstore_epi32(ints, inSpan, blend8<additive>(texel, dst, colour));
}

// Zero steps alone are not enough: a 1 × 1 texture whose three corners all have u = 1 gives
// quotient 1, which is off the texture and must draw nothing, so it goes to wideSpan and its
// bounds test.
bool sameTexelThroughout(const SpanTriangle& t, const SpanRow& row) {
    const auto still = [](const SpanStep& step) {
        return step.quotient == 0 && step.remainder == 0;
    };
    return t.width == 1 && t.height == 1 && row.u.quotient == 0 && row.v.quotient == 0 &&
           still(t.stepU) && still(t.stepV) && still(t.stepU8) && still(t.stepV8);
}

#endif

}  // namespace

SpanTriangle makeSpanTriangle(std::int64_t stepUx, std::int64_t stepVx, std::int64_t area) {
    SpanTriangle t;
    const FloorDivider byArea(area);
    t.area = area;
    t.stepU = byArea.divide(stepUx);
    t.stepV = byArea.divide(stepVx);
    // Divided afresh rather than by multiplying stepU, whose remainder would outgrow area: for a
    // step of 3 with area 4, stepU is 0 remainder 3, but eight steps are 24 / 4 = 6 remainder 0.
    t.stepU8 = byArea.divide(stepUx * 8);
    t.stepV8 = byArea.divide(stepVx * 8);
    // A remainder plus a step's stays below 2^31; a quotient and a step's stay 32-bit numbers.
    constexpr std::int64_t kLimit = std::int64_t{1} << 30;
    t.fitsWide = area < kLimit && std::llabs(t.stepU8.quotient) < kLimit &&
                 std::llabs(t.stepV8.quotient) < kLimit;
    // The lane tables stay zero here, so such a triangle must go to the scalar loop.
    if (!t.fitsWide) return t;
    for (int i = 0; i < 8; ++i) {
        // With a step of 3 and area 4, lane 3 holds 9 / 4 = 2 remainder 1.
        const SpanStep u = byArea.divide(stepUx * i), v = byArea.divide(stepVx * i);
        t.laneU[0][i] = static_cast<std::int32_t>(u.quotient);
        t.laneU[1][i] = static_cast<std::int32_t>(u.remainder);
        t.laneV[0][i] = static_cast<std::int32_t>(v.quotient);
        t.laneV[1][i] = static_cast<std::int32_t>(v.remainder);
    }
    return t;
}

void blendSpanScalar(const SpanTriangle& t, const SpanRow& row) {
    // Alpha is left out of the test because scalarSpan multiplies by it in either case.
    const bool tinted = t.r != 255 || t.g != 255 || t.b != 255;  // c * 255 / 255 is c
    using Yes = std::true_type;
    using No = std::false_type;
    // The tags turn run-time flags into template arguments, so the choice is made once per row
    // instead of once per pixel.
    const auto run = [&](auto additiveTag, auto tintedTag) {
        scalarSpan<decltype(additiveTag)::value, decltype(tintedTag)::value>(t, row);
    };
    if (t.additive)
        tinted ? run(Yes{}, Yes{}) : run(Yes{}, No{});
    else
        tinted ? run(No{}, Yes{}) : run(No{}, No{});
}

bool wideSpansAvailable() {
#ifdef LB_WIDE_SPANS
    // The processor is asked on the first call and the answer kept, as callers ask for each
    // triangle or fill.
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

void blendSpanWide(const SpanTriangle& t, const SpanRow& row) {
#ifdef LB_WIDE_SPANS
    if (sameTexelThroughout(t, row))
        t.additive ? wideFill<true>(t, row) : wideFill<false>(t, row);
    else
        t.additive ? wideSpan<true>(t, row) : wideSpan<false>(t, row);
#else
    blendSpanScalar(t, row);
#endif
}

}  // namespace engine
