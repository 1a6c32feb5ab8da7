// The shared store: Redis (one server or a Redis Cluster) through RedisLink. Each day is a few
// keys under one hash tag, so that a Cluster keeps them in one slot, and each player's prizes and
// ids a few under another; every script touches the keys of one slot, all passed in KEYS, and
// Redis runs each atomically, so any number of service instances can share the data. Commands
// always go as argument vectors, never as text built from input.
//
// Keys, D being the day number and P the player:
//   lbscores:{day:D}:rank     sorted set: member "SEQUENCE:player", score -best (ascending order is
//                             best first, ties in sequence order, i.e. whoever reached it first)
//   lbscores:{day:D}:member   hash player -> that member
//   lbscores:{day:D}:name     hash player -> name
//   lbscores:{day:D}:bets     the day's total bets
//   lbscores:{day:D}:seq      the day's sequence
//   lbscores:{day:D}:matches  set of "match id NUL player" booked into the day
//   lbscores:{day:D}:settled  present once the day is settled: it takes no more reports
//   lbscores:{day:D}:payout   hash player -> prize, fixed when the day is settled
//   lbscores:unsettled        set of days with results that are not settled yet
//   lbscores:{player:P}:prize hash day -> unclaimed prize
//   lbscores:{player:P}:paid  hash day -> prize credited (so a day is credited once)
//   lbscores:{player:P}:match sorted set: match ids reported, scored by the day they went to
//   lbscores:{player:P}:claim hash claim id -> the sum that claim was answered with
//
// A report is three steps, each atomic: the day joins the unsettled set; the match id (if any)
// is tied to the day it is booked into, so a copy sent later goes to the same day; the day books
// it once. Settlement is two: the day's script fixes the prizes and marks the day settled in one
// step, then each prize is credited to its winner once; an instance that stops between them
// leaves the day unsettled in the set, and the next settlement credits again, which changes
// nothing already credited.

#include <hiredis/hiredis.h>

#include <algorithm>
#include <string>
#include <vector>

#include "server/src/RedisLink.h"
#include "server/src/Rules.h"
#include "server/src/Store.h"

namespace scores {

namespace {

// KEYS: the player's match ids. ARGV: match id, day, oldest day kept, ttl. Returns the day the
// match is booked into: an earlier report's, or this day.
constexpr char kMatchDayScript[] = R"(
redis.call('ZREMRANGEBYSCORE', KEYS[1], '-inf', '(' .. ARGV[3])
local day = redis.call('ZSCORE', KEYS[1], ARGV[1])
if day then return tonumber(day) end
redis.call('ZADD', KEYS[1], ARGV[2], ARGV[1])
redis.call('EXPIRE', KEYS[1], ARGV[4])
return tonumber(ARGV[2])
)";

// KEYS: rank, member, name, bets, seq, matches, settled. ARGV: player, name, bet, win, ttl, match
// id ('' for none). Returns 1 booked, 2 a match id booked before, 3 the day is settled.
constexpr char kReportScript[] = R"(
local matchKey = ARGV[6] .. '\0' .. ARGV[1]
if ARGV[6] ~= '' and redis.call('SISMEMBER', KEYS[6], matchKey) == 1 then return 2 end
if redis.call('EXISTS', KEYS[7]) == 1 then return 3 end
local old = redis.call('HGET', KEYS[2], ARGV[1])
local win = tonumber(ARGV[4])
if (not old) or (-tonumber(redis.call('ZSCORE', KEYS[1], old)) < win) then
  if old then redis.call('ZREM', KEYS[1], old) end
  local member = string.format('%020d', redis.call('INCR', KEYS[5])) .. ':' .. ARGV[1]
  redis.call('ZADD', KEYS[1], -win, member)
  redis.call('HSET', KEYS[2], ARGV[1], member)
end
redis.call('HSET', KEYS[3], ARGV[1], ARGV[2])
redis.call('INCRBY', KEYS[4], ARGV[3])
if ARGV[6] ~= '' then redis.call('SADD', KEYS[6], matchKey) end
for i = 1, 6 do
  if redis.call('EXISTS', KEYS[i]) == 1 then redis.call('EXPIRE', KEYS[i], ARGV[5]) end
end
return 1
)";

// KEYS: rank, member, name, bets. ARGV: player, rows. Returns {name, score, ...}, the player's
// 0-based rank or -1, the player's sorted-set score, the day's bets.
constexpr char kBoardScript[] = R"(
local top = redis.call('ZRANGE', KEYS[1], 0, tonumber(ARGV[2]) - 1, 'WITHSCORES')
local rows = {}
for i = 1, #top, 2 do
  rows[#rows + 1] = redis.call('HGET', KEYS[3], string.sub(top[i], 22)) or ''
  rows[#rows + 1] = top[i + 1]
end
local mine = redis.call('HGET', KEYS[2], ARGV[1])
local rank, score = -1, '0'
if mine then
  rank = redis.call('ZRANK', KEYS[1], mine)
  score = redis.call('ZSCORE', KEYS[1], mine)
end
return {rows, rank, score, redis.call('GET', KEYS[4]) or '0'}
)";

// KEYS: rank, bets, settled, payout. ARGV: floor, bet percent, keep seconds, then the rank
// percents. Fixes the day's prizes and marks it settled, once; returns {1 when this call settled
// it, player, prize, player, prize, ...}.
constexpr char kSettleScript[] = R"(
local settledNow = 0
if redis.call('EXISTS', KEYS[3]) == 0 then
  local bets = tonumber(redis.call('GET', KEYS[2]) or '0')
  local pool = tonumber(ARGV[1]) + math.floor(bets * tonumber(ARGV[2]) / 100)
  local top = redis.call('ZRANGE', KEYS[1], 0, #ARGV - 4)
  for rank, member in ipairs(top) do
    local prize = math.floor(pool * tonumber(ARGV[3 + rank]) / 100)
    if prize > 0 then redis.call('HSET', KEYS[4], string.sub(member, 22), prize) end
  end
  redis.call('SET', KEYS[3], 1, 'EX', ARGV[3])
  if redis.call('EXISTS', KEYS[4]) == 1 then redis.call('EXPIRE', KEYS[4], ARGV[3]) end
  settledNow = 1
end
local out = {settledNow}
for _, value in ipairs(redis.call('HGETALL', KEYS[4])) do out[#out + 1] = value end
return out
)";

// KEYS: the player's prizes, the player's credited days. ARGV: day, prize, keep seconds.
constexpr char kCreditScript[] = R"(
if redis.call('HSETNX', KEYS[2], ARGV[1], ARGV[2]) == 1 then
  redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
  redis.call('EXPIRE', KEYS[1], ARGV[3])
end
redis.call('EXPIRE', KEYS[2], ARGV[3])
return 1
)";

// KEYS: the player's prize hash, the player's claims. ARGV: claim id ('' for none), prize keep
// seconds. Returns the sum and removes the prizes; a claim id answered before gets its sum again.
// A claim that found nothing is not kept, so its id may still collect a prize settled later.
constexpr char kClaimScript[] = R"(
if ARGV[1] ~= '' then
  local answered = redis.call('HGET', KEYS[2], ARGV[1])
  if answered then return tonumber(answered) end
end
local total = 0
for _, amount in ipairs(redis.call('HVALS', KEYS[1])) do total = total + tonumber(amount) end
redis.call('DEL', KEYS[1])
if ARGV[1] ~= '' and total > 0 then
  redis.call('HSET', KEYS[2], ARGV[1], total)
  redis.call('EXPIRE', KEYS[2], ARGV[2])
end
return total
)";

// KEYS: rank, name. Returns {player, name, score, ...}, best first.
constexpr char kListScript[] = R"(
local out = {}
local all = redis.call('ZRANGE', KEYS[1], 0, -1, 'WITHSCORES')
for i = 1, #all, 2 do
  local player = string.sub(all[i], 22)
  out[#out + 1] = player
  out[#out + 1] = redis.call('HGET', KEYS[2], player) or ''
  out[#out + 1] = all[i + 1]
end
return out
)";

// KEYS: rank, member, name. ARGV: player. Returns 1 when removed.
constexpr char kRemoveScript[] = R"(
local member = redis.call('HGET', KEYS[2], ARGV[1])
if not member then return 0 end
redis.call('ZREM', KEYS[1], member)
redis.call('HDEL', KEYS[2], ARGV[1])
redis.call('HDEL', KEYS[3], ARGV[1])
return 1
)";

// KEYS: member, name. ARGV: player, name. Returns 1 when renamed.
constexpr char kRenameScript[] = R"(
if redis.call('HEXISTS', KEYS[1], ARGV[1]) == 0 then return 0 end
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
return 1
)";

constexpr char kUnsettled[] = "lbscores:unsettled";
constexpr char kSchemaKey[] = "lbscores:schema";
constexpr char kSchemaVersion[] = "2";

std::string dayKey(int64_t day, const char* what) {
    return "lbscores:{day:" + std::to_string(day) + "}:" + what;
}
std::string playerKey(const std::string& player, const char* what) {
    return "lbscores:{player:" + player + "}:" + what;
}

std::string text(const redisReply* reply) {
    return reply->str ? std::string(reply->str, reply->len) : std::string();
}
// A number the scripts return as an integer or as text (scores come back as text).
int64_t number(const redisReply* reply) {
    if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
    std::string value = text(reply);
    return value.empty() ? 0 : static_cast<int64_t>(std::stod(value));
}

class RedisStore final : public Store {
  public:
    explicit RedisStore(const RedisSettings& settings) : link_(settings) {
        if (!settings.volatileOk) checkDurable();
        if (settings.clusterNodes.empty()) migrate();
    }

    Booking report(int64_t now, const Match& match) override {
        int64_t day = dayOf(now);
        int64_t ttl = remainingSeconds(now) + rules::kDayKeepSeconds;
        if (!match.matchId.empty()) {
            int64_t oldestKept = day - rules::kDayKeepSeconds / rules::kSecondsPerDay;
            std::string key = playerKey(match.player, "match");
            ReplyPtr booked = link_.run(
                key, {"EVAL", kMatchDayScript, "1", key, match.matchId, std::to_string(day),
                      std::to_string(oldestKept), std::to_string(ttl)});
            if (booked->type != REDIS_REPLY_INTEGER)
                throw StoreError("redis: unexpected match reply");
            // A copy of a match reported before goes to that report's day; its day's own
            // clock decides the keys' lifetime.
            ttl += (booked->integer - day) * rules::kSecondsPerDay;
            day = booked->integer;
        }
        // Joins the days to settle before it has a result, so that none is ever missed.
        link_.run(kUnsettled, {"SADD", kUnsettled, std::to_string(day)});
        ReplyPtr reply = link_.run(
            dayKey(day, "rank"),
            {"EVAL", kReportScript, "7", dayKey(day, "rank"), dayKey(day, "member"),
             dayKey(day, "name"), dayKey(day, "bets"), dayKey(day, "seq"), dayKey(day, "matches"),
             dayKey(day, "settled"), match.player, match.name, std::to_string(match.bet),
             std::to_string(match.win), std::to_string(ttl > 0 ? ttl : 1), match.matchId});
        if (reply->type != REDIS_REPLY_INTEGER) throw StoreError("redis: unexpected report reply");
        if (reply->integer == 2) return Booking::duplicate;
        if (reply->integer == 3) return Booking::dayClosed;
        return Booking::booked;
    }

    Board board(int64_t day, const std::string& player, int rows) override {
        ReplyPtr reply =
            link_.run(dayKey(day, "rank"),
                      {"EVAL", kBoardScript, "4", dayKey(day, "rank"), dayKey(day, "member"),
                       dayKey(day, "name"), dayKey(day, "bets"), player, std::to_string(rows)},
                      false);
        if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 4 ||
            reply->element[0]->type != REDIS_REPLY_ARRAY)
            throw StoreError("redis: unexpected leaderboard reply");
        Board board;
        const redisReply* top = reply->element[0];
        for (size_t i = 0; i + 1 < top->elements; i += 2) {
            Row row;
            row.name = text(top->element[i]);
            row.score = -number(top->element[i + 1]);
            row.rank = static_cast<int64_t>(board.top.size()) + 1;
            board.top.push_back(std::move(row));
        }
        if (reply->element[1]->type == REDIS_REPLY_INTEGER && reply->element[1]->integer >= 0) {
            board.ranked = true;
            board.rank = reply->element[1]->integer + 1;
            board.best = -number(reply->element[2]);
        }
        board.totalBets = number(reply->element[3]);
        return board;
    }

    int settleBefore(int64_t firstOpen) override {
        ReplyPtr days = link_.run(kUnsettled, {"SMEMBERS", kUnsettled}, false);
        if (days->type != REDIS_REPLY_ARRAY) throw StoreError("redis: unexpected days reply");
        int settled = 0;
        for (size_t i = 0; i < days->elements; ++i) {
            int64_t day = number(days->element[i]);
            if (day >= firstOpen) continue;
            settled += settle(day) ? 1 : 0;
            link_.run(kUnsettled, {"SREM", kUnsettled, std::to_string(day)});
        }
        return settled;
    }

    int64_t claim(int64_t, const std::string& player, const std::string& claimId) override {
        std::string prizes = playerKey(player, "prize");
        ReplyPtr reply =
            link_.run(prizes, {"EVAL", kClaimScript, "2", prizes, playerKey(player, "claim"),
                               claimId, std::to_string(rules::kPrizeKeepSeconds)});
        return reply->type == REDIS_REPLY_INTEGER ? reply->integer : 0;
    }

    std::vector<Entry> listDay(int64_t day) override {
        ReplyPtr reply =
            link_.run(dayKey(day, "rank"),
                      {"EVAL", kListScript, "2", dayKey(day, "rank"), dayKey(day, "name")}, false);
        if (reply->type != REDIS_REPLY_ARRAY) throw StoreError("redis: unexpected list reply");
        std::vector<Entry> entries;
        for (size_t i = 0; i + 2 < reply->elements; i += 3)
            entries.push_back({static_cast<int64_t>(entries.size()) + 1, text(reply->element[i]),
                               text(reply->element[i + 1]), -number(reply->element[i + 2])});
        return entries;
    }

    bool removeResult(int64_t day, const std::string& player) override {
        ReplyPtr reply =
            link_.run(dayKey(day, "rank"), {"EVAL", kRemoveScript, "3", dayKey(day, "rank"),
                                            dayKey(day, "member"), dayKey(day, "name"), player});
        bool removed = reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
        if (removed) {
            std::string prizes = playerKey(player, "prize");
            link_.run(prizes, {"HDEL", prizes, std::to_string(day)});
        }
        return removed;
    }

    bool rename(int64_t day, const std::string& player, const std::string& name) override {
        ReplyPtr reply = link_.run(
            dayKey(day, "member"),
            {"EVAL", kRenameScript, "2", dayKey(day, "member"), dayKey(day, "name"), player, name});
        return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
    }

    void backup(const std::string&) override {
        throw StoreError(
            "backup copies the SQLite store; a Redis keeps its own (the append-only "
            "file, BGSAVE)");
    }

  private:
    // Fixes the day's prizes (once) and credits each to its winner (once); true when this call
    // settled the day.
    bool settle(int64_t day) {
        std::vector<std::string> command = {"EVAL",
                                            kSettleScript,
                                            "4",
                                            dayKey(day, "rank"),
                                            dayKey(day, "bets"),
                                            dayKey(day, "settled"),
                                            dayKey(day, "payout"),
                                            std::to_string(rules::kPoolFloor),
                                            std::to_string(rules::kPoolBetPercent),
                                            std::to_string(rules::kPrizeKeepSeconds)};
        for (int64_t share : rules::kRankSharePercent) command.push_back(std::to_string(share));
        ReplyPtr reply = link_.run(dayKey(day, "rank"), command);
        if (reply->type != REDIS_REPLY_ARRAY || reply->elements < 1)
            throw StoreError("redis: unexpected settlement reply");
        for (size_t i = 1; i + 1 < reply->elements; i += 2) {
            std::string player = text(reply->element[i]);
            std::string prizes = playerKey(player, "prize");
            link_.run(prizes, {"EVAL", kCreditScript, "2", prizes, playerKey(player, "paid"),
                               std::to_string(day), text(reply->element[i + 1]),
                               std::to_string(rules::kPrizeKeepSeconds)});
        }
        return number(reply->element[0]) == 1;
    }

    // Keys written before the hash tags (version 1: "lbscores:day:D:...", "lbscores:prize:P",
    // one global sequence) are renamed into today's scheme once, keeping their time to live.
    // Days that version settled carry no marker: they get one, so they stay final.
    void migrate() {
        ReplyPtr version = link_.run(kSchemaKey, {"GET", kSchemaKey}, false);
        if (text(version.get()) == kSchemaVersion) return;
        ReplyPtr unsettledDays = link_.run(kUnsettled, {"SMEMBERS", kUnsettled}, false);
        std::vector<std::string> unsettled;
        for (size_t i = 0; i < unsettledDays->elements; ++i)
            unsettled.push_back(text(unsettledDays->element[i]));
        ReplyPtr sequence = link_.run("lbscores:seq", {"GET", "lbscores:seq"}, false);
        std::string cursor = "0";
        do {
            ReplyPtr page =
                link_.run("", {"SCAN", cursor, "MATCH", "lbscores:*", "COUNT", "1000"}, false);
            if (page->type != REDIS_REPLY_ARRAY || page->elements != 2)
                throw StoreError("redis: unexpected SCAN reply");
            cursor = text(page->element[0]);
            for (size_t i = 0; i < page->element[1]->elements; ++i)
                migrateKey(text(page->element[1]->element[i]), unsettled, text(sequence.get()));
        } while (cursor != "0");
        link_.run("lbscores:seq", {"DEL", "lbscores:seq"});
        link_.run(kSchemaKey, {"SET", kSchemaKey, kSchemaVersion});
    }

    void migrateKey(const std::string& key, const std::vector<std::string>& unsettled,
                    const std::string& sequence) {
        auto rename = [&](const std::string& to) {
            try {
                link_.run(key, {"RENAME", key, to});
            } catch (const StoreError&) {
                // Another instance moved it first.
            }
        };
        static const std::string kDay = "lbscores:day:";
        if (key.rfind(kDay, 0) == 0) {
            size_t colon = key.find(':', kDay.size());
            if (colon == std::string::npos) return;
            std::string day = key.substr(kDay.size(), colon - kDay.size());
            std::string what = key.substr(colon + 1);
            std::string base = "lbscores:{day:" + day + "}:";
            rename(base + what);
            if (what != "rank") return;
            // The day's sequence goes on from the old one, so later ties still rank last.
            if (!sequence.empty()) link_.run(base + "seq", {"SET", base + "seq", sequence});
            if (std::find(unsettled.begin(), unsettled.end(), day) == unsettled.end())
                link_.run(base + "settled", {"SET", base + "settled", "1", "EX",
                                             std::to_string(rules::kPrizeKeepSeconds)});
            return;
        }
        for (const char* what : {"prize", "match", "claim"}) {
            std::string prefix = std::string("lbscores:") + what + ":";
            if (key.rfind(prefix, 0) == 0) rename(playerKey(key.substr(prefix.size()), what));
        }
    }

    // A result answered 200 must survive a restart of Redis: only an append-only file synced on
    // every write promises that (a snapshot, or a sync once a second, can lose what was
    // acknowledged since).
    void checkDurable() {
        std::string appendOnly = link_.config("appendonly");
        std::string sync = link_.config("appendfsync");
        if (appendOnly.empty() || sync.empty())
            throw StoreError(
                "redis: cannot read appendonly and appendfsync (CONFIG GET); start with "
                "--redis-volatile-ok to use it unchecked");
        if (appendOnly != "yes" || sync != "always")
            throw StoreError(
                "redis: refusing a server that can lose acknowledged results "
                "(appendonly " +
                appendOnly + ", appendfsync " + sync +
                "): set appendonly yes and appendfsync always, or start with "
                "--redis-volatile-ok");
    }

    RedisLink link_;
};

}  // namespace

std::unique_ptr<Store> openRedisStore(const RedisSettings& settings) {
    return std::make_unique<RedisStore>(settings);
}

}  // namespace scores
