// `luckburrow`: the game on the desktop, in a window or offscreen with a script.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/GlProbe.h"
#include "version/Version.h"

namespace {

#if !defined(__SANITIZE_ADDRESS__)
// A crash says so on stderr before the process dies of it (the status stays non-zero).
void crashed(int signal) {
    char line[64];
    const int n = std::snprintf(line, sizeof line, "luckburrow: crashed (signal %d)\n", signal);
    if (n > 0) (void)::write(STDERR_FILENO, line, static_cast<size_t>(n));
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void reportCrashes() {
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, crashed);
}
#else
// The address sanitizer reports crashes itself.
void reportCrashes() {}
#endif

}  // namespace

int main(int argc, char** argv) {
    reportCrashes();
    const ParsedOptions parsed =
        parseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "luckburrow: %s\n%s", parsed.error.c_str(), desktopUsage().c_str());
        return kExitUsage;
    }
    if (parsed.options->help) {
        std::fputs(desktopUsage().c_str(), stdout);
        return kExitOk;
    }
    if (parsed.options->version) {
        std::puts(lb::versionLine("luckburrow").c_str());
        return kExitOk;
    }
    if (parsed.options->probeRenderer) return printGlRenderer();
    try {
        DesktopHost host(*parsed.options, gameStartScenes());
        return host.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "luckburrow: crashed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "luckburrow: crashed\n");
    }
    return kExitFailure;
}
