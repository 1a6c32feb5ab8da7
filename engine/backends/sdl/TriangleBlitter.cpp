#include "engine/backends/sdl/TriangleBlitter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace engine {

namespace {

// Corners are whole pixels times two, so that a pixel's centre is a whole number too.
constexpr int kScale = 2;

struct FixedPoint {
    int x = 0, y = 0;
};

std::int64_t cross(FixedPoint a, FixedPoint b, std::int64_t cx, std::int64_t cy) {
    return static_cast<std::int64_t>(b.x - a.x) * (cy - a.y) -
           static_cast<std::int64_t>(b.y - a.y) * (cx - a.x);
}

// Pixels on an edge belong to the triangle only when it is a top or a left edge.
bool isTopLeft(FixedPoint a, FixedPoint b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

std::uint32_t channel(float c) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(c), 0L, 255L));
}

bool sameColour(const ClipVertex& a, const ClipVertex& b) {
    return channel(a.r) == channel(b.r) && channel(a.g) == channel(b.g) &&
           channel(a.b) == channel(b.b) && channel(a.a) == channel(b.a);
}

constexpr std::uint32_t kRedBlue = 0x00ff00ffu;

// Two 16-bit lanes, each at most 255 × 255, divided by 255 and truncated: exact over that range.
std::uint32_t div255Pair(std::uint32_t x) {
    return (x + 0x00010001u + (x >> 8 & kRedBlue)) >> 8 & kRedBlue;
}

// Floor of a / b for b > 0, exact: a double's quotient mended by one where rounding crossed a
// whole number (the numbers here are far below 2^53, and a 64-bit integer division costs several
// times a double one; a few of them per row were a fifth of the blitter's time).
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    auto q = static_cast<std::int64_t>(std::floor(static_cast<double>(a) / static_cast<double>(b)));
    if (q * b > a) --q;
    if ((q + 1) * b <= a) ++q;
    return q;
}

// Narrows [*from, *to) to the steps x where value + step * x >= 0.
void narrowSpan(std::int64_t value, std::int64_t step, std::int64_t* from, std::int64_t* to) {
    if (step == 0) {
        if (value < 0) *to = *from;
    } else if (step > 0) {
        *from = std::max(*from, -floorDiv(value, step));  // ceil(-value / step)
    } else {
        *to = std::min(*to, floorDiv(value, -step) + 1);
    }
}

}  // namespace

bool blittable(const ClipVertex* t) {
    if (!sameColour(t[0], t[1]) || !sameColour(t[0], t[2])) return false;
    bool horizontal = false, vertical = false;
    for (int i = 0; i < 3; ++i) {
        const ClipVertex &a = t[i], &b = t[(i + 1) % 3];
        const int ax = static_cast<int>(a.x), ay = static_cast<int>(a.y);
        const int bx = static_cast<int>(b.x), by = static_cast<int>(b.y);
        horizontal = horizontal || ay == by;
        vertical = vertical || ax == bx;
    }
    return !(horizontal && vertical);
}

void blitTriangle(const BlitTexture& texture, const ClipVertex* t, BlitBlend blend,
                  SDL_Surface* frame) {
    static const std::uint32_t kWhite = 0xffffffffu;  // a solid colour's only texel
    const BlitTexture source = texture.pixels != nullptr ? texture : BlitTexture{&kWhite, 1, 1};
    FixedPoint d[3], s[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = {static_cast<int>(t[i].x) * kScale, static_cast<int>(t[i].y) * kScale};
        s[i] = {static_cast<int>(t[i].u * static_cast<float>(source.width)),
                static_cast<int>(t[i].v * static_cast<float>(source.height))};
    }
    std::int64_t area = cross(d[0], d[1], d[2].x, d[2].y);
    const bool clockwise = area > 0;
    area = std::llabs(area);
    if (area == 0) return;

    // The far texel edge is pulled in by one, so that a texture coordinate of 1 stays inside.
    const auto pullIn = [&s](int FixedPoint::*axis) {
        const int lo = std::min({s[0].*axis, s[1].*axis, s[2].*axis});
        const int hi = std::max({s[0].*axis, s[1].*axis, s[2].*axis});
        if (hi > lo)
            for (FixedPoint& p : s)
                if (p.*axis == hi) --(p.*axis);
    };
    pullIn(&FixedPoint::x);
    pullIn(&FixedPoint::y);

    // The bounding box in whole pixels, inside the frame.
    const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    int x0 = minX >> 1, y0 = minY >> 1;
    int x1 = x0 + ((maxX - minX) >> 1), y1 = y0 + ((maxY - minY) >> 1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, frame->w);
    y1 = std::min(y1, frame->h);
    if (x0 >= x1 || y0 >= y1) return;

    const std::int64_t sign = clockwise ? 1 : -1;
    const int bias0 = isTopLeft(d[1], d[2], clockwise) ? 0 : -1;
    const int bias1 = isTopLeft(d[2], d[0], clockwise) ? 0 : -1;
    const int bias2 = isTopLeft(d[0], d[1], clockwise) ? 0 : -1;
    // Steps of the edge functions per pixel across and down.
    const std::int64_t step0x = sign * (d[1].y - d[2].y) * kScale;
    const std::int64_t step1x = sign * (d[2].y - d[0].y) * kScale;
    const std::int64_t step2x = sign * (d[0].y - d[1].y) * kScale;
    const std::int64_t s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x;
    const std::int64_t s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
    const std::int64_t s2xArea = s[2].x * area, s2yArea = s[2].y * area;

    const std::uint32_t mr = channel(t[0].r), mg = channel(t[0].g), mb = channel(t[0].b),
                        ma = channel(t[0].a);
    const bool isAdditive = blend == BlitBlend::Additive;
    const bool isTinted = mr != 255 || mg != 255 || mb != 255;  // c * 255 / 255 is c
    auto* base = static_cast<std::uint8_t*>(frame->pixels);

    const std::int64_t stepUx = step0x * s20x + step1x * s21x;
    const std::int64_t stepVx = step0x * s20y + step1x * s21y;
    const std::int64_t stepUq = floorDiv(stepUx, area), stepUr = stepUx - stepUq * area;
    const std::int64_t stepVq = floorDiv(stepVx, area), stepVr = stepVx - stepVq * area;
    // One loop for each blend and tint, so that the pixel loop keeps its values in registers.
    const auto rows = [&](auto additiveTag, auto tintedTag) {
        constexpr bool additive = decltype(additiveTag)::value;
        constexpr bool tinted = decltype(tintedTag)::value;
        for (int y = y0; y < y1; ++y) {
            const std::int64_t cy = static_cast<std::int64_t>(y) * kScale + 1;
            const std::int64_t cx = static_cast<std::int64_t>(x0) * kScale + 1;
            std::int64_t w0 = sign * cross(d[1], d[2], cx, cy);
            std::int64_t w1 = sign * cross(d[2], d[0], cx, cy);
            const std::int64_t w2 = sign * cross(d[0], d[1], cx, cy);
            // The row's span: the pixels where every edge function (plus its bias) is not negative.
            std::int64_t from = 0, to = x1 - x0;  // [from, to) from x0
            narrowSpan(w0 + bias0, step0x, &from, &to);
            narrowSpan(w1 + bias1, step1x, &from, &to);
            narrowSpan(w2 + bias2, step2x, &from, &to);
            if (from >= to) continue;
            w0 += step0x * from;
            w1 += step1x * from;
            auto* row =
                reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(y) * frame->pitch);
            // Texel coordinates as quotient and remainder, stepped without dividing: the numerators
            // are not negative inside the triangle, so the quotient is the division SDL truncates.
            const std::int64_t nu = w0 * s20x + w1 * s21x + s2xArea;
            const std::int64_t nv = w0 * s20y + w1 * s21y + s2yArea;
            std::int64_t uq = floorDiv(nu, area), ur = nu - uq * area;
            std::int64_t vq = floorDiv(nv, area), vr = nv - vq * area;
            for (std::int64_t x = x0 + from; x < x0 + to; ++x) {
                const auto tx = static_cast<int>(uq), ty = static_cast<int>(vq);
                uq += stepUq;
                ur += stepUr;
                if (ur >= area) ur -= area, ++uq;
                vq += stepVq;
                vr += stepVr;
                if (vr >= area) vr -= area, ++vq;
                if (tx < 0 || ty < 0 || tx >= source.width || ty >= source.height) continue;
                const std::uint32_t texel =
                    source.pixels[static_cast<std::size_t>(ty) * source.width + tx];
                // Red and blue side by side in one word, alpha and green in another (SDL's integer
                // arithmetic, two channels per operation).
                const std::uint32_t sa = (texel >> 24) * ma / 255;
                if (sa == 0) continue;  // leaves the pixel as it is in both blends
                std::uint32_t rb = texel & kRedBlue, g = texel >> 8 & 255;
                if (tinted) {
                    rb = ((rb >> 16) * mr / 255) << 16 | (rb & 255) * mb / 255;
                    g = g * mg / 255;
                }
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
                    const std::uint32_t sum = rb + (dst & kRedBlue);
                    const std::uint32_t over = sum & 0x01000100u;  // a lane past 255 saturates
                    const std::uint32_t rbOut = (sum | (over - (over >> 8))) & kRedBlue;
                    const std::uint32_t gOut = std::min(255u, g + (dst >> 8 & 255));
                    row[x] = (dst & 0xff000000u) | gOut << 8 | rbOut;
                } else {
                    const std::uint32_t keep = 255 - sa;
                    const std::uint32_t rbOut = rb + div255Pair((dst & kRedBlue) * keep);
                    const std::uint32_t agOut =
                        (sa << 16 | g) + div255Pair((dst >> 8 & kRedBlue) * keep);
                    row[x] = agOut << 8 | rbOut;
                }
            }
        }
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (isAdditive)
        isTinted ? rows(Yes{}, Yes{}) : rows(Yes{}, No{});
    else
        isTinted ? rows(No{}, Yes{}) : rows(No{}, No{});
}

}  // namespace engine
