/*
 * Runs one operator command against the score store directly, without going through the running
 * server. The arguments are parsed and checked first, so a bad day, name or store address ends the
 * command before the store is opened. Results go to stdout and notes on changes to stderr, which
 * keeps a listing fit for piping. The exit status is 2 for values refused here and 1 when the
 * store fails or has no such result.
 */
#include "server/src/Admin.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>

#include "server/src/OpenStore.h"
#include "server/src/Rules.h"
#include "server/src/Service.h"

namespace scores {

namespace {

constexpr char kProgram[] = "luckburrow-scores admin";

// Days since 1970-01-01 of "YYYY-MM-DD" (UTC), or of today.
std::optional<int64_t> parseDay(const std::string& text) {
    if (text == "today") return dayOf(static_cast<int64_t>(std::time(nullptr)));
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // The trailing %c catches leftover text: it would make the count 4 instead of 3.
    if (text.size() != 10 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3)
        return std::nullopt;
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // timegm normalizes impossible dates rather than refusing them: 2023-02-30 becomes March 2.
    // Converting back and comparing the fields exposes that, so such a day is refused.
    int64_t seconds = static_cast<int64_t>(timegm(&date));
    std::tm check{};
    time_t back = static_cast<time_t>(seconds);
    gmtime_r(&back, &check);
    if (check.tm_year != date.tm_year || check.tm_mon != month - 1 || check.tm_mday != day)
        return std::nullopt;
    return dayOf(seconds);
}

std::string dayText(int64_t day) {
    time_t seconds = static_cast<time_t>(day * rules::kSecondsPerDay);
    std::tm date{};
    gmtime_r(&seconds, &date);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &date);
    return text;
}

void logChange(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
}

}  // namespace

int runAdmin(const std::vector<std::string>& arguments) {
    Options options;
    options.dataDir = ".";
    options.redisVolatileOk = true;  // the commands acknowledge no player's result
    std::string store = "sqlite", dayArgument, player, name, file;
    CLI::App app("The score service's operator commands.", kProgram);
    app.add_option("--data-dir", options.dataDir, "the service's data folder (SQLite)")
        ->type_name("DIR");
    app.add_option("--store", store,
                   "sqlite (the default), redis[s]://[USER@]HOST:PORT[/DB] or "
                   "redis-cluster://[USER@]HOST:PORT[,HOST:PORT...]")
        ->type_name("STORE");
    // Exactly one command must be given, which the chain of parsed() checks below depends on.
    app.require_subcommand(1);
    CLI::App* list = app.add_subcommand("list", "every result of a day, best first");
    list->add_option("DAY", dayArgument, "YYYY-MM-DD or today")->required();
    CLI::App* remove =
        app.add_subcommand("remove", "take a player's result (and unclaimed prize) off a day");
    remove->add_option("DAY", dayArgument, "YYYY-MM-DD or today")->required();
    remove->add_option("PLAYER", player, "the device identifier")->required();
    CLI::App* rename = app.add_subcommand("rename", "change the name shown for a result");
    rename->add_option("DAY", dayArgument, "YYYY-MM-DD or today")->required();
    rename->add_option("PLAYER", player, "the device identifier")->required();
    rename->add_option("NAME", name, "the name to show")->required();
    CLI::App* backup = app.add_subcommand("backup", "copy the SQLite store while it is in use");
    backup->add_option("FILE", file, "where the copy goes")->required();
    // CLI11's parse of a vector takes arguments from its back, so they go in last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 reads
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& failure) {
        // Asking for help also arrives here as an exception; exit() prints the fitting text and
        // gives the status, 0 for help.
        return app.exit(failure);
    }
    if (!readStoreOption(store, options)) {
        std::fprintf(stderr,
                     "%s: --store wants sqlite, redis[s]://[USER@]HOST:PORT[/DB] or "
                     "redis-cluster://HOST:PORT[,HOST:PORT...]\n",
                     kProgram);
        return 2;
    }
    std::optional<int64_t> day;
    // The backup command has no DAY, so its argument stays empty and the day unset. Otherwise the
    // assignment inside the condition both stores the day and tests it.
    if (!dayArgument.empty() && !(day = parseDay(dayArgument))) {
        std::fprintf(stderr, "%s: DAY wants YYYY-MM-DD or today, not %s\n", kProgram,
                     dayArgument.c_str());
        return 2;
    }
    // Checked only for rename, the one command that fills in a name.
    if (rename->parsed() && !isValidName(name)) {
        std::fprintf(stderr, "%s: the name is not one the service would take\n", kProgram);
        return 2;
    }
    try {
        std::unique_ptr<Store> target = openStore(options);
        if (list->parsed()) {
            // One line per result with tabs between rank, player, name and best score.
            for (const Entry& entry : target->listDay(*day))
                std::printf("%lld\t%s\t%s\t%lld\n", static_cast<long long>(entry.rank),
                            entry.player.c_str(), entry.name.c_str(),
                            static_cast<long long>(entry.best));
            return 0;
        }
        if (remove->parsed()) {
            // A false return means nothing was there to remove, which is reported as a failure so
            // that scripts notice a mistyped day or player.
            if (!target->removeResult(*day, player)) {
                std::fprintf(stderr, "%s: %s has no result on %s\n", kProgram, player.c_str(),
                             dayText(*day).c_str());
                return 1;
            }
            logChange("removed the result of " + player + " from " + dayText(*day));
            return 0;
        }
        if (rename->parsed()) {
            if (!target->rename(*day, player, name)) {
                std::fprintf(stderr, "%s: %s has no result on %s\n", kProgram, player.c_str(),
                             dayText(*day).c_str());
                return 1;
            }
            logChange("renamed the result of " + player + " on " + dayText(*day));
            return 0;
        }
        // The other three commands have returned by now, so this one is backup. It reports failure
        // by throwing, as it gives no result to test.
        target->backup(file);
        logChange("backed the store up to " + file);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", kProgram, failure.what());
        return 1;
    }
}

}  // namespace scores
