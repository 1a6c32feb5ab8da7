// The device build of the library: log lines go to the system log; drawing is in
// Gles2Platform.cpp. Sound is not played yet: the recording engine stands in (it plays nothing).

#include <android/log.h>

#include "engine/backends/headless/RecordingAudioEngine.h"
#include "engine/base/Log.h"
#include "hosts/android/jni/Platform.h"

namespace platform {

std::shared_ptr<engine::AudioEngine> createAudioEngine() {
    return std::make_shared<engine::RecordingAudioEngine>();
}

void installLog() {
    engine::setLogSink([](const std::string& line) {
        __android_log_write(ANDROID_LOG_INFO, "luckburrow", line.c_str());
    });
}

}  // namespace platform
