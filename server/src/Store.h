#pragma once
// Where the tournament lives. Every call is one atomic step of the store, or steps that a crash
// between them leaves safe to repeat: when it returns the change is durable, so a reply sent
// after it never promises what a crash could lose. Stores keep nothing in memory that another
// service instance would need to know.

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

/// One player's result of a day, for an operator.
struct Entry {
    int64_t rank = 0;
    std::string player;
    std::string name;
    int64_t best = 0;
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

    // An operator's tools (luckburrow-scores admin); a store without them refuses each with a
    // StoreError.

    /// Every result of a day, best first.
    virtual std::vector<Entry> listDay(int64_t day);
    /// Takes the player's result off the day, with the player's unclaimed prize of that day;
    /// false when the player has no result that day.
    virtual bool removeResult(int64_t day, const std::string& player);
    /// Changes the name shown for the player's result of the day; false when there is none.
    virtual bool rename(int64_t day, const std::string& player, const std::string& name);
    /// Writes a consistent copy of the whole store to `path` while the service runs.
    virtual void backup(const std::string& path);
};

/// The SQLite store in file `path` (made when absent, mode 0600). Each settlement deletes what
/// belongs to days that ended more than keepDays ago.
std::unique_ptr<Store> openSqliteStore(const std::string& path, int keepDays = 30);
inline std::vector<Entry> Store::listDay(int64_t) {
    throw StoreError("this store cannot list a day");
}
inline bool Store::removeResult(int64_t, const std::string&) {
    throw StoreError("this store cannot remove a result");
}
inline bool Store::rename(int64_t, const std::string&, const std::string&) {
    throw StoreError("this store cannot rename a result");
}
inline void Store::backup(const std::string&) { throw StoreError("this store has no backup"); }

/// Where the Redis store is and how the service may use it.
struct RedisSettings {
    std::string host;
    int port = 6379;
    int db = 0;
    std::string user;       ///< with a password: the ACL user ("" the default user)
    std::string password;   ///< "" none; sent with AUTH, never logged
    bool tls = false;       ///< rediss://: TLS, the server's certificate checked
    std::string tlsCaFile;  ///< the authorities for it ("" the system's)
    /// Take a server that can lose an acknowledged write (no append-only file synced on every
    /// write): a restart of it then loses results already answered 200.
    bool volatileOk = false;
    /// A Redis Cluster: some of its nodes as "HOST:PORT" (host and port above are unused); the
    /// slots are learnt from them.
    std::vector<std::string> clusterNodes;
    /// Answer a write only once this many replicas have it (WAIT), for a primary that may fail
    /// over; 0 does not wait.
    int waitReplicas = 0;
};

/// The Redis store; refuses (StoreError) a server whose persistence can lose acknowledged
/// writes unless settings.volatileOk.
std::unique_ptr<Store> openRedisStore(const RedisSettings& settings);

}  // namespace scores
