#pragma once
// The command line, read with CLI11:
//   luckburrow-scores --listen HOST:PORT --data-dir DIR [--store sqlite | --store
//   redis://HOST:PORT[/DB]] [--cert PEM --key PEM] [--clock-offset SECONDS]
//   [--max-connections-per-address N]
// `--name value` and `--name=value` are the same; `--help` and `--version` stand alone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scores {

struct Options {
    std::string host;
    int port = 0;  ///< 0: any free port (printed once listening)
    std::string dataDir;
    bool redis = false;
    std::string redisHost;
    int redisPort = 6379;
    int redisDb = 0;
    std::string redisUser;         ///< from redis://USER@HOST:PORT; the password is never here
    bool redisTls = false;         ///< rediss://
    bool redisVolatileOk = false;  ///< take a Redis that can lose acknowledged writes
    std::vector<std::string> redisClusterNodes;  ///< redis-cluster://: the nodes given
    int redisWaitReplicas = 0;                   ///< --redis-wait
    int keepDays = 30;                           ///< SQLite: days kept after they end
    std::string certPath;
    std::string keyPath;
    int64_t clockOffsetSeconds = 0;
    /// Open connections one client address may hold (a proxy in front is one address).
    size_t maxConnectionsPerAddress = 32;
    int64_t deviceReportsPerHour = 30;     ///< 0: no limit
    int64_t addressReportsPerHour = 3000;  ///< 0: no limit
    bool help = false;
    bool version = false;
};

/// The options, or nothing with the reason in `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

/// Reads a --store value ("sqlite" or a redis:// address) into options; false when it is
/// neither.
bool readStoreOption(const std::string& text, Options& options);

/// The usage text printed by --help and after a refused command line.
std::string usage();

/// "luckburrow-scores VERSION (commit ...)".
std::string versionLine();

}  // namespace scores
