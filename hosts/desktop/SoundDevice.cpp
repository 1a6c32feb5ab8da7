/*
 * Guesses from the environment and the file system whether sound can be played, without opening a
 * device. A named server or a server socket settles it before the ALSA folder is searched.
 */
#include "hosts/desktop/SoundDevice.h"

#include <cstdlib>
#include <filesystem>

SoundPlaces SoundPlaces::ofThisMachine() {
    SoundPlaces places;
    places.alsaDevices = "/dev/snd";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) places.runtimeDir = runtime;
    places.serverNamed = std::getenv("PULSE_SERVER") != nullptr;
    return places;
}

bool soundDeviceLikely(const SoundPlaces& places) {
    namespace fs = std::filesystem;
    // With an error code, a missing folder yields an empty listing and not an exception.
    std::error_code error;
    if (places.serverNamed) return true;
    if (!places.runtimeDir.empty()) {
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(places.runtimeDir) / socket, error)) return true;
    }
    for (const auto& entry : fs::directory_iterator(places.alsaDevices, error)) {
        const std::string name = entry.path().filename().string();
        // ALSA playback nodes end in p, as in pcmC0D0p; capture nodes end in c.
        if (name.rfind("pcm", 0) == 0 && !name.empty() && name.back() == 'p') return true;
    }
    return false;
}
