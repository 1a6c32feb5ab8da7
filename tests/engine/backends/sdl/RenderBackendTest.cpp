// The SDL render backend driven directly: where design points land, blending, vertex colours,
// clipping, render targets, missing images, re-created textures and suspended frames.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/base/Log.h"
#include "tests/engine/backends/sdl/SdlTestSupport.h"

using namespace engine;

namespace {

// Draws small scenes through an offscreen backend and checks single pixels, or whole images, of
// what comes back. A frame runs from beginFrame with its FrameSetup through the draw calls to
// finish(), which ends the frame and reads it as an Image. Design points have y growing upwards
// while image rows grow downwards, and the helpers quad() and at() bridge the two. Clips and
// render targets are opened and closed in pairs around the draws they affect. Each test has a
// backend of its own, so handles and texture counts start afresh.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGrey{128, 128, 128, 255};

// Two triangles covering r (design points) with the whole texture, v = 0 at the top.
std::vector<Vertex> quad(const Rect& r, Color4B c) {
    const Vertex bl{r.minX(), r.minY(), 0, 1, c.r, c.g, c.b, c.a};
    const Vertex br{r.maxX(), r.minY(), 1, 1, c.r, c.g, c.b, c.a};
    const Vertex tl{r.minX(), r.maxY(), 0, 0, c.r, c.g, c.b, c.a};
    const Vertex tr{r.maxX(), r.maxY(), 1, 0, c.r, c.g, c.b, c.a};
    // The triangles share the diagonal from bottom right to top left. The bottom-left corner is
    // used once, at index 0, and the test that recolours a single corner relies on that.
    return {bl, br, tl, tl, br, tr};
}

void draw(SdlRenderBackend& backend, TextureHandle texture, const Rect& r, Color4B c,
          BlendFunc blend = kBlendNormal) {
    const std::vector<Vertex> v = quad(r, c);
    // The vertices die when this function returns, so the backend must be finished with them by
    // the end of the call.
    backend.drawTriangles(texture, v.data(), static_cast<int>(v.size()), blend);
}

// Design size, viewport and output size agree here, so one design point is one pixel.
FrameSetup designFrame(Color4B clear = {0, 0, 0, 255}) {
    return FrameSetup{Size(960, 640), Rect(0, 0, 960, 640), Size(960, 640), clear};
}

// A pixel of the frame at a design point of the 960 × 640 frame above.
Color4B at(const Image& image, float x, float y) {
    // Design y 100 reads row 540. A y of 0 would give row 640, one past the last, so callers stay
    // above the bottom edge.
    return image.pixel(static_cast<int>(x), static_cast<int>(640 - y));
}

// Leaves alpha unchecked. The tolerance absorbs the rounding of blending and scaling.
void expectNear(Color4B actual, Color4B expected, int tolerance = 2) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

class RenderBackendTest : public testing::Test {
  protected:
    void SetUp() override {
        backend = SdlRenderBackend::createOffscreen(960, 640);
        // A fatal failure in SetUp keeps the test body from running with a null backend.
        ASSERT_TRUE(backend);
    }
    Image finish() {
        backend->endFrame();
        std::optional<Image> image = backend->readFrame();
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed read is
        // recorded here and an empty image goes back.
        EXPECT_TRUE(image);
        return image ? *image : Image{};
    }
    std::shared_ptr<SdlRenderBackend> backend;
};

TEST_F(RenderBackendTest, DesignPointsMapIntoTheLetterboxedViewport) {
    ASSERT_TRUE(backend->resizeOffscreen(1280, 720));
    // 960 × 640 shown whole in 1280 × 720: scale 1.125, 100-pixel borders left and right.
    backend->beginFrame(
        FrameSetup{Size(960, 640), Rect(100, 0, 1080, 720), Size(1280, 720), {0, 0, 80, 255}});
    // At scale 1.125 this covers pixels 100 to 640 across and rows 360 to 720. The samples near
    // its corner lie five pixels to either side of x 640 and row 360.
    draw(*backend, kNoTexture, Rect(0, 0, 480, 320), kRed);
    // Reaches past the design area on the left, right and top. Design y 600 is row 45, so inside
    // the viewport the top 45 rows turn green.
    draw(*backend, kNoTexture, Rect(-200, 600, 1400, 100),
         {0, 255, 0, 255});  // overflows the design area
    const Image frame = finish();

    ASSERT_EQ(frame.width, 1280);
    expectNear(frame.pixel(105, 715), kRed);              // the design's bottom-left corner
    expectNear(frame.pixel(100 + 535, 720 - 355), kRed);  // just inside (479, 315)
    expectNear(frame.pixel(100 + 545, 720 - 365), {0, 0, 80, 255});  // just outside
    // The borders are black although the clear colour is blue: that colour fills the viewport
    // alone.
    expectNear(frame.pixel(50, 360), {0, 0, 0, 255});                // left border
    expectNear(frame.pixel(1230, 360), {0, 0, 0, 255});              // right border
    expectNear(frame.pixel(50, 5), {0, 0, 0, 255});  // overflow is clipped at the border
    expectNear(frame.pixel(640, 5), {0, 255, 0, 255});
}

TEST_F(RenderBackendTest, BlendFunctionsMapToSdlModes) {
    struct Case {
        const char* name{};
        BlendFunc blend;
        // With alpha 128 / 255, about 0.5, normal gives 100 × 0.5 + 128 × 0.5 = 114, and additive
        // 128 + 50 = 178. One-one also gives 178, not 228, so the source is still weighted by its
        // alpha. Replace ignores alpha, modulate gives 100 × 128 / 255 = 50, and multiply adds the
        // faded destination to that: 50 + 64 = 114.
        std::uint8_t expected{};
    };
    // Source (100, 100, 100) at alpha 128 over grey 128.
    const Case cases[] = {
        {"normal", kBlendNormal, 114},
        {"additive", kBlendAdditive, 178},
        {"one-one", {BlendFactor::One, BlendFactor::One}, 178},
        {"replace", {BlendFactor::One, BlendFactor::Zero}, 100},
        {"modulate", {BlendFactor::DstColor, BlendFactor::Zero}, 50},
        {"multiply", {BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha}, 114},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend->beginFrame(designFrame());
        draw(*backend, kNoTexture, Rect(0, 0, 960, 640), kGrey);
        draw(*backend, kNoTexture, Rect(100, 100, 200, 200), {100, 100, 100, 128}, c.blend);
        const Image frame = finish();
        expectNear(at(frame, 200, 200), {c.expected, c.expected, c.expected, 255});
        // A point outside the square shows that the blend left the rest of the frame alone.
        expectNear(at(frame, 50, 50), kGrey);
    }
}

TEST_F(RenderBackendTest, VertexColoursTintAndFadeTexturesTheRightWayUp) {
    Size size;
    const TextureHandle texture = backend->loadTexture(sdltest::quadrantImage(), &size);
    ASSERT_NE(texture, kNoTexture);
    EXPECT_EQ(size, Size(64, 64));

    backend->beginFrame(designFrame());
    // Four times the image's size, so each quadrant is 128 points wide. The samples at 164 and 292
    // are quadrant centres, far from the edges where filtering could mix colours.
    draw(*backend, texture, Rect(100, 100, 256, 256), {255, 128, 0, 255});    // tinted orange
    draw(*backend, texture, Rect(500, 100, 256, 256), {255, 255, 255, 128});  // half transparent
    const Image frame = finish();

    // The image's top-left quadrant (red) is at the top left on screen.
    expectNear(at(frame, 164, 292), {255, 0, 0, 255});
    expectNear(at(frame, 292, 292), {0, 128, 0, 255});    // green × orange
    expectNear(at(frame, 164, 164), {0, 0, 0, 255});      // blue × orange
    expectNear(at(frame, 292, 164), {255, 128, 0, 255});  // white × orange
    // White vertices keep the texture's colours, so alpha 128 over black leaves 255 × 128 / 255 =
    // 128.
    expectNear(at(frame, 564, 292), {128, 0, 0, 255});    // red at half opacity over black
    expectNear(at(frame, 692, 164), {128, 128, 128, 255});
}

TEST_F(RenderBackendTest, ClipsNestByIntersectionAndPopBack) {
    backend->beginFrame(designFrame());
    backend->pushClip(Rect(100, 100, 400, 400));
    backend->pushClip(Rect(300, 300, 400, 400));  // intersection: (300, 300) to (500, 500)
    draw(*backend, kNoTexture, Rect(0, 0, 960, 640), kRed);
    backend->popClip();
    draw(*backend, kNoTexture, Rect(0, 0, 200, 200),
         {0, 255, 0, 255});  // (100, 100) to (200, 200) shows
    backend->popClip();
    // A clip of zero width must hide everything and not be taken for "no clip".
    backend->pushClip(Rect(800, 0, 0, 640));  // empty: nothing draws
    draw(*backend, kNoTexture, Rect(0, 0, 960, 640), {0, 0, 255, 255});
    backend->popClip();
    const Image frame = finish();

    expectNear(at(frame, 400, 400), kRed);
    // Inside the outer clip but outside the inner one, while (550, 550) below is inside the second
    // rectangle only. Either would be red if the clips didn't intersect.
    expectNear(at(frame, 250, 250), {0, 0, 0, 255});
    expectNear(at(frame, 550, 550), {0, 0, 0, 255});
    expectNear(at(frame, 150, 150), {0, 255, 0, 255});
    expectNear(at(frame, 50, 50), {0, 0, 0, 255});
    expectNear(at(frame, 900, 50), {0, 0, 0, 255});
}

TEST_F(RenderBackendTest, RenderTargetsUseBottomLeftPixelsAndComposite) {
    const TextureHandle target = backend->createRenderTarget(32, 16);
    ASSERT_NE(target, kNoTexture);

    // A target can be drawn outside any frame. Its coordinates are its own pixels, with no design
    // scale.
    backend->beginTarget(target, true, {0, 0, 255, 255});
    // With y growing upwards, heights 0 to 8 are rows 8 to 15 of the image read back, hence the
    // red at row 14.
    draw(*backend, kNoTexture, Rect(0, 0, 16, 8), kRed);  // the bottom-left quarter
    backend->endTarget();

    const std::optional<Image> pixels = backend->readTexture(target);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->width, 32);
    expectNear(pixels->pixel(2, 14), kRed);             // bottom row, left
    expectNear(pixels->pixel(2, 2), {0, 0, 255, 255});  // top row
    expectNear(pixels->pixel(30, 14), {0, 0, 255, 255});

    // Inside a frame the target's content is drawn like any texture.
    backend->beginFrame(designFrame());
    // Ten times the target's size, so the red quarter covers 160 × 80 points at the bottom left.
    // It would show at the top if the target were composited upside down.
    draw(*backend, target, Rect(0, 0, 320, 160), {255, 255, 255, 255});
    const Image frame = finish();
    expectNear(at(frame, 40, 40), kRed);
    expectNear(at(frame, 40, 120), {0, 0, 255, 255});
}

TEST_F(RenderBackendTest, MissingOrDamagedImagesGiveNoTexture) {
    const std::string damaged = sdltest::outputDir() + "/damaged.png";
    // Starts with the PNG signature, so the file looks like a PNG and fails only when its contents
    // are decoded. The temporary stream closes at the end of this statement, which puts the bytes
    // on disk before the load.
    std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n but then nothing of an image";
    Size size(7, 7);
    EXPECT_EQ(backend->loadTexture(sdltest::outputDir() + "/no-such-image.png", &size), kNoTexture);
    EXPECT_EQ(backend->loadTexture(damaged, &size), kNoTexture);
    // A failed load must leave no entry behind.
    EXPECT_EQ(backend->textureCount(), 0u);

    // Drawing an unknown handle draws nothing.
    backend->beginFrame(designFrame());
    draw(*backend, 12345, Rect(0, 0, 960, 640), kRed);
    expectNear(at(finish(), 480, 320), {0, 0, 0, 255});
}

TEST_F(RenderBackendTest, ReCreatedTexturesDrawTheSamePixels) {
    // One texture from each source: a file, rendered text and a render target. Each has to be
    // rebuilt in its own way.
    const TextureHandle image = backend->loadTexture(sdltest::quadrantImage(), nullptr);
    Size textSize;
    TextStyle style;
    style.fontSize = 40;
    const TextureHandle text = backend->renderText("Spin 123", style, &textSize);
    const TextureHandle target = backend->createRenderTarget(64, 64);
    ASSERT_NE(image, kNoTexture);
    ASSERT_NE(text, kNoTexture);
    // Uses the same three handles each time, so they must stay valid when the textures behind them
    // are made again.
    auto drawAll = [&] {
        backend->beginFrame(designFrame({20, 40, 60, 255}));
        draw(*backend, image, Rect(10, 10, 128, 128), {255, 255, 255, 255});
        draw(*backend, text, Rect(200, 10, textSize.width, textSize.height), {255, 255, 0, 255});
        draw(*backend, target, Rect(400, 10, 64, 64), {255, 255, 255, 255});
        return finish();
    };
    const Image before = drawAll();
    backend->recreateTextures();  // what a reset device needs
    const Image afterReset = drawAll();
    ASSERT_TRUE(backend->resizeOffscreen(960, 641));
    // Back to the first size, so that the frames can be compared pixel by pixel.
    ASSERT_TRUE(backend->resizeOffscreen(960, 640));  // a new renderer: every texture moves over
    const Image afterResize = drawAll();

    // Tolerance 0: not one pixel may differ.
    EXPECT_EQ(sdltest::compare(before, afterReset, 0).pixelsOver, 0);
    EXPECT_EQ(sdltest::compare(before, afterResize, 0).pixelsOver, 0);
    EXPECT_EQ(backend->textureCount(), 3u);
}

// An image or a text keeps one form of its pixels until a way of drawing needs another (the
// blitter's straight pixels, decoded or rendered again; SDL's texture): every way draws the same
// whichever comes first.
TEST_F(RenderBackendTest, AnImageDrawsTheSameWhicheverWayItIsFirstDrawn) {
    const std::string path =
        sdltest::writeTestImage("ways.png", 32, 32, [](int x, int y, int, int) {
            // Alpha wraps round in the cast once x + y passes 32: 60 + 6 × 33 = 258 is stored as
            // 2. The image thus has both nearly opaque and nearly clear pixels.
            return Color4B{static_cast<std::uint8_t>(8 * x), static_cast<std::uint8_t>(8 * y), 90,
                           static_cast<std::uint8_t>(60 + 6 * (x + y))};
        });
    // Turns a quad by 0.3 radians about its centre and gives its bottom-left corner a colour of
    // its own. Passing the same colour twice leaves the quad in one colour.
    const auto turned = [](const Rect& r, Color4B c, Color4B corner) {
        std::vector<Vertex> v = quad(r, c);
        const float cx = r.midX(), cy = r.midY(), s = std::sin(0.3f), k = std::cos(0.3f);
        for (Vertex& p : v) {
            // Both offsets are taken before p changes, because the new y needs the old x.
            const float x = p.x - cx, y = p.y - cy;
            p.x = cx + k * x - s * y;
            p.y = cy + s * x + k * y;
        }
        v[0].r = corner.r, v[0].g = corner.g, v[0].b = corner.b;  // multicoloured: SDL's filler
        return v;
    };
    using Way = std::function<void(SdlRenderBackend&, TextureHandle, TextureHandle)>;
    // Each way draws in its own part of the frame. Without overlap, the order can't change the
    // picture by itself, so a difference has to come from the stored pixels.
    const Way ways[] = {
        [](SdlRenderBackend& b, TextureHandle image, TextureHandle) {
            draw(b, image, Rect(10, 10, 96, 96), {255, 255, 255, 255});  // pixman, stretched
        },
        [&](SdlRenderBackend& b, TextureHandle image, TextureHandle) {
            const std::vector<Vertex> v = turned(Rect(150, 10, 96, 96), kGrey, kGrey);  // blitter
            b.drawTriangles(image, v.data(), 6, kBlendNormal);
        },
        [&](SdlRenderBackend& b, TextureHandle image, TextureHandle) {
            const std::vector<Vertex> v = turned(Rect(300, 10, 96, 96), kGrey, kRed);
            b.drawTriangles(image, v.data(), 6, kBlendNormal);
        },
        [](SdlRenderBackend& b, TextureHandle image, TextureHandle) {
            draw(b, image, Rect(450, 10, 32, 32), {255, 255, 255, 255},
                 BlendFunc{BlendFactor::DstColor, BlendFactor::Zero});  // SDL's copy
        },
        [](SdlRenderBackend& b, TextureHandle image, TextureHandle target) {
            // Cleared to transparent each time, so the second frame doesn't blend over what the
            // first left in the target.
            b.beginTarget(target, true, {0, 0, 0, 0});  // SDL draws into the target
            draw(b, image, Rect(0, 0, 32, 32), {255, 255, 255, 255});
            b.endTarget();
            draw(b, target, Rect(600, 10, 32, 32), {255, 255, 255, 255});
        },
    };
    // Makes a new backend for each call, so no form of the pixels is left over from the other
    // order.
    const auto drawn = [&](bool backwards, bool text) {
        auto b = SdlRenderBackend::createOffscreen(960, 640, 2);
        TextStyle style;
        style.fontSize = 30;
        const TextureHandle image =
            text ? b->renderText("Ways", style, nullptr) : b->loadTexture(path, nullptr);
        const TextureHandle target = b->createRenderTarget(32, 32);
        Image frame;
        for (int i = 0; i < 2; ++i) {  // the second frame draws from what the first made
            b->beginFrame(designFrame({20, 40, 60, 255}));
            // Backwards runs the ways from 4 down to 0. The 5 and the 4 must follow the length of
            // the array.
            for (int w = 0; w < 5; ++w) ways[backwards ? 4 - w : w](*b, image, target);
            b->endFrame();
            // Overwritten on each pass, so the second frame is the one returned.
            frame = *b->readFrame();
        }
        return frame;
    };
    for (const bool text : {false, true})
        EXPECT_EQ(sdltest::compare(drawn(false, text), drawn(true, text), 0).pixelsOver, 0)
            << (text ? "a text" : "an image");
    const Image forwards = drawn(false, false);
    // Checks a real value too, since two equally wrong frames would also compare equal. Modulating
    // the background (20, 40, 60) by texel (16, 16), which is (128, 128, 90), gives about (10, 20,
    // 21).
    expectNear(at(forwards, 450 + 16, 10 + 16), {20 * 8 * 16 / 255, 40 * 8 * 16 / 255, 21, 255});
}

TEST_F(RenderBackendTest, SuspendedFramesKeepTheLastFrameButTargetsStillDraw) {
    backend->beginFrame(designFrame());
    draw(*backend, kNoTexture, Rect(0, 0, 960, 640), kRed);
    // Called to end the red frame, which becomes the last one drawn. The image itself isn't
    // needed.
    finish();
    const TextureHandle target = backend->createRenderTarget(8, 8);

    backend->setFrameDrawingSuspended(true);
    backend->beginFrame(designFrame());
    draw(*backend, kNoTexture, Rect(0, 0, 960, 640), {0, 255, 0, 255});
    // A target opened within the suspended frame still takes its clear colour, though the green
    // quad just before it is dropped.
    backend->beginTarget(target, true, {0, 0, 255, 255});
    backend->endTarget();
    const Image frame = finish();
    backend->setFrameDrawingSuspended(false);

    // Reading after a suspended frame gives the last frame that was drawn, not a blank one.
    expectNear(at(frame, 480, 320), kRed);
    expectNear(backend->readTexture(target)->pixel(4, 4), {0, 0, 255, 255});
}

TEST_F(RenderBackendTest, FramesAndTexturesWriteAsPng) {
    // With nothing drawn yet, saving reports failure.
    EXPECT_FALSE(backend->saveFramePng(sdltest::outputDir() + "/none.png"));  // no frame yet
    backend->beginFrame(designFrame());
    // Covers the left half only, so the saved file holds two colours and a shifted or mirrored
    // copy would be noticed.
    draw(*backend, kNoTexture, Rect(0, 0, 480, 640), kRed);
    const Image frame = finish();
    const std::string framePath = sdltest::outputDir() + "/frame-roundtrip.png";
    ASSERT_TRUE(backend->saveFramePng(framePath));
    const std::optional<Image> reread = loadImageFile(framePath);
    ASSERT_TRUE(reread);
    // PNG is lossless, so the file read back must match exactly.
    EXPECT_EQ(sdltest::compare(frame, *reread, 0).pixelsOver, 0);

    const TextureHandle image = backend->loadTexture(sdltest::quadrantImage(), nullptr);
    const std::string texturePath = sdltest::outputDir() + "/texture-roundtrip.png";
    ASSERT_TRUE(backend->savePng(image, texturePath));
    EXPECT_EQ(
        sdltest::compare(*loadImageFile(texturePath), *loadImageFile(sdltest::quadrantImage()), 0)
            .pixelsOver,
        0);
    // A handle the backend never gave out makes the save return false.
    EXPECT_FALSE(backend->savePng(999, texturePath));
}

}  // namespace
