// Scaled upright copies drawn by the offscreen frame (pixman's bilinear stretch, in bands) look
// as SDL's own linear stretch draws them: a table of scales up and down, tints, fades, the
// additive blend and parts of an image, on one thread and cut into bands, each compared with
// SDL's software renderer drawing the same copy, under the screenshot tests' tolerance, in the
// first frame (stretched as it comes) and the next two (from the stretch the frame keeps). A
// copy cut by a clip shows exactly the uncut copy's pixels inside the clip.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The frames the copy is drawn in, one after another, each drawn the same (a kept stretch is made
// in the second).
std::vector<Image> drawnByTheFrame(const Copy& copy, int threads, int frames = 3,
                                   const SDL_Rect* clip = nullptr) {
    auto backend = SdlRenderBackend::createOffscreen(kWidth, kHeight, threads);
    EXPECT_TRUE(backend);
    if (!backend) return {};
    const TextureHandle texture = backend->loadTexture(imageFor(copy.gradientImage), nullptr);
    FrameSetup setup;
    setup.designSize = Size(kWidth, kHeight);
    setup.viewportPixels = Rect(0, 0, kWidth, kHeight);
    setup.framePixels = Size(kWidth, kHeight);
    setup.clearColor = kBackground;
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
    std::vector<Image> drawn;
    for (int i = 0; i < frames; ++i) {
        backend->beginFrame(setup);
        if (clip != nullptr)
            backend->pushClip(Rect(x(clip->x), y(clip->y + clip->h), clip->w, clip->h));
        backend->drawTriangles(texture, six, 6, copy.additive ? kBlendAdditive : kBlendNormal);
        if (clip != nullptr) backend->popClip();
        backend->endFrame();
        std::optional<Image> frame = backend->readFrame();
        drawn.push_back(frame ? *frame : Image{});
    }
    EXPECT_EQ(backend->rectsDrawn(), static_cast<std::uint64_t>(frames))
        << copy.name << ": drawn as a rectangle";
    EXPECT_EQ(backend->trianglesDrawn(), 0u) << copy.name;
    return drawn;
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
            const std::vector<Image> frames = drawnByTheFrame(copy, threads);
            for (std::size_t i = 0; i < frames.size(); ++i) {
                const sdltest::Difference d = sdltest::compare(expected, frames[i], 6);
                EXPECT_FALSE(d.sizesDiffer) << copy.name;
                EXPECT_EQ(d.pixelsOver, 0) << copy.name << ", " << threads << " threads, frame "
                                           << i << ": up to " << d.largest;
            }
            // Copied from the kept stretch, a plain copy is the stretch bit for bit; a tint
            // applied after the stretch in place of before may round up to two levels apart.
            const bool plain = copy.colour.r == 255 && copy.colour.g == 255 && copy.colour.b == 255;
            EXPECT_LE(sdltest::compare(frames[0], frames.back(), 0).largest, plain ? 0 : 2)
                << copy.name << ", " << threads << " threads";
        }
    }
}

TEST(ScaledCopyTest, CutByAClipShowsTheUncutPixelsInside) {
    (void)sdltest::outputDir();
    const Copy copy{"up, faded, over most bands", {0, 0, 64, 64}, {10, 5, 200, 288},
                    {255, 255, 255, 200},         false,          true};
    const SDL_Rect clips[] = {{37, 70, 101, 150}, {0, 0, 120, 300}, {150, 200, 90, 100}};
    for (const int threads : {1, 3}) {
        const Image whole = drawnByTheFrame(copy, threads, 1).front();
        for (const SDL_Rect& clip : clips) {
            for (const Image& cut : drawnByTheFrame(copy, threads, 3, &clip)) {
                int wrong = 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const bool inside = x >= clip.x && x < clip.x + clip.w && y >= clip.y &&
                                            y < clip.y + clip.h;
                        if (!(cut.pixel(x, y) == (inside ? whole.pixel(x, y) : kBackground)))
                            ++wrong;
                    }
                EXPECT_EQ(wrong, 0) << threads << " threads, clip at " << clip.x << ", " << clip.y;
            }
        }
    }
}

}  // namespace
