// Which quads the SDL backend draws as rectangles, which it leaves to the triangle filler and
// which it drops.

#include <gtest/gtest.h>

#include <array>

#include "engine/backends/sdl/RectQuad.h"

using namespace engine;

namespace {

using Six = std::array<ClipVertex, 6>;

// A quad over pixels (x0, y0) to (x1, y1) (y grows downwards) showing texels u0..u1 × v0..v1 of a
// 64 × 64 texture, in drawQuad's order.
Six quad(float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0, float u1 = 64,
         float v1 = 64, float alpha = 255) {
    const auto at = [&](float x, float y, float u, float v) {
        return ClipVertex{x, y, u / 64, v / 64, 255, 128, 0, alpha};
    };
    const ClipVertex bl = at(x0, y1, u0, v1), br = at(x1, y1, u1, v1), tl = at(x0, y0, u0, v0),
                     tr = at(x1, y0, u1, v0);
    return {bl, br, tl, tl, br, tr};
}

const Rect kClip(0, 0, 200, 100);

TEST(RectQuadTest, UprightQuadsAreRectanglesAndTheRestTriangles) {
    Six rotated = quad(10, 10, 74, 74);
    rotated[5].x += 3;  // the top-right corner moved: a skewed quad
    Six mirrored = quad(74, 10, 10, 74);
    Six flippedImage = quad(10, 10, 74, 74, 64, 0, 0, 64);
    Six twoColours = quad(10, 10, 74, 74);
    twoColours[0].r = 0;
    struct Case {
        const char* name = nullptr;
        Six six{};
        RectQuad::Kind kind{};
    };
    const Case cases[] = {
        {"upright", quad(10.7f, 10, 74.7f, 74), RectQuad::Kind::Rect},
        {"scaled", quad(10, 10, 42, 42), RectQuad::Kind::Rect},
        {"skewed", rotated, RectQuad::Kind::Triangles},
        {"mirrored on screen", mirrored, RectQuad::Kind::Triangles},
        {"mirrored image", flippedImage, RectQuad::Kind::Triangles},
        {"two colours", twoColours, RectQuad::Kind::Triangles},
        {"between texels", quad(10, 10, 74, 74, 0.5f, 0, 64, 64), RectQuad::Kind::Triangles},
        {"transparent", quad(10, 10, 74, 74, 0, 0, 64, 64, 0), RectQuad::Kind::Nothing},
        {"outside the clip", quad(300, 10, 364, 74), RectQuad::Kind::Nothing},
        {"cut and scaled", quad(-16, 10, 16, 42), RectQuad::Kind::Triangles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyQuad(c.six.data(), 64, 64, kClip, true).kind, c.kind);
    }
    // Where transparent pixels still replace the destination, they are drawn.
    const Six clear = quad(10, 10, 74, 74, 0, 0, 64, 64, 0);
    EXPECT_EQ(classifyQuad(clear.data(), 64, 64, kClip, false).kind, RectQuad::Kind::Rect);
}

TEST(RectQuadTest, PositionsTruncateAndAClipCutsTexelForPixel) {
    const Six upright = quad(10.7f, 20.2f, 74.7f, 84.2f, 0, 32, 64, 64);
    const RectQuad whole = classifyQuad(upright.data(), 64, 64, kClip, true);
    ASSERT_EQ(whole.kind, RectQuad::Kind::Rect);
    EXPECT_EQ(whole.destination.x, 10);
    EXPECT_EQ(whole.destination.w, 64);
    EXPECT_EQ(whole.source.y, 32);
    EXPECT_EQ(whole.source.h, 32);
    EXPECT_EQ(whole.g, 128);

    const Six cut = quad(-10, 80, 54, 144);  // past the clip's left and bottom edges
    const RectQuad trimmed = classifyQuad(cut.data(), 64, 64, kClip, true);
    ASSERT_EQ(trimmed.kind, RectQuad::Kind::Rect);
    EXPECT_EQ(trimmed.destination.x, 0);
    EXPECT_EQ(trimmed.destination.w, 54);
    EXPECT_EQ(trimmed.destination.h, 20);
    EXPECT_EQ(trimmed.source.x, 10);
    EXPECT_EQ(trimmed.source.y, 0);
    EXPECT_EQ(trimmed.source.h, 20);

    // A solid colour ignores texture coordinates.
    const Six solid = quad(10, 10, 300, 74, 5, 5, 5, 5);
    const RectQuad fill = classifyQuad(solid.data(), 0, 0, kClip, true);
    ASSERT_EQ(fill.kind, RectQuad::Kind::Rect);
    EXPECT_EQ(fill.destination.w, 190);
    EXPECT_EQ(fill.visible.w, 190);
}

TEST(RectQuadTest, AStretchCutByTheClipKeepsItsScaleWhereTheCallerCutsIt) {
    const Six stretched = quad(-16, 80, 112, 144);  // 64 texels over 128 pixels, cut left and below
    const RectQuad cut = classifyQuad(stretched.data(), 64, 64, kClip, true, true);
    ASSERT_EQ(cut.kind, RectQuad::Kind::Rect);
    EXPECT_EQ(cut.source.w, 64);
    EXPECT_EQ(cut.destination.x, -16);
    EXPECT_EQ(cut.destination.w, 128);
    EXPECT_EQ(cut.destination.h, 64);
    EXPECT_EQ(cut.visible.x, 0);
    EXPECT_EQ(cut.visible.y, 80);
    EXPECT_EQ(cut.visible.w, 112);
    EXPECT_EQ(cut.visible.h, 20);
    EXPECT_EQ(classifyQuad(stretched.data(), 64, 64, kClip, true, false).kind,
              RectQuad::Kind::Triangles);
}

}  // namespace
