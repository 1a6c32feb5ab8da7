/*
 * Plays parsed commands in order on a ScriptHost and reports how the run ended. runScript passes
 * each command to perform, which turns it into host calls and answers with an empty string or the
 * reason it failed. After a command that went well, the engine's list of missing assets is looked
 * at, so a missing file is reported against the line that brought it up. The run stops at the
 * first failure, at a quit command or once the host has ended; the last two count as finished.
 */
#include "hosts/desktop/ScriptRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "engine/base/Log.h"
#include "engine/core/Assets.h"
#include "engine/core/Clock.h"

namespace {

// Rounds to the nearest frame: with an interval of 1/60 s, 0.5 s is 30 frames and 0.005 s is none.
// An interval of zero or less gives 0 instead of a division by zero.
int framesFor(double seconds, double interval) {
    if (interval <= 0) return 0;
    return static_cast<int>(std::lround(seconds / interval));
}

engine::Point lerp(engine::Point a, engine::Point b, float t) { return a + (b - a) * t; }

// Scripted time runs faster than the wall clock, so a reply is waited for in wall-clock time and
// the game steps a frame only when one has come in (its handler runs in that frame and may send
// the next request).
std::string settle(double seconds, ScriptHost& host) {
    using Clock = std::chrono::steady_clock;
    // A steady clock, so a change of the system's time does not move the deadline.
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(seconds));
    // One frame runs before the first look at the count, so that requests the game sends in that
    // frame are waited for as well. It runs even for "settle 0".
    host.stepFrames(1);
    while (host.pendingRequests() > 0 && !host.hasEnded()) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) {
            const size_t pending = host.pendingRequests();
            // The time allowed is rounded up for the message: 0.5 s reads as 1 s.
            return "settle: " + std::to_string(pending) + " HTTP request" +
                   (pending == 1 ? "" : "s") + " still pending after the " +
                   std::to_string(static_cast<int>(std::ceil(seconds))) + " s allowed";
        }
        // A single wait lasts at most 0.1 s, or what is left if that is less, so the pending
        // count, the host's end and the deadline are checked again regularly.
        host.waitForReply(std::min(left, 0.1));
        host.stepFrames(1);
    }
    return {};
}

// One command; "" when it went well, else why not.
std::string perform(const ScriptCommand& command, ScriptHost& host) {
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
        case Kind::Wait:
            host.stepFrames(framesFor(command.seconds, host.frameInterval()));
            return {};
        case Kind::Settle:
            return settle(command.seconds, host);
        case Kind::Tap:
            host.touchBegan(kScriptTouchId, command.from);
            // A frame passes between down and up, so the game runs once with the touch held; the
            // frame after the release lets it act on the tap before the next command.
            host.stepFrames(1);
            host.touchEnded(kScriptTouchId, command.from);
            host.stepFrames(1);
            return {};
        case Kind::Drag: {
            // At least one frame, so a drag of 0 seconds still sends a move to its end point
            // before the release.
            const int frames = std::max(1, framesFor(command.seconds, host.frameInterval()));
            host.touchBegan(kScriptTouchId, command.from);
            // With 4 frames the moves go to 1/4, 1/2, 3/4 and the whole of the way. i is cast to
            // float before the division, as whole numbers would give 0 until the last step.
            for (int i = 1; i <= frames; ++i) {
                host.stepFrames(1);
                host.touchMoved(kScriptTouchId,
                                lerp(command.from, command.to, static_cast<float>(i) / frames));
            }
            host.touchEnded(kScriptTouchId, command.to);
            host.stepFrames(1);
            return {};
        }
        case Kind::Type:
            return host.typeText(command.text) ? std::string()
                                               : "type: no edit box is being edited";
        case Kind::Key:
            host.pressKey(command.key);
            return {};
        case Kind::Shot:
            return host.saveScreenshot(command.text)
                       ? std::string()
                       : "shot: cannot write \"" + command.text + "\"";
        case Kind::Dump:
            return host.saveDump(command.text) ? std::string()
                                               : "dump: cannot write \"" + command.text + "\"";
        case Kind::Stops:
            // A window plays what the stream deals; the line is noted, the run goes on.
            if (!host.setNextStops(command.stops))
                engine::log("script: line %d: \"stops\" is honoured only offscreen", command.line);
            return {};
        case Kind::Clock:
            // Acts on the engine's clock, not through the host, and steps no frame: the game sees
            // the new time when a later command lets it run.
            engine::moveWallClock(command.seconds);
            return {};
        case Kind::Background:
            host.enterBackground();
            return {};
        case Kind::Foreground:
            host.enterForeground();
            return {};
        // runScript breaks off before performing a quit, so this case only completes the switch.
        case Kind::Quit:
            return {};
    }
    return {};
}

}  // namespace

std::string missingAssetMessage() {
    const std::vector<std::string>& missing = engine::missingAssets();
    if (missing.empty()) return {};
    std::set<std::string> seen;
    std::string names;
    for (const std::string& name : missing) {
        // An asset noted several times is named once, at its first place: a, b, a becomes: missing
        // assets "a", "b".
        if (!seen.insert(name).second) continue;
        if (!names.empty()) names += ", ";
        names += "\"" + name + "\"";
    }
    return "missing asset" + std::string(seen.size() == 1 ? " " : "s ") + names;
}

ScriptOutcome runScript(const std::vector<ScriptCommand>& commands, ScriptHost& host) {
    ScriptOutcome outcome;
    // Assets already missing at the start are reported apart, otherwise the first command would be
    // blamed for them.
    if (std::string missing = missingAssetMessage(); !missing.empty()) {
        outcome.status = ScriptOutcome::kMissingAsset;
        outcome.message = "before the script: " + missing;
        return outcome;
    }
    for (const ScriptCommand& command : commands) {
        if (command.kind == ScriptCommand::Kind::Quit || host.hasEnded()) break;
        const std::string error = perform(command, host);
        // A command's own failure comes first: if it also left an asset missing, the status is
        // still kFailed.
        if (!error.empty()) {
            outcome.status = ScriptOutcome::kFailed;
            outcome.message = "line " + std::to_string(command.line) + ": " + error;
            return outcome;
        }
        if (std::string missing = missingAssetMessage(); !missing.empty()) {
            outcome.status = ScriptOutcome::kMissingAsset;
            outcome.message = "line " + std::to_string(command.line) + ": " + missing;
            return outcome;
        }
    }
    return outcome;
}
