/*
 * Decodes image files, renders and measures text, and writes PNGs by passing the work on to the
 * stb-based helpers. Text calls share one StbFonts, made with the object; image calls keep no
 * state. A PNG is encoded wholly in memory before its file is touched.
 */
#include "engine/backends/stb/StbPixelSource.h"

#include "engine/backends/stb/StbFonts.h"
#include "engine/backends/stb/StbImage.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

StbPixelSource::StbPixelSource() : fonts_(std::make_unique<StbFonts>()) {}

// Defined here, where StbFonts is a complete type: the header only forward-declares it, which is
// not enough for unique_ptr to delete it.
StbPixelSource::~StbPixelSource() = default;

std::optional<Image> StbPixelSource::decodeImage(const std::string& fullPath) {
    return decodeImageFile(fullPath);
}

std::optional<Image> StbPixelSource::renderText(const std::string& text, const TextStyle& style,
                                                Size* pixelSize) {
    Size size;
    std::optional<Image> image = fonts_->render(text, style, &size);
    if (pixelSize != nullptr) *pixelSize = size;
    return image;
}

Size StbPixelSource::measureText(const std::string& text, const TextStyle& style) {
    return fonts_->measure(text, style);
}

bool StbPixelSource::writePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) {
        log("stb: nothing to write to \"%s\"", path.c_str());
        return false;
    }
    const std::optional<std::string> png = encodePng(image);
    if (!png) {
        log("stb: cannot encode \"%s\"", path.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(path, *png);  // logs its own line when it fails
}

}  // namespace engine
