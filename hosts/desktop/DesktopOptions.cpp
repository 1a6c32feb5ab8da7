/*
 * Turns the command line into a DesktopOptions value or one error message for the user. describe
 * registers the options with CLI11 for both the parse and the help text, so the two always list
 * the same ones. Flags and plain strings land straight in DesktopOptions, while values that need
 * interpreting wait as text in RawOptions until the parse is over and the small parsers here
 * convert them. The first failing check ends the work and the half-filled options are dropped: a
 * result carries options only after every check has passed.
 */
#include "hosts/desktop/DesktopOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// Inclusive limit for each side given to --size; it also keeps the casts to int in parseSize
// lossless.
constexpr int kMaxSurfaceSide = 8192;

// Accepts text only when all of it is one decimal number within min and max, both included. *out
// is written on success alone, so a caller's default survives a failure.
bool parseInt(const std::string& text, long long min, long long max, long long* out) {
    // strtoll reads an empty string as 0 and stops at its terminator, which would pass the checks
    // below as a valid 0.
    if (text.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise make a
    // good number fail.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || value < min || value > max) return false;
    *out = value;
    return true;
}

// "lobby", "machine:B" or "machine:B:tournament".
bool parseStart(const std::string& text, DesktopOptions& options, std::string& error) {
    if (text == "lobby") {
        options.start = DesktopOptions::Start::Lobby;
        return true;
    }
    const std::string prefix = "machine:";
    // compare shortens the range to what text holds, so a text shorter than the prefix just
    // differs and nothing throws.
    if (text.compare(0, prefix.size(), prefix) != 0) {
        error = "--start takes lobby or machine:BET_INDEX[:tournament], not \"" + text + "\"";
        return false;
    }
    std::string rest = text.substr(prefix.size());
    const std::string suffix = ":tournament";
    // For "machine:3:tournament" rest is "3:tournament"; the suffix matches and is cut off,
    // leaving "3" for parseInt. The size must be strictly greater, so a bare ":tournament" is not
    // cut and fails below as a bet index.
    options.tournament = rest.size() > suffix.size() &&
                         rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (options.tournament) rest.resize(rest.size() - suffix.size());
    long long bet = 0;
    if (!parseInt(rest, 0, DesktopOptions::kBetLevels - 1, &bet)) {
        error = "the bet index of --start machine: is 0 to " +
                std::to_string(DesktopOptions::kBetLevels - 1) + ", not \"" + rest + "\"";
        return false;
    }
    options.start = DesktopOptions::Start::Machine;
    options.betIndex = static_cast<int>(bet);
    return true;
}

// Splits at the first x: "1280x720" gives 1280 and 720, while "1x2x3" fails because "2x3" is not a
// number. Both sides are checked before either is stored, so a bad height leaves the width alone
// too.
bool parseSize(const std::string& text, DesktopOptions& options) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!parseInt(text.substr(0, x), 1, kMaxSurfaceSide, &w) ||
        !parseInt(text.substr(x + 1), 1, kMaxSurfaceSide, &h))
        return false;
    options.width = static_cast<int>(w);
    options.height = static_cast<int>(h);
    return true;
}

// The options as written; values that need more than a type are checked after parsing, with
// messages that say what is expected.
struct RawOptions {
    std::string start, seed, size, renderer;
};

// The app keeps references to options and raw and writes through them during the parse, so both
// must outlive it.
void describe(CLI::App& app, DesktopOptions& options, RawOptions& raw) {
    app.set_help_flag();  // --help is an option like the others: main prints the usage
    app.add_flag("-h,--help", options.help, "this help");
    app.add_flag("--version", options.version, "print the version and the commit, then stop");
    // How a window finds OpenGL's renderer without loading its driver (GlProbe); not listed.
    app.add_flag("--probe-renderer", options.probeRenderer)->group("");
    app.add_option("--start", raw.start,
                   "lobby (the default), or machine:BET_INDEX[:tournament]: the slot machine\n"
                   "opened directly at a bet level, 0 to 6 for 1, 5, 10, 20, 50, 100 or 500\n"
                   "coins a line (with :tournament, a tournament game)")
        ->type_name("WHERE");
    app.add_option("--data-dir", options.dataDir,
                   "the player's data (default $XDG_DATA_HOME/luckburrow)")
        ->type_name("DIR");
    app.add_option("--seed", raw.seed, "a deterministic random source")->type_name("N");
    app.add_flag("--offscreen", options.offscreen,
                 "draw with the software renderer, no display (needs --script)");
    app.add_option("--script", options.scriptPath,
                   "play a script: wait S, settle S (until no HTTP request is pending,\n"
                   "at most S of wall-clock time), tap X Y, drag X1 Y1 X2 Y2 S, type TEXT,\n"
                   "key NAME, shot FILE.png, dump FILE.json, background, foreground,\n"
                   "quit (coordinates in design points)")
        ->type_name("FILE");
    app.add_option("--size", raw.size, "the window or offscreen surface (default 960x640)")
        ->type_name("WIDTHxHEIGHT");
    app.add_option("--renderer", raw.renderer,
                   "software or gles2 (default: gles2 where it starts and the\n"
                   "GPU draws, else software)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"software", "gles2"}));
    app.add_flag("--real-time", options.realTime,
                 "play the script at the wall clock's pace, as a player would hear it\n"
                 "(for sound recordings; scripts otherwise run as fast as they can)");
    app.add_flag("--fps", options.showFps, "report frames per second");
    app.add_flag("--verbose", options.verbose,
                 "log every host call and advert count, not only notable events");
    app.footer(
        "keys: Space spins, F11 toggles full screen, Escape closes the keyboard or a dialog,\n"
        "goes back to the lobby, and in the lobby asks whether to leave the game");
}

}  // namespace

ParsedOptions parseDesktopOptions(const std::vector<std::string>& args) {
    DesktopOptions options;
    RawOptions raw;
    ParsedOptions result;
    CLI::App app("", "luckburrow");
    describe(app, options, raw);
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 reads them
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        result.error = error.what();
        return result;
    }
    // Returns a copy of result with the message set and options still empty, which is how callers
    // recognise a wrong command line.
    auto fail = [&result](std::string error) {
        result.error = std::move(error);
        return result;
    };
    // count tells an option that was not given from one given with an empty value; the raw string
    // is empty in both cases.
    if (app.count("--start") != 0) {
        std::string error;
        if (!parseStart(raw.start, options, error)) return fail(error);
    }
    if (app.count("--data-dir") != 0 && options.dataDir.empty())
        return fail("--data-dir needs a folder");
    if (app.count("--seed") != 0) {
        long long seed = 0;
        // The upper bound is the largest signed 64-bit value and the lower is 0, so the cast to
        // unsigned below changes nothing.
        if (!parseInt(raw.seed, 0, 0x7fffffffffffffffLL, &seed))
            return fail("--seed takes a whole number, not \"" + raw.seed + "\"");
        options.seed = static_cast<std::uint64_t>(seed);
    }
    // The IsMember check has already refused other names during the parse, so whatever is not
    // gles2 here is software.
    if (app.count("--renderer") != 0)
        options.renderer = raw.renderer == "gles2" ? DesktopOptions::Renderer::Gles2
                                                   : DesktopOptions::Renderer::Software;
    if (app.count("--script") != 0 && options.scriptPath.empty())
        return fail("--script needs a file");
    if (app.count("--size") != 0 && !parseSize(raw.size, options))
        return fail("--size takes WIDTHxHEIGHT (e.g. 1280x720), not \"" + raw.size + "\"");
    // With --help the rule is waived, so the usage can still be shown for an incomplete command
    // line.
    if (options.offscreen && options.scriptPath.empty() && !options.help)
        return fail("--offscreen needs --script FILE: without a display only a script can play");
    result.options = options;
    return result;
}

std::string desktopUsage() {
    // describe needs variables to bind to, but nothing is parsed here, so these two keep their
    // defaults.
    DesktopOptions options;
    RawOptions raw;
    CLI::App app("Luck Burrow, a slot game in a window, or offscreen with a script.", "luckburrow");
    describe(app, options, raw);
    return app.help();
}
