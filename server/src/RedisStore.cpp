// The shared store: Redis through hiredis. Each day is a few keys that expire a grace period
// after the day ends; every change is one Lua script, which Redis runs atomically, so any number
// of service instances can share the server. Commands always go as argument vectors, never as
// text built from input.
//
// Keys, D being the day number:
//   lbscores:day:D:rank    sorted set: member "SEQUENCE:player", score -best (ascending order is
//                          best first, ties in sequence order, i.e. whoever reached it first)
//   lbscores:day:D:member  hash player -> that member
//   lbscores:day:D:name    hash player -> name
//   lbscores:day:D:bets    the day's total bets
//   lbscores:day:D:settled present once the day is settled: it takes no more reports
//   lbscores:seq           the sequence
//   lbscores:unsettled     set of days with results that are not settled yet
//   lbscores:prize:PLAYER  hash day -> unclaimed prize
//   lbscores:match:PLAYER  sorted set: match ids booked, scored by their day
//   lbscores:claim:PLAYER  hash claim id -> the sum that claim was answered with

#include <hiredis/hiredis.h>

#include <mutex>
#include <string>
#include <vector>

#include "server/src/Rules.h"
#include "server/src/Store.h"

namespace scores {

namespace {

// KEYS: rank, member, name, bets, seq, unsettled, settled, matches. ARGV: player, name, bet,
// win, ttl, day, match id ('' for none), the oldest day whose match ids are kept. Returns 1
// booked, 2 a match id booked before, 3 the day is settled.
constexpr char kReportScript[] = R"(
if ARGV[7] ~= '' then
  redis.call('ZREMRANGEBYSCORE', KEYS[8], '-inf', '(' .. ARGV[8])
  if redis.call('ZSCORE', KEYS[8], ARGV[7]) then return 2 end
end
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
redis.call('SADD', KEYS[6], ARGV[6])
for i = 1, 4 do redis.call('EXPIRE', KEYS[i], ARGV[5]) end
if ARGV[7] ~= '' then
  redis.call('ZADD', KEYS[8], ARGV[6], ARGV[7])
  redis.call('EXPIRE', KEYS[8], ARGV[5])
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

// KEYS: unsettled. ARGV: first open day, floor, bet percent, prize keep seconds, then the rank
// percents. The day's settled marker is written with its prizes and outlives the day's keys.
constexpr char kSettleScript[] = R"(
local today = tonumber(ARGV[1])
local settled = 0
for _, dayText in ipairs(redis.call('SMEMBERS', KEYS[1])) do
  local day = tonumber(dayText)
  if day < today then
    local base = 'lbscores:day:' .. dayText .. ':'
    local bets = tonumber(redis.call('GET', base .. 'bets') or '0')
    local pool = tonumber(ARGV[2]) + math.floor(bets * tonumber(ARGV[3]) / 100)
    local ranks = #ARGV - 4
    local top = redis.call('ZRANGE', base .. 'rank', 0, ranks - 1)
    for rank, member in ipairs(top) do
      local player = string.sub(member, 22)
      local prize = math.floor(pool * tonumber(ARGV[4 + rank]) / 100)
      if prize > 0 then
        local key = 'lbscores:prize:' .. player
        redis.call('HSETNX', key, dayText, prize)
        redis.call('EXPIRE', key, ARGV[4])
      end
    end
    redis.call('SET', base .. 'settled', 1, 'EX', ARGV[4])
    redis.call('SREM', KEYS[1], dayText)
    settled = settled + 1
  end
end
return settled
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

// KEYS: rank, member, name, the player's prizes. ARGV: player, day. Returns 1 when removed.
constexpr char kRemoveScript[] = R"(
local member = redis.call('HGET', KEYS[2], ARGV[1])
if not member then return 0 end
redis.call('ZREM', KEYS[1], member)
redis.call('HDEL', KEYS[2], ARGV[1])
redis.call('HDEL', KEYS[3], ARGV[1])
redis.call('HDEL', KEYS[4], ARGV[2])
return 1
)";

// KEYS: member, name. ARGV: player, name. Returns 1 when renamed.
constexpr char kRenameScript[] = R"(
if redis.call('HEXISTS', KEYS[1], ARGV[1]) == 0 then return 0 end
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
return 1
)";

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyDeleter>;
struct ContextDeleter {
    void operator()(redisContext* context) const { redisFree(context); }
};
using ContextPtr = std::unique_ptr<redisContext, ContextDeleter>;

class RedisStore final : public Store {
  public:
    explicit RedisStore(RedisSettings settings) : settings_(std::move(settings)) {
        ContextPtr context = connect();  // fails at start when the server cannot be reached
        if (!settings_.volatileOk) checkDurable(context);
        release(std::move(context));
    }

    Booking report(int64_t now, const Match& match) override {
        int64_t day = dayOf(now);
        std::string base = dayBase(day);
        int64_t ttl = remainingSeconds(now) + rules::kDayKeepSeconds;
        int64_t oldestKept = day - rules::kDayKeepSeconds / rules::kSecondsPerDay;
        ReplyPtr reply =
            run({"EVAL", kReportScript, "8", base + "rank", base + "member", base + "name",
                 base + "bets", "lbscores:seq", "lbscores:unsettled", base + "settled",
                 "lbscores:match:" + match.player, match.player, match.name,
                 std::to_string(match.bet), std::to_string(match.win), std::to_string(ttl),
                 std::to_string(day), match.matchId, std::to_string(oldestKept)});
        if (reply->type != REDIS_REPLY_INTEGER) throw StoreError("redis: unexpected report reply");
        if (reply->integer == 2) return Booking::duplicate;
        if (reply->integer == 3) return Booking::dayClosed;
        return Booking::booked;
    }

    Board board(int64_t day, const std::string& player, int rows) override {
        std::string base = dayBase(day);
        ReplyPtr reply = run({"EVAL", kBoardScript, "4", base + "rank", base + "member",
                              base + "name", base + "bets", player, std::to_string(rows)});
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
        std::vector<std::string> command = {"EVAL",
                                            kSettleScript,
                                            "1",
                                            "lbscores:unsettled",
                                            std::to_string(firstOpen),
                                            std::to_string(rules::kPoolFloor),
                                            std::to_string(rules::kPoolBetPercent),
                                            std::to_string(rules::kPrizeKeepSeconds)};
        for (int64_t share : rules::kRankSharePercent) command.push_back(std::to_string(share));
        ReplyPtr reply = run(command);
        return reply->type == REDIS_REPLY_INTEGER ? static_cast<int>(reply->integer) : 0;
    }

    int64_t claim(int64_t, const std::string& player, const std::string& claimId) override {
        ReplyPtr reply =
            run({"EVAL", kClaimScript, "2", "lbscores:prize:" + player, "lbscores:claim:" + player,
                 claimId, std::to_string(rules::kPrizeKeepSeconds)});
        return reply->type == REDIS_REPLY_INTEGER ? reply->integer : 0;
    }

    std::vector<Entry> listDay(int64_t day) override {
        std::string base = dayBase(day);
        ReplyPtr reply = run({"EVAL", kListScript, "2", base + "rank", base + "name"});
        if (reply->type != REDIS_REPLY_ARRAY) throw StoreError("redis: unexpected list reply");
        std::vector<Entry> entries;
        for (size_t i = 0; i + 2 < reply->elements; i += 3)
            entries.push_back({static_cast<int64_t>(entries.size()) + 1, text(reply->element[i]),
                               text(reply->element[i + 1]), -number(reply->element[i + 2])});
        return entries;
    }

    bool removeResult(int64_t day, const std::string& player) override {
        std::string base = dayBase(day);
        ReplyPtr reply =
            run({"EVAL", kRemoveScript, "4", base + "rank", base + "member", base + "name",
                 "lbscores:prize:" + player, player, std::to_string(day)});
        return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
    }

    bool rename(int64_t day, const std::string& player, const std::string& name) override {
        std::string base = dayBase(day);
        ReplyPtr reply =
            run({"EVAL", kRenameScript, "2", base + "member", base + "name", player, name});
        return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
    }

    void backup(const std::string&) override {
        throw StoreError(
            "backup copies the SQLite store; a Redis keeps its own (the append-only "
            "file, BGSAVE)");
    }

  private:
    static std::string dayBase(int64_t day) { return "lbscores:day:" + std::to_string(day) + ":"; }
    static std::string text(const redisReply* reply) {
        return reply->str ? std::string(reply->str, reply->len) : std::string();
    }
    // A number the scripts return as an integer or as text (scores come back as text).
    static int64_t number(const redisReply* reply) {
        if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
        std::string value = text(reply);
        return value.empty() ? 0 : static_cast<int64_t>(std::stod(value));
    }

    ContextPtr connect() {
        timeval timeout{5, 0};
        const std::string where = settings_.host + ":" + std::to_string(settings_.port);
        ContextPtr context(
            redisConnectWithTimeout(settings_.host.c_str(), settings_.port, timeout));
        if (!context || context->err)
            throw StoreError("redis: cannot connect to " + where +
                             (context ? std::string(": ") + context->errstr : std::string()));
        redisSetTimeout(context.get(), timeout);
        if (!settings_.password.empty()) {
            if (settings_.user.empty())
                append(context.get(), {"AUTH", settings_.password});
            else
                append(context.get(), {"AUTH", settings_.user, settings_.password});
            ReplyPtr reply = readReply(context);
        }
        if (settings_.db != 0) {
            append(context.get(), {"SELECT", std::to_string(settings_.db)});
            ReplyPtr reply = readReply(context);
        }
        return context;
    }

    // A result answered 200 must survive a restart of Redis: only an append-only file synced on
    // every write promises that (a snapshot, or a sync once a second, can lose what was
    // acknowledged since).
    void checkDurable(ContextPtr& context) {
        auto setting = [&](const char* name) {
            append(context.get(), {"CONFIG", "GET", name});
            ReplyPtr reply = readReply(context);
            if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 2)
                throw StoreError(
                    std::string("redis: cannot read the setting ") + name +
                    " (CONFIG GET); start with --redis-volatile-ok to use it unchecked");
            return text(reply->element[1]);
        };
        std::string appendOnly = setting("appendonly");
        std::string sync = setting("appendfsync");
        if (appendOnly != "yes" || sync != "always")
            throw StoreError(
                "redis: refusing a server that can lose acknowledged results "
                "(appendonly " +
                appendOnly + ", appendfsync " + sync +
                "): set appendonly yes and appendfsync always, or start with "
                "--redis-volatile-ok");
    }

    ContextPtr acquire() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                ContextPtr context = std::move(idle_.back());
                idle_.pop_back();
                return context;
            }
        }
        return connect();
    }
    void release(ContextPtr context) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(context));
    }

    static void append(redisContext* context, const std::vector<std::string>& command) {
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const auto& part : command) {
            argv.push_back(part.data());
            lengths.push_back(part.size());
        }
        if (redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(),
                                   lengths.data()) != REDIS_OK)
            throw StoreError("redis: out of memory");
    }
    // A broken connection is dropped (the context is not returned to the pool).
    static ReplyPtr readReply(ContextPtr& context) {
        void* raw = nullptr;
        if (redisGetReply(context.get(), &raw) != REDIS_OK || raw == nullptr)
            throw StoreError(std::string("redis: ") + context->errstr);
        ReplyPtr reply(static_cast<redisReply*>(raw));
        if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: " + text(reply.get()));
        return reply;
    }

    ReplyPtr run(const std::vector<std::string>& command) {
        ContextPtr context = acquire();
        append(context.get(), command);
        ReplyPtr reply = readReply(context);
        release(std::move(context));
        return reply;
    }

    RedisSettings settings_;
    std::mutex mutex_;
    std::vector<ContextPtr> idle_;
};

}  // namespace

std::unique_ptr<Store> openRedisStore(const RedisSettings& settings) {
    return std::make_unique<RedisStore>(settings);
}

}  // namespace scores
