#pragma once
// The scripts `luckburrow --script FILE` plays, one command a line (coordinates in design
// points, times in seconds; blank lines and lines starting with '#' are skipped):
//   wait SECONDS                  let the game run
//   settle SECONDS                let the game run until no HTTP request is pending, a frame
//                                 only when a reply has come in, at most SECONDS of wall-clock
//                                 time (still pending then ends the run)
//   tap X Y                       a touch down and up
//   drag X1 Y1 X2 Y2 SECONDS      a touch moving from one point to another
//   type TEXT                     text into the edit box being edited (the rest of the line)
//   key NAME                      space, return, backspace, escape, f11, tab, backtab, left,
//                                 right, up, down
//   shot FILE.png                 a screenshot of the frame
//   dump FILE.json                the scene graph
//   stops S1 S2 S3 S4 S5          the stops of the next paid spin not yet set, reel 1 first
//                                 (strip positions resting in the middle row; honoured only
//                                 offscreen; several lines set several spins, in order)
//   clock SECONDS                 moves the game's wall clock (forward with +SECONDS, back with
//                                 -SECONDS): the game sees the time pass where it reads the
//                                 clock, the lobby's 3-hour bonus on `foreground`, say
//   background, foreground        the application's life-cycle events
//   quit                          the end (also the end of the file)

#include <array>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlEvents.h"
#include "engine/base/Geometry.h"

struct ScriptCommand {
    enum class Kind {
        Wait,
        Settle,
        Tap,
        Drag,
        Type,
        Key,
        Shot,
        Dump,
        Stops,
        Clock,
        Background,
        Foreground,
        Quit
    };
    Kind kind = Kind::Quit;
    int line = 0;        ///< where it stands in the file (from 1)
    double seconds = 0;  ///< wait, settle, drag, clock
    engine::Point from;  ///< tap, drag
    engine::Point to;    ///< drag
    std::string text;    ///< type, shot, dump
    engine::HostKey key = engine::HostKey::Space;
    std::array<int, 5> stops{};  ///< stops
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  ///< "line N: ..." for the first wrong line; empty when the script is good
};

/// The largest stop a script may set (a stop wraps into its strip).
inline constexpr int kMaxScriptStop = 1000000;
/// The longest wait or drag a script may ask for.
inline constexpr double kMaxScriptSeconds = 3600;
/// The farthest a script may move the clock either way (a year).
inline constexpr double kMaxScriptClockSeconds = 366.0 * 24 * 3600;

ParsedScript parseScript(const std::string& text);
