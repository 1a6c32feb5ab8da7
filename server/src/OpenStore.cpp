/*
 * Chooses the storage backend from the parsed options. For Redis it copies the connection options
 * into RedisSettings and adds what comes only from the environment, the password and the CA file.
 * For SQLite it passes the database path and the number of days to keep, neither of which the
 * Redis branch uses.
 */
#include "server/src/OpenStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace scores {

namespace {

// The password as the access key comes: from the environment or a credential file.
std::string redisPassword() {
    const char* given = std::getenv("LUCKBURROW_REDIS_PASSWORD");
    std::string password = given ? given : "";
    // The file wins over the plain variable when both are set. Only its first line is taken,
    // without the newline; a file that cannot be opened or is empty throws rather than falling
    // back to the variable.
    if (const char* file = std::getenv("LUCKBURROW_REDIS_PASSWORD_FILE")) {
        std::ifstream in(file);
        if (!in || !std::getline(in, password))
            throw std::runtime_error(std::string("cannot read the Redis password from ") + file);
    }
    return password;
}

}  // namespace

std::unique_ptr<Store> openStore(const Options& options) {
    if (options.redis) {
        RedisSettings settings;
        settings.host = options.redisHost;
        settings.port = options.redisPort;
        settings.db = options.redisDb;
        settings.user = options.redisUser;
        settings.password = redisPassword();
        settings.volatileOk = options.redisVolatileOk;
        settings.clusterNodes = options.redisClusterNodes;
        settings.waitReplicas = options.redisWaitReplicas;
        settings.tls = options.redisTls;
        if (const char* authorities = std::getenv("LUCKBURROW_REDIS_CA_FILE"))
            settings.tlsCaFile = authorities;
        return openRedisStore(settings);
    }
    return openSqliteStore((std::filesystem::path(options.dataDir) / "scores.sqlite").string(),
                           options.keepDays);
}

}  // namespace scores
