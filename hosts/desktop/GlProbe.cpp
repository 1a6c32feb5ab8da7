/*
 * Finds the OpenGL renderer's name by running this same program again as a child and reading one
 * line from its standard output through a pipe. probeGlRenderer is the parent's side: it spawns,
 * reads until a deadline, reaps the child and returns the line. printGlRenderer is the child's
 * side, which makes the context and prints the name.
 */
#include "hosts/desktop/GlProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "engine/backends/gles2window/Gles2Window.h"
#include "engine/backends/sdl/SdlSystem.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "hosts/desktop/DesktopHost.h"

extern char** environ;

namespace {

constexpr int kProbeMilliseconds = 5000;

}  // namespace

std::optional<std::string> probeGlRenderer() {
    char program[4096];
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return std::nullopt;
    program[length] = '\0';
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on its
    // standard output lacks the flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char name[] = "luckburrow", flag[] = "--probe-renderer";
    char* argv[] = {name, flag, nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program, &actions, nullptr, argv, environ);
    // The parent's write end is closed next: while it stayed open, read could never report the end
    // of the child's output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::string text;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeMilliseconds);
    // The time left is worked out anew on each round, so the limit covers the whole exchange, not
    // each wait.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd ready{out[0], POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            ::kill(child, SIGKILL);  // hung in a driver: the window decides in-process instead
            break;
        }
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Caps what a child that keeps printing can make the parent store.
        if (text.size() > 4096) break;
    }
    ::close(out[0]);
    // Reaps the child on each path, killed or not, so no zombie stays behind; a signal that
    // interrupts the wait only repeats it.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // A whole line is the answer, whatever the exit: a driver may fail on the way out (a leak
    // checker's status, a crash in its teardown) after the context was made.
    const std::size_t end = text.find('\n');
    if (end == std::string::npos || end == 0) return std::nullopt;
    return text.substr(0, end);
}

int printGlRenderer() {
    std::unique_ptr<engine::SdlWindow> window =
        engine::SdlWindow::open("probe", 64, 64, true, true);
    std::unique_ptr<engine::Gles2Window> gl =
        window ? engine::Gles2Window::create(window->handle(), false) : nullptr;
    if (!gl) return kExitFailure;
    std::printf("%s\n", gl->rendererName().c_str());
    // Output to a pipe is buffered, so the name is pushed out before the teardown, where a driver
    // may crash.
    std::fflush(stdout);
    // The context goes before the window it was made for, and both before SDL itself stops.
    gl.reset();
    window.reset();
    engine::stopSdl();
    return kExitOk;
}
