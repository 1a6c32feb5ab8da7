// The triangle blitter against SDL's own software filler: the same triangles drawn both ways
// into the same background must give the same pixels, bit for bit; and its wide span loop against
// its scalar one, the same way.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/backends/sdl/TriangleBlitter.h"

namespace engine {
namespace {

// Draws the same shapes into twin 32-bit ARGB surfaces by two routes and compares whole pixel
// words, so one wrong channel in one pixel fails. A case becomes six vertices in turnedQuad(); the
// tests against SDL clip these and hand them to SDL_RenderGeometry and blitTriangle(), while the
// wide-against-scalar test passes them unclipped. The batch test mixes both routes in one frame,
// which works only if they take turns in drawing order. Rectangle fills and the choice made by
// blittable() have their own tests. Patterns and seeds are fixed, so a failure comes back on the
// next run.
constexpr int kSize = 48;
// Width and height differ and are both odd, so a swapped side or a wrong row stride shows up in
// the pixels.
constexpr int kTexW = 7, kTexH = 5;

// The scale applies to the 7 × 5 texture: a scale of 3 gives a quad of 21 × 15 pixels. Colours run
// from 0 to 255 and multiply the texel; without a texture the quad is the plain colour.
struct Case {
    const char* name;
    float degrees, scale, cx, cy;  // the quad turned and scaled about its centre at (cx, cy)
    float r, g, b, a;
    bool additive, textured;
};

// Of the 35 texels 9 are clear, 9 translucent and 17 opaque, mixed so that neighbouring pixels of
// a span need different blending.
std::vector<std::uint32_t> texels() {
    std::vector<std::uint32_t> t(kTexW * kTexH);
    for (int i = 0; i < kTexW * kTexH; ++i) {
        const std::uint32_t a = i % 4 == 0   ? 0
                                : i % 3 == 0 ? 96
                                             : 255;  // clear, translucent, opaque
        // The remainders keep each channel within its byte, so none spills into the next. Texel 3
        // has alpha 96, red 111, green 273 % 256 = 17 and blue 255 - 39 = 216, which makes
        // 0x606f11d8.
        t[static_cast<std::size_t>(i)] =
            a << 24 | (i * 37 % 256) << 16 | (i * 91 % 256) << 8 | (255 - i * 13 % 256);
    }
    return t;
}

// Gives the same pattern on each call, so two surfaces of one size start out equal. Every fifth
// pixel is half transparent, which brings the destination's alpha into the blend. Pixels are
// written as one unbroken run, so rows must have no padding, as holds for 32-bit surfaces. Pixel 1
// becomes 0xff001eef.
void fillBackground(SDL_Surface* s) {
    auto* p = static_cast<std::uint32_t*>(s->pixels);
    for (int i = 0; i < s->w * s->h; ++i)
        p[i] =
            (i % 5 == 0 ? 0x80u : 0xffu) << 24 | static_cast<std::uint32_t>(i * 7919) % 0xffffffu;
}

// Unlike Case, the size is given directly in pixels and the texture coordinates are free, so they
// can run past 0 and 1 or backwards for a mirrored quad.
struct SpanCase {
    const char* name;
    float width, height, degrees, cx, cy;  // the quad's size, turned about its centre at (cx, cy)
    float u0, v0, u1, v1;                  // texture coordinates of its top-left and bottom-right
    float r, g, b, a;
    bool additive;
};

// A quad as the render context makes it, from its centre, size, turn and texture coordinates.
std::vector<ClipVertex> turnedQuad(const SpanCase& c) {
    // With y growing downwards a positive angle turns clockwise on the screen. For a 40 × 30 quad
    // at (80, 60) turned by 30 degrees, the top-left corner (-20, -15) lands at about (70.2,
    // 37.0).
    const float rad = c.degrees * 3.14159265f / 180, cs = std::cos(rad), sn = std::sin(rad);
    const auto at = [&](float x, float y, float u, float v) {
        ClipVertex p;
        p.x = c.cx + x * cs - y * sn;
        p.y = c.cy + x * sn + y * cs;
        p.u = u;
        p.v = v;
        p.r = c.r;
        p.g = c.g;
        p.b = c.b;
        p.a = c.a;
        return p;
    };
    const float hw = c.width / 2, hh = c.height / 2;
    // The bottom corners have the positive half height and take v1, because y grows downwards in
    // both the frame and the texture.
    const ClipVertex bl = at(-hw, hh, c.u0, c.v1), br = at(hw, hh, c.u1, c.v1),
                     tl = at(-hw, -hh, c.u0, c.v0), tr = at(hw, -hh, c.u1, c.v0);
    // Both triangles share the edge from top left to bottom right. The order of the vertices
    // matters, as SDL and blittable() recognise an upright quad from two neighbouring triangles.
    return {bl, br, tl, tl, br, tr};
}

// Two triangles as the render context makes a quad: bottom-left, bottom-right, top-left and
// top-left, bottom-right, top-right.
std::vector<ClipVertex> quad(const Case& c) {
    return turnedQuad({c.name, kTexW * c.scale, kTexH * c.scale, c.degrees, c.cx, c.cy, 0, 0, 1, 1,
                       c.r, c.g, c.b, c.a, c.additive});
}

TEST(TriangleBlitterTest, DrawsTheSamePixelsAsSdlsFiller) {
    // No angle is a multiple of 90 degrees: an upright quad may be drawn by SDL as a rectangle
    // copy, and blittable() would refuse it below.
    const Case cases[] = {
        {"turned 30, plain", 30, 3, 24, 24, 255, 255, 255, 255, false, true},
        {"turned 135, tinted and faded", 135, 4.3f, 23.6f, 25.2f, 200, 120, 40, 150, false, true},
        {"turned -17, additive", -17, 2.7f, 20.4f, 22.9f, 255, 255, 255, 190, true, true},
        {"turned 250, tinted, additive", 250, 3.9f, 26.2f, 21.4f, 90, 255, 160, 255, true, true},
        {"turned 61, larger than the frame", 61, 11, 24, 24, 255, 255, 255, 255, false, true},
        {"turned 200, half outside", 200, 5, 2.5f, 45.5f, 255, 200, 255, 255, false, true},
        {"turned 80, a solid colour", 80, 4, 24, 24, 30, 200, 90, 170, false, false},
        {"mirrored by 180 + slight turn", 181, 3.5f, 30.1f, 17.7f, 255, 255, 255, 255, false, true},
        {"turned 20, over the top-right corner", 20, 6, 44.3f, 2.6f, 255, 255, 255, 230, false,
         true},
        {"turned 290, over the bottom-left corner", 290, 7, 1.2f, 46.1f, 180, 255, 255, 255, true,
         true},
    };
    std::vector<std::uint32_t> pixels = texels();
    // The surface uses the vector's memory without copying it, so the vector must stay alive and
    // keep its size until the surface is freed.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kTexW, kTexH, 32,
                                                             kTexW * 4, SDL_PIXELFORMAT_ARGB8888);
    // SDL's side draws an untextured case with this single opaque white texel, which leaves the
    // vertex colour unchanged when multiplied. The blitter gets an empty BlitTexture for the same
    // case.
    const std::uint32_t white = 0xffffffffu;
    SDL_Surface* whiteSurface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(&white), 1, 1, 32, 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(source, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* bySdl =
            SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* byBlitter =
            SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
        fillBackground(bySdl);
        fillBackground(byBlitter);
        // Clipped to the frame as the renderer clips: a corner cut off makes a right triangle.
        const std::vector<ClipVertex> unclipped = quad(c);
        std::vector<ClipVertex> v;
        // Clipping can drop triangles or cut them into more, so the count comes from the output
        // and not from the two that went in. Both routes then get the same clipped list.
        clipTriangles(unclipped.data(), 6, Rect(0, 0, kSize, kSize), v);
        const int triangles = static_cast<int>(v.size() / 3);

        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
        ASSERT_NE(renderer, nullptr);
        SDL_Texture* texture =
            SDL_CreateTextureFromSurface(renderer, c.textured ? source : whiteSurface);
        SDL_SetTextureBlendMode(texture, c.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        std::vector<SDL_Vertex> sdl;
        sdl.reserve(v.size());
        // The casts to bytes lose nothing, because the colours in the cases are whole numbers from
        // 0 to 255.
        for (const ClipVertex& p : v)
            sdl.push_back({{p.x, p.y},
                           {static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                            static_cast<Uint8>(c.b), static_cast<Uint8>(c.a)},
                           {p.u, p.v}});
        ASSERT_EQ(SDL_RenderGeometry(renderer, texture, sdl.data(), static_cast<int>(sdl.size()),
                                     nullptr, 0),
                  0);
        // SDL queues its drawing commands; without the flush the surface could still hold the bare
        // background when it is compared.
        SDL_RenderFlush(renderer);

        const BlitTexture blitTexture =
            c.textured ? BlitTexture{pixels.data(), kTexW, kTexH} : BlitTexture{};
        const BlitBlend blend = c.additive ? BlitBlend::Additive : BlitBlend::Normal;
        for (int i = 0; i < triangles; ++i) {
            // Equal pixels are promised only for triangles that blittable() accepts, so a refusal
            // here means the case itself is unsuitable.
            ASSERT_TRUE(blittable(v.data(), triangles, i)) << "triangle " << i;
            blitTriangle(blitTexture, &v[3 * static_cast<std::size_t>(i)], blend, byBlitter);
        }

        int differing = 0, touched = 0;
        std::vector<std::uint32_t> background(kSize * kSize);
        // A third copy of the background, never drawn on, tells which pixels SDL changed.
        SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormatFrom(
            background.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_ARGB8888);
        fillBackground(plain);
        for (int i = 0; i < kSize * kSize; ++i) {
            const std::uint32_t a = static_cast<std::uint32_t*>(bySdl->pixels)[i];
            const std::uint32_t b = static_cast<std::uint32_t*>(byBlitter->pixels)[i];
            differing += a != b;
            touched += a != background[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(differing, 0);
        // Two untouched frames would also be equal, so the comparison counts only if something was
        // drawn.
        EXPECT_GT(touched, 10);  // the quad really landed
        SDL_FreeSurface(plain);
        // The texture belongs to the renderer and the renderer draws into the surface, so they are
        // released in that order.
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(byBlitter);
    }
    SDL_FreeSurface(whiteSurface);
    SDL_FreeSurface(source);
}

TEST(TriangleBlitterTest, WideAndScalarSpansDrawTheSamePixels) {
    // Without a wide loop the comparison would prove nothing, so the test reports itself as
    // skipped rather than passed.
    if (!wideBlitSpans()) GTEST_SKIP() << "no wide span loop on this processor";
    constexpr int kFrameW = 160, kFrameH = 120, kAtlasW = 61, kAtlasH = 43;
    // Every alpha from clear to opaque, with colours at random.
    std::mt19937 random(7);
    std::vector<std::uint32_t> atlas(kAtlasW * kAtlasH);
    for (std::size_t i = 0; i < atlas.size(); ++i) {
        // In each run of 35 texels 5 are forced clear and 6 opaque; by chance alone either extreme
        // would come up about once in 256.
        const std::uint32_t a = i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : random() % 256;
        atlas[i] = a << 24 | (random() & 0xffffffu);
    }
    // Nothing is clipped beforehand, so the blitter itself has to keep its spans inside the 160 ×
    // 120 frame. Some cases strain the stepping through the texture: the sliver covers 9 × 61 =
    // 549 texels in 140 pixels, almost 4 a pixel, while the magnified quad spreads about 12 texels
    // over 300 pixels.
    const SpanCase cases[] = {
        {"plain, turned 30", 40, 30, 30, 80, 60, 0, 0, 1, 1, 255, 255, 255, 255, false},
        {"tinted and faded, turned 135", 55, 41, 135, 77.3f, 58.6f, 0, 0, 1, 1, 200, 120, 40, 150,
         false},
        {"additive, faded, turned -17", 61, 43, -17, 70.4f, 62.9f, 0, 0, 1, 1, 255, 255, 255, 190,
         true},
        {"additive, tinted, turned 250", 90, 20, 250, 86.2f, 51.4f, 0, 0, 1, 1, 90, 255, 160, 255,
         true},
        {"clear tint: nothing lands", 50, 50, 10, 80, 60, 0, 0, 1, 1, 255, 255, 255, 0, false},
        {"one pixel high spans, turned 1", 150, 3, 1, 80, 60, 0, 0, 1, 1, 255, 255, 255, 255,
         false},
        {"small, turned 45", 5, 4, 45, 20.5f, 20.5f, 0, 0, 1, 1, 255, 255, 255, 255, false},
        {"magnified, turned 7", 300, 220, 7, 80, 60, 0.1f, 0.2f, 0.3f, 0.35f, 255, 255, 255, 255,
         false},
        {"minified, turned 100", 30, 22, 100, 80, 60, 0, 0, 1, 1, 255, 255, 255, 128, false},
        {"over the top-left corner", 70, 50, 33, 5, 3, 0, 0, 1, 1, 255, 255, 255, 255, false},
        {"over the bottom-right corner", 70, 50, 213, 158, 117, 0, 0, 1, 1, 10, 250, 90, 220, true},
        {"larger than the frame", 400, 350, 61, 80, 60, 0, 0, 1, 1, 255, 255, 255, 255, false},
        {"texture coordinates past both ends", 100, 80, 20, 80, 60, -0.7f, -0.4f, 1.9f, 1.6f, 255,
         255, 255, 255, false},
        {"mirrored, coordinates past the ends", 100, 80, 160, 80, 60, 1.5f, 1.2f, -0.5f, -0.3f, 255,
         200, 255, 200, true},
        {"a sliver with many texels a pixel", 140, 2, 3, 80, 60, -4, -0.2f, 5, 0.6f, 255, 255, 255,
         255, false},
        {"too large for the wide lanes", 30000, 30000, 30, 80, 60, 0, 0, 1, 1, 255, 255, 255, 255,
         false},
    };
    std::vector<std::uint32_t> background(kFrameW * kFrameH);
    for (std::uint32_t& p : background) p = static_cast<std::uint32_t>(random());
    std::vector<std::uint32_t> byScalar, byWide;
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both frames start again from the same background for each case. The surfaces below use
        // these vectors' memory, so the copies come first and the vectors must not be resized
        // while the surfaces exist.
        byScalar = background;
        byWide = background;
        SDL_Surface* scalarFrame = SDL_CreateRGBSurfaceWithFormatFrom(
            byScalar.data(), kFrameW, kFrameH, 32, kFrameW * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* wideFrame = SDL_CreateRGBSurfaceWithFormatFrom(
            byWide.data(), kFrameW, kFrameH, 32, kFrameW * 4, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(scalarFrame, nullptr);
        ASSERT_NE(wideFrame, nullptr);
        const std::vector<ClipVertex> v = turnedQuad(c);
        const BlitTexture texture{atlas.data(), kAtlasW, kAtlasH};
        const BlitBlend blend = c.additive ? BlitBlend::Additive : BlitBlend::Normal;
        // Steps by vertices: the quad's two triangles begin at 0 and 3.
        for (int i = 0; i < 6; i += 3) {
            blitTriangle(texture, &v[i], blend, scalarFrame, BlitSpans::Scalar);
            blitTriangle(texture, &v[i], blend, wideFrame, BlitSpans::Widest);
        }
        int differing = 0, touched = 0;
        for (std::size_t i = 0; i < background.size(); ++i) {
            differing += byScalar[i] != byWide[i];
            touched += byScalar[i] != background[i];
        }
        EXPECT_EQ(differing, 0);
        // A tint with alpha 0 must leave the frame as it was, so only the other cases are asked to
        // show changed pixels.
        if (c.a > 0) {
            EXPECT_GT(touched, 3);  // the quad really landed
        }
        SDL_FreeSurface(scalarFrame);
        SDL_FreeSurface(wideFrame);
    }
}

// The count is in vertices, three for each triangle. Colours are cut to whole bytes, which loses
// nothing for the whole numbers used here.
std::vector<SDL_Vertex> sdlVertices(const ClipVertex* v, int count) {
    std::vector<SDL_Vertex> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back({{v[i].x, v[i].y},
                       {static_cast<Uint8>(v[i].r), static_cast<Uint8>(v[i].g),
                        static_cast<Uint8>(v[i].b), static_cast<Uint8>(v[i].a)},
                       {v[i].u, v[i].v}});
    return out;
}

// As the renderer draws a batch: what blittable() allows through the blitter, the runs between
// through SDL's filler in their turn. Upright quads (which SDL pairs into rectangle copies), quads
// turned by quarter turns and by any angle, cut by clips and by the frame, in seeded batches.
TEST(TriangleBlitterTest, ABatchSplitBetweenBlitterAndSdlDrawsSdlsPixels) {
    constexpr int kFrameW = 64, kFrameH = 48;
    std::mt19937 random(11);
    // Gives values from lo up to but not including hi, in 10000 equal steps: a remainder of 5000
    // for between(2, 60) gives 31.
    const auto between = [&random](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(random() % 10000) / 10000.0f;
    };
    std::vector<std::uint32_t> pixels = texels();
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kTexW, kTexH, 32,
                                                             kTexW * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(source, nullptr);
    const BlitTexture texture{pixels.data(), kTexW, kTexH};
    int failed = 0, bySdl = 0;
    for (int batch = 0; batch < 400; ++batch) {
        // The blend mode belongs to the whole batch, because SDL takes it from the texture and a
        // batch has one texture.
        const bool additive = batch % 2 == 1;
        std::vector<ClipVertex> quads;
        for (int q = 1 + static_cast<int>(random() % 4); q > 0; --q) {
            const int kind = static_cast<int>(random() % 4);
            SpanCase c{"",
                       between(2, 60),
                       between(2, 40),
                       0,
                       between(-10, 74),
                       between(-10, 58),
                       0,
                       0,
                       1,
                       1,
                       255,
                       200,
                       255,
                       230,
                       additive};
            // Kind 0 is upright, kind 1 is turned by 0, 90, 180 or 270 degrees, and kinds 2 and 3
            // by any angle, so about half the quads have upright edges.
            c.degrees = kind == 0   ? 0
                        : kind == 1 ? 90.0f * static_cast<float>(random() % 4)
                                    : between(0, 360);
            if (random() % 2 == 0) {  // whole pixels, as an unscaled sprite's corners are
                c.width = std::round(c.width), c.height = std::round(c.height);
                c.cx = std::round(c.cx), c.cy = std::round(c.cy);
            }
            const std::vector<ClipVertex> v = turnedQuad(c);
            quads.insert(quads.end(), v.begin(), v.end());
        }
        Rect clip(0, 0, kFrameW, kFrameH);
        // Half the batches get a smaller clip. Its corner stays below 10, so it ends before 60
        // across and 45 down and never reaches past the 64 × 48 frame.
        if (random() % 2 == 0) clip = Rect(between(0, 10), between(0, 10), 50, 35);
        std::vector<ClipVertex> v;
        clipTriangles(quads.data(), static_cast<int>(quads.size()), clip, v);
        const int triangles = static_cast<int>(v.size() / 3);

        // Index 0 is drawn by SDL alone and index 1 by the split. Each needs its own texture,
        // since an SDL texture works only with the renderer that made it.
        SDL_Surface* frames[2];
        SDL_Renderer* renderers[2];
        SDL_Texture* textures[2];
        for (int i = 0; i < 2; ++i) {
            frames[i] =
                SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
            fillBackground(frames[i]);
            renderers[i] = SDL_CreateSoftwareRenderer(frames[i]);
            textures[i] = SDL_CreateTextureFromSurface(renderers[i], source);
            SDL_SetTextureBlendMode(textures[i],
                                    additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        }
        const std::vector<SDL_Vertex> all = sdlVertices(v.data(), static_cast<int>(v.size()));
        // Quads can lie wholly outside the clip, so the list may be empty; both frames then keep
        // the bare background.
        if (!all.empty())
            SDL_RenderGeometry(renderers[0], textures[0], all.data(), static_cast<int>(all.size()),
                               nullptr, 0);
        SDL_RenderFlush(renderers[0]);
        // Takes the longest run of refused triangles from i and sends it to SDL in one call, or
        // blits a single accepted triangle. With 0 and 1 turned and 2 and 3 an upright pair, 0 and
        // 1 are blitted and 2 and 3 go to SDL together. Cutting that pair over two calls would
        // stop SDL from seeing a rectangle and could change its pixels.
        for (int i = 0; i < triangles;) {
            int end = i;
            while (end < triangles && !blittable(v.data(), triangles, end)) ++end;
            if (end > i) {
                const std::vector<SDL_Vertex> run =
                    sdlVertices(&v[3 * static_cast<std::size_t>(i)], 3 * (end - i));
                SDL_RenderGeometry(renderers[1], textures[1], run.data(),
                                   static_cast<int>(run.size()), nullptr, 0);
                // The run must be in the frame before the next blit, as blending over a pixel
                // gives a different result in a different order.
                SDL_RenderFlush(renderers[1]);
                bySdl += end - i;
                i = end;
                continue;
            }
            blitTriangle(texture, &v[3 * static_cast<std::size_t>(i)],
                         additive ? BlitBlend::Additive : BlitBlend::Normal, frames[1]);
            ++i;
        }
        const auto* a = static_cast<const std::uint32_t*>(frames[0]->pixels);
        const auto* b = static_cast<const std::uint32_t*>(frames[1]->pixels);
        // Counts batches rather than pixels and goes on after a mismatch, so the final message
        // tells how widespread a difference is.
        failed += !std::equal(a, a + kFrameW * kFrameH, b);
        for (int i = 0; i < 2; ++i) {
            SDL_DestroyTexture(textures[i]);
            SDL_DestroyRenderer(renderers[i]);
            SDL_FreeSurface(frames[i]);
        }
    }
    EXPECT_EQ(failed, 0) << "batches whose pixels differ from SDL's";
    // Guards against batches that never took the SDL branch, which would leave the handover
    // between the two untested.
    EXPECT_GT(bySdl, 0);  // some upright quads were left to SDL
    SDL_FreeSurface(source);
}

TEST(TriangleBlitterTest, FillsRectanglesAsSdlsBlendedFill) {
    struct Fill {
        std::uint32_t colour;  // straight ARGB
        int x, y, w, h;
        bool additive;
    };
    // The rectangle at x = -5 with width 70 covers columns -5 to 64 and must be cut to 0 to 47;
    // its rows 40 to 59 are cut at 47.
    const Fill fills[] = {
        {0x5a000000u, 0, 0, kSize, 13, false},  // a translucent black bar
        {0x80ff8020u, 5, 7, 23, 9, false},      // translucent, coloured
        {0xffc04010u, 30, 2, 11, 40, false},    // opaque
        {0x00ffffffu, 3, 3, 30, 30, false},     // clear: nothing changes
        {0xc0306090u, -5, 40, 70, 20, false},   // past the frame's edges
        {0x9060ff30u, 1, 1, 46, 5, true},       // additive, translucent
        {0xffffffffu, 17, 20, 3, 3, true},      // additive white: saturates
    };
    // Both span loops are held to SDL's result, not merely to each other.
    for (const BlitSpans spans : {BlitSpans::Widest, BlitSpans::Scalar}) {
        for (const Fill& f : fills) {
            SCOPED_TRACE(testing::Message() << std::hex << f.colour << (f.additive ? " add" : ""));
            SDL_Surface* bySdl =
                SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* byBlitter =
                SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
            fillBackground(bySdl);
            fillBackground(byBlitter);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
            ASSERT_NE(renderer, nullptr);
            // Filled rectangles take their blend mode from the renderer, not from a texture as in
            // the tests above.
            SDL_SetRenderDrawBlendMode(renderer,
                                       f.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            // Splits the packed colour into SDL's order of red, green, blue, alpha: 0x80ff8020
            // becomes 255, 128, 32 and 128.
            SDL_SetRenderDrawColor(renderer, f.colour >> 16 & 255, f.colour >> 8 & 255,
                                   f.colour & 255, f.colour >> 24);
            const SDL_Rect rect{f.x, f.y, f.w, f.h};
            SDL_RenderFillRect(renderer, &rect);
            SDL_RenderFlush(renderer);
            // Gets the rectangle uncut, so blitFill() has to find the part inside the surface
            // itself.
            blitFill(f.colour, f.x, f.y, f.w, f.h,
                     f.additive ? BlitBlend::Additive : BlitBlend::Normal, byBlitter, spans);
            const auto* a = static_cast<const std::uint32_t*>(bySdl->pixels);
            const auto* b = static_cast<const std::uint32_t*>(byBlitter->pixels);
            EXPECT_TRUE(std::equal(a, a + kSize * kSize, b));
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(bySdl);
            SDL_FreeSurface(byBlitter);
        }
    }
}

TEST(TriangleBlitterTest, LeavesTrianglesSdlMayTurnIntoRectanglesAndMixedColoursToSdl) {
    const auto at = [](float x, float y) {
        ClipVertex p;
        p.x = x;
        p.y = y;
        return p;
    };
    // An upright quad, as the render context makes it: SDL pairs its halves into a rectangle.
    const std::vector<ClipVertex> upright = {at(0, 10), at(10, 10), at(0, 0),
                                             at(0, 0),  at(10, 10), at(10, 0)};
    // Each half is refused because of the other, so the answer depends on the neighbours on both
    // sides as well as on the triangle asked about.
    EXPECT_FALSE(blittable(upright.data(), 2, 0));
    EXPECT_FALSE(blittable(upright.data(), 2, 1));
    // Either half alone, or beside a turned triangle, is only a triangle.
    EXPECT_TRUE(blittable(upright.data(), 1, 0));
    // The last corner is moved from (10, 0) to (13, 2), so the two triangles no longer make a
    // rectangle and both may be blitted.
    const std::vector<ClipVertex> beside = {at(0, 10), at(10, 10), at(0, 0),
                                            at(0, 0),  at(10, 10), at(13, 2)};
    EXPECT_TRUE(blittable(beside.data(), 2, 0));
    EXPECT_TRUE(blittable(beside.data(), 2, 1));
    std::vector<ClipVertex> mixed = {at(0, 10), at(10, 7), at(3, 0)};
    EXPECT_TRUE(blittable(mixed.data(), 1, 0));
    // One corner with a different alpha is enough for a refusal: the blitter takes only triangles
    // of a single colour.
    mixed[2].a = 100;
    EXPECT_FALSE(blittable(mixed.data(), 1, 0));
}

}  // namespace
}  // namespace engine
