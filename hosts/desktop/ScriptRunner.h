#pragma once
// Plays a parsed script against the running game. Time advances only in whole frames of the
// director's animation interval, so a run is the same on every machine. After every command a
// missing asset recorded by the engine ends the run.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlEvents.h"
#include "engine/base/Geometry.h"
#include "hosts/desktop/Script.h"

/// What a script acts on (the desktop host, or a stand-in in tests).
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    /// Advances the game by frames steps of the animation interval.
    virtual void stepFrames(int frames) = 0;
    virtual double frameInterval() const = 0;
    virtual void touchBegan(int id, engine::Point at) = 0;
    virtual void touchMoved(int id, engine::Point at) = 0;
    virtual void touchEnded(int id, engine::Point at) = 0;
    /// false when no edit box is being edited.
    virtual bool typeText(const std::string& text) = 0;
    virtual void pressKey(engine::HostKey key) = 0;
    virtual bool saveScreenshot(const std::string& path) = 0;
    virtual bool saveDump(const std::string& path) = 0;
    /// Sets the stops of the next paid spin not yet set; false where set stops are not honoured
    /// (a window).
    virtual bool setNextStops([[maybe_unused]] const std::array<int, 5>& stops) { return false; }
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    /// True once the game has ended (the last scene popped, the window closed).
    virtual bool hasEnded() const = 0;
    /// HTTP requests queued, running or waiting for delivery.
    virtual size_t pendingRequests() const { return 0; }
    /// Blocks until a reply waits for delivery or maxSeconds of wall-clock time pass.
    virtual void waitForReply([[maybe_unused]] double maxSeconds) {}
};

struct ScriptOutcome {
    enum Status { kFinished = 0, kFailed = 2, kMissingAsset = 3 };
    int status = kFinished;
    std::string message;  ///< why it failed, naming the line
};

/// The touch id scripted touches use (the mouse is 0, fingers count from 1).
inline constexpr int kScriptTouchId = 1000;

ScriptOutcome runScript(const std::vector<ScriptCommand>& commands, ScriptHost& host);
/// The missing assets noted so far, as one message ("" when none).
std::string missingAssetMessage();
