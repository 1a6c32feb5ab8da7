#pragma once
// The way to a Redis: one server (over TLS too), or a Redis Cluster whose slots are learnt from
// CLUSTER SLOTS and followed through MOVED and ASK. Each server has a pool of connections (AUTH and
// SELECT done once per connection); a command goes to the server of its key's slot as an argument
// vector, never as text. With `wait` replicas, a write is answered only once WAIT confirms it on
// that many replicas, so a failover cannot lose it.

#include <hiredis/hiredis.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/src/Store.h"

namespace scores {

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyDeleter>;

/// The Redis Cluster slot of a key (CRC16 of the key, or of its {hash tag}).
int keySlot(const std::string& key);

class RedisLink {
  public:
    explicit RedisLink(const RedisSettings& settings);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    /// Runs a command on the server holding `key`; an error reply or a lost server is a
    /// StoreError naming the cause. `write`: the command changes data (WAIT applies).
    ReplyPtr run(const std::string& key, const std::vector<std::string>& command,
                 bool write = true);

    /// A setting of the (first) server, from CONFIG GET; "" when it cannot be read.
    std::string config(const std::string& name);

  private:
    class Node;
    Node& nodeFor(const std::string& key);
    Node& node(const std::string& address);
    void learnSlots();

    RedisSettings settings_;
    std::unique_ptr<class RedisTls> tls_;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Node>> nodes_;  ///< by "host:port"
    std::vector<std::string> slots_;                      ///< the address of each slot
};

}  // namespace scores
