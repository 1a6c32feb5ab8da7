// luckburrow-scores as the game meets it: the real binary over TLS on loopback, the same cases
// against the SQLite store and against a private Redis.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Plist.h"
#include "server/src/Form.h"
#include "server/src/Rules.h"
#include "tests/server/ScoreServiceFixture.h"
#include "tests/server/ServiceProcess.h"

using namespace scoretest;
using namespace std::chrono_literals;

namespace {

TEST_P(ScoreServiceTest, ReportedMatchShowsOnTheLeaderboardWithRankScoreAndPool) {
    report("device-a", "Ada", 2000, 8740);
    Leaderboard board = leaderboard("device-a");
    ASSERT_TRUE(board.readable);
    EXPECT_TRUE(board.ranked);
    EXPECT_EQ(board.best, 8740);
    EXPECT_EQ(board.rank, 1);
    // The expected pool and prize come from the service's own rules, with the one stake of 2000 as
    // input, so a change to the amounts there does not break this test.
    long pool = scores::prizePool(2000);
    EXPECT_EQ(board.pool, pool);
    EXPECT_EQ(board.bonus, scores::rankPrize(pool, 1));
    EXPECT_GT(board.remainTime, 0);
    EXPECT_LE(board.remainTime, kDay);
    ASSERT_EQ(board.rows.size(), 1u);
    EXPECT_EQ(board.rows[0].name, "Ada");
    EXPECT_EQ(board.rows[0].score, 8740);
    EXPECT_EQ(board.rows[0].rank, 1);
    EXPECT_EQ(board.rows[0].bonus, board.bonus);

    // Someone with no match today sees the board and an empty standing.
    Leaderboard stranger = leaderboard("device-z");
    ASSERT_TRUE(stranger.readable);
    EXPECT_FALSE(stranger.ranked);
    EXPECT_EQ(stranger.rows.size(), 1u);
}

TEST_P(ScoreServiceTest, RanksByBestWinWithTiesToWhoeverReachedItFirst) {
    report("a", "First at 500", 100, 500);
    report("b", "Best", 100, 700);
    report("c", "Second at 500", 100, 500);
    report("d", "Nothing", 100, 0);
    // A better match raises a best score, a worse or equal one leaves it (and its time) alone.
    report("d", "Nothing", 100, 600);
    report("b", "Best", 100, 10);
    report("a", "First at 500", 100, 500);

    Leaderboard board = leaderboard("c");
    ASSERT_EQ(board.rows.size(), 4u);
    std::vector<std::pair<std::string, double>> order;
    for (const auto& row : board.rows) order.emplace_back(row.name, row.score);
    EXPECT_EQ(order,
              (std::vector<std::pair<std::string, double>>{
                  {"Best", 700}, {"Nothing", 600}, {"First at 500", 500}, {"Second at 500", 500}}));
    // Equal scores do not share a rank: the two players at 500 take 3 and 4.
    for (size_t i = 0; i < board.rows.size(); ++i) EXPECT_EQ(board.rows[i].rank, long(i) + 1);
    // "c" reached 500 after "a" did. The later repeat of 500 by "a" must not renew its time, or
    // "c" would move up to 3.
    EXPECT_EQ(board.rank, 4);
    EXPECT_EQ(board.best, 500);
    // Seven uploads of 100 make 700: a match that does not improve the best score still adds its
    // stake to the pool.
    EXPECT_EQ(board.pool, scores::prizePool(700));
    EXPECT_EQ(leaderboard("b").best, 700);
}

// Every player's rank after random matches, scores from small to the largest allowed, with ties,
// against a rank counted here from the whole history.
TEST_P(ScoreServiceTest, EveryRankAgreesWithTheHistory) {
    constexpr int kPlayers = 40;
    const std::vector<long> wins = {0,        1,         15,    16,    17,      255,
                                    256,      4096,      65535, 65536, 1 << 20, (1 << 24) + 3,
                                    1L << 28, 2147483647};
    std::map<std::string, std::pair<long, int>> best;  // player -> best and the report reaching it
    unsigned seed = 7;
    for (int report = 0; report < 160; ++report) {
        seed = seed * 1103515245 + 12345;
        std::string player = "p" + std::to_string((seed >> 8) % kPlayers);
        long win = wins[(seed >> 16) % wins.size()];
        this->report(player, player, 400000, win);
        auto [entry, added] = best.try_emplace(player, win, report);
        if (!added && win > entry->second.first) entry->second = {win, report};
    }
    for (const auto& [player, mine] : best) {
        long ahead = 0;
        for (const auto& [other, theirs] : best)
            ahead += theirs.first > mine.first ||
                     (theirs.first == mine.first && theirs.second < mine.second);
        EXPECT_EQ(leaderboard(player).rank, ahead + 1) << player << " at " << mine.first;
    }
}

TEST_P(ScoreServiceTest, ListsOnlyTheTopFifty) {
    // Each score equals the player's number, so the fifty best run from P54 down to P5. P0 with a
    // score of 0 falls outside the list but is still told its rank, 55.
    for (int i = 0; i < 55; ++i) report("p" + std::to_string(i), "P" + std::to_string(i), 20, i);
    Leaderboard board = leaderboard("p0");
    ASSERT_EQ(board.rows.size(), 50u);
    EXPECT_EQ(board.rows.front().name, "P54");
    EXPECT_EQ(board.rows.back().name, "P5");
    EXPECT_EQ(board.rank, 55);
}

TEST_P(ScoreServiceTest, NameComesBackUnchanged) {
    const std::string name = "Jo & Zoë = 100% «Glück» 李";
    report("device-n", name, 20, 40);
    Leaderboard board = leaderboard("device-n");
    ASSERT_EQ(board.rows.size(), 1u);
    EXPECT_EQ(board.rows[0].name, name);
    // "+" is a space in a form body; "%2B" is a plus.
    ASSERT_EQ(status(kReport, "key=" + std::string(kKey) +
                                  "&uniqid=p&name=a+b%2Bc&openid=p&appid=100001&curbet=1&curwin=1"),
              200);
    EXPECT_EQ(leaderboard("p").rows[1].name, "a b+c");

    // One line per request, with neither the key nor the name.
    // The requests were report, leaderboard, report, leaderboard: the second leaderboard's line
    // comes last.
    EXPECT_NE(service_->process().waitForLine("getrank.php\",\"status\":200", 10), "");
    EXPECT_NE(service_->process().waitForLine("getrank.php\",\"status\":200", 10), "");
    auto lines = service_->process().lines();
    size_t requests = 0;
    for (const std::string& line : lines) {
        if (line.find("/androidslot/contest/") != std::string::npos) ++requests;
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
        EXPECT_EQ(line.find("Zo"), std::string::npos) << line;
    }
    EXPECT_EQ(requests, 4u);
}

TEST_P(ScoreServiceTest, PrizeIsSettledAtTheDaysEndAndPaidOnce) {
    report("winner", "W", 50000, 9000);
    report("second", "S", 30000, 4000);
    report("third", "T", 20, 100);
    EXPECT_EQ(prize("winner"), -1) << "nothing is paid before the day ends";
    long pool = scores::prizePool(80020);
    start(kDay / 2 + scores::rules::kSettleGraceSeconds - 5);
    EXPECT_EQ(prize("winner"), -1) << "the day stays open a grace period past its end";

    start(kDay);  // the next day
    EXPECT_EQ(prize("winner"), scores::rankPrize(pool, 1));
    EXPECT_EQ(prize("winner"), -1) << "a second request pays nothing";
    EXPECT_EQ(prize("second"), scores::rankPrize(pool, 2));
    Leaderboard today = leaderboard("third");
    EXPECT_FALSE(today.ranked);
    EXPECT_TRUE(today.rows.empty());
    EXPECT_EQ(today.pool, scores::prizePool(0));

    // Another instance seeing the new day later settles nothing again.
    start(kDay + 60);
    EXPECT_EQ(prize("winner"), -1);
    EXPECT_EQ(prize("second"), -1);
    EXPECT_EQ(prize("third"), scores::rankPrize(pool, 3));
    EXPECT_EQ(prize("third"), -1);
}

TEST_P(ScoreServiceTest, AMatchIdIsBookedOnceAndAClaimIdAnsweredAlike) {
    auto withId = [](Fields fields, const char* name, const std::string& id) {
        fields.emplace_back(name, id);
        return form(fields);
    };
    auto reportWithId = [&](const std::string& player, long bet, long win, const std::string& id) {
        return status(kReport,
                      withId(reportFields(player, "N " + player, bet, win), "matchid", id));
    };
    EXPECT_EQ(reportWithId("a", 1000, 500, "m1"), 200);
    // The copy sent again, even with other numbers, changes nothing.
    EXPECT_EQ(reportWithId("a", 1000, 900, "m1"), 200);
    EXPECT_EQ(leaderboard("a").best, 500);
    EXPECT_EQ(leaderboard("a").pool, scores::prizePool(1000));
    // Another match, the same id from another device, and reports without an id all count.
    EXPECT_EQ(reportWithId("a", 1000, 600, "m2"), 200);
    EXPECT_EQ(reportWithId("b", 1000, 700, "m1"), 200);
    report("c", "N c", 1000, 100);
    report("c", "N c", 1000, 100);
    Leaderboard board = leaderboard("a");
    EXPECT_EQ(board.best, 600);
    EXPECT_EQ(board.pool, scores::prizePool(5000));
    for (const std::string& bad : {std::string(), std::string(129, 'm'), std::string("m\n1")})
        EXPECT_EQ(reportWithId("a", 1000, 99999, bad), 400) << bad.size();

    // Two instances taking the same new match at once book it once.
    auto other = instance();
    std::vector<std::thread> senders;
    senders.reserve(8);
    std::atomic<int> answeredOk{0};
    for (int i = 0; i < 8; ++i)
        senders.emplace_back([&, i] {
            auto client = (i % 2 ? other.get() : service_.get())->client();
            auto result =
                client->Post(kReport, withId(reportFields("d", "D", 1000, 800), "matchid", "race"),
                             "application/x-www-form-urlencoded");
            if (result && result->status == 200) ++answeredOk;
        });
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(answeredOk, 8);
    long pool = scores::prizePool(6000);
    EXPECT_EQ(leaderboard("d").pool, pool);

    start(kDay);  // the ranks are d 800, b 700, a 600, c 100
    auto claim = [&](scoretest::Service& service, const std::string& player,
                     const std::string& id) {
        auto result = service.client()->Post(kWin, withId(standingFields(player), "claimid", id),
                                             "application/x-www-form-urlencoded");
        return result && result->status == 200 ? readPrize(result->body) : -2;
    };
    other = instance(kDay);
    std::vector<std::thread> claimers;
    claimers.reserve(8);
    std::vector<double> prizes(8);
    for (int i = 0; i < 8; ++i)
        claimers.emplace_back([&, i] { prizes[i] = claim(i % 2 ? *other : *service_, "d", "c1"); });
    for (auto& claimer : claimers) claimer.join();
    for (double paid : prizes) EXPECT_EQ(paid, scores::rankPrize(pool, 1));
    EXPECT_EQ(claim(*service_, "d", "c1"), scores::rankPrize(pool, 1)) << "asked again later";
    EXPECT_EQ(claim(*service_, "d", "c2"), -1) << "a new id finds it claimed";
    EXPECT_EQ(prize("d"), -1);
    // An id that found nothing is not spent; ids are the device's own.
    EXPECT_EQ(claim(*service_, "b", "c1"), scores::rankPrize(pool, 2));
    EXPECT_EQ(prize("b"), -1);
    EXPECT_EQ(prize("a"), scores::rankPrize(pool, 3));
    EXPECT_EQ(claim(*service_, "c", ""), -2) << "an empty id is refused";
}

// Two instances whose clocks are two seconds apart take uploads across midnight while a third,
// whose clock is past the day's grace, settles the day and pays prizes in the middle of it: the
// day is paid once, to its final top ten, and no upload answered 200 is lost.
TEST_P(ScoreServiceTest, ADayIsSettledOnceAcrossMidnightWithClocksApart) {
    constexpr long kMidnight = kDay / 2;
    constexpr int kPlayers = 12;
    const std::vector<std::string> unlimited = {"--device-reports", "0", "--address-reports", "0"};
    auto ahead = instance(kMidnight - 3, unlimited);
    auto behind = instance(kMidnight - 5, unlimited);
    auto settler = instance(kMidnight + scores::rules::kSettleGraceSeconds + 1);
    auto lastDay = instance(kMidnight - 600);  // reads the day that is settled
    ASSERT_TRUE(ahead->running() && behind->running() && settler->running());
    auto clockOf = [&](long fromNoon) {
        return static_cast<long>(std::time(nullptr)) + noonOffset_ + fromNoon;
    };
    const long midnight = clockOf(0) - clockOf(0) % kDay + kDay;
    auto behindClock = [&] { return clockOf(kMidnight - 5); };
    auto post = [](scoretest::Service& service, const char* path, const std::string& body) {
        auto result = service.client()->Post(path, body, "application/x-www-form-urlencoded");
        return result ? std::make_pair(result->status, result->body) : std::make_pair(-1, "");
    };
    auto player = [](int i) { return "player-" + std::to_string(i); };

    std::atomic<long> ackedBets{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    threads.reserve(kPlayers);
    std::vector<std::vector<int>> statuses(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back([&, i] {
            for (long match = 1; behindClock() < midnight + 2; ++match) {
                long bet = 20 * (1 + (match * 7 + i) % 25);
                long win = match * 100 + i;
                auto& instance = match % 2 ? *ahead : *behind;
                int status = post(instance, kReport,
                                  form(reportFields(player(i), "P" + std::to_string(i), bet, win)))
                                 .first;
                statuses[i].push_back(status);
                if (status == 200) ackedBets += bet;
            }
        });
    std::map<std::string, double> paid;
    std::thread claimer([&] {
        // Starts when the first instance has passed midnight and the second has not.
        while (clockOf(kMidnight - 3) < midnight + 1) std::this_thread::sleep_for(50ms);
        while (!done)
            for (int i = 0; i < kPlayers; ++i) {
                auto [status, body] = post(*settler, kWin, form(standingFields(player(i))));
                if (status == 200 && readPrize(body) > 0) paid[player(i)] += readPrize(body);
            }
    });
    for (auto& thread : threads) thread.join();
    done = true;
    claimer.join();
    for (int i = 0; i < kPlayers; ++i) {
        size_t refused = 0;
        for (int status : statuses[i]) {
            EXPECT_TRUE(status == 200 || status == 409) << status;
            refused += status == 409;
        }
        EXPECT_LT(refused, statuses[i].size());
    }
    for (int i = 0; i < kPlayers; ++i) {
        double prize = readPrize(post(*settler, kWin, form(standingFields(player(i)))).second);
        if (prize > 0) paid[player(i)] += prize;
    }

    Leaderboard settled = readLeaderboard(post(*lastDay, kRank, form(standingFields("x"))).second);
    Leaderboard next = readLeaderboard(post(*settler, kRank, form(standingFields("x"))).second);
    ASSERT_EQ(settled.rows.size(), size_t(kPlayers));
    // Bets are multiples of 20, so each day's share of them is whole.
    long poolsFromBets =
        static_cast<long>(settled.pool + next.pool) - 2 * scores::rules::kPoolFloor;
    EXPECT_EQ(poolsFromBets, ackedBets * scores::rules::kPoolBetPercent / 100)
        << "every upload answered 200 is in one of the two days";
    double total = 0;
    for (const auto& row : settled.rows) {
        std::string who = "player-" + row.name.substr(1);
        double expected = scores::rankPrize(static_cast<long>(settled.pool), row.rank);
        EXPECT_EQ(paid[who], expected) << row.name << " at rank " << row.rank;
        EXPECT_EQ(row.bonus, expected);
        total += paid[who];
    }
    double shares = 0;
    for (long rank = 1; rank <= 10; ++rank)
        shares += scores::rankPrize(static_cast<long>(settled.pool), rank);
    EXPECT_EQ(total, shares) << "the pool is paid once, whole";
    EXPECT_GE(shares, settled.pool - 10);
}

TEST_P(ScoreServiceTest, ResultsNoMatchCanProduceAreRefused) {
    using namespace scores::rules;
    struct Case {
        long bet, win;
        int status;
    };
    const std::vector<Case> cases = {
        {0, 0, 200},
        {0, 1, 400},  // a win with no bet
        {20, 20 * kTopWinPerBetCoin, 200},
        {20, 20 * kTopWinPerBetCoin + 1, 400},
        {20, 2147483647, 400},
        {kTopMatchBet, 0, 200},
        {kTopMatchBet + 1, 0, 400},
        {kTopMatchBet + 1, 1000, 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(status(kReport, form(reportFields(
                                      "p" + std::to_string(c.bet) + "-" + std::to_string(c.win),
                                      "N", c.bet, c.win))),
                  c.status)
            << c.bet << " " << c.win;
    Leaderboard board = leaderboard("x");
    ASSERT_EQ(board.rows.size(), 3u);
    EXPECT_EQ(board.rows[0].score, 20 * kTopWinPerBetCoin);
    EXPECT_EQ(board.pool, scores::prizePool(20 + kTopMatchBet));
}

TEST_P(ScoreServiceTest, ReportsAreLimitedPerDeviceAndPerAddress) {
    auto limited = instance(0, {"--device-reports", "3", "--address-reports", "5"});
    auto send = [&](const std::string& player) {
        auto result = limited->client()->Post(kReport, form(reportFields(player, "L", 20, 40)),
                                              "application/x-www-form-urlencoded");
        return result ? result->status : -1;
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(send("a"), 200);
    EXPECT_EQ(send("a"), 429) << "the device's fourth in the hour";
    EXPECT_EQ(send("b"), 200);
    EXPECT_EQ(send("b"), 200);
    EXPECT_EQ(send("c"), 429) << "the address's sixth in the hour";
    // Refused reports booked nothing; other requests are not limited.
    Leaderboard board = leaderboard("a");
    EXPECT_EQ(board.pool, scores::prizePool(5 * 20));
    EXPECT_EQ(board.rows.size(), 2u);
    auto rank = limited->client()->Post(kRank, form(standingFields("a")),
                                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->status, 200);
}

// The worst names the checks let through still leave a board a strict XML parser reads.
TEST_P(ScoreServiceTest, EveryBoardIsWellFormedXmlWhateverTheNames) {
    const std::vector<std::string> refused = {
        "a\xef\xbf\xbe",  // U+FFFE
        "a\xef\xbf\xbf",  // U+FFFF
        "a\tb",           // a control character
        "a\xed\xa0\x80",  // a surrogate
    };
    for (const std::string& name : refused)
        EXPECT_EQ(status(kReport, form(reportFields("r", name, 20, 40))), 400) << name;
    const std::vector<std::string> allowed = {
        "]]> <!-- </string> &amp; &#xFFFE; <?xml?>",
        "\xc2\x80\xc2\x85\xc2\x9f",                          // C1 characters are XML
        "\xef\xbf\xbd\xee\x80\x80\xef\xb7\x90\xef\xbf\xbd",  // U+FFFD, U+E000, U+FDD0
        "\xf4\x8f\xbf\xbf\xf0\x90\x80\x80",                  // U+10FFFF, U+10000
        "\xe2\x80\xa8\xe2\x80\xae\xef\xbb\xbf'\"",           // line separator, RTL override, BOM
    };
    for (size_t i = 0; i < allowed.size(); ++i)
        report("w" + std::to_string(i), allowed[i], 20, 40 + static_cast<long>(i));
    auto result = post(kRank, form(standingFields("w0")));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    Leaderboard board = readLeaderboard(result->body);
    ASSERT_EQ(board.rows.size(), allowed.size());
    for (size_t i = 0; i < allowed.size(); ++i)
        EXPECT_EQ(board.rows[allowed.size() - 1 - i].name, allowed[i]);

    std::string python = scoretest::findProgram("python3");
    if (python.empty()) GTEST_SKIP() << "python3 is not installed: no strict XML parser";
    std::string file = dataDir_ + "/board.xml";
    std::ofstream(file, std::ios::binary) << result->body;
    scoretest::Child parser({python, "-c",
                             "import sys, xml.dom.minidom\n"
                             "document = xml.dom.minidom.parse(sys.argv[1])\n"
                             "print(len(document.getElementsByTagName('dict')))",
                             file},
                            {}, true);
    scoretest::Exit exit = parser.wait();
    parser.waitForLine("", 5);
    EXPECT_TRUE(exit.exited && exit.code == 0) << testing::PrintToString(parser.lines());
}

TEST_P(ScoreServiceTest, AnUploadAnsweredWithOkSurvivesAKill) {
    report("durable", "D", 10, 77);
    // SIGKILL cannot be caught, so the service gets no chance to write anything more. Whatever it
    // answered with 200 must already be in the store.
    service_->process().signal(SIGKILL);
    // The old process has to be gone before another is started on the same directory.
    service_->process().wait();
    start();
    EXPECT_EQ(leaderboard("durable").best, 77);
}

TEST_P(ScoreServiceTest, TwoInstancesShareOneStore) {
    auto other = instance();
    ASSERT_TRUE(other->running());
    report("a", "On the first", 10, 300);
    auto result = other->client()->Post(kReport, form(reportFields("b", "On the second", 10, 400)),
                                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    Leaderboard board = leaderboard("a");
    ASSERT_EQ(board.rows.size(), 2u);
    EXPECT_EQ(board.rows[0].name, "On the second");
    EXPECT_EQ(board.rank, 2);
}

TEST_P(ScoreServiceTest, WrongKeyGetsNoData) {
    report("a", "Secret name", 10, 500);
    // An empty key, one with a different last character, one a character too long and one in
    // capitals: the comparison must be exact, over the whole length.
    for (const std::string key : {"", "0123456789ac", "0123456789ab0", "0123456789AB"}) {
        for (const char* path : {kReport, kRank, kWin}) {
            // The upload is valid in all but its key, so the 403 can have no other cause. The path
            // is compared as a std::string because comparing the pointers would compare addresses.
            auto result = post(path, form(path == std::string(kReport) ? Fields{{"key", key},
                                                                                {"uniqid", "a"},
                                                                                {"name", "x"},
                                                                                {"openid", "a"},
                                                                                {"appid", "100001"},
                                                                                {"curbet", "1"},
                                                                                {"curwin", "99999"}}
                                                                       : standingFields("a", key)));
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 403) << path << " key " << key;
            // The refusal may show neither a player's name nor even the shape of a normal reply.
            EXPECT_EQ(result->body.find("Secret"), std::string::npos);
            EXPECT_EQ(result->body.find("plist"), std::string::npos);
        }
    }
    // A missing key is answered like a wrong one, with 403, although other missing fields give
    // 400.
    auto missing = post(kRank, "uniqid=a&openid=a&appid=100001");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 403);
    // The refused uploads claimed 99999 for this same player, so an unchanged 500 shows that none
    // was stored.
    EXPECT_EQ(leaderboard("a").best, 500);
}

TEST_P(ScoreServiceTest, HostileInputIsRefusedAndChangesNothing) {
    report("a", "Ada", 10, 500);
    const std::string key = std::string("key=") + kKey;
    // Uses a device of its own and leaves out the name, stake and score, which each case adds in
    // its own way.
    const std::string tail = "&uniqid=b&openid=b&appid=100001";
    // An upload that is valid but for its name, or but for its stake and score, as written.
    const auto named = [&](const std::string& name) {
        return key + tail + "&name=" + name + "&curbet=1&curwin=1";
    };
    const auto scored = [&](const std::string& bet, const std::string& win) {
        return key + tail + "&name=x&curbet=" + bet + "&curwin=" + win;
    };
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // Each body departs from a valid upload in one respect. "+12" decodes to a space and 12, which
    // a lenient number parser would accept. 2147483648 is one above the largest 32-bit int and
    // -2147483649 one below the smallest. "%C3%28" starts a two-byte letter with no valid second
    // byte, and "%C0%AF" spells a slash in two bytes where UTF-8 allows just the one-byte form.
    // "%0A" is valid encoding, so there it is the decoded line break that is refused.
    const std::vector<Case> cases = {
        {"a stray percent", named("%"), 400},
        {"a percent with one digit", named("%4"), 400},
        {"a percent with no hex", named("%G1"), 400},
        {"a pair without equals", key + tail + "&name&curbet=1&curwin=1", 400},
        {"an empty pair", key + tail + "&&name=x&curbet=1&curwin=1", 400},
        {"a repeated field", named("x") + "&curwin=2", 400},
        {"a missing field", key + tail + "&name=x&curbet=1", 400},
        {"trailing text", scored("1", "12abc"), 400},
        {"a space before the number", scored("1", "+12"), 400},
        {"above 32 bits", scored("1", "2147483648"), 400},
        {"below 32 bits", scored("1", "-2147483649"), 400},
        {"a negative score", scored("1", "-5"), 400},
        {"a negative bet", scored("-1", "5"), 400},
        {"a wrong appid", key + "&uniqid=b&openid=b&appid=1&name=x&curbet=1&curwin=1", 400},
        {"openid not the device", key + "&uniqid=b&openid=c&appid=100001&name=x&curbet=1&curwin=1",
         400},
        {"an empty device", key + "&uniqid=&openid=&appid=100001&name=x&curbet=1&curwin=1", 400},
        {"a 61-character name", named(std::string(61, 'n')), 400},
        {"a name that is not UTF-8", named("%C3%28"), 400},
        {"an overlong UTF-8 slash", named("%C0%AF"), 400},
        {"a control character", named("a%0Ab"), 400},
        {"a body over 64 KiB", named("x") + "&pad=" + std::string(70 * 1024, 'p'), 413},
    };
    for (const Case& c : cases) EXPECT_EQ(status(kReport, c.body), c.status) << c.what;
    // The HTTP library refuses form-typed bodies over 8 KiB before they are read (413); the
    // name check refuses the same name in a body of another type.
    const std::string longName = named(std::string(10000, 'n'));
    EXPECT_EQ(status(kReport, longName), 413);
    auto plain = service_->client()->Post(kReport, longName, "text/plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 400);

    // Sixty letters of two bytes each fit.
    std::string sixty;
    // These are 120 bytes, so the limit of sixty counts characters and not bytes.
    for (int i = 0; i < 60; ++i) sixty += "é";
    report("e", sixty, 1, 1);

    // SQL and Redis metacharacters in every field are data, never commands.
    const std::vector<std::string> hostile = {"x'); DROP TABLE scores; --", "\" OR 1=1 --",
                                              "*\r\nFLUSHALL\r\n",          "lbscores:day:*",
                                              "redis.call('FLUSHALL')",     "%00;DEL *"};
    for (const std::string& text : hostile) {
        std::string device = "dev" + text;
        int reported = status(kReport, form(reportFields(device, text, 1, 3)));
        // The sample with line breaks is refused as a name with control characters. The "%00" in
        // the last one is itself encoded by form, so it arrives as three ordinary characters and
        // is accepted.
        bool control = text.find('\r') != std::string::npos;
        EXPECT_EQ(reported, control ? 400 : 200) << text;
        // These fields have a fixed value or must be numbers, so no such text can pass. The key
        // answers with 403 and the others with 400.
        for (const char* field : {"key", "appid", "curbet", "curwin"}) {
            Fields fields = reportFields("h", "h", 1, 1);
            for (auto& [name, value] : fields)
                if (name == field) value = text;
            EXPECT_EQ(status(kReport, form(fields)), std::string(field) == "key" ? 403 : 400)
                << field << " = " << text;
        }
        if (!control) {
            Leaderboard mine = leaderboard(device);
            EXPECT_EQ(mine.best, 3) << text;
            // -1 is the regular "no prize" answer; a lookup upset by the device's text would show
            // as -2 or -3.
            EXPECT_EQ(prize(device), -1) << text;
        }
    }
    // Had one of the commands been carried out, this first player's score would be gone or
    // changed.
    Leaderboard board = leaderboard("a");
    EXPECT_EQ(board.best, 500);
    EXPECT_EQ(board.rank, 1);
    bool found = false;
    for (const auto& row : board.rows) found = found || row.name == sixty;
    EXPECT_TRUE(found);
    // Any other row must bear a sample text exactly as it was sent. A row named "x" or "h" would
    // mean that a refused upload was stored after all.
    for (const auto& row : board.rows) {
        if (row.name == "Ada" || row.name == sixty) continue;
        EXPECT_NE(std::find(hostile.begin(), hostile.end(), row.name), hostile.end()) << row.name;
    }
}

TEST_P(ScoreServiceTest, HealthCheckAndUnknownPaths) {
    auto health = service_->client()->Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    // The body is a valid request with the right key, so the path alone causes the 404.
    EXPECT_EQ(status("/androidslot/contest/other.php", form(standingFields("a"))), 404);
    // A leaderboard is given out for a POST; the same path read with GET must not succeed.
    auto get = service_->client()->Get(kRank);
    ASSERT_TRUE(get);
    EXPECT_NE(get->status, 200);
}

TEST_P(ScoreServiceTest, StopsCleanlyOnSigtermAndSigint) {
    for (int signal : {SIGTERM, SIGINT}) {
        service_->process().signal(signal);
        scoretest::Exit exit = service_->process().wait();
        // A normal exit with code 0 means the service handled the signal itself; a process killed
        // by it would not have exited normally.
        EXPECT_TRUE(exit.exited) << signal;
        EXPECT_EQ(exit.code, 0) << signal;
        // The second signal needs a running service too.
        start();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreServiceTest, ::testing::Values("sqlite", "redis", "cluster"),
                         [](const auto& info) { return info.param; });

// Start-up, apart from the stores.
TEST(ScoreServiceStartTest, RefusesToStartWithoutTheKeyInOneLine) {
    std::string dir =
        std::filesystem::temp_directory_path() / ("scores-nokey-" + std::to_string(::getpid()));
    // The variable is present but empty, which has to count as no key. Port 0 lets the system pick
    // a free port.
    scoretest::Child child(
        {scoretest::serviceBinary(), "--listen", "127.0.0.1:0", "--data-dir", dir},
        {{"LUCKBURROW_SCORE_KEY", ""}}, true);
    scoretest::Exit exit = child.wait();
    EXPECT_TRUE(exit.exited);
    EXPECT_NE(exit.code, 0);
    // The output can arrive after the exit is seen, and the empty text matches whichever line
    // comes first.
    child.waitForLine("", 5);
    auto lines = child.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("LUCKBURROW_SCORE_KEY"), std::string::npos);
    // The key is checked before the data directory is made, so a refused start leaves nothing
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// The bounds on a match's results follow from the match's own data.
TEST(ScoreServiceRulesTest, MatchBoundsAgreeWithTheMatchData) {
    using namespace scores::rules;
    std::ifstream file(std::string(LB_SOURCE_DIR) + "/assets/MatchModeData.plist");
    std::stringstream text;
    text << file.rdbuf();
    engine::RefPtr<engine::Ref> root = engine::parsePlistData(text.str(), "MatchModeData.plist");
    auto* data = dynamic_cast<engine::Dictionary*>(root.get());
    auto* match = data ? data->get<engine::Dictionary>("MatchMode") : nullptr;
    ASSERT_TRUE(match);
    EXPECT_EQ(number(match, "MatchModeTime"), 180);
    double topPay = 0;
    auto* table = match->get<engine::Dictionary>("PAYTABLE");
    ASSERT_TRUE(table);
    for (const std::string& symbol : table->allTextKeys()) {
        auto* pays = table->get<engine::Dictionary>(symbol);
        for (const char* run : {"2inaR", "3inaR", "4inaR", "5inaR"})
            topPay = std::max(topPay, number(pays, run));
    }
    EXPECT_EQ(topPay, kTopLinePay);
    std::vector<double> scores;
    auto* bonus = match->get<engine::Dictionary>("BonusGame");
    ASSERT_TRUE(bonus);
    for (const std::string& pick : bonus->allTextKeys())
        scores.push_back(number(bonus, pick.c_str()));
    std::sort(scores.rbegin(), scores.rend());
    ASSERT_GE(scores.size(), 4u);
    EXPECT_EQ(scores[0] + scores[1] + scores[2] + scores[3], kTopBonusGamePay);
    double topBet = 0;
    auto* bets = match->get<engine::Array>("bet");
    ASSERT_TRUE(bets);
    for (size_t i = 0; i < bets->count(); ++i)
        topBet = std::max(topBet, std::stod(bets->at<engine::String>(i)->text()));
    EXPECT_EQ(topBet * number(match, "line"), kTopSpinBet);
}

TEST(ScoreServiceStartTest, MakesItsCertificateOnceAndPrintsItsPath) {
    std::string dir =
        std::filesystem::temp_directory_path() / ("scores-cert-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string certificate;
    for (const char* expected : {"made a self-signed certificate", "using the self-signed"}) {
        scoretest::Service service(dir, "sqlite");
        ASSERT_TRUE(service.running());
        auto lines = service.process().lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(service.caFile()), std::string::npos) << lines[0];
        // The key and the store, which holds every player's prizes, are the service's alone.
        for (const char* file : {"/scores-key.pem", "/scores.sqlite", "/scores.sqlite-wal"}) {
            auto perms = std::filesystem::status(dir + file).permissions();
            EXPECT_EQ(perms & std::filesystem::perms::all,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
                << file;
        }
        // The client checks the name: localhost as well as 127.0.0.1.
        httplib::SSLClient byName("localhost", service.port());
        byName.set_ca_cert_path(service.caFile().c_str());
        byName.enable_server_certificate_verification(true);
        auto health = byName.Get("/healthz");
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 200);
    }
    std::filesystem::remove_all(dir);
}

TEST(ScoreServiceRedisTest, ALostRedisAnswers503AndTheServiceStaysUp) {
    if (scoretest::findProgram("redis-server").empty())
        GTEST_SKIP() << "redis-server is not installed: the Redis store is not tested";
    std::string dir = std::filesystem::temp_directory_path() /
                      ("scores-lost-redis-" + std::to_string(::getpid()));
    auto redis = std::make_unique<scoretest::RedisServer>();
    ASSERT_TRUE(redis->running());
    scoretest::Service service(dir, redis->url());
    ASSERT_TRUE(service.running());
    auto post = [&](const char* path, const Fields& fields) {
        auto result =
            service.client()->Post(path, form(fields), "application/x-www-form-urlencoded");
        return result ? result->status : -1;
    };
    EXPECT_EQ(post(kReport, reportFields("a", "A", 10, 300)), 200);
    redis.reset();
    EXPECT_EQ(post(kRank, standingFields("a")), 503);
    EXPECT_EQ(post(kReport, reportFields("a", "A", 10, 900)), 503);
    // Health tells the truth, so a load balancer stops sending players here.
    auto health = service.client()->Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    std::filesystem::remove_all(dir);
}

// A Redis that can lose what the service has answered 200 is refused unless the operator says
// otherwise; a Redis with a password is used with the password from the environment.
TEST(ScoreServiceRedisTest, TakesOnlyADurableRedisAndOneWithItsPassword) {
    if (scoretest::findProgram("redis-server").empty())
        GTEST_SKIP() << "redis-server is not installed: the Redis store is not tested";
    scoretest::TempDir dir("durable-redis");
    auto startFails = [&](const scoretest::RedisServer& redis,
                          const std::map<std::string, std::string>& env, const char* expected) {
        std::map<std::string, std::string> environment = env;
        environment["LUCKBURROW_SCORE_KEY"] = kKey;
        scoretest::Child child({scoretest::serviceBinary(), "--listen", "127.0.0.1:0", "--data-dir",
                                dir, "--store", redis.url()},
                               environment, true);
        scoretest::Exit exit = child.wait();
        child.waitForLine("", 5);
        EXPECT_TRUE(exit.exited && exit.code != 0);
        auto lines = child.lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(expected) != std::string::npos;
        })) << testing::PrintToString(lines);
    };
    for (const std::vector<std::string>& persistence :
         {std::vector<std::string>{"--appendonly", "no"},
          std::vector<std::string>{"--appendfsync", "everysec"}}) {
        scoretest::RedisServer volatileRedis(persistence);
        ASSERT_TRUE(volatileRedis.running());
        startFails(volatileRedis, {}, "--redis-volatile-ok");
        scoretest::Service allowed(dir, volatileRedis.url(), 0, kKey, {"--redis-volatile-ok"});
        EXPECT_TRUE(allowed.running());
    }

    const std::string password = "a-long-redis-password";
    scoretest::RedisServer locked({"--requirepass", password});
    ASSERT_TRUE(locked.running());
    startFails(locked, {}, "NOAUTH");
    startFails(locked, {{"LUCKBURROW_REDIS_PASSWORD", "wrong-password"}}, "redis:");
    scoretest::Service service(dir, locked.url(), 0, kKey, {},
                               {{"LUCKBURROW_REDIS_PASSWORD", password}});
    ASSERT_TRUE(service.running());
    auto result = service.client()->Post(kReport, form(reportFields("a", "A", 20, 40)),
                                         "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    for (const std::string& line : service.process().lines())
        EXPECT_EQ(line.find(password), std::string::npos) << line;
}

// rediss://: the service speaks TLS to Redis and checks its certificate.
TEST(ScoreServiceRedisTest, SpeaksTlsToARedisWhoseCertificateItTrusts) {
    if (scoretest::findProgram("redis-server").empty())
        GTEST_SKIP() << "redis-server is not installed: the Redis store is not tested";
    scoretest::RedisServer redis({}, true);
    ASSERT_TRUE(redis.running());
    scoretest::TempDir dir("tls-redis");
    {
        // The system's authorities do not know a self-signed certificate.
        scoretest::Child child({scoretest::serviceBinary(), "--listen", "127.0.0.1:0", "--data-dir",
                                dir, "--store", redis.url()},
                               {{"LUCKBURROW_SCORE_KEY", kKey}}, true);
        scoretest::Exit exit = child.wait();
        child.waitForLine("", 5);
        EXPECT_TRUE(exit.exited && exit.code != 0);
        auto lines = child.lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("no TLS with 127.0.0.1") != std::string::npos;
        })) << testing::PrintToString(lines);
    }
    scoretest::Service service(dir, redis.url(), scoretest::offsetFromNoon(0), kKey, {},
                               {{"LUCKBURROW_REDIS_CA_FILE", redis.caFile()}});
    ASSERT_TRUE(service.running());
    auto post = [&](const char* path, const Fields& fields) {
        auto result =
            service.client()->Post(path, form(fields), "application/x-www-form-urlencoded");
        return result ? result->status : -1;
    };
    EXPECT_EQ(post(kReport, reportFields("a", "A", 20, 40)), 200);
    auto board = service.client()->Post(kRank, form(standingFields("a")),
                                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(board);
    EXPECT_EQ(readLeaderboard(board->body).best, 40);
}

TEST(ScoreServiceStartTest, RefusesBadCommandLines) {
    for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{
             {"--data-dir", "/tmp/x"},
             {"--listen", "127.0.0.1", "--data-dir", "/tmp/x"},
             {"--listen", "127.0.0.1:0", "--data-dir", "/tmp/x", "--store", "mysql"},
             {"--listen", "127.0.0.1:0", "--data-dir", "/tmp/x", "--cert", "c.pem"},
             {"--listen", "127.0.0.1:0", "--data-dir", "/tmp/x", "--clock-offset", "1h"},
             {"--listen", "127.0.0.1:0", "--data-dir", "/tmp/x", "--device-reports", "-1"},
             {"--listen", "127.0.0.1:0", "--data-dir", "/tmp/x", "--store", "redis-cluster://"},
             {"--listen", "127.0.0.1:0", "--data-dir", "/tmp/x", "--store",
              "redis://user:password@127.0.0.1:6379"},
             {"--listen", "127.0.0.1:0", "--data-dir", "/tmp/x", "--keep-days", "0"},
         }) {
        arguments.insert(arguments.begin(), scoretest::serviceBinary());
        scoretest::Child child(arguments, {{"LUCKBURROW_SCORE_KEY", kKey}}, true);
        scoretest::Exit exit = child.wait();
        EXPECT_TRUE(exit.exited);
        EXPECT_EQ(exit.code, 2) << arguments.back();
    }
}

}  // namespace
