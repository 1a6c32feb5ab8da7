#include "engine/backends/sdl/RectQuad.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPixelSlack = 1e-3f;  // float noise in positions after the world transform
constexpr float kTexelSlack = 1e-2f;  // texture coordinates of a frame are whole texels / size

bool same(float a, float b, float slack) { return std::fabs(a - b) <= slack; }

bool identical(const ClipVertex& a, const ClipVertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g &&
           a.b == b.b && a.a == b.a;
}

bool sameColour(const ClipVertex& a, const ClipVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A texture coordinate times the texture's size, when it lands on a whole texel.
bool wholeTexel(float coordinate, int size, int* texel) {
    const float t = coordinate * static_cast<float>(size);
    const float rounded = std::round(t);
    if (!same(t, rounded, kTexelSlack)) return false;
    *texel = static_cast<int>(rounded);
    return true;
}

}  // namespace

RectQuad classifyQuad(const ClipVertex* six, int textureWidth, int textureHeight, const Rect& clip,
                      bool transparentIsNothing, bool cutStretches) {
    RectQuad quad;
    const ClipVertex &bl = six[0], &br = six[1], &tl = six[2], &tr = six[5];
    if (!identical(six[3], tl) || !identical(six[4], br)) return quad;
    if (!same(bl.y, br.y, kPixelSlack) || !same(tl.y, tr.y, kPixelSlack) ||
        !same(bl.x, tl.x, kPixelSlack) || !same(br.x, tr.x, kPixelSlack))
        return quad;
    if (!(bl.x < br.x) || !(tl.y < bl.y)) return quad;  // mirrored (pixel y grows downwards)
    if (!sameColour(bl, br) || !sameColour(bl, tl) || !sameColour(bl, tr)) return quad;

    int u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // a solid colour: any one texel
    if (textureWidth > 0) {
        if (bl.u != tl.u || br.u != tr.u || bl.v != br.v || tl.v != tr.v) return quad;
        if (!(bl.u < br.u) || !(tl.v < bl.v)) return quad;  // a mirrored image
        if (!wholeTexel(tl.u, textureWidth, &u0) || !wholeTexel(br.u, textureWidth, &u1) ||
            !wholeTexel(tl.v, textureHeight, &v0) || !wholeTexel(br.v, textureHeight, &v1))
            return quad;
    }

    quad.r = bl.r;
    quad.g = bl.g;
    quad.b = bl.b;
    quad.a = bl.a;
    // The triangle filler truncates positions to whole pixels and covers the pixels whose
    // centres lie inside: the same pixels.
    const int x0 = static_cast<int>(tl.x), x1 = static_cast<int>(br.x);
    const int y0 = static_cast<int>(tl.y), y1 = static_cast<int>(br.y);
    quad.source = {u0, v0, u1 - u0, v1 - v0};
    quad.destination = {x0, y0, x1 - x0, y1 - y0};

    const int cx0 = static_cast<int>(clip.minX()), cy0 = static_cast<int>(clip.minY());
    const int cx1 = static_cast<int>(clip.maxX()), cy1 = static_cast<int>(clip.maxY());
    const int ix0 = std::max(x0, cx0), iy0 = std::max(y0, cy0);
    const int ix1 = std::min(x1, cx1), iy1 = std::min(y1, cy1);
    if (ix1 <= ix0 || iy1 <= iy0 || quad.source.w <= 0 || quad.source.h <= 0 ||
        (transparentIsNothing && quad.a <= 0.0f)) {
        quad.kind = RectQuad::Kind::Nothing;
        return quad;
    }
    const PixelRect inside{ix0, iy0, ix1 - ix0, iy1 - iy0};
    quad.visible = quad.destination;
    if (ix0 == x0 && iy0 == y0 && ix1 == x1 && iy1 == y1) {
        quad.kind = RectQuad::Kind::Rect;
        return quad;
    }
    // Cut by the clip: a stretch keeps its whole source and destination (they give the scale) and
    // draws the part inside; a copy texel for pixel is cut in both.
    if (textureWidth > 0 &&
        (quad.source.w != quad.destination.w || quad.source.h != quad.destination.h)) {
        if (!cutStretches) return quad;
        quad.visible = inside;
        quad.kind = RectQuad::Kind::Rect;
        return quad;
    }
    quad.source = {u0 + ix0 - x0, v0 + iy0 - y0, ix1 - ix0, iy1 - iy0};
    quad.destination = quad.visible = inside;
    quad.kind = RectQuad::Kind::Rect;
    return quad;
}

}  // namespace engine
