#include "hosts/desktop/DesktopOptions.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kMaxSurfaceSide = 8192;

bool parseInt(const std::string& text, long long min, long long max, long long* out) {
    if (text.empty()) return false;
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
    if (text.compare(0, prefix.size(), prefix) != 0) {
        error = "--start takes lobby or machine:BET_INDEX[:tournament], not \"" + text + "\"";
        return false;
    }
    std::string rest = text.substr(prefix.size());
    const std::string suffix = ":tournament";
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

}  // namespace

ParsedOptions parseDesktopOptions(const std::vector<std::string>& args) {
    DesktopOptions options;
    ParsedOptions result;
    auto fail = [&result](std::string error) {
        result.error = std::move(error);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        auto value = [&]() -> const std::string& { return args[++i]; };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--offscreen") {
            options.offscreen = true;
        } else if (arg == "--fps") {
            options.showFps = true;
        } else if (arg == "--start" || arg == "--data-dir" || arg == "--seed" ||
                   arg == "--script" || arg == "--size" || arg == "--renderer") {
            if (!hasValue) return fail(arg + " needs a value");
            const std::string& v = value();
            if (arg == "--start") {
                std::string error;
                if (!parseStart(v, options, error)) return fail(error);
            } else if (arg == "--data-dir") {
                if (v.empty()) return fail("--data-dir needs a folder");
                options.dataDir = v;
            } else if (arg == "--seed") {
                long long seed = 0;
                if (!parseInt(v, 0, 0x7fffffffffffffffLL, &seed))
                    return fail("--seed takes a whole number, not \"" + v + "\"");
                options.seed = static_cast<std::uint64_t>(seed);
            } else if (arg == "--renderer") {
                if (v != "software" && v != "gles2")
                    return fail("--renderer takes software or gles2, not \"" + v + "\"");
                options.renderer = v == "gles2" ? DesktopOptions::Renderer::Gles2
                                                : DesktopOptions::Renderer::Software;
            } else if (arg == "--script") {
                if (v.empty()) return fail("--script needs a file");
                options.scriptPath = v;
            } else if (!parseSize(v, options)) {
                return fail("--size takes WIDTHxHEIGHT (e.g. 1280x720), not \"" + v + "\"");
            }
        } else {
            return fail("unknown option \"" + arg + "\"");
        }
    }
    if (options.offscreen && options.scriptPath.empty() && !options.help)
        return fail("--offscreen needs --script FILE: without a display only a script can play");
    result.options = options;
    return result;
}

std::string desktopUsage() {
    return "usage: luckburrow [options]\n"
           "  --start lobby                     start in the lobby (the default)\n"
           "  --start machine:BET_INDEX[:tournament]\n"
           "                                    open the slot machine at bet index 0-6 directly\n"
           "  --data-dir DIR                    the player's data (default "
           "$XDG_DATA_HOME/luckburrow)\n"
           "  --seed N                          a deterministic random source\n"
           "  --offscreen                       draw with the software renderer, no display (needs "
           "--script)\n"
           "  --script FILE                     play a script: wait S, tap X Y, drag X1 Y1 X2 Y2 "
           "S, type TEXT,\n"
           "                                    key NAME, shot FILE.png, dump FILE.json, "
           "background,\n"
           "                                    foreground, quit (coordinates in design points)\n"
           "  --size WIDTHxHEIGHT               the window or offscreen surface (default 960x640)\n"
           "  --fps                             report frames per second\n"
           "  --renderer software|gles2         how the window draws (default: gles2 where it\n"
           "                                    starts, else software)\n"
           "keys: Space spins, F11 toggles full screen, Escape closes the keyboard\n";
}
