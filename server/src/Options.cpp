/*
 * Turns the command line into an Options value or a message saying what was wrong. describe
 * declares the options to CLI11, which fills simple ones directly into Options and leaves those
 * with a format of their own as text in RawOptions. After parsing, check reads that text through
 * hostPort, readStoreOption and number, and stops at the first problem. usage runs the same
 * describe, so the help text and the parser cannot drift apart.
 */
#include "server/src/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>

#include "version/Version.h"

namespace scores {

namespace {

constexpr char kProgram[] = "luckburrow-scores";

template <class Number>
bool number(const std::string& text, Number& value) {
    // from_chars stops at the first character it cannot use, so the end must be compared as well:
    // "12x" is refused, although value has then already been set to 12.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "HOST:PORT"; the host may be an IPv6 address in brackets.
bool hostPort(const std::string& text, std::string& host, int& port) {
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8443"
    // gives host "::1" and port 8443.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // Port 0 passes here because --listen allows it; the Redis callers refuse it themselves.
    return !host.empty() && number(text.substr(colon + 1), port) && port >= 0 && port <= 65535;
}

// "redis://" or, over TLS, "rediss://".
bool redisAddress(const std::string& text, Options& options) {
    static constexpr char kScheme[] = "redis://";
    static constexpr char kTlsScheme[] = "rediss://";
    options.redisTls = text.rfind(kTlsScheme, 0) == 0;
    if (!options.redisTls && text.rfind(kScheme, 0) != 0) return false;
    // sizeof counts the literal's terminating null, hence the - 1.
    std::string rest = text.substr(options.redisTls ? sizeof kTlsScheme - 1 : sizeof kScheme - 1);
    // A password stays out of the command line (ps shows it): only a user name may stand here.
    size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        options.redisUser = rest.substr(0, at);
        if (options.redisUser.empty() || options.redisUser.find(':') != std::string::npos)
            return false;
        rest.erase(0, at + 1);
    }
    // The database number is cut off before hostPort sees the rest. Without a slash redisDb keeps
    // its value; with one, a number must follow, so "db:6379/" is refused.
    size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        if (!number(rest.substr(slash + 1), options.redisDb) || options.redisDb < 0) return false;
        rest.resize(slash);
    }
    return hostPort(rest, options.redisHost, options.redisPort) && options.redisPort > 0;
}

// The options as written; values that need more than a type are checked after parsing, with
// messages that say what is expected.
struct RawOptions {
    // store carries its default here, so check can hand it to readStoreOption whether or not
    // --store was given.
    std::string listen, store = "sqlite", clockOffset, perAddress;
};

// CLI11 keeps references to the variables bound here and writes to them during parse, so options
// and raw must outlive the app's use; both callers declare them before it.
void describe(CLI::App& app, Options& options, RawOptions& raw) {
    // The built-in help flag has to go first, or adding "--help" again would clash with it.
    app.set_help_flag();  // --help is an option like the others: main prints the usage
    app.add_flag("-h,--help", options.help, "this help");
    app.add_flag("--version", options.version, "the version, then exit");
    app.add_option("--listen", raw.listen, "the address to serve on (port 0: any free port)")
        ->type_name("HOST:PORT");
    app.add_option("--data-dir", options.dataDir, "the store's files and the certificate")
        ->type_name("DIR");
    app.add_option("--store", raw.store,
                   "sqlite (the default), redis[s]://[USER@]HOST:PORT[/DB] or "
                   "redis-cluster://[USER@]HOST:PORT[,HOST:PORT...]")
        ->type_name("STORE");
    app.add_option("--cert", options.certPath, "the TLS certificate chain (SIGHUP reloads it)")
        ->type_name("PEM");
    app.add_option("--key", options.keyPath, "the TLS private key")->type_name("PEM");
    app.add_option("--clock-offset", raw.clockOffset, "shift the service's clock, for trials")
        ->type_name("SECONDS");
    app.add_option("--max-connections-per-address", raw.perAddress,
                   "open connections one client address may hold (default 32; raise it behind\n"
                   "a proxy, whose connections all come from one address)")
        ->type_name("N");
    app.add_option("--redis-wait", options.redisWaitReplicas,
                   "answer a write once this many Redis replicas have it (WAIT)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--redis-volatile-ok", options.redisVolatileOk,
                 "use a Redis that can lose acknowledged writes (no appendfsync always)");
    app.add_option("--keep-days", options.keepDays,
                   "SQLite: delete what belongs to days older than this, at settlement (default "
                   "30)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    app.add_option("--device-reports", options.deviceReportsPerHour,
                   "reports taken from one device per hour (0: no limit; default 30)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--address-reports", options.addressReportsPerHour,
                   "reports taken from one address per hour (0: no limit; default 3000)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    app.footer(
        "The access key comes from the environment: LUCKBURROW_SCORE_KEY, or the file named by\n"
        "LUCKBURROW_SCORE_KEY_FILE (a systemd credential); at least 12 characters.");
}

std::string check(const RawOptions& raw, const CLI::App& app, Options& options) {
    // The count tells an option that was not given from one given with an empty value.
    if (app.count("--listen") == 0) return "--listen HOST:PORT is required";
    if (!hostPort(raw.listen, options.host, options.port))
        return "--listen wants HOST:PORT, not " + raw.listen;
    if (options.dataDir.empty()) return "--data-dir DIR is required";
    if (!readStoreOption(raw.store, options))
        return "--store wants sqlite, redis[s]://[USER@]HOST:PORT[/DB] or "
               "redis-cluster://[USER@]HOST:PORT[,HOST:PORT...] (the password in "
               "LUCKBURROW_REDIS_PASSWORD), not " +
               raw.store;
    // Comparing the two emptiness tests accepts both paths or neither, and refuses one alone.
    if (options.certPath.empty() != options.keyPath.empty()) return "--cert and --key go together";
    if (app.count("--clock-offset") != 0 && !number(raw.clockOffset, options.clockOffsetSeconds))
        return "--clock-offset wants a whole number of seconds, not " + raw.clockOffset;
    // Checked only when given, so the default of 32 stands otherwise. The target is unsigned, so
    // from_chars refuses "-1" instead of wrapping it to a huge number.
    if (app.count("--max-connections-per-address") != 0 &&
        (!number(raw.perAddress, options.maxConnectionsPerAddress) ||
         options.maxConnectionsPerAddress == 0))
        return "--max-connections-per-address wants a whole number from 1, not " + raw.perAddress;
    // An empty string means that all is well; parseOptions tests for exactly that.
    return "";
}

// "redis-cluster://[USER@]HOST:PORT[,HOST:PORT...]": some of the cluster's nodes.
bool clusterAddress(const std::string& text, Options& options) {
    static constexpr char kScheme[] = "redis-cluster://";
    if (text.rfind(kScheme, 0) != 0) return false;
    std::string rest = text.substr(sizeof kScheme - 1);
    size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        options.redisUser = rest.substr(0, at);
        if (options.redisUser.empty() || options.redisUser.find(':') != std::string::npos)
            return false;
        rest.erase(0, at + 1);
    }
    options.redisClusterNodes.clear();
    size_t start = 0;
    // The bound is <= so that a trailing comma leaves an empty last piece, which hostPort refuses.
    // For "n1:7000,n2:7001" start goes 0, 8, 16, and 16 is past the size of 15.
    while (start <= rest.size()) {
        // find gives npos when no comma is left; the minimum turns that into the end of the text.
        size_t comma = std::min(rest.find(',', start), rest.size());
        std::string host;
        int port = 0;
        if (!hostPort(rest.substr(start, comma - start), host, port) || port == 0) return false;
        options.redisClusterNodes.push_back(host + ":" + std::to_string(port));
        start = comma + 1;
    }
    return !options.redisClusterNodes.empty();
}

}  // namespace

bool readStoreOption(const std::string& text, Options& options) {
    options.redis = text != "sqlite";
    return !options.redis || redisAddress(text, options) || clusterAddress(text, options);
}

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    RawOptions raw;
    CLI::App app("", kProgram);
    describe(app, options, raw);
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 reads
    try {
        // Unknown options, missing values and failed range checks such as PositiveNumber all
        // arrive as ParseError, whose text becomes the reason.
        app.parse(reversed);
    } catch (const CLI::ParseError& failure) {
        error = failure.what();
        return std::nullopt;
    }
    // Returned before check, so that --help and --version work without the required --listen and
    // --data-dir.
    if (options.help || options.version) return options;
    error = check(raw, app, options);
    if (!error.empty()) return std::nullopt;
    return options;
}

std::string usage() {
    // Scratch variables for describe to bind to; nothing is parsed, so they are never filled from
    // a command line.
    Options options;
    RawOptions raw;
    CLI::App app("luckburrow-scores, the tournament's score service over HTTPS.", kProgram);
    describe(app, options, raw);
    return app.help();
}

std::string versionLine() { return lb::versionLine(kProgram); }

}  // namespace scores
