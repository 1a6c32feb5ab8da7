/*
 * Cuts triangles to a rectangle with four half-plane passes, one per side, then splits the polygon
 * that remains into a fan of triangles. Bounding-box tests run first, so triangles wholly inside
 * or outside never reach the passes. Two vectors take turns as input and output of the passes and
 * keep their capacity from one triangle to the next.
 */
#include "engine/backends/sdl/GeometryClip.h"

#include <algorithm>

namespace engine {

namespace {

ClipVertex lerp(const ClipVertex& p, const ClipVertex& q, float t) {
    return ClipVertex{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t,
                      p.v + (q.v - p.v) * t, p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t,
                      p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// One Sutherland–Hodgman pass: keeps the part of the polygon where distance(v) >= 0.
template <class Distance>
void clipPolygon(const std::vector<ClipVertex>& in, std::vector<ClipVertex>& out,
                 Distance distance) {
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ClipVertex& p = in[i];
        const ClipVertex& q = in[(i + 1) % n];
        const float dp = distance(p), dq = distance(q);
        if (dp >= 0) out.push_back(p);
        // Here dp and dq lie on opposite sides, so the divisor is not zero. With dp = 3 and dq =
        // -1, t is 3 / 4: the new vertex sits three quarters of the way from p to q.
        if ((dp >= 0) != (dq >= 0)) out.push_back(lerp(p, q, dp / (dp - dq)));
    }
}

}  // namespace

void clipTriangles(const ClipVertex* in, int count, const Rect& clip,
                   std::vector<ClipVertex>& out) {
    const float x0 = clip.minX(), x1 = clip.maxX(), y0 = clip.minY(), y1 = clip.maxY();
    if (x1 <= x0 || y1 <= y0) return;
    std::vector<ClipVertex> polygon, scratch;
    for (int i = 0; i + 2 < count; i += 3) {
        const ClipVertex* t = in + i;
        const float minX = std::min({t[0].x, t[1].x, t[2].x}),
                    maxX = std::max({t[0].x, t[1].x, t[2].x});
        const float minY = std::min({t[0].y, t[1].y, t[2].y}),
                    maxY = std::max({t[0].y, t[1].y, t[2].y});
        if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) continue;
        if (minX >= x0 && maxX <= x1 && minY >= y0 && maxY <= y1) {
            out.insert(out.end(), t, t + 3);
            continue;
        }
        polygon.assign(t, t + 3);
        clipPolygon(polygon, scratch, [x0](const ClipVertex& v) { return v.x - x0; });
        clipPolygon(scratch, polygon, [x1](const ClipVertex& v) { return x1 - v.x; });
        clipPolygon(polygon, scratch, [y0](const ClipVertex& v) { return v.y - y0; });
        // The fourth pass writes back into polygon, which the fan below reads.
        clipPolygon(scratch, polygon, [y1](const ClipVertex& v) { return y1 - v.y; });
        // Five vertices give k = 1 to 3, three triangles sharing polygon[0]. Adding to k rather
        // than subtracting from size() keeps an empty polygon from wrapping round.
        for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
            out.push_back(polygon[0]);
            out.push_back(polygon[k]);
            out.push_back(polygon[k + 1]);
        }
    }
}

}  // namespace engine
