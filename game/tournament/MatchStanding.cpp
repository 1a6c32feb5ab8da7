/*
 * Fetches the player's rank and best result of the day in a short chain: start() lets
 * PendingScores send what it holds, then asks for the rank, and the reply goes through onRank() to
 * finish(). Success and failure both end in finish(), which runs the caller's callback. The last
 * good standing and the fetches in progress share one slot in the game context.
 */
#include "game/tournament/MatchStanding.h"

#include <vector>

#include "engine/base/WeakCallback.h"
#include "engine/net/HttpClient.h"
#include "game/context/GameContext.h"
#include "game/tournament/PendingScores.h"
#include "game/tournament/ScoreService.h"

namespace {
struct StandingSlot {
    Standing last;
    // Fetches under way keep themselves alive until their reply has been handled.
    std::vector<engine::RefPtr<MatchStanding>> running;
};
StandingSlot& slot() { return gameContext().get<StandingSlot>(); }
}  // namespace

MatchStanding* MatchStanding::fetch(Done done) {
    engine::RefPtr<MatchStanding> fetching = engine::makeRef<MatchStanding>();
    fetching->start(std::move(done));
    return engine::autoreleased(fetching);
}

Standing MatchStanding::lastKnown() { return slot().last; }

void MatchStanding::start(Done done) {
    done_ = std::move(done);
    // This entry owns the fetch; the pointer fetch() returns is only autoreleased, so without it
    // the object could be gone before the reply and the callback would not run.
    slot().running.emplace_back(this);
    PendingScores::shared()->sendKept(engine::weakCallback(this, [this](bool) {
        // A result that could not be sent leaves the standing without it: still worth showing.
        const ScoreService& service = ScoreService::current();
        const bool sent = service.send(
            ScoreService::kGetRankPath, ScoreService::standingFields(service.identity()),
            "score standing", [this](const engine::HttpResponse& response) { onRank(response); },
            this);
        if (!sent) finish({});
    }));
}

void MatchStanding::onRank(const engine::HttpResponse& response) {
    Standing standing;
    if (ScoreService::isReceived(response)) {
        const RankReply reply = ScoreService::readRankReply(response.body);
        if (reply.readable()) {
            standing.known = true;
            standing.bestToday = reply.userTodayBestScore;
            standing.rank = reply.userRanking;
            slot().last = standing;
        }
    }
    finish(standing);
}

void MatchStanding::finish(const Standing& standing) {
    // Erasing the entry may drop the last reference to this object, while done_ is still needed
    // below.
    engine::RefPtr<MatchStanding> keepAlive(this);
    auto& running = slot().running;
    std::erase_if(running, [this](const engine::RefPtr<MatchStanding>& f) { return f == this; });
    if (Done done = std::move(done_)) done(standing);
}
