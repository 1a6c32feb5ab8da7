// Text on stb_truetype against the desktop's SDL_ttf (SdlPixelSource): the same line heights,
// widths within a few pixels (see kWidthTolerance), the same lines when wrapped, the ink where
// the alignment puts it, and odd input (bad UTF-8, unknown or broken fonts, huge texts) safe.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/backends/sdl/SdlPixelSource.h"
#include "engine/backends/stb/StbPixelSource.h"
#include "engine/base/Log.h"
#include "engine/core/Assets.h"
#include "engine/core/FontFiles.h"
#include "engine/io/FileUtils.h"
#include "tests/engine/TextTestSupport.h"

using namespace engine;

namespace {

// stb_truetype does not hint, FreeType does: advances are rounded as hinting rounds them, but a
// glyph's ink may still end a pixel apart at a line's ends, and the font's kerning may round the
// other way now and then. Over the printable ASCII and game texts at 4 to 200 pixels, widths
// agree to the pixel in all but a few cases, by one pixel; the tolerance is a pixel at each end
// plus one every fifteen characters.
int widthTolerance(const std::string& text) { return 2 + static_cast<int>(text.size()) / 15; }

using texttest::Ink;
using texttest::inkOf;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using texttest::style;

// A copy of a font file with the 16-bit field at offset at of a table (by tag) set to value.
std::string withField(std::string font, const char* tag, std::size_t at, std::uint16_t value) {
    const auto u16 = [&](std::size_t i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(font[i]) << 8 |
                                        static_cast<unsigned char>(font[i + 1]));
    };
    for (std::size_t entry = 12; entry < 12 + u16(4) * 16; entry += 16) {
        if (font.compare(entry, 4, tag) != 0) continue;
        const std::size_t table = u16(entry + 8) << 16 | u16(entry + 10);
        font[table + at] = static_cast<char>(value >> 8);
        font[table + at + 1] = static_cast<char>(value & 0xFF);
    }
    return font;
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

// Every printable ASCII character, and words of game texts, at many sizes: the widest gap.
TEST_F(StbTextTest, WidthsStayWithinTheToleranceOverManyTextsAndSizes) {
    std::string ascii;
    for (char c = ' '; c <= '~'; ++c) ascii += c;
    const std::string texts[] = {ascii,          "WAVE Tournament",   "Jackpot 1,000,000",
                                 "LEVEL UP!",    "Max bet",           "Daily bonus: 2500",
                                 "fi fl ffi ff", "Typewriter, y'all", "0123456789"};
    int worst = 0, differing = 0, total = 0;
    for (int pixels = 6; pixels <= 96; pixels += 5) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::to_string(pixels) + " " + text);
            const TextStyle s = style(static_cast<float>(pixels));
            const Size expected = sdl.measureText(text, s), measured = stb.measureText(text, s);
            // A thin stroke below the descender may be moved a pixel by hinting (the underscore at
            // 19 and 20 pixels), which then makes its line a pixel taller.
            EXPECT_NEAR(measured.height, expected.height, 1);
            const int off = static_cast<int>(std::abs(measured.width - expected.width));
            EXPECT_LE(off, widthTolerance(text)) << measured.width << " vs " << expected.width;
            worst = std::max(worst, off);
            differing += off != 0 ? 1 : 0;
            ++total;
        }
    }
    std::printf("widths: %d of %d differ, by %d px at most\n", differing, total, worst);
}

struct Wrapped {
    const char* text;
    float size;
    float boxWidth;
};

const Wrapped kWrapped[] = {
    {"You have won 25,000 coins! Collect them before the next tournament starts.", 24, 300},
    {"You have won 25,000 coins! Collect them before the next tournament starts.", 17, 141},
    {"Spin to win", 31, 90},
    {"Supercalifragilistic", 24, 80},  // one word wider than the box: broken by characters
    {"one\ntwo three four\n\nfive", 20, 100},
    {"a b c d e f g h i j k l m n o p", 12, 30},
    {"Tap the reels to stop them one by one", 13, 57},
    {"  leading and trailing spaces  ", 18, 120},
    {"W\xC3\xB6rld \xE2\x82\xAC \xF0\x9F\x8D\x80 bad \xFF\xFE bytes", 22, 110},
};

// Lines counted by the lowest ink in a top-aligned box tall enough for every line.
int linesOf(const Image& image, int lineSkip) {
    const Ink ink = inkOf(image);
    return ink.any() ? ink.maxY / lineSkip + 1 : 0;
}

TEST_F(StbTextTest, WrappedTextBreaksIntoSdlTtfsLines) {
    for (const Wrapped& w : kWrapped) {
        SCOPED_TRACE(std::string(w.text) + " " + std::to_string(w.size));
        const int lineSkip = static_cast<int>(stb.measureText("X", style(w.size)).height);
        for (HAlign h : {HAlign::Left, HAlign::Center, HAlign::Right}) {
            const TextStyle s = style(w.size, {w.boxWidth, 2000}, h, VAlign::Top);
            const int lines = linesOf(render(sdl, w.text, s), lineSkip);
            EXPECT_GE(lines, 2);
            EXPECT_EQ(linesOf(render(stb, w.text, s), lineSkip), lines);
        }
    }
}

// The ink sits where the alignment says, where SDL_ttf puts it, and is cut at the box.
TEST_F(StbTextTest, BoxedInkSitsWhereTheAlignmentPutsIt) {
    const std::string text = "Collect your\nbonus now";
    const Size box{220, 150};
    const int tolerance = widthTolerance(text);
    for (HAlign h : {HAlign::Left, HAlign::Center, HAlign::Right}) {
        for (VAlign v : {VAlign::Top, VAlign::Center, VAlign::Bottom}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(h)) + "/" +
                         std::to_string(static_cast<int>(v)));
            const TextStyle s = style(24, box, h, v);
            const Image image = render(stb, text, s);
            EXPECT_EQ(image.width, 220);
            EXPECT_EQ(image.height, 150);
            const Ink ink = inkOf(image), expected = inkOf(render(sdl, text, s));
            ASSERT_TRUE(ink.any());
            EXPECT_NEAR(ink.minX, expected.minX, tolerance);
            EXPECT_NEAR(ink.maxX, expected.maxX, tolerance);
            EXPECT_NEAR(ink.minY, expected.minY, 1);
            EXPECT_NEAR(ink.maxY, expected.maxY, 1);
            const int left = ink.minX, right = image.width - 1 - ink.maxX;
            const int top = ink.minY, bottom = image.height - 1 - ink.maxY;
            switch (h) {
                case HAlign::Left:
                    EXPECT_LE(left, 3);
                    break;
                case HAlign::Center:
                    EXPECT_NEAR(left, right, 3);
                    break;
                case HAlign::Right:
                    EXPECT_LE(right, 3);
                    break;
            }
            switch (v) {
                case VAlign::Top:
                    EXPECT_LE(top, 8);
                    break;
                case VAlign::Center:
                    EXPECT_NEAR(top, bottom, 6);
                    break;
                case VAlign::Bottom:
                    EXPECT_LE(bottom, 10);
                    break;
            }
            // White pixels throughout, the coverage in the alpha.
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    ASSERT_EQ(image.pixel(x, y).r & image.pixel(x, y).g & image.pixel(x, y).b, 255);
        }
    }
    // A box smaller than its text keeps the part the alignment shows, inside the box.
    const TextStyle small = style(48, {60, 30}, HAlign::Center, VAlign::Center);
    const Image cut = render(stb, text, small);
    EXPECT_EQ(cut.width, 60);
    EXPECT_EQ(cut.height, 30);
    EXPECT_TRUE(inkOf(cut).any());
}

TEST_F(StbTextTest, OddInputIsSafe) {
    // Bad UTF-8 draws as replacement characters, as SDL_ttf draws it.
    const std::string bad = "ab\xFF\xC3(\xED\xA0\x80z\xF0\x9F";
    const Size badSize = stb.measureText(bad, style(20));
    EXPECT_GT(badSize.width, stb.measureText("abz", style(20)).width);
    EXPECT_NEAR(badSize.width, sdl.measureText(bad, style(20)).width, widthTolerance(bad));
    render(stb, bad, style(20, {100, 40}));
    // A character the font lacks draws as its glyph 0.
    EXPECT_TRUE(inkOf(render(stb, "\xE4\xB8\xAD", style(20))).any());
    // Nothing to draw: no image, the size the label lays out with.
    Size size;
    EXPECT_FALSE(stb.renderText("", style(20), &size));
    EXPECT_EQ(size, sdl.measureText("", style(20)));
    EXPECT_FALSE(stb.renderText("", style(20, {50, 30}), &size));
    EXPECT_EQ(size, Size(50, 30));
    // Sizes past the limits, and a text past its byte limit (logged once).
    for (float odd : {0.f, -4.f, 1e9f, std::nanf("")}) {
        EXPECT_EQ(stb.measureText("Odd", style(odd)), sdl.measureText("Odd", style(odd)));
    }
    const std::string huge(kMaxTextBytes + 100, 'W');
    const Size hugeSize = stb.measureText(huge, style(40));
    EXPECT_EQ(hugeSize.width, static_cast<float>(kMaxTextPixels));
    EXPECT_EQ(render(stb, huge, style(40)).width, kMaxTextPixels);
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("cut to") != l.npos; }),
              1);
}

TEST_F(StbTextTest, OtherScriptsAndEmojiDrawInTheFallbackFaceNeverAsBoxes) {
    // Two characters the label font lacks drew as the same missing-glyph box; drawn in the
    // fallback face they differ. A character no face has is left out.
    const std::pair<const char*, const char*> pairs[] = {
        {"\xE6\x9D\xB1", "\xE4\xBA\xAC"},          // CJK ideographs
        {"\xE3\x81\x82", "\xE3\x82\xAB"},          // kana
        {"\xF0\x9F\x90\x87", "\xF0\x9F\x98\x80"},  // emoji
    };
    for (PixelSource* source : {static_cast<PixelSource*>(&sdl), static_cast<PixelSource*>(&stb)}) {
        for (const auto& [a, b] : pairs) {
            SCOPED_TRACE(a);
            const Image first = render(*source, a, style(30));
            const Image second = render(*source, b, style(30));
            ASSERT_TRUE(inkOf(first).any());
            EXPECT_TRUE(first.width != second.width || first.rgba != second.rgba);
        }
        EXPECT_EQ(source->measureText("Ann\xF4\x8F\xBF\xBD", style(30)).width,
                  source->measureText("Ann", style(30)).width)
            << "a character no face has is not drawn";
    }
    const std::string mixed = "Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x90\x87";
    EXPECT_NEAR(stb.measureText(mixed, style(30)).width, sdl.measureText(mixed, style(30)).width,
                widthTolerance(mixed))
        << "both backends lay it out alike";
    EXPECT_TRUE(missingAssets().empty());
}

TEST_F(StbTextTest, AnUnknownNameFallsBackAndAMissingFontIsLoggedOnce) {
    logLines.clear();
    EXPECT_EQ(stb.measureText("Coins", style(20, {}, HAlign::Center, VAlign::Top, "Comic")),
              stb.measureText("Coins", style(20)));
    EXPECT_EQ(logLines.size(), 1u);
    logLines.clear();
    for (int i = 0; i < 3; ++i) {
        Size size;
        EXPECT_FALSE(stb.renderText(
            "Coins", style(20, {80, 30}, HAlign::Center, VAlign::Top, "fonts/Missing.ttf"), &size));
        EXPECT_EQ(size, Size(80, 30));
        EXPECT_EQ(stb.measureText("Coins",
                                  style(20, {}, HAlign::Center, VAlign::Top, "fonts/Missing.ttf")),
                  Size());
    }
    EXPECT_EQ(logLines.size(), 1u);
    ASSERT_EQ(missingAssets().size(), 1u);
    EXPECT_EQ(missingAssets()[0], "fonts/Missing.ttf");
    // Files that are no font, a font cut short or one whose tables would have the reader look
    // outside the file are refused the same way, with what is wrong.
    char folder[] = "/tmp/lb-stb-font-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string font = bytesOf(FileUtils::shared().fullPathForFilename(kRegularFontFile));
    ASSERT_GT(font.size(), 10000u);
    struct Broken {
        const char* name;
        std::string bytes;
        const char* fault;
    };
    const Broken broken[] = {
        {"/empty.ttf", "", "too short"},
        {"/text.ttf", "not a font at all", "not a TrueType font"},
        {"/cut.ttf", font.substr(0, 10000), "outside the file"},
        {"/header.ttf", font.substr(0, 12), "directory is cut short"},
        {"/loca-format.ttf", withField(font, "head", 50, 7), "loca format"},
        {"/no-metrics.ttf", withField(font, "hhea", 34, 0), "no horizontal metrics"},
        {"/more-glyphs.ttf", withField(font, "maxp", 4, 0xFFFF), "hmtx table is cut short"},
        {"/loca-past-glyf.ttf", withField(font, "loca", 2 * 2, 0xFFFF), "outside the glyf table"},
        {"/cmap-outside.ttf", withField(font, "cmap", 4 + 8 * 2 + 4, 0xFFFF), "cmap subtable lies"},
    };
    for (const auto& [name, bytes, fault] : broken) {
        SCOPED_TRACE(name);
        const std::string path = folder + std::string(name);
        std::ofstream(path, std::ios::binary) << bytes;
        logLines.clear();
        Size size;
        EXPECT_FALSE(
            stb.renderText("Coins", style(20, {}, HAlign::Center, VAlign::Top, path), &size));
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(fault), std::string::npos) << logLines[0];
        std::remove(path.c_str());
    }
    ::rmdir(folder);
}

}  // namespace
