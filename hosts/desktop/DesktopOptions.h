#pragma once
// The command line of `luckburrow`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DesktopOptions {
    enum class Start { Lobby, Machine };
    /// The number of bet levels a machine offers (bet indices 0 … 6).
    static constexpr int kBetLevels = 7;

    Start start = Start::Lobby;
    int betIndex = 0;         ///< --start machine:BET_INDEX
    bool tournament = false;  ///< --start machine:BET_INDEX:tournament
    std::string dataDir;      ///< empty: $XDG_DATA_HOME/luckburrow (or the settings' folder)
    std::optional<std::uint64_t> seed;
    bool offscreen = false;
    std::string scriptPath;
    bool showFps = false;
    bool realTime = false;  ///< --real-time: a script's frames follow the wall clock
    bool verbose = false;   ///< host call traces and the advert counter on the console
    enum class Renderer { Default, Software, Gles2 };
    Renderer renderer = Renderer::Default;  ///< --renderer; default: gles2 on a GPU
    int width = 960, height = 640;  ///< the window (window units) or the offscreen surface (pixels)
    bool help = false;
    bool version = false;        ///< print the version and stop
    bool probeRenderer = false;  ///< --probe-renderer (not listed): print OpenGL's renderer, stop
};

struct ParsedOptions {
    std::optional<DesktopOptions> options;  ///< nothing when the command line is wrong
    std::string error;                      ///< what is wrong, for the user
};

/// Reads the arguments after the program name.
ParsedOptions parseDesktopOptions(const std::vector<std::string>& args);
/// The help text.
std::string desktopUsage();
