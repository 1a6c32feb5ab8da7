/*
 * Turns script text into a list of commands, stopping at the first line it cannot accept.
 * parseScript goes through the text line by line and hands what is neither blank nor a comment to
 * a LineParser, which splits the line into words when constructed and then matches the first word
 * to a command. The argument checks run from left to right, and the first to fail leaves its
 * reason in the parser's error, to which parseScript adds the line number. A script is thus
 * accepted whole or returned with an error and no commands.
 */
#include "hosts/desktop/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// The whole word has to be a number: "1e3" and "+5" pass, while "5s" fails because the conversion
// stops at the "s". out is left alone on failure.
bool parseNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    // strtod sets errno on a range error but does not clear it, so a value left by an earlier call
    // would make a good number fail.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // "1e999" is caught by errno; "inf" and "nan" convert without an error and are caught by
    // isfinite.
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// The whitespace the word splitter splits on (the C locale's): a line of only these is blank.
constexpr const char* kWhitespace = " \t\n\v\f\r";

std::string trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

// Holds a reference to the line, not a copy, so the string given to the constructor must outlive
// the parser.
struct LineParser {
    const std::string& line;
    std::vector<std::string> words;
    std::string error;

    explicit LineParser(const std::string& text) : line(text) {
        std::istringstream in(text);
        for (std::string word; in >> word;) words.push_back(word);
    }

    bool arguments(std::size_t count) {
        // The size is unsigned, so with no words the subtraction would wrap round; parse turns
        // away a blank line before getting here.
        if (words.size() - 1 == count) return true;
        error = "\"" + words[0] + "\" takes " + std::to_string(count) + " argument" +
                (count == 1 ? "" : "s");
        return false;
    }
    bool number(std::size_t index, double* out) {
        if (parseNumber(words[index], out)) return true;
        error = "\"" + words[index] + "\" is not a number";
        return false;
    }
    bool seconds(std::size_t index, double* out) {
        if (!number(index, out)) return false;
        if (*out >= 0 && *out <= kMaxScriptSeconds) return true;
        error =
            "a time is 0 to " + std::to_string(static_cast<int>(kMaxScriptSeconds)) + " seconds";
        return false;
    }
    // Uses the words at index and index + 1, so the caller checks the argument count first. out is
    // set only when both are numbers.
    bool point(std::size_t index, engine::Point* out) {
        double x = 0, y = 0;
        if (!number(index, &x) || !number(index + 1, &y)) return false;
        *out = engine::Point(static_cast<float>(x), static_cast<float>(y));
        return true;
    }
    // The rest of the line after the command word, as written.
    bool rest(std::string* out, const char* what) {
        // Once trimmed, the line begins with words[0], since trim and the word splitter agree on
        // what whitespace is. Cutting that many characters off "type  a  b" and trimming again
        // gives "a  b", with the inner spaces kept.
        const std::string trimmed = trim(line);
        *out = trimmed.size() > words[0].size() ? trim(trimmed.substr(words[0].size()))
                                                : std::string();
        if (!out->empty()) return true;
        error = "\"" + words[0] + "\" needs " + what;
        return false;
    }

    bool parse(ScriptCommand& command) {
        using Kind = ScriptCommand::Kind;
        if (words.empty()) {  // the caller skips blank lines; this keeps words[0] sound anyway
            error = "the line is blank";
            return false;
        }
        const std::string& name = words[0];
        if (name == "wait") {
            command.kind = Kind::Wait;
            return arguments(1) && seconds(1, &command.seconds);
        }
        if (name == "settle") {
            command.kind = Kind::Settle;
            return arguments(1) && seconds(1, &command.seconds);
        }
        if (name == "tap") {
            command.kind = Kind::Tap;
            return arguments(2) && point(1, &command.from);
        }
        if (name == "drag") {
            command.kind = Kind::Drag;
            // The count is checked first because the later checks index into words; && stops
            // before they run on a line that is too short.
            return arguments(5) && point(1, &command.from) && point(3, &command.to) &&
                   seconds(5, &command.seconds);
        }
        if (name == "type") {
            command.kind = Kind::Type;
            return rest(&command.text, "text");
        }
        if (name == "key") {
            command.kind = Kind::Key;
            if (!arguments(1)) return false;
            std::optional<engine::HostKey> key = engine::hostKeyFromName(words[1]);
            if (!key) {
                error = "unknown key \"" + words[1] +
                        "\" (space, return, backspace, escape, f11, tab, backtab, left, right, up, "
                        "down)";
                return false;
            }
            command.key = *key;
            return true;
        }
        if (name == "shot" || name == "dump") {
            command.kind = name == "shot" ? Kind::Shot : Kind::Dump;
            return rest(&command.text, "a file name");
        }
        if (name == "stops") {
            command.kind = Kind::Stops;
            if (!arguments(command.stops.size())) return false;
            for (std::size_t reel = 0; reel < command.stops.size(); ++reel) {
                double stop = 0;
                if (!number(reel + 1, &stop)) return false;
                // The range is tested before the cast below, so the conversion to int cannot
                // overflow. "3.0" is accepted as 3, "2.5" is refused.
                if (stop < 0 || stop > kMaxScriptStop || stop != std::floor(stop)) {
                    error = "a stop is a whole number from 0 to " + std::to_string(kMaxScriptStop);
                    return false;
                }
                command.stops[reel] = static_cast<int>(stop);
            }
            return true;
        }
        if (name == "clock") {
            command.kind = Kind::Clock;
            if (!arguments(1) || !number(1, &command.seconds)) return false;
            if (std::abs(command.seconds) <= kMaxScriptClockSeconds) return true;
            error = "the clock moves at most " +
                    std::to_string(static_cast<long long>(kMaxScriptClockSeconds)) +
                    " seconds either way";
            return false;
        }
        const std::pair<const char*, Kind> bare[] = {{"background", Kind::Background},
                                                     {"foreground", Kind::Foreground},
                                                     {"quit", Kind::Quit}};
        for (const auto& [word, kind] : bare) {
            if (name == word) {
                command.kind = kind;
                return arguments(0);
            }
        }
        error = "unknown command \"" + name + "\"";
        return false;
    }
};

}  // namespace

ParsedScript parseScript(const std::string& text) {
    ParsedScript script;
    std::istringstream in(text);
    std::string line;
    // Skipped lines are counted too, so the number in an error is the line's place in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string trimmed = trim(line);
        // '#' starts a comment only at the head of a line: "tap 1 2 # x" has four arguments and is
        // refused.
        if (trimmed.empty() || trimmed[0] == '#') continue;
        LineParser parser(line);
        ScriptCommand command;
        command.line = number;
        if (!parser.parse(command)) {
            script.error = "line " + std::to_string(number) + ": " + parser.error;
            script.commands.clear();
            return script;
        }
        script.commands.push_back(command);
    }
    return script;
}
