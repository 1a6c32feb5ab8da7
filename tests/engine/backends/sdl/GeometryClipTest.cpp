// Triangles cut to a rectangle keep exactly the part inside, with interpolated attributes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/backends/sdl/GeometryClip.h"

using namespace engine;

namespace {

float area(const std::vector<ClipVertex>& triangles) {
    float total = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const ClipVertex &a = triangles[i], &b = triangles[i + 1], &c = triangles[i + 2];
        total += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return total;
}

TEST(GeometryClipTest, KeepsThePartInsideWithInterpolatedAttributes) {
    // A 100 × 100 quad with u running 0 → 1 and red 0 → 200 across it.
    const ClipVertex quad[6] = {{0, 0, 0, 0, 0},   {100, 0, 1, 0, 200}, {0, 100, 0, 1, 0},
                                {0, 100, 0, 1, 0}, {100, 0, 1, 0, 200}, {100, 100, 1, 1, 200}};
    struct Case {
        Rect clip;
        float area{};
    };
    const Case cases[] = {
        {Rect(0, 0, 100, 100), 10000},     // wholly inside: copied
        {Rect(25, 25, 50, 50), 2500},      // the middle
        {Rect(50, -100, 500, 500), 5000},  // the right half
        {Rect(200, 0, 10, 10), 0},         // outside
        {Rect(10, 10, 0, 50), 0},          // empty
    };
    for (const Case& c : cases) {
        std::vector<ClipVertex> out;
        clipTriangles(quad, 6, c.clip, out);
        EXPECT_NEAR(area(out), c.area, 0.01) << c.clip.minX() << "," << c.clip.minY();
        for (const ClipVertex& v : out) {
            EXPECT_GE(v.x, c.clip.minX() - 1e-3);
            EXPECT_LE(v.x, c.clip.maxX() + 1e-3);
            EXPECT_NEAR(v.u, v.x / 100, 1e-4);
            EXPECT_NEAR(v.r, 2 * v.x, 1e-2);
        }
    }
    std::vector<ClipVertex> out;
    clipTriangles(quad, 6, Rect(0, 0, 100, 100), out);
    EXPECT_EQ(out.size(), 6u);
}

}  // namespace
