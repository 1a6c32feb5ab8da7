#pragma once
// What tournament play needs from the tournament screens, which live outside the slot model: the
// result dialog shown when a match ends and the overlay that uploads its score. The composition
// root installs them at launch; without them a match still ends and is booked, with nothing shown.

#include <functional>

namespace engine {
class Node;
}

class GameLayer;

struct MatchHooks {
    /// MatchWinLayer::makeWithLayer with the slot layer and the match's total win (autoreleased).
    std::function<engine::Node*(GameLayer* layer, float matchWinTotal)> makeMatchWinLayer;
    /// A WaitingLayer of kind 2 (the upload) for the slot layer (autoreleased).
    std::function<engine::Node*(GameLayer* layer)> makeUploadOverlay;
};

/// The process's hooks.
MatchHooks& matchHooks();
