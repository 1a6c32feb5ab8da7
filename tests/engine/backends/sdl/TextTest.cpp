// Text on SDL_ttf: sizes agree between measuring and rendering, boxes wrap and align, "Arial" is
// the bundled font, and odd input (missing glyphs, bad UTF-8, huge texts, missing fonts) is safe.

#include <gtest/gtest.h>

#include <climits>

#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Assets.h"
#include "engine/core/FontFiles.h"
#include "engine/io/FileUtils.h"
#include "tests/engine/TextTestSupport.h"
#include "tests/engine/backends/sdl/SdlTestSupport.h"

using namespace engine;

namespace {

using texttest::Ink;
using texttest::inkOf;

using texttest::style;

// Drives an offscreen SDL backend and judges text by the size it reports and by the pixels read
// back from its texture. Each test gets its own 64 × 64 backend, the asset root of the source tree
// and an empty list of missing assets, since both of those are shared by the whole process. Log
// lines are collected during a test, so that a message can be counted as well as found. Tests that
// look at pixels go through render() and then measure the ink or compare whole images.
class TextTest : public testing::Test {
  protected:
    void SetUp() override {
        FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/assets");
        clearMissingAssets();
        backend = SdlRenderBackend::createOffscreen(64, 64);
        ASSERT_TRUE(backend);
        previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // The sink captures this fixture, so the earlier sink has to be back before the fixture and
    // its logLines are destroyed.
    void TearDown() override { setLogSink(previousSink); }

    // Expects a texture, so it does not suit empty text, which has none. A failed read-back gives
    // an empty image, and the caller's size checks then fail instead of the test program crashing.
    Image render(const std::string& text, const TextStyle& s, Size* size = nullptr) {
        Size pixels;
        const TextureHandle texture = backend->renderText(text, s, &pixels);
        if (size != nullptr) *size = pixels;
        EXPECT_NE(texture, kNoTexture) << text;
        std::optional<Image> image = backend->readTexture(texture);
        return image ? *image : Image{};
    }

    std::shared_ptr<SdlRenderBackend> backend;
    std::vector<std::string> logLines;
    LogSink previousSink;
};

TEST_F(TextTest, MeasuredSizeIsTheRenderedSize) {
    for (const char* text : {"Coins", "12,345,678", "two\nlines", "a\nbb\nccc\n", "  spaced  "}) {
        SCOPED_TRACE(text);
        const Size measured = backend->measureText(text, style(24));
        Size rendered;
        const Image image = render(text, style(24), &rendered);
        EXPECT_EQ(measured, rendered);
        EXPECT_EQ(image.width, static_cast<int>(rendered.width));
        EXPECT_GT(rendered.width, 0);
    }
    // Two rows need not be exactly twice as high as one, hence 1.8: a row of 28 pixels asks for
    // more than 50.4.
    EXPECT_GT(backend->measureText("two\nlines", style(24)).height,
              backend->measureText("two", style(24)).height * 1.8);
}

TEST_F(TextTest, BoxedTextWrapsInsideTheBox) {
    Size size;
    const Image image = render("A rather long line that cannot fit in one row of this box",
                               style(20, Size(150, 120)), &size);
    EXPECT_EQ(size, Size(150, 120));
    const Ink ink = inkOf(image);
    ASSERT_TRUE(ink.any());
    // The box is 150 pixels wide, so its last column is 149.
    EXPECT_LE(ink.maxX, 149);
    EXPECT_GT(ink.maxY - ink.minY, 40);  // several rows
}

TEST_F(TextTest, AlignmentPlacesTheTextInItsBox) {
    const Size box(300, 100);
    const Ink left = inkOf(render("Hi", style(30, box, HAlign::Left)));
    const Ink centre = inkOf(render("Hi", style(30, box, HAlign::Center)));
    const Ink right = inkOf(render("Hi", style(30, box, HAlign::Right)));
    EXPECT_LT(left.minX, 10);
    // The box is 300 wide, so the middle of the ink belongs near column 150; the slack covers the
    // blank margins of the glyphs.
    EXPECT_NEAR((centre.minX + centre.maxX) / 2.0, 150, 6);
    EXPECT_GT(right.maxX, 288);

    const Ink top = inkOf(render("Hi", style(30, box, HAlign::Center, VAlign::Top)));
    const Ink middle = inkOf(render("Hi", style(30, box, HAlign::Center, VAlign::Center)));
    const Ink bottom = inkOf(render("Hi", style(30, box, HAlign::Center, VAlign::Bottom)));
    EXPECT_LT(top.minY, 15);
    // The slack is wider than across, because "Hi" has no descenders and its ink sits above the
    // middle of its row.
    EXPECT_NEAR((middle.minY + middle.maxY) / 2.0, 50, 8);
    EXPECT_GT(bottom.maxY, 85);
}

TEST_F(TextTest, GlyphsOutsideTheFontAndBadUtf8DrawWithoutHarm) {
    // The bytes FF and FE never occur in UTF-8, and a lone C3 starts a two-byte sequence that
    // never ends.
    for (const char* text :
         {"\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB0", "bad \xFF\xFE bytes", "\xC3", "tab\there"}) {
        SCOPED_TRACE(text);
        Size size;
        const Image image = render(text, style(24), &size);
        EXPECT_GT(size.width, 0);
        EXPECT_EQ(image.width, static_cast<int>(size.width));
    }
}

TEST_F(TextTest, EmptyTextHasNoTextureButALineOfHeight) {
    // Starts non-zero, so a width of 0 afterwards shows that the call wrote the size although it
    // made no texture.
    Size size(5, 5);
    EXPECT_EQ(backend->renderText("", style(24), &size), kNoTexture);
    EXPECT_EQ(size.width, 0);
    EXPECT_GT(size.height, 20);
    EXPECT_EQ(backend->measureText("", style(24)), size);
    // With a box the reported size is the box itself, even with nothing to draw.
    EXPECT_EQ(backend->renderText("", style(24, Size(80, 30)), &size), kNoTexture);
    EXPECT_EQ(size, Size(80, 30));
}

TEST_F(TextTest, ArialIsTheBundledFontAndUnknownNamesFallBackOnce) {
    EXPECT_EQ(fontFileFor("Arial"), kRegularFontFile);
    EXPECT_EQ(fontFileFor("Arial-BoldMT"), kBoldFontFile);
    EXPECT_EQ(fontFileFor("fonts/Other.ttf"), "fonts/Other.ttf");

    const Image arial = render("Lucky", style(32));
    const Image unknown =
        render("Lucky", style(32, {}, HAlign::Center, VAlign::Top, "Marker Felt"));
    // A second text in the same unknown font: the count of 1 below holds only if the fallback is
    // logged once for the name, not once for each text.
    render("Again", style(32, {}, HAlign::Center, VAlign::Top, "Marker Felt"));
    EXPECT_EQ(sdltest::compare(arial, unknown, 0).pixelsOver, 0);
    EXPECT_EQ(std::count_if(
                  logLines.begin(), logLines.end(),
                  [](const std::string& l) { return l.find("Marker Felt") != std::string::npos; }),
              1);
    const Image bold = render("Lucky", style(32, {}, HAlign::Center, VAlign::Top, "Arial-BoldMT"));
    EXPECT_GT(inkOf(bold).maxX - inkOf(bold).minX, inkOf(arial).maxX - inkOf(arial).minX);
    // Falling back from an unknown name does not count as a missing asset.
    EXPECT_TRUE(missingAssets().empty());
}

TEST_F(TextTest, HugeTextsAndSizesStayWithinTextureLimits) {
    Size size;
    // On one line at size 48 this would run to millions of pixels, far past what a texture can
    // hold.
    const std::string huge(100000, 'W');
    const TextureHandle texture = backend->renderText(huge, style(48), &size);
    EXPECT_NE(texture, kNoTexture);
    EXPECT_LE(size.width, kMaxTextPixels);
    EXPECT_LE(backend->measureText("Big", style(100000)).height, 1000);  // the size is capped
    EXPECT_GT(backend->measureText("Tiny", style(-3)).height, 0);        // and kept positive
}

TEST_F(TextTest, AMissingFontIsLoggedOnceAndNotedAsMissing) {
    // The root moves before the new backend is made, so that backend finds no font file under it.
    FileUtils::shared().setAssetRoot(sdltest::outputDir() + "/no-assets-here");
    auto fresh = SdlRenderBackend::createOffscreen(16, 16);
    Size size;
    EXPECT_EQ(fresh->renderText("Coins", style(20), &size), kNoTexture);
    EXPECT_EQ(fresh->renderText("More", style(20), &size), kNoTexture);
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) {
                                return l.find("cannot open font") != std::string::npos;
                            }),
              1);
    // SetUp cleared the list, so one entry after two failed texts means the file was noted once.
    ASSERT_EQ(missingAssets().size(), 1u);
    EXPECT_EQ(missingAssets()[0], kRegularFontFile);
}

}  // namespace
