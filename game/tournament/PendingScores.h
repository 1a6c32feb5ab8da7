#pragma once
// PendingScores: finished matches not yet accepted by the score service. Each result is kept in
// the saved values the moment its match ends, with the UTC day it was played and an id made then
// (sent as "matchid", so the service books a result sent twice once), and sent again, one at a
// time, oldest first, until the service answers 200: after the match, when the game returns to
// the foreground and when a leaderboard opens. The service books a result on the day it arrives, so
// a result from an earlier UTC day is dropped with a log line; one the service refuses for good
// (400, 413) is dropped too, since sending it again would block every later result. Any other
// failure keeps it for next time.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {
struct HttpResponse;
}
class ScoreService;

class PendingScores : public engine::Ref {
  public:
    struct Result {
        int64_t day = 0;  ///< UTC day number (days since the epoch)
        double bet = 0;
        double win = 0;
        std::string matchId;  ///< made when the match ended; empty in results kept before ids
        bool operator==(const Result&) const = default;
    };
    /// At most this many results are kept; a newer one pushes out the oldest.
    static constexpr size_t kMaxKept = 20;
    /// The saved-values key.
    static constexpr char kSavedKey[] = "PendingMatchResults";

    /// The instance the composition root built, kept by the game context.
    static PendingScores* shared();
    /// Makes pending the instance (the composition root, at launch).
    static void install(engine::RefPtr<PendingScores> pending);
    /// Today's UTC day number by the engine's wall clock.
    static int64_t utcDay();

    /// Keeps a finished match's result, played today, in the saved values, under a new match id.
    static void keep(double bet, double win);
    static void keep(double bet, double win, const std::string& matchId);
    /// The kept results, oldest first (an unreadable saved text counts as none, with a log line).
    static std::vector<Result> kept();
    static void store(const std::vector<Result>& results);

    /// Sends the kept results one at a time until all are accepted or one fails; then runs done
    /// with true when none is left. A call while a result is on its way only adds done.
    void sendKept(std::function<void(bool allSent)> done = {});
    bool isSending() const { return sending_; }
    /// How many results the service has refused for good since the last call, which clears it.
    size_t takeRefusedCount();

    /// Results sent through service.
    explicit PendingScores(const ScoreService& service) : service_(&service) {}

  private:
    void sendFirst();
    void onSent(const Result& sent, const engine::HttpResponse& response);
    void finish(bool allSent);

    const ScoreService* service_;
    bool sending_ = false;
    size_t refused_ = 0;
    std::vector<std::function<void(bool)>> waiting_;
};
