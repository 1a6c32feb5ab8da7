// Fuzzes the sprite-sheet reader: any atlas plist either adds frames or is refused with a log
// line, never a crash; a refused sheet adds no frame. The input is written to a file beside a
// small atlas image, since sheets are read from files.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/backends/headless/Headless.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Assets.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

std::string gFolder;

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    fuzzCheck(static_cast<bool>(out), "the fuzz input can be written");
}

void fuzzSpriteSheet(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A sheet names its image; device and process files could block the read, so stay off them.
    if (input.find("/dev") != std::string_view::npos ||
        input.find("/proc") != std::string_view::npos)
        return;
    const std::string sheet = gFolder + "/sheet.plist";
    writeFile(sheet, input);

    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::shared();
    const bool added = cache.addSpriteFramesWithFile(sheet);
    if (!added) fuzzCheck(cache.count() == 0, "a refused sheet adds no frame");
    cache.removeSpriteFramesFromFile(sheet);
    fuzzCheck(cache.count() == 0, "removing the sheet removes its frames");
    cache.removeSpriteFrames();
    engine::clearMissingAssets();
    engine::AutoreleasePool::current().drain();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static engine::HeadlessEngine headless = engine::installHeadless();
    engine::setLogSink([](const std::string&) {});
    char folder[] = "/tmp/lb-fuzz-sheet-XXXXXX";
    fuzzCheck(mkdtemp(folder) != nullptr, "a scratch folder can be made");
    gFolder = folder;
    // The headless backend reads an image's size from its PNG header: 512 × 512.
    static const char kPngHeader[24] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n',
                                        0,      0,   0,   13,  'I',  'H',  'D',    'R',
                                        0,      0,   2,   0,   0,    0,    2,      0};
    writeFile(gFolder + "/sheet.png", std::string_view(kPngHeader, sizeof kPngHeader));
    std::atexit([] {
        ::unlink((gFolder + "/sheet.plist").c_str());
        ::unlink((gFolder + "/sheet.png").c_str());
        ::rmdir(gFolder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSpriteSheet(data, size);
    return 0;
}
