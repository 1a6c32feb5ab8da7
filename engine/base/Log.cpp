/*
 * Formats printf-style messages to their full length and hands each to the installed sink, or to
 * stderr without one. The sink is a function-local static, built on first use, so logging works
 * even while other statics are being initialised.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

namespace {
std::string formatLine(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so it runs on a copy and leaves args for the second, real pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    return line;
}

void write(const std::string& line) {
    if (sink())
        sink()(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    write(line);
}

void programmingError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    write(line);
#ifdef LB_DEBUG_ASSERTS
    // The line above may have gone to a sink, so stderr gets it too before the abort.
    std::fprintf(stderr, "programming error, stopping (a debug build): %s\n", line.c_str());
    std::abort();
#endif
}

LogSink setLogSink(LogSink next) {
    LogSink previous = std::move(sink());
    sink() = std::move(next);
    return previous;
}

}  // namespace engine
