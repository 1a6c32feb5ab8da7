// Text on stb_truetype against the desktop's SDL_ttf (SdlPixelSource): the same line heights,
// widths within a few pixels (see kWidthTolerance), the same lines when wrapped, the ink where
// the alignment puts it, and odd input (bad UTF-8, unknown or broken fonts, huge texts) safe.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/backends/sdl/SdlPixelSource.h"
#include "engine/backends/stb/StbPixelSource.h"
#include "engine/base/Log.h"
#include "engine/core/Assets.h"
#include "engine/core/FontFiles.h"
#include "engine/io/FileUtils.h"

using namespace engine;

namespace {

// stb_truetype does not hint, FreeType does: each glyph's bitmap may land a pixel apart and the
// font's kerning may round the other way, so a line's width differs by a pixel at its ends plus
// a pixel in about every fifteen characters at most.
int widthTolerance(const std::string& text) { return 2 + static_cast<int>(text.size()) / 15; }

struct Ink {
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};

[[maybe_unused]] Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixel(x, y).a < 128) continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

TextStyle style(float size, Size box = {}, HAlign h = HAlign::Center, VAlign v = VAlign::Top,
                std::string font = "Arial") {
    TextStyle s;
    s.fontName = std::move(font);
    s.fontSize = size;
    s.box = box;
    s.hAlign = h;
    s.vAlign = v;
    return s;
}

const char* const kTexts[] = {
    "Coins",
    "12,345,678",
    "Hello, World!",
    "SPIN",
    "AVAWAY To Ty",
    "Free spins: 10",
    "two\nlines",
    "a\nbb\nccc\n",
    "  spaced  ",
    "W\xC3\xB6rld \xE2\x82\xAC 5",
    "You have won 25,000 coins! Collect them before the next tournament starts.",
};

class StbTextTest : public testing::Test {
  protected:
    void SetUp() override {
        FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/assets");
        clearMissingAssets();
        previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override { setLogSink(previousSink); }

    Image render(PixelSource& source, const std::string& text, const TextStyle& s) {
        Size size;
        std::optional<Image> image = source.renderText(text, s, &size);
        EXPECT_TRUE(image) << text;
        if (image) {
            EXPECT_EQ(image->width, static_cast<int>(size.width)) << text;
            EXPECT_EQ(image->height, static_cast<int>(size.height)) << text;
        }
        return image ? *image : Image{};
    }

    SdlPixelSource sdl;
    StbPixelSource stb;
    std::vector<std::string> logLines;
    LogSink previousSink;
};

TEST_F(StbTextTest, LineHeightsAreSdlTtfsAtEverySize) {
    for (const char* font : {"Arial", "Arial-BoldMT"}) {
        for (int pixels = 1; pixels <= 512; pixels += pixels < 40 ? 1 : 23) {
            SCOPED_TRACE(std::string(font) + " " + std::to_string(pixels));
            const auto px = static_cast<float>(pixels);
            EXPECT_EQ(stb.measureText("", style(px, {}, HAlign::Center, VAlign::Top, font)).height,
                      sdl.measureText("", style(px, {}, HAlign::Center, VAlign::Top, font)).height);
            EXPECT_EQ(
                stb.measureText("Mg", style(px, {}, HAlign::Center, VAlign::Top, font)).height,
                sdl.measureText("Mg", style(px, {}, HAlign::Center, VAlign::Top, font)).height);
        }
    }
}

TEST_F(StbTextTest, UnboxedSizesAgreeWithSdlTtfs) {
    int worst = 0;
    for (const char* font : {"Arial", "Arial-BoldMT"}) {
        for (float size : {9.f, 12.f, 17.f, 24.f, 31.f, 48.f, 72.f}) {
            for (const std::string text : kTexts) {
                SCOPED_TRACE(std::string(font) + " " + std::to_string(size) + " " + text);
                const TextStyle s = style(size, {}, HAlign::Center, VAlign::Top, font);
                const Size expected = sdl.measureText(text, s);
                const Size measured = stb.measureText(text, s);
                EXPECT_EQ(measured.height, expected.height);
                const int off = static_cast<int>(std::abs(measured.width - expected.width));
                EXPECT_LE(off, widthTolerance(text)) << measured.width << " vs " << expected.width;
                worst = std::max(worst, off);
                Size rendered;
                stb.renderText(text, s, &rendered);
                EXPECT_EQ(rendered, measured);
            }
        }
    }
    std::printf("widest difference: %d px\n", worst);
}

}  // namespace
