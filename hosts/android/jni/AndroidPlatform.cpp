// The device build of the library: log lines go to the system log; drawing is in
// Gles2Platform.cpp.

#include <android/log.h>

#include "engine/base/Log.h"
#include "hosts/android/jni/Platform.h"

namespace platform {

void installLog() {
    engine::setLogSink([](const std::string& line) {
        __android_log_write(ANDROID_LOG_INFO, "luckburrow", line.c_str());
    });
}

}  // namespace platform
