#include "engine/backends/sdl/TriangleBlitter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/backends/sdl/TriangleSpans.h"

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

// An edge function at each row's first pixel, row after row, and where along the row it stays
// not negative (with its bias): floor(value / |step|) is stepped row by row as quotient and
// remainder, so no row divides.
class Edge {
  public:
    // value: at the first row's first pixel; stepX, stepY: per pixel across and per row down.
    Edge(std::int64_t value, std::int64_t stepX, std::int64_t stepY, int bias)
        : value_(value),
          step_(stepX),
          stepY_(stepY),
          bias_(bias),
          size_(std::max<std::int64_t>(1, std::max(stepX, -stepX))) {
        const FloorDivider bySize(size_);
        atRow_ = bySize.divide(value + bias);
        perRow_ = bySize.divide(stepY);
    }
    std::int64_t value() const { return value_; }
    void nextRow() {
        value_ += stepY_;
        atRow_.quotient += perRow_.quotient;
        atRow_.remainder += perRow_.remainder;
        if (atRow_.remainder >= size_) atRow_.remainder -= size_, ++atRow_.quotient;
    }
    // Narrows [*from, *to) to the pixels x where value + bias + step * x >= 0.
    void narrow(std::int64_t* from, std::int64_t* to) const {
        if (step_ == 0) {
            if (value_ + bias_ < 0) *to = *from;
        } else if (step_ > 0) {
            *from = std::max(*from, -atRow_.quotient);  // ceil(-(value + bias) / step)
        } else {
            *to = std::min(*to, atRow_.quotient + 1);
        }
    }

  private:
    std::int64_t value_, step_, stepY_;
    int bias_;           // -1 where pixels on the edge are outside
    std::int64_t size_;  // |step|, 1 where step is 0
    SpanStep atRow_, perRow_;
};

// Whether the triangle has a horizontal and a vertical edge (in whole pixels).
bool rightAngled(const ClipVertex* t) {
    bool horizontal = false, vertical = false;
    for (int i = 0; i < 3; ++i) {
        const ClipVertex &a = t[i], &b = t[(i + 1) % 3];
        const int ax = static_cast<int>(a.x), ay = static_cast<int>(a.y);
        const int bx = static_cast<int>(b.x), by = static_cast<int>(b.y);
        horizontal = horizontal || ay == by;
        vertical = vertical || ax == bx;
    }
    return horizontal && vertical;
}

// Whether two of a's corners lie on corners of b (within a pixel).
bool shareAnEdge(const ClipVertex* a, const ClipVertex* b) {
    int shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(a[i].x - b[j].x) < 1 && std::fabs(a[i].y - b[j].y) < 1) {
                ++shared;
                break;
            }
    return shared >= 2;
}

}  // namespace

bool blittable(const ClipVertex* triangles, int count, int i) {
    const ClipVertex* t = triangles + 3 * i;
    if (!sameColour(t[0], t[1]) || !sameColour(t[0], t[2])) return false;
    if (!rightAngled(t)) return true;
    for (const int j : {i - 1, i + 1})
        if (j >= 0 && j < count && rightAngled(triangles + 3 * j) &&
            shareAnEdge(t, triangles + 3 * j))
            return false;
    return true;
}

void blitTriangle(const BlitTexture& texture, const ClipVertex* t, BlitBlend blend,
                  SDL_Surface* frame, BlitSpans spans, PixelRows rows) {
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
    // The edge functions start at the first row drawn, exactly, so rows cut off change nothing.
    x0 = std::max(x0, 0);
    y0 = std::max({y0, 0, rows.from});
    x1 = std::min(x1, frame->w);
    y1 = std::min({y1, frame->h, rows.to});
    if (x0 >= x1 || y0 >= y1) return;

    const std::int64_t sign = clockwise ? 1 : -1;
    // Steps of the edge functions per pixel across.
    const std::int64_t step0x = sign * (d[1].y - d[2].y) * kScale;
    const std::int64_t step1x = sign * (d[2].y - d[0].y) * kScale;
    const std::int64_t step2x = sign * (d[0].y - d[1].y) * kScale;
    const std::int64_t s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x;
    const std::int64_t s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
    const std::int64_t s2xArea = s[2].x * area, s2yArea = s[2].y * area;

    SpanTriangle span =
        makeSpanTriangle(step0x * s20x + step1x * s21x, step0x * s20y + step1x * s21y, area);
    span.texels = source.pixels;
    span.width = source.width;
    span.height = source.height;
    span.r = channel(t[0].r);
    span.g = channel(t[0].g);
    span.b = channel(t[0].b);
    span.a = channel(t[0].a);
    span.additive = blend == BlitBlend::Additive;
    // The wide loop's texel indices are 32-bit numbers too.
    const bool texelsFit = static_cast<std::int64_t>(source.width) * source.height < (1LL << 31);
    const bool wide =
        spans == BlitSpans::Widest && span.fitsWide && texelsFit && wideSpansAvailable();
    const auto blendSpan = wide ? blendSpanWide : blendSpanScalar;
    const FloorDivider byArea(area);
    auto* base = static_cast<std::uint8_t*>(frame->pixels);
    // Steps of the edge functions per row down, and their values at the first row's first pixel.
    const std::int64_t cx = static_cast<std::int64_t>(x0) * kScale + 1;
    const std::int64_t cy = static_cast<std::int64_t>(y0) * kScale + 1;
    Edge edge0(sign * cross(d[1], d[2], cx, cy), step0x, sign * (d[2].x - d[1].x) * kScale,
               isTopLeft(d[1], d[2], clockwise) ? 0 : -1);
    Edge edge1(sign * cross(d[2], d[0], cx, cy), step1x, sign * (d[0].x - d[2].x) * kScale,
               isTopLeft(d[2], d[0], clockwise) ? 0 : -1);
    Edge edge2(sign * cross(d[0], d[1], cx, cy), step2x, sign * (d[1].x - d[0].x) * kScale,
               isTopLeft(d[0], d[1], clockwise) ? 0 : -1);
    for (int y = y0; y < y1; ++y, edge0.nextRow(), edge1.nextRow(), edge2.nextRow()) {
        // The row's span: the pixels where every edge function (plus its bias) is not negative.
        std::int64_t from = 0, to = x1 - x0;  // [from, to) from x0
        edge0.narrow(&from, &to);
        edge1.narrow(&from, &to);
        edge2.narrow(&from, &to);
        if (from >= to) continue;
        const std::int64_t w0 = edge0.value() + step0x * from;
        const std::int64_t w1 = edge1.value() + step1x * from;
        // Texel coordinates as quotient and remainder, stepped without dividing: the numerators
        // are not negative inside the triangle, so the quotient is the division SDL truncates.
        SpanRow row;
        row.pixels =
            reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(y) * frame->pitch) +
            x0 + from;
        row.count = static_cast<int>(to - from);
        row.u = byArea.divide(w0 * s20x + w1 * s21x + s2xArea);
        row.v = byArea.divide(w0 * s20y + w1 * s21y + s2yArea);
        blendSpan(span, row);
    }
}

void blitFill(std::uint32_t colour, int x, int y, int w, int h, BlitBlend blend, SDL_Surface* frame,
              BlitSpans spans, PixelRows rows) {
    const int x0 = std::max(x, 0), y0 = std::max({y, 0, rows.from});
    const int x1 = std::min(x + w, frame->w), y1 = std::min({y + h, frame->h, rows.to});
    if (x0 >= x1 || y0 >= y1) return;
    SpanTriangle span = makeSpanTriangle(0, 0, 1);  // every pixel takes texel 0
    span.texels = &colour;
    span.additive = blend == BlitBlend::Additive;
    const auto blendSpan =
        spans == BlitSpans::Widest && wideSpansAvailable() ? blendSpanWide : blendSpanScalar;
    auto* base = static_cast<std::uint8_t*>(frame->pixels);
    for (int row = y0; row < y1; ++row) {
        SpanRow pixels;
        pixels.pixels =
            reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(row) * frame->pitch) +
            x0;
        pixels.count = x1 - x0;
        blendSpan(span, pixels);
    }
}

bool wideBlitSpans() { return wideSpansAvailable(); }

}  // namespace engine
