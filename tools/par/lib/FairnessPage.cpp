/*
 * Turns a JSON report into an HTML page by handing it to an external script. The script is located
 * first, then the JSON goes into a temporary file whose path is the script's first argument, with
 * the output path second. The caller blocks until the script exits, and only exit status 0 counts
 * as success.
 */
#include "tools/par/lib/FairnessPage.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace par {

std::string fairnessPageScript() {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        // Two levels up from the executable: /opt/x/bin/tool looks in /opt/x/share/luckburrow-par.
        const std::filesystem::path installed =
            self.parent_path().parent_path() / "share" / "luckburrow-par" / "fairness_page.py";
        if (std::filesystem::exists(installed, failed)) return installed.string();
    }
    return LB_PAR_PAGE_SCRIPT;
}

bool writeFairnessPage(const std::string& json, const std::string& htmlPath, std::string* error) {
    const std::string script = fairnessPageScript();
    if (access(script.c_str(), X_OK) != 0) {
        *error = "the page script " + script + " is missing or not executable";
        return false;
    }
    // A writable array, since mkstemp replaces the XXXXXX in place and the resulting name is used
    // below.
    char jsonPath[] = "/tmp/luckburrow-par-XXXXXX";
    const int fd = mkstemp(jsonPath);
    if (fd < 0) {
        *error = std::string("no temporary file for the report: ") + std::strerror(errno);
        return false;
    }
    // A short write counts as failure, so the script is not started on truncated JSON.
    const bool written = write(fd, json.data(), json.size()) == static_cast<ssize_t>(json.size());
    close(fd);
    bool ok = false;
    if (!written) {
        *error = "the report could not be written to " + std::string(jsonPath);
    } else {
        // Run directly, without a shell: the paths are arguments, never parsed.
        std::string scriptArg = script, jsonArg = jsonPath, htmlArg = htmlPath;
        char* argv[] = {scriptArg.data(), jsonArg.data(), htmlArg.data(), nullptr};
        pid_t pid = 0;
        // posix_spawn returns its error number instead of setting errno, hence strerror(spawned)
        // below.
        const int spawned = posix_spawn(&pid, script.c_str(), nullptr, nullptr, argv, environ);
        int status = 0;
        if (spawned != 0) {
            *error = "the page script " + script + " could not be run: " + std::strerror(spawned);
        } else if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            *error = "the page script " + script + " failed (status " +
                     std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        } else {
            ok = true;
        }
    }
    // Reached on success and failure alike once the temporary file exists.
    std::remove(jsonPath);
    return ok;
}

}  // namespace par
