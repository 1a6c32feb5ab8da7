// The load generator and checker of loadtest/run.sh, speaking the game's protocol over HTTPS.
//   luckburrow-scores-load load  TARGETS CA CLIENTS SECONDS RUN ACKED  uploads and leaderboards
//   luckburrow-scores-load check TARGETS CA ACKED BONUSES   every acknowledged upload is stored
//   luckburrow-scores-load claim TARGETS CA BONUSES         each prize is paid exactly once
// TARGETS is a comma-separated list of ports on 127.0.0.1; the key is LUCKBURROW_SCORE_KEY.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/src/Form.h"

namespace {

using Clock = std::chrono::steady_clock;

// An unset variable gives an empty key, which is sent like any other instead of stopping the run.
std::string key() {
    const char* value = std::getenv("LUCKBURROW_SCORE_KEY");
    return value ? value : "";
}

// Turns "8443,8444" into {8443, 8444}. The modes index the result or take remainders by its size,
// so the list must name at least one port. A part that does not start with a number makes
// std::stoi throw.
std::vector<int> ports(const std::string& list) {
    std::vector<int> out;
    std::stringstream in(list);
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(std::stoi(part));
    return out;
}

using scores::encodeFormValue;

// Body for the rank and prize requests. The player's name serves as both uniqid and openid, as in
// upload, so both bodies speak of the same player.
std::string standing(const std::string& player) {
    return "key=" + encodeFormValue(key()) + "&uniqid=" + encodeFormValue(player) +
           "&openid=" + encodeFormValue(player) + "&appid=100001";
}

std::string upload(const std::string& player, long bet, long win) {
    return "key=" + encodeFormValue(key()) + "&uniqid=" + encodeFormValue(player) +
           "&name=" + encodeFormValue("Load " + player) + "&openid=" + encodeFormValue(player) +
           "&appid=100001&curbet=" + std::to_string(bet) + "&curwin=" + std::to_string(win);
}

struct Answer {
    // -1 means that no reply came at all. Callers compare with 200, so a broken connection and an
    // HTTP error count alike.
    int status = -1;
    std::string body;
};

Answer post(int port, const std::string& ca, const char* path, const std::string& body) {
    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path(ca.c_str());
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(10, 0);
    auto result = client.Post(path, body, "application/x-www-form-urlencoded");
    if (!result) return {};
    return {result->status, result->body};
}

// A value under a key of a plist dictionary node, searched by path of keys.
pugi::xml_node valueOf(pugi::xml_node dict, const char* key) {
    // In a plist the value is the sibling right after its key element. Only direct children are
    // searched. A missing key gives a null node, which pugixml lets callers search and read on:
    // nested lookups stay null, the text is empty and atol makes it 0.
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling())
        if (std::string(child.name()) == "key" && std::string(child.text().get()) == key)
            return child.next_sibling();
    return {};
}

// The caller owns the document because the returned node points into it and is valid only while it
// lives. A body that does not parse gives a null node.
pugi::xml_node rootDict(pugi::xml_document& document, const std::string& body) {
    if (!document.load_string(body.c_str())) return {};
    return document.child("plist").child("dict");
}

constexpr char kReport[] = "/androidslot/contest/reportscore.php";
constexpr char kRank[] = "/androidslot/contest/getrank.php";
constexpr char kWin[] = "/androidslot/contest/getwin.php";

// Each client thread plays one player and alternates uploads with rank requests until the time is
// up. Failures are counted and printed but do not change the exit value; check decides later
// whether an acknowledged score was lost.
int load(const std::vector<int>& targets, const std::string& ca, int clients, int seconds,
         const std::string& run, const std::string& ackedPath) {
    std::atomic<long> requests{0}, failures{0};
    std::mutex mutex;
    std::vector<double> latencies;
    std::map<std::string, long> acked;
    auto end = Clock::now() + std::chrono::seconds(seconds);
    auto start = Clock::now();
    std::vector<std::thread> threads;
    threads.reserve(clients);
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            std::string player = run + "-" + std::to_string(i);
            std::vector<double> mine;
            // best stays -1 until an upload is acknowledged, and such a player is left out of the
            // file.
            long best = -1, win = i, sent = 0;
            size_t target = static_cast<size_t>(i) % targets.size();
            while (Clock::now() < end) {
                bool isUpload = sent++ % 2 == 0;
                // The step is between 1 and 13, so a player's score rises with each upload and the
                // last acknowledged one is also the highest. Client 2 starts at 2; its first step
                // is 1 + (14 + 1) % 13 = 3, which makes 5.
                if (isUpload) win += 1 + (i * 7 + sent) % 13;
                auto begin = Clock::now();
                Answer answer = isUpload
                                    ? post(targets[target], ca, kReport, upload(player, 200, win))
                                    : post(targets[target], ca, kRank, standing(player));
                ++requests;
                // A failed request is not repeated and its time is not recorded. After a failed
                // upload best keeps the last score that was confirmed.
                if (answer.status != 200) {
                    ++failures;
                    target = (target + 1) % targets.size();  // fail over, as a client would
                    continue;
                }
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                if (isUpload) best = win;
            }
            // Threads gather results privately and take the lock once at the end, so waiting for
            // it does not distort the latencies.
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
            if (best >= 0) acked[player] = best;
        });
    }
    for (auto& thread : threads) thread.join();
    // Measured after the joins, so requests still running at the deadline count in both the total
    // and the time.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        // Needs the sorted list and rounds the index down: with 10 samples, p99 takes index 8
        // (0.99 * 9 = 8.91).
        return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(p * (latencies.size() - 1))];
    };
    std::printf("requests %ld, failed %ld, %.0f requests/s, p50 %.1f ms, p99 %.1f ms\n",
                requests.load(), failures.load(), requests.load() / elapsed, percentile(0.5),
                percentile(0.99));
    std::ofstream out(ackedPath);
    // check reads these lines back split at whitespace, so the run name must contain none.
    for (const auto& [player, win] : acked) out << player << ' ' << win << '\n';
    return 0;
}

// Asks the first port for each player's standing and writes the bonus found there as the prize
// that claim will expect.
int check(const std::vector<int>& targets, const std::string& ca, const std::string& ackedPath,
          const std::string& bonusPath) {
    std::ifstream in(ackedPath);
    std::string player;
    long win;
    int missing = 0, players = 0;
    std::ofstream bonuses(bonusPath);
    while (in >> player >> win) {
        ++players;
        Answer answer = post(targets[0], ca, kRank, standing(player));
        pugi::xml_document document;
        pugi::xml_node user =
            valueOf(valueOf(rootDict(document, answer.body), "RankData"), "UserData");
        long best = std::atol(valueOf(user, "UserTodayBestScore").text().get());
        // More than the acknowledged score is accepted, since an upload can be stored although its
        // reply was lost. Only a smaller score, or no proper reply, counts as a loss.
        if (answer.status != 200 || best < win) {
            ++missing;
            std::printf("LOST: %s acknowledged %ld, stored %ld\n", player.c_str(), win, best);
        }
        bonuses << player << ' ' << std::atol(valueOf(user, "UserBonus").text().get()) << '\n';
    }
    std::printf("acknowledged uploads checked for %d players: %d lost\n", players, missing);
    // Zero players is a failure too; otherwise an empty file would pass without anything being
    // checked.
    return missing == 0 && players > 0 ? 0 : 1;
}

// A failed request or an unreadable reply gives 0, the same as a reply that pays nothing.
long prizeOf(const Answer& answer) {
    pugi::xml_document document;
    return std::atol(
        valueOf(valueOf(rootDict(document, answer.body), "UserData"), "UserBonus").text().get());
}

int claim(const std::vector<int>& targets, const std::string& ca, const std::string& bonusPath) {
    std::ifstream in(bonusPath);
    std::vector<std::pair<std::string, long>> expected;
    std::string player;
    long bonus;
    while (in >> player >> bonus) expected.emplace_back(player, bonus);
    std::atomic<int> wrong{0};
    std::atomic<long> paid{0};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < expected.size(); ++i) {
        // i is captured by value because the loop moves on while the thread runs; expected no
        // longer changes, so it is shared without a lock.
        threads.emplace_back([&, i] {
            // Four asks at once, across the instances: exactly one may pay.
            std::vector<long> got(4);
            std::vector<std::thread> asks;
            for (size_t k = 0; k < got.size(); ++k)
                asks.emplace_back([&, k] {
                    // Each ask writes its own element, and got is read only after the joins, so no
                    // lock is needed. With two ports the asks go to the first, second, first and
                    // second.
                    got[k] = prizeOf(
                        post(targets[k % targets.size()], ca, kWin, standing(expected[i].first)));
                });
            for (auto& ask : asks) ask.join();
            long total = 0;
            int positive = 0;
            for (long prize : got) {
                if (prize > 0) ++positive, total += prize;
            }
            paid += total;
            // The sum alone is not enough: for an expected 500, replies of 500, 0, 0, 0 pass,
            // while 250, 250, 0, 0 add up but were paid twice. An expected 0 requires that nobody
            // is paid.
            if (total != expected[i].second || positive > 1) {
                ++wrong;
                std::printf("WRONG PRIZE: %s expected %ld, paid %ld in %d replies\n",
                            expected[i].first.c_str(), expected[i].second, total, positive);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::printf("prizes paid %ld coins to %zu players asked four times each: %d wrong\n",
                paid.load(), expected.size(), wrong.load());
    return wrong == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // an instance killed mid-request must not kill the client
    std::vector<std::string> args(argv + 1, argv + argc);
    // The counts include the mode word itself. Exit value 2 marks wrong usage, apart from the 1 of
    // a failed check.
    if (args.size() == 7 && args[0] == "load")
        return load(ports(args[1]), args[2], std::stoi(args[3]), std::stoi(args[4]), args[5],
                    args[6]);
    if (args.size() == 5 && args[0] == "check")
        return check(ports(args[1]), args[2], args[3], args[4]);
    if (args.size() == 4 && args[0] == "claim") return claim(ports(args[1]), args[2], args[3]);
    std::fprintf(stderr, "usage: see server/loadtest/run.sh\n");
    return 2;
}
