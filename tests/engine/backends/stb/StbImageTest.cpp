// Images on stb_image: the pixels SDL_image gives for the same files, nothing (and no crash) for
// damaged, truncated or oversized ones, and PNGs written through stb_image_write that read back
// the same.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/backends/sdl/SdlPixelSource.h"
#include "engine/backends/stb/StbImage.h"
#include "engine/backends/stb/StbPixelSource.h"
#include "engine/base/Log.h"
#include "engine/core/PngCheck.h"
#include "engine/io/FileUtils.h"

using namespace engine;

namespace {

std::string sourcePath(const std::string& relative) {
    return std::string(LB_SOURCE_DIR) + "/" + relative;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG claiming 8000 x 8000 grey pixels at one bit each, with 8 KB of pixel data: enough for
// deflate to inflate to the 8 MB of rows it claims, so only the pixel count gives it away.
std::string pixelBomb(const std::string& png) {
    std::string bytes = png.substr(0, 33);
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>(8000u >> (24 - 8 * i));
        bytes[20 + i] = static_cast<char>(8000u >> (24 - 8 * i));
    }
    bytes[24] = 1;  // bit depth
    bytes[25] = 0;  // grey
    const std::string data(8000, '\0');
    bytes += std::string("\0\0\x1f\x40", 4) + "IDAT" + data + std::string(4, '\0');
    bytes += std::string(4, '\0') + "IEND" + "\xae\x42\x60\x82";
    return bytes;
}

class StbImageTest : public testing::Test {
  protected:
    void SetUp() override {
        previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
        char folder[] = "/tmp/lb-stb-image-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        scratch = folder;
    }
    void TearDown() override {
        setLogSink(previousSink);
        std::remove((scratch + "/out.png").c_str());
        std::remove((scratch + "/in.png").c_str());
        ::rmdir(scratch.c_str());
    }
    std::string write(const std::string& bytes) {
        std::string path = scratch + "/in.png";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    StbPixelSource stb;
    std::vector<std::string> logLines;
    LogSink previousSink;
    std::string scratch;
};

TEST_F(StbImageTest, DecodesToExactlySdlImagesPixels) {
    SdlPixelSource sdl;
    for (const char* file : {
             "assets/TopBorder@2x.png",                         // RGB
             "tests/engine/scene/fixtures/box.png",             // RGBA, small
             "assets/LevelIcon@2x.png",                         // RGBA with soft edges
             "tests/engine/backends/stb/fixtures/palette.png",  // palette with partial transparency
             "tests/engine/backends/stb/fixtures/grey-alpha.png",  // grey with alpha
             "tests/engine/backends/stb/fixtures/rgba16.png",      // 16 bits a channel
         }) {
        SCOPED_TRACE(file);
        const std::optional<Image> expected = sdl.decodeImage(sourcePath(file));
        const std::optional<Image> decoded = stb.decodeImage(sourcePath(file));
        ASSERT_TRUE(expected && decoded);
        EXPECT_EQ(decoded->width, expected->width);
        EXPECT_EQ(decoded->height, expected->height);
        EXPECT_TRUE(decoded->rgba == expected->rgba);
    }
}

TEST_F(StbImageTest, ADamagedTruncatedOrOversizedFileGivesNothing) {
    const std::string good = bytesOf(sourcePath("assets/LevelIcon@2x.png"));
    ASSERT_GT(good.size(), 200u);
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"not an image", "plain text, not pixels"},
        {"signature only", good.substr(0, 8)},
        {"header only", good.substr(0, 33)},
        {"cut in the pixel data", good.substr(0, good.size() / 2)},
        {"cut before the end chunk", good.substr(0, good.size() - 12)},
    };
    std::string scrambled = good;
    for (std::size_t i = 60; i < scrambled.size(); i += 7)
        scrambled[i] = static_cast<char>(~scrambled[i]);
    cases.emplace_back("scrambled pixel data", scrambled);
    // Headers claiming sides past the limit, and one of 8192 x 8192 with no pixel data at all.
    for (const auto& [width, height] :
         {std::pair{8193u, 1u}, std::pair{1u, 8193u}, std::pair{0x7FFFFFFFu, 0x7FFFFFFFu},
          std::pair{0u, 5u}, std::pair{8192u, 8192u}}) {
        std::string header = good.substr(0, 33);
        for (int i = 0; i < 4; ++i) {
            header[16 + i] = static_cast<char>(width >> (24 - 8 * i));
            header[20 + i] = static_cast<char>(height >> (24 - 8 * i));
        }
        cases.emplace_back("sides " + std::to_string(width) + " x " + std::to_string(height),
                           header + good.substr(33, 100));
    }
    // A whole file whose header claims 8192 x 8192: too little pixel data for it, refused before
    // the decoder takes memory for the image.
    std::string claimsHuge = good;
    for (int i = 16; i < 24; ++i) claimsHuge[i] = i % 4 == 2 ? '\x20' : '\0';
    cases.emplace_back("whole file claiming 8192 x 8192", claimsHuge);
    cases.emplace_back("8000 x 8000 at one bit a pixel in 8 KB", pixelBomb(good));
    SdlPixelSource sdl;
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(decodeImageBytes(bytes));
        EXPECT_FALSE(stb.decodeImage(write(bytes)));
        EXPECT_FALSE(sdl.decodeImage(write(bytes)));
    }
    EXPECT_FALSE(stb.decodeImage(scratch + "/missing.png"));
}

// A file of a few kilobytes whose pixel data could inflate to the image it claims, 64 M pixels
// (256 MB as RGBA): both decoders refuse it by its pixel count, each with one line, before
// decoding.
TEST_F(StbImageTest, BothBackendsRefuseAnImageOfTooManyPixelsBeforeDecodingIt) {
    const std::string path = write(pixelBomb(bytesOf(sourcePath("assets/LevelIcon@2x.png"))));
    SdlPixelSource sdl;
    EXPECT_FALSE(stb.decodeImage(path));
    EXPECT_FALSE(sdl.decodeImage(path));
    ASSERT_EQ(logLines.size(), 2u);
    for (const std::string& line : logLines)
        EXPECT_EQ(line, "image: \"" + path + "\" refused: it has too many pixels");
    EXPECT_FALSE(checkPng(pixelBomb(bytesOf(sourcePath("assets/LevelIcon@2x.png")))));
    EXPECT_TRUE(checkPng(bytesOf(sourcePath("assets/LevelIcon@2x.png"))));
}

TEST_F(StbImageTest, WrittenPngsReadBackTheSameAndAFailedWriteIsReported) {
    Image image;
    image.width = 7;
    image.height = 5;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int i = 0; i < image.width * image.height; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 7);
        const std::uint8_t texel[] = {v, static_cast<std::uint8_t>(255 - v), 40,
                                      static_cast<std::uint8_t>(i * 3)};
        std::copy(std::begin(texel), std::end(texel), image.rgba.begin() + 4 * i);
    }
    const std::string path = scratch + "/out.png";
    ASSERT_TRUE(stb.writePng(image, path));
    SdlPixelSource sdl;
    for (PixelSource* reader : {static_cast<PixelSource*>(&stb), static_cast<PixelSource*>(&sdl)}) {
        const std::optional<Image> back = reader->decodeImage(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, image.width);
        EXPECT_EQ(back->height, image.height);
        EXPECT_TRUE(back->rgba == image.rgba);
    }
    EXPECT_TRUE(logLines.empty());

    EXPECT_FALSE(stb.writePng(image, scratch + "/no-such-folder/out.png"));
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_FALSE(stb.writePng(Image{}, path));
    EXPECT_EQ(logLines.size(), 2u);
}

// A full disk, made real with a file-size limit in a child process: the write fails with one
// log line and leaves no file.
TEST_F(StbImageTest, AFullDiskIsAFailedWrite) {
    Image noisy;
    noisy.width = noisy.height = 64;
    std::uint32_t seed = 12345;
    noisy.rgba.resize(64 * 64 * 4);
    for (std::uint8_t& byte : noisy.rgba) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    const std::string path = scratch + "/out.png";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<std::string> lines;
        setLogSink([&](const std::string& line) { lines.push_back(line); });
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        if (stb.writePng(noisy, path)) ::_exit(11);
        ::_exit(lines.size() == 1 ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(FileUtils::shared().isFileExist(path));
}

}  // namespace
