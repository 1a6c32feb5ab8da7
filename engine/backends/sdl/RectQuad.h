#pragma once
// Recognising the quads that need no triangles: a quad whose two triangles form an upright,
// unmirrored rectangle in pixels, mapping an upright rectangle of whole texels, in one colour,
// can be drawn as a rectangle copy (or a fill), which the software renderer does at memory speed
// where its triangle filler is 8 to 58 times slower. Depends on GeometryClip's vertex only.

#include "engine/backends/sdl/GeometryClip.h"

namespace engine {

/// Whole pixels: the top-left corner and the size.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct RectQuad {
    enum class Kind {
        Triangles,  ///< rotated, skewed, mirrored, multicoloured, between texels, or cut by the
                    ///< clip while scaled where only SDL draws: the triangle path draws it
        Nothing,    ///< wholly clipped, empty or wholly transparent: nothing to draw
        Rect,       ///< draw source (texels) into destination (pixels) with the colour
    };
    Kind kind = Kind::Triangles;
    PixelRect source, destination;
    /// The part of destination inside the clip: destination itself, except for a stretched copy
    /// cut by the clip (a copy texel for pixel is cut in source and destination both).
    PixelRect visible;
    float r = 255, g = 255, b = 255, a = 255;
};

/// Classifies six vertices in pixels (the triangles bottom-left, bottom-right, top-left and
/// top-left, bottom-right, top-right, as RenderContext::drawQuad makes them) drawn with a texture
/// of textureWidth × textureHeight texels (0 × 0: a solid colour, texture coordinates unused)
/// inside clip (whole pixels). transparentIsNothing: the blend mode leaves the destination as it
/// is where alpha is 0. cutStretches: the caller draws a stretched copy cut by the clip (pixman
/// can, SDL's rectangle copy cannot: without it such a quad is left to the triangles).
RectQuad classifyQuad(const ClipVertex* six, int textureWidth, int textureHeight, const Rect& clip,
                      bool transparentIsNothing, bool cutStretches = false);

}  // namespace engine
