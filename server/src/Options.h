#pragma once
// The command line:
//   luckburrow-scores --listen HOST:PORT --data-dir DIR [--store sqlite | --store
//   redis://HOST:PORT[/DB]] [--cert PEM --key PEM] [--clock-offset SECONDS]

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
    std::string certPath;
    std::string keyPath;
    int64_t clockOffsetSeconds = 0;
    bool help = false;
};

/// The options, or nothing with the reason in `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

extern const char kUsage[];

}  // namespace scores
