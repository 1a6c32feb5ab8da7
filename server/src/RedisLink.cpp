/*
 * Sends each Redis command to the server that owns its key and repeats it when a cluster redirects
 * it or a server is lost. RedisLink::run picks a Node through nodeFor, which looks up the key's
 * slot in the map learnSlots filled, and Node::run borrows a pooled connection for the exchange.
 * Failures steer the loop by type: NotSent and Lost may lead to another try, while a plain
 * StoreError goes straight to the caller. RedisLink's mutex guards the slot map and the node
 * table, each Node's own mutex its idle connections, and neither is held during network traffic.
 */
#include "server/src/RedisLink.h"

#include <array>
#include <chrono>
#include <thread>

#include "server/src/RedisConnection.h"

namespace scores {

namespace {

constexpr int kSlots = 16384;
// How long a command keeps trying while a cluster moves slots or fails over.
constexpr auto kRetryFor = std::chrono::seconds(8);
// The limit given to WAIT, which then answers with the replicas reached so far. It stays below the
// connection's five second read timeout, so that the answer arrives before the read gives up.
constexpr int kWaitMilliseconds = 2000;

// CRC16-CCITT (XMODEM), as Redis Cluster hashes keys.
uint16_t crc16(const char* data, size_t length) {
    // Built once, on first use, with one entry per value of the top byte. For byte 1 the bit
    // reaches 0x8000 after seven shifts, and the eighth gives 0x1021.
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> values{};
        for (int byte = 0; byte < 256; ++byte) {
            uint16_t crc = static_cast<uint16_t>(byte << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
            values[static_cast<size_t>(byte)] = crc;
        }
        return values;
    }();
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^
                                    table[((crc >> 8) ^ static_cast<uint8_t>(data[i])) & 0xFF]);
    return crc;
}

std::string text(const redisReply* reply) {
    // The length is passed explicitly so that a NUL inside the value does not cut it; a reply
    // without a string gives "".
    return reply && reply->str ? std::string(reply->str, reply->len) : std::string();
}

// A server that could not be reached: nothing was sent, so the command may be tried elsewhere.
struct NotSent : StoreError {
    using StoreError::StoreError;
};
// A connection lost after sending: the command may have run, so only a read is tried again.
struct Lost : StoreError {
    using StoreError::StoreError;
};

ReplyPtr checked(ReplyPtr reply) {
    if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: " + text(reply.get()));
    return reply;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

int keySlot(const std::string& key) {
    // Only the first '{' and the first '}' after it count: "lbscores:{day:5}:rank" hashes just
    // "day:5", so all keys of that day share a slot. An empty tag, as in "a{}b", does not count
    // and the whole key is hashed.
    size_t open = key.find('{');
    if (open != std::string::npos) {
        size_t close = key.find('}', open + 1);
        if (close != std::string::npos && close > open + 1)
            return crc16(key.data() + open + 1, close - open - 1) % kSlots;
    }
    return crc16(key.data(), key.size()) % kSlots;
}

// One server and its idle connections.
class RedisLink::Node {
  public:
    Node(std::string host, int port, const RedisSettings& settings, const RedisTls* tls)
        : host_(std::move(host)), port_(port), settings_(settings), tls_(tls) {}

    // The replies to the commands, sent together on one connection (ASKING before a command,
    // WAIT after one).
    std::vector<ReplyPtr> run(const std::vector<std::vector<std::string>>& commands) {
        // Outside the try, so a NotSent from connecting keeps its type and is not turned into
        // Lost.
        std::unique_ptr<RedisConnection> connection = acquire();
        std::vector<ReplyPtr> replies;
        try {
            // All commands go out before the first reply is read. On an exception the connection
            // is destroyed rather than released, so one with unread replies never returns to the
            // pool. Error replies do not throw here; the caller inspects them.
            for (const auto& command : commands) connection->send(command);
            for (size_t i = 0; i < commands.size(); ++i) replies.push_back(connection->read());
        } catch (const StoreError& error) {
            throw Lost(error.what());
        }
        release(std::move(connection));
        return replies;
    }
    std::string address() const { return host_ + ":" + std::to_string(port_); }
    /// Forgets the idle connections (after one was found broken, the others are suspect).
    void dropIdle() {
        // Reaches only connections at rest; those in use belong to their callers until release.
        std::lock_guard lock(mutex_);
        idle_.clear();
    }

  private:
    std::unique_ptr<RedisConnection> connect() {
        std::unique_ptr<RedisConnection> connection;
        try {
            connection = std::make_unique<RedisConnection>(host_, port_, tls_);
        } catch (const StoreError& error) {
            throw NotSent(error.what());
        }
        // AUTH comes before SELECT, which a server asking for a password would refuse. A refusal
        // of either is a plain StoreError, so run does not try it again.
        if (!settings_.password.empty()) {
            if (settings_.user.empty())
                connection->send({"AUTH", settings_.password});
            else
                connection->send({"AUTH", settings_.user, settings_.password});
            checked(connection->read());
        }
        // A new connection already starts in database 0.
        if (settings_.db != 0) {
            connection->send({"SELECT", std::to_string(settings_.db)});
            checked(connection->read());
        }
        return connection;
    }
    std::unique_ptr<RedisConnection> acquire() {
        {
            // Held only while taking a connection out; connecting can last seconds and happens
            // after the lock is gone.
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                std::unique_ptr<RedisConnection> connection = std::move(idle_.back());
                idle_.pop_back();
                return connection;
            }
        }
        return connect();
    }
    void release(std::unique_ptr<RedisConnection> connection) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }

    std::string host_;
    int port_;
    // Refers to the RedisLink's own copy, which is declared before the nodes and so outlives them.
    const RedisSettings& settings_;
    const RedisTls* tls_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
};

RedisLink::RedisLink(const RedisSettings& settings) : settings_(settings) {
    // Must come before the first node is made, since node() hands this pointer to each Node.
    // Either branch below then contacts a server, so bad settings make the constructor throw.
    if (settings_.tls) tls_ = std::make_unique<RedisTls>(settings_.tlsCaFile);
    if (settings_.clusterNodes.empty()) {
        checked(std::move(
            node(settings_.host + ":" + std::to_string(settings_.port)).run({{"PING"}}).front()));
    } else {
        learnSlots();
    }
}

// Defined here, where Node and RedisTls are complete types, as their unique_ptrs need.
RedisLink::~RedisLink() = default;

RedisLink::Node& RedisLink::node(const std::string& address) {
    std::lock_guard lock(mutex_);
    // Entries are made on first use and never removed, so the returned reference stays valid after
    // the lock is released. No connection is opened yet.
    auto& entry = nodes_[address];
    if (!entry) {
        // The last colon separates the port: "redis-1:6379" gives "redis-1" and 6379, and colons
        // inside the host stay with it.
        size_t colon = address.rfind(':');
        entry =
            std::make_unique<Node>(address.substr(0, colon), std::atoi(address.c_str() + colon + 1),
                                   settings_, tls_.get());
    }
    return *entry;
}

// The slot map from the first node that answers CLUSTER SLOTS.
void RedisLink::learnSlots() {
    std::vector<std::string> candidates = settings_.clusterNodes;
    {
        // Copies the addresses and lets go of the lock, because node() below takes the same mutex,
        // which is not recursive.
        std::lock_guard lock(mutex_);
        for (const auto& [address, unused] : nodes_) candidates.push_back(address);
    }
    std::string failure = "redis: no cluster node given";
    for (const std::string& address : candidates) {
        ReplyPtr reply;
        try {
            reply = checked(std::move(node(address).run({{"CLUSTER", "SLOTS"}})[0]));
        } catch (const StoreError& error) {
            failure = error.what();
            continue;
        }
        if (reply->type != REDIS_REPLY_ARRAY) continue;
        // Filled aside and swapped in whole under the lock, so no reader sees half a map. Slots
        // that no range covers stay empty, which nodeFor reports as an error.
        std::vector<std::string> slots(kSlots);
        std::string host = address.substr(0, address.rfind(':'));
        for (size_t i = 0; i < reply->elements; ++i) {
            const redisReply* range = reply->element[i];
            // A range holds its first slot, its last slot and then the primary; any replicas after
            // it are ignored.
            if (range->type != REDIS_REPLY_ARRAY || range->elements < 3) continue;
            const redisReply* primary = range->element[2];
            if (primary->type != REDIS_REPLY_ARRAY || primary->elements < 2) continue;
            std::string primaryHost = text(primary->element[0]);
            // An empty host means the server that answered, so the host it was reached by is used.
            std::string where = (primaryHost.empty() ? host : primaryHost) + ":" +
                                std::to_string(primary->element[1]->integer);
            // The last slot is included: a range 0 to 5460 fills 5461 entries.
            for (long long slot = range->element[0]->integer;
                 slot <= range->element[1]->integer && slot < kSlots; ++slot)
                slots[static_cast<size_t>(slot)] = where;
        }
        std::lock_guard lock(mutex_);
        slots_ = std::move(slots);
        return;
    }
    throw StoreError(failure);
}

RedisLink::Node& RedisLink::nodeFor(const std::string& key) {
    if (settings_.clusterNodes.empty())
        return node(settings_.host + ":" + std::to_string(settings_.port));
    std::string address;
    {
        std::lock_guard lock(mutex_);
        // Copied while locked, since learnSlots may replace the map and node() needs the mutex
        // free.
        address = slots_.empty() ? std::string() : slots_[static_cast<size_t>(keySlot(key))];
    }
    if (address.empty()) throw StoreError("redis: no cluster node serves the slot of " + key);
    return node(address);
}

ReplyPtr RedisLink::run(const std::string& key, const std::vector<std::string>& command,
                        bool write) {
    const bool cluster = !settings_.clusterNodes.empty();
    const bool wait = write && settings_.waitReplicas > 0;
    auto deadline = std::chrono::steady_clock::now() + kRetryFor;
    std::string redirect;  // an ASK's node, for the next try only
    std::string last;      // the last redirection or refusal, for the error
    while (true) {
        try {
            // An ASK's node serves one try only; the slot map is left as it was, because the slot
            // has not finished moving.
            Node& target = redirect.empty() ? nodeFor(key) : node(redirect);
            std::vector<std::vector<std::string>> commands;
            // ASKING holds for just the next command on the same connection, so the two must
            // travel together.
            if (!redirect.empty()) commands.push_back({"ASKING"});
            commands.push_back(command);
            if (wait)
                commands.push_back({"WAIT", std::to_string(settings_.waitReplicas),
                                    std::to_string(kWaitMilliseconds)});
            // Cleared before sending, so that a failure at that node brings the next try back to
            // the slot map.
            redirect.clear();
            std::vector<ReplyPtr> replies = target.run(commands);
            // The command's own reply is last, or next to last with WAIT: for ASKING, command,
            // WAIT that is 3 - 2 = index 1.
            ReplyPtr reply = std::move(replies[commands.size() - (wait ? 2 : 1)]);
            std::string error = reply->type == REDIS_REPLY_ERROR ? text(reply.get()) : "";
            last = error;
            if (cluster && startsWith(error, "MOVED ")) {
                // "MOVED SLOT HOST:PORT": that slot has moved for good, and others may have:
                // the map is learnt again, and this slot taken from the answer itself, which a
                // node that has not heard of the move yet cannot contradict.
                try {
                    learnSlots();
                } catch (const StoreError&) {
                }
                // Taken only after learnSlots, which locks the same mutex itself.
                std::lock_guard lock(mutex_);
                if (!slots_.empty())
                    slots_[static_cast<size_t>(keySlot(key))] = error.substr(error.rfind(' ') + 1);
            } else if (cluster && startsWith(error, "ASK ")) {
                redirect = error.substr(error.rfind(' ') + 1);
            } else if (cluster &&
                       (startsWith(error, "TRYAGAIN") || startsWith(error, "CLUSTERDOWN"))) {
                // Both refusals are passing states of a cluster and the command did not run, so
                // even a write may be repeated after a short pause.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            } else {
                if (!error.empty()) throw StoreError("redis: " + error);
                if (wait) {
                    // WAIT's reply is the last one; anything but an integer counts as no copies.
                    // The primary has already applied the write by now, so the error below does
                    // not mean that it was undone.
                    const redisReply* acknowledged = replies.back().get();
                    long long copies =
                        acknowledged->type == REDIS_REPLY_INTEGER ? acknowledged->integer : 0;
                    if (copies < settings_.waitReplicas)
                        throw StoreError("redis: the write reached " + std::to_string(copies) +
                                         " of the " + std::to_string(settings_.waitReplicas) +
                                         " replicas WAIT asks for");
                }
                return reply;
            }
        } catch (const Lost&) {
            // The server went away mid-command: its other connections are as dead, and in a
            // cluster its slots may have moved. A write may have run, so it is not repeated.
            Node* lost = nullptr;
            try {
                // Looked up before the slots are learnt again, while the map can still name the
                // lost server.
                lost = &nodeFor(key);
            } catch (const StoreError&) {
            }
            if (lost) lost->dropIdle();
            if (cluster) {
                try {
                    learnSlots();
                } catch (const StoreError&) {
                }
            }
            // Reads are tried again even on a single server, where a fresh connection may be all
            // that is needed.
            if (write || std::chrono::steady_clock::now() >= deadline) throw;
        } catch (const NotSent&) {
            // A server gone: in a cluster its replica may take over; learn the slots again.
            if (!cluster || std::chrono::steady_clock::now() >= deadline) throw;
            // Gives a replica time to be promoted before the map is fetched. Writes are repeated
            // here too, since the command never left.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            try {
                learnSlots();
            } catch (const StoreError&) {
            }
        }
        // Reached when a try ended without an answer, so that constant redirections cannot loop
        // forever.
        if (std::chrono::steady_clock::now() >= deadline)
            throw StoreError(std::string("redis: the cluster kept redirecting ")
                                 .append(key)
                                 .append(" (")
                                 .append(last)
                                 .append(")"));
    }
}

std::string RedisLink::config(const std::string& name) {
    std::string address = settings_.clusterNodes.empty()
                              ? settings_.host + ":" + std::to_string(settings_.port)
                              : settings_.clusterNodes.front();
    // Goes directly to the node, without run's retries, so a connection failure throws. An error
    // reply is not an array and gives ""; a found setting comes back as its name and then its
    // value.
    ReplyPtr reply = std::move(node(address).run({{"CONFIG", "GET", name}})[0]);
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 2) return "";
    return text(reply->element[1]);
}

}  // namespace scores
