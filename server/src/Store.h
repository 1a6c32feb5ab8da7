#pragma once
// Where the tournament lives. Every call is one atomic step of the store: when it returns the
// change is durable, so a reply sent after it never promises what a crash could lose. Stores
// keep nothing in memory that another service instance would need to know.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace scores {

struct Row {
    std::string name;
    int64_t score = 0;
    int64_t rank = 0;
};

/// One player's view of a day.
struct Board {
    std::vector<Row> top;  ///< best first, ties to whoever reached the score first
    bool ranked = false;   ///< whether the player has a result that day
    int64_t best = 0;
    int64_t rank = 0;
    int64_t totalBets = 0;
};

/// A finished match as reported. `matchId` (empty: none) names the match, so a copy of the
/// report sent again is booked once.
struct Match {
    std::string player;
    std::string name;
    int64_t bet = 0;
    int64_t win = 0;
    std::string matchId;
};

/// What became of a report.
enum class Booking {
    booked,     ///< counted in its day
    duplicate,  ///< a match with this id was booked before: nothing changed
    dayClosed,  ///< its day is settled and final: nothing changed
};

/// A store that cannot do its job right now (connection lost, disk full); the request fails.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Store {
  public:
    virtual ~Store() = default;
    /// Records a finished match at Unix time `now` (the service's clock) in the day of `now`:
    /// adds its bet to the day's total and raises the player's best of the day when win beats it
    /// (a tie keeps the earlier time). The name shown is the latest. A settled day takes nothing
    /// more; a match id booked before (on any day still kept) is not booked again.
    virtual Booking report(int64_t now, const Match& match) = 0;
    /// The day's top rows and the player's standing.
    virtual Board board(int64_t day, const std::string& player, int rows) = 0;
    /// Settles every day before `day` not yet settled: the top ranks get their prizes in the same
    /// step that marks the day settled, after which the day takes no more reports. Runs at most
    /// once per day, whichever instance asks first. Returns the days this call settled.
    virtual int settleBefore(int64_t day) = 0;
    /// The player's unclaimed prizes at Unix time `now`, marked claimed in the same step; 0 when
    /// there are none.
    /// With a `claimId` the claim is idempotent: the same id gets the same sum again and claims
    /// nothing more, a new id claims what is still unclaimed.
    virtual int64_t claim(int64_t now, const std::string& player, const std::string& claimId) = 0;
};

/// The SQLite store in file `path` (made when absent).
std::unique_ptr<Store> openSqliteStore(const std::string& path);
/// The Redis store at host:port, database db.
std::unique_ptr<Store> openRedisStore(const std::string& host, int port, int db);

}  // namespace scores
