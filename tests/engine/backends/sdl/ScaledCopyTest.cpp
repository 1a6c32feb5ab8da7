// Scaled upright copies drawn by the offscreen frame (pixman's bilinear stretch, in bands) look
// as SDL's own linear stretch draws them: a table of scales up and down, tints, fades, the
// additive blend and parts of an image, on one thread and cut into bands, each compared with
// SDL's software renderer drawing the same copy, under the screenshot tests' tolerance.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/backends/sdl/SdlTestSupport.h"

using namespace engine;

namespace {

constexpr int kWidth = 240, kHeight = 300;
constexpr Color4B kBackground{40, 48, 72, 255};

// Colour and alpha changing across the image: what a stretch interpolates.
Color4B gradient(int x, int y, int width, int height) {
    return {static_cast<std::uint8_t>(255 * x / (width - 1)), 200,
            static_cast<std::uint8_t>(255 - 255 * y / (height - 1)),
            static_cast<std::uint8_t>(64 + 191 * (x + y) / (width + height - 2))};
}

std::string imageFor(bool gradientImage) {
    return gradientImage ? sdltest::writeTestImage("gradient64.png", 64, 64, gradient)
                         : sdltest::quadrantImage();
}

struct Copy {
    const char* name = "";
    SDL_Rect source{};       // texels of the 64 × 64 quadrant image
    SDL_Rect destination{};  // pixels, top-left origin
    Color4B colour;
    bool additive = false;
    bool gradientImage = false;  // else the quadrant image
};

// SDL's software renderer drawing the copy with a linear scale mode, as a window did.
Image drawnBySdl(const Copy& copy) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Surface* image = IMG_Load(imageFor(copy.gradientImage).c_str());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, copy.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, copy.colour.r, copy.colour.g, copy.colour.b);
    SDL_SetTextureAlphaMod(texture, copy.colour.a);
    SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, &copy.source, &copy.destination);
    SDL_RenderPresent(renderer);
    std::optional<Image> pixels = imageFromSurface(surface);
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(image);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return pixels ? *pixels : Image{};
}

Image drawnByTheFrame(const Copy& copy, int threads) {
    auto backend = SdlRenderBackend::createOffscreen(kWidth, kHeight, threads);
    EXPECT_TRUE(backend);
    if (!backend) return {};
    const TextureHandle texture = backend->loadTexture(imageFor(copy.gradientImage), nullptr);
    FrameSetup setup;
    setup.designSize = Size(kWidth, kHeight);
    setup.viewportPixels = Rect(0, 0, kWidth, kHeight);
    setup.framePixels = Size(kWidth, kHeight);
    setup.clearColor = kBackground;
    backend->beginFrame(setup);
    // Design points are pixels here, y upwards.
    const auto x = [&](int px) { return static_cast<float>(px); };
    const auto y = [&](int py) { return static_cast<float>(kHeight - py); };
    const auto u = [&](int tx) { return static_cast<float>(tx) / 64; };
    const SDL_Rect &s = copy.source, &d = copy.destination;
    const auto corner = [&](int px, int py, int tx, int ty) {
        Vertex v;
        v.x = x(px), v.y = y(py), v.u = u(tx), v.v = u(ty);
        v.r = copy.colour.r, v.g = copy.colour.g, v.b = copy.colour.b, v.a = copy.colour.a;
        return v;
    };
    const Vertex bl = corner(d.x, d.y + d.h, s.x, s.y + s.h),
                 br = corner(d.x + d.w, d.y + d.h, s.x + s.w, s.y + s.h),
                 tl = corner(d.x, d.y, s.x, s.y), tr = corner(d.x + d.w, d.y, s.x + s.w, s.y);
    const Vertex six[] = {bl, br, tl, tl, br, tr};
    backend->drawTriangles(texture, six, 6, copy.additive ? kBlendAdditive : kBlendNormal);
    backend->endFrame();
    EXPECT_EQ(backend->rectsDrawn(), 1u) << copy.name << ": drawn as a rectangle";
    std::optional<Image> frame = backend->readFrame();
    return frame ? *frame : Image{};
}

TEST(ScaledCopyTest, LooksAsSdlsLinearStretch) {
    (void)sdltest::outputDir();
    const Copy copies[] = {
        {"twice", {0, 0, 64, 64}, {20, 30, 128, 128}, {255, 255, 255, 255}, false},
        {"1.5 times, over most bands",
         {0, 0, 64, 64},
         {10, 5, 96, 288},
         {255, 255, 255, 255},
         false},
        {"half", {0, 0, 64, 64}, {50, 60, 32, 32}, {255, 255, 255, 255}, false},
        {"three quarters, tinted", {0, 0, 64, 64}, {31, 47, 48, 48}, {255, 128, 0, 255}, false},
        {"up, faded", {0, 0, 64, 64}, {0, 100, 200, 150}, {255, 255, 255, 120}, false},
        {"up, tinted and faded", {0, 0, 64, 64}, {12, 2, 210, 290}, {120, 200, 255, 160}, false},
        {"additive", {0, 0, 64, 64}, {40, 40, 150, 100}, {200, 100, 255, 180}, true},
        {"a part of the image", {4, 4, 28, 28}, {30, 30, 84, 70}, {255, 255, 255, 255}, false},
        {"translucent gradient, up",
         {0, 0, 64, 64},
         {8, 8, 220, 280},
         {255, 255, 255, 255},
         false,
         true},
        {"translucent gradient, down, tinted",
         {0, 0, 64, 64},
         {100, 20, 40, 50},
         {255, 180, 90, 200},
         false,
         true},
        {"translucent gradient, additive",
         {8, 8, 48, 48},
         {20, 150, 130, 120},
         {255, 255, 255, 255},
         true,
         true},
    };
    for (const Copy& copy : copies) {
        const Image expected = drawnBySdl(copy);
        ASSERT_FALSE(expected.rgba.empty()) << copy.name;
        for (const int threads : {1, 3}) {
            const sdltest::Difference d =
                sdltest::compare(expected, drawnByTheFrame(copy, threads), 6);
            EXPECT_FALSE(d.sizesDiffer) << copy.name;
            EXPECT_EQ(d.pixelsOver, 0)
                << copy.name << ", " << threads << " threads: up to " << d.largest;
        }
    }
}

}  // namespace
