/*
 * Loads a PNG in three steps, each ending in nullptr on failure: read within a size limit, check
 * the bytes, then decode them from memory.
 */
#include "engine/backends/sdl/SdlImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/core/PngCheck.h"
#include "engine/io/FileUtils.h"

namespace engine {

SDL_Surface* loadPngSurface(const std::string& path) {
    const std::optional<std::string> bytes = FileUtils::shared().readFile(path, kMaxImageFileBytes);
    if (!bytes) return nullptr;
    std::string why;
    if (!checkPng(*bytes, &why)) {
        log("image: \"%s\" refused: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    SDL_RWops* memory = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (memory == nullptr) return nullptr;
    SDL_Surface* surface = IMG_LoadPNG_RW(memory);
    // The stream only borrows bytes, which must outlive the decoding, and the loader leaves
    // closing it to the caller.
    SDL_RWclose(memory);
    if (surface == nullptr)
        log("image: \"%s\" cannot be decoded: %s", path.c_str(), IMG_GetError());
    return surface;
}

}  // namespace engine
