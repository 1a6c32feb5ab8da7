#pragma once
// The engine log: one line per call, to stderr unless a sink is installed (tests capture it).

#include <functional>
#include <string>

namespace engine {

/// printf-style: writes one line.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A programming error (a call the API forbids): one line naming what was guarded, then, in
/// debug builds (LB_DEBUG_ASSERTS), an abort; other builds take the documented safe path.
void programmingError(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
/// Replaces where log lines go; an empty sink restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
