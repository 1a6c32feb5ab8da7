// Fuzzes the script reader: any text gives either commands or one error naming a line, never a
// crash; a text of only whitespace and comments gives neither; every command knows its line, and
// its time (the clock's move either way) is within bounds.

#include <cmath>
#include <string>

#include "hosts/desktop/Script.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

bool onlyBlankLines(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t\v\f\r");
        if (first != std::string::npos && line[first] != '#') return false;
        start = end + 1;
    }
    return true;
}

void fuzzScript(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedScript script = parseScript(text);
    if (!script.error.empty()) {
        fuzzCheck(script.commands.empty(), "a script with an error has no commands");
        fuzzCheck(script.error.rfind("line ", 0) == 0, "an error names its line");
    }
    if (onlyBlankLines(text))
        fuzzCheck(script.error.empty() && script.commands.empty(), "blank lines are skipped");
    int last = 0;
    for (const ScriptCommand& command : script.commands) {
        fuzzCheck(command.line > last, "commands come in line order");
        last = command.line;
        if (command.kind == ScriptCommand::Kind::Clock) {
            fuzzCheck(std::abs(command.seconds) <= kMaxScriptClockSeconds,
                      "the clock moves within bounds, either way");
        } else {
            fuzzCheck(command.seconds >= 0 && command.seconds <= kMaxScriptSeconds,
                      "a time is within bounds");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzScript(data, size);
    return 0;
}
