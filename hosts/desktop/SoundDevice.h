#pragma once
// Whether this machine can play sound at all: a sound server's socket or an ALSA playback device.

#include <string>

struct SoundPlaces {
    std::string alsaDevices;   ///< where ALSA's device nodes are ("/dev/snd")
    std::string runtimeDir;    ///< $XDG_RUNTIME_DIR (sound servers' sockets), may be empty
    bool serverNamed = false;  ///< $PULSE_SERVER is set: a server elsewhere

    /// The places of the running machine.
    static SoundPlaces ofThisMachine();
};

/// True when a sound server's socket (PulseAudio or PipeWire) or an ALSA playback device
/// ("pcm…p") is present, or a server is named.
bool soundDeviceLikely(const SoundPlaces& places);
