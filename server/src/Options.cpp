/*
 * Turns the command line into an Options value or an error message. parseOptions walks the
 * arguments as name and value pairs, with hostPort, redisAddress and number reading the structured
 * values, and checks what is required once the walk is done. The helpers may leave a half-filled
 * result when they fail, so parseOptions then drops the whole Options object.
 */
#include "server/src/Options.h"

#include <charconv>

namespace scores {

const char kUsage[] =
    "usage: luckburrow-scores --listen HOST:PORT --data-dir DIR [--store sqlite | --store "
    "redis://HOST:PORT[/DB]] [--cert PEM --key PEM] [--clock-offset SECONDS]\n"
    "The access key is read from the environment variable LUCKBURROW_SCORE_KEY.\n";

namespace {

// The whole text must be the number: "12x" fails although value already holds 12 by then. A number
// too large for the type fails as well.
template <class Number>
bool number(const std::string& text, Number& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "HOST:PORT"; the host may be an IPv6 address in brackets.
bool hostPort(const std::string& text, std::string& host, int& port) {
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8443"
    // gives the host "::1" and port 8443.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // The port is read as a signed int, so "-1" parses and is stopped by the range check. Port 0
    // passes here; redisAddress refuses it for itself.
    return !host.empty() && number(text.substr(colon + 1), port) && port >= 0 && port <= 65535;
}

bool redisAddress(const std::string& text, Options& options) {
    static constexpr char kScheme[] = "redis://";
    if (text.rfind(kScheme, 0) != 0) return false;
    std::string rest = text.substr(sizeof kScheme - 1);
    size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        if (!number(rest.substr(slash + 1), options.redisDb) || options.redisDb < 0) return false;
        rest.resize(slash);
    }
    return hostPort(rest, options.redisHost, options.redisPort) && options.redisPort > 0;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    bool listen = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Help ends the walk at once, before the checks for required options, so it works alone.
        if (name == "--help" || name == "-h") {
            options.help = true;
            return options;
        }
        if (i + 1 >= arguments.size()) {
            error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument " + name;
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like, and i moves past it.
        const std::string& value = arguments[++i];
        if (name == "--listen") {
            if (!hostPort(value, options.host, options.port)) {
                error = "--listen wants HOST:PORT, not " + value;
                return std::nullopt;
            }
            listen = true;
        } else if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--store") {
            if (value == "sqlite") {
                options.redis = false;
            } else if (redisAddress(value, options)) {
                options.redis = true;
            } else {
                error = "--store wants sqlite or redis://HOST:PORT[/DB], not " + value;
                return std::nullopt;
            }
        } else if (name == "--cert") {
            options.certPath = value;
        } else if (name == "--key") {
            options.keyPath = value;
        } else if (name == "--clock-offset") {
            if (!number(value, options.clockOffsetSeconds)) {
                error = "--clock-offset wants a whole number of seconds, not " + value;
                return std::nullopt;
            }
        } else {
            error = "unknown argument " + name;
            return std::nullopt;
        }
    }
    // Only the first problem is reported. The last test compares emptiness, so it fires when
    // exactly one of the two paths is given.
    if (!listen)
        error = "--listen HOST:PORT is required";
    else if (options.dataDir.empty())
        error = "--data-dir DIR is required";
    else if (options.certPath.empty() != options.keyPath.empty())
        error = "--cert and --key go together";
    // The caller must pass error in empty, because any text in it counts as a failure here.
    if (!error.empty()) return std::nullopt;
    return options;
}

}  // namespace scores
