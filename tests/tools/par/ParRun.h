#pragma once
// Runs `luckburrow-par` (or any command) through the shell and keeps its status and output.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace partest {

struct ParRun {
    int status = -1;
    std::string out, errors;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The command's exit status (128 + the signal when killed), standard output and errors.
inline ParRun runCommand(const std::string& command) {
    const std::string dir = LB_BINARY_DIR "/tests";
    const std::string out = dir + "/par-stdout.txt", errors = dir + "/par-stderr.txt";
    const int raw = std::system((command + " > '" + out + "' 2> '" + errors + "'").c_str());
    ParRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.out = readAll(out);
    run.errors = readAll(errors);
    return run;
}

/// luckburrow-par with the given (shell-quoted) arguments.
inline ParRun par(const std::string& arguments) {
    return runCommand(std::string("'") + LB_PAR + "' " + arguments);
}

}  // namespace partest
