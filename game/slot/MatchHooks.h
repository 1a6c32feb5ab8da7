#pragma once
// What tournament play needs from the tournament, which lives outside the slot model: keeping a
// finished match's result for the upload, the card shown while a match waits for its first spin,
// the result dialog shown when a match ends and the overlay that uploads its score. The composition
// root installs them at launch; without them a match still ends and is booked, with nothing kept or
// shown.

#include <functional>

namespace engine {
class Node;
}

class GameLayer;

struct MatchHooks {
    /// Keeps the finished match's totals among the results waiting to be uploaded; run when the
    /// match ends, before any dialog, so quitting at the result loses nothing.
    std::function<void(double matchBetTotal, double matchWinTotal)> keepMatchResult;
    /// MatchWinLayer::makeWithLayer with the slot layer and the match's total win (autoreleased).
    std::function<engine::Node*(GameLayer* layer, double matchWinTotal)> makeMatchWinLayer;
    /// Shows what the match shows while it waits for its first spin on the slot layer, in place
    /// of any such card left from the match before; it leaves on its own once the clock runs.
    std::function<void(GameLayer* layer)> showMatchStartCard;
    /// A WaitingLayer of kind 2 (the upload) for the slot layer (autoreleased).
    std::function<engine::Node*(GameLayer* layer)> makeUploadOverlay;
};

/// The process's hooks.
MatchHooks& matchHooks();
