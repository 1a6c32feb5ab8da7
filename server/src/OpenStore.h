#pragma once
// The store the options name, for the service and for its operator's commands.

#include <memory>

#include "server/src/Options.h"
#include "server/src/Store.h"

namespace scores {

/// SQLite in DIR/scores.sqlite or the Redis of --store; a Redis password comes from
/// LUCKBURROW_REDIS_PASSWORD or the file LUCKBURROW_REDIS_PASSWORD_FILE names.
std::unique_ptr<Store> openStore(const Options& options);

}  // namespace scores
