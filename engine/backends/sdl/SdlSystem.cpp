/*
 * Brings SDL up in layers, tracked in one shared record. startSdl starts the core, then the
 * subsystem asked for. stopSdl quits everything and clears the record, so a later start begins
 * afresh.
 */
#include "engine/backends/sdl/SdlSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

struct Started {
    bool core = false, video = false, audio = false;
};

Started& started() {
    static Started parts;
    return parts;
}

bool startCore() {
    Started& parts = started();
    if (parts.core) return true;
    if (SDL_Init(0) != 0) {
        log("sdl: cannot start SDL: %s", SDL_GetError());
        return false;
    }
    // Missing PNG or font support is only logged: the core still counts as started, so neither is
    // retried before stopSdl.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        log("sdl: PNG support is missing: %s", IMG_GetError());
    if (TTF_Init() != 0) log("sdl: cannot start the font renderer: %s", TTF_GetError());
    parts.core = true;
    return true;
}

}  // namespace

bool startSdl(SdlPart part) {
    if (!startCore()) return false;
    Started& parts = started();
    bool* flag = part == SdlPart::Video   ? &parts.video
                 : part == SdlPart::Audio ? &parts.audio
                                          : nullptr;
    // Null means Core, which startCore has already handled.
    if (flag == nullptr || *flag) return true;
    const Uint32 subsystem =
        part == SdlPart::Video ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : SDL_INIT_AUDIO;
    if (SDL_InitSubSystem(subsystem) != 0) {
        log("sdl: cannot start %s: %s", part == SdlPart::Video ? "video" : "audio", SDL_GetError());
        return false;
    }
    *flag = true;
    return true;
}

void stopSdl() {
    Started& parts = started();
    if (!parts.core) return;
    // TTF_Init may have failed, hence the test; SDL itself goes last because both libraries use
    // it.
    if (TTF_WasInit() != 0) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    parts = Started{};
}

}  // namespace engine
