#pragma once
// Clipping triangles to a rectangle on the CPU, before SDL sees them: SDL 2.26's software
// renderer drops textured triangles that reach far past its clip rectangle, so the backend never
// gives it a triangle that leaves the clip. Positions are pixels; texture coordinates and colours
// are interpolated along the cut edges.

#include <climits>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

struct ClipVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    float r = 255, g = 255, b = 255, a = 255;
};

/// Rows from <= y < to of a frame, in pixels; by default every row. What a band of a frame drawn
/// on several threads may touch.
struct PixelRows {
    int from = 0, to = INT_MAX;
};

/// Appends to out the parts of the triangles in (count / 3 triangles of three vertices) that lie
/// inside clip, as triangles. A triangle wholly inside is copied as it is; one wholly outside
/// is dropped.
void clipTriangles(const ClipVertex* in, int count, const Rect& clip, std::vector<ClipVertex>& out);

}  // namespace engine
