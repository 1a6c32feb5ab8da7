#pragma once
// Starting the SDL libraries the backend needs: SDL itself (with video for a window, with audio
// for the mixer), SDL_image for PNG and SDL_ttf for text. Each part starts once per process and
// stays up until stopSdl.

namespace engine {

enum class SdlPart { Core, Video, Audio };

/// Starts a part (and the core with SDL_image and SDL_ttf); false, with one log line naming
/// SDL's reason, when it cannot start. Calling it again for a started part is free.
bool startSdl(SdlPart part);
/// Stops every part started. Nothing made with SDL may be used afterwards.
void stopSdl();

}  // namespace engine
