#pragma once
// MatchStanding: the player's standing today (best score and rank) as the score service sees it,
// for the tournament's match screens. A fetch first sends the results still kept (so the standing
// counts the match just played), then asks for the leaderboard. The last standing read is kept
// for the process, so the result dialog can tell a new best from the one the match started with.

#include <functional>

#include "engine/base/RefPtr.h"

namespace engine {
struct HttpResponse;
}

struct Standing {
    bool known = false;  ///< the service answered
    double bestToday = 0;
    int rank = 0;  ///< 0: no result today
};

class MatchStanding : public engine::Ref {
  public:
    using Done = std::function<void(const Standing&)>;

    /// A fetch (autoreleased) that runs done on the main thread once, while it is alive, with
    /// the standing or, when the service could not be reached or read, an unknown one.
    static MatchStanding* fetch(Done done);
    /// The last standing the service gave in this process (unknown before any).
    static Standing lastKnown();

    MatchStanding() = default;

  private:
    void start(Done done);
    void onRank(const engine::HttpResponse& response);
    void finish(const Standing& standing);

    Done done_;
};
