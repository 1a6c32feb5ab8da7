#pragma once
// The fixture of the score service's tests: the real binary over TLS on loopback, on SQLite or on
// a private Redis (the test's parameter), with the protocol's requests and a reader of its
// replies written with the game's own property-list reader.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Plist.h"
#include "server/src/Form.h"
#include "tests/server/ServiceProcess.h"

namespace scoretest {

inline constexpr char kReport[] = "/androidslot/contest/reportscore.php";
inline constexpr char kRank[] = "/androidslot/contest/getrank.php";
inline constexpr char kWin[] = "/androidslot/contest/getwin.php";
inline constexpr long kDay = 24 * 3600;

using scores::encodeFormValue;

using Fields = std::vector<std::pair<std::string, std::string>>;

inline std::string form(const Fields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += encodeFormValue(name) + "=" + encodeFormValue(value);
    }
    return body;
}

inline Fields reportFields(const std::string& player, const std::string& name, long bet, long win) {
    return {{"key", kKey},
            {"uniqid", player},
            {"name", name},
            {"openid", player},
            {"appid", "100001"},
            {"curbet", std::to_string(bet)},
            {"curwin", std::to_string(win)}};
}

inline Fields standingFields(const std::string& player, const std::string& key = kKey) {
    return {{"key", key}, {"uniqid", player}, {"openid", player}, {"appid", "100001"}};
}

struct Leaderboard {
    bool readable = false;
    bool ranked = false;  ///< "UserData" not empty
    double best = 0, bonus = 0, pool = 0;
    long rank = 0, remainTime = 0;
    struct Row {
        std::string name;
        double score;
        double bonus;
        long rank;
    };
    std::vector<Row> rows;
};

inline double number(engine::Dictionary* dict, const char* key) {
    auto* text = dict ? dict->get<engine::String>(key) : nullptr;
    return text ? std::stod(text->text()) : 0;
}

// Read with the game's own property-list reader.
inline Leaderboard readLeaderboard(const std::string& body) {
    Leaderboard board;
    engine::RefPtr<engine::Ref> root = engine::parsePlistData(body, "test leaderboard");
    auto* dict = dynamic_cast<engine::Dictionary*>(root.get());
    auto* rankData = dict ? dict->get<engine::Dictionary>("RankData") : nullptr;
    if (!rankData) return board;
    board.readable = true;
    auto* user = rankData->get<engine::Dictionary>("UserData");
    board.ranked = user && user->count() > 0;
    board.best = number(user, "UserTodayBestScore");
    board.bonus = number(user, "UserBonus");
    board.rank = static_cast<long>(number(user, "UserRanking"));
    board.remainTime = static_cast<long>(number(rankData, "RemainTime"));
    board.pool = number(rankData, "PrizePool");
    if (auto* list = rankData->get<engine::Array>("RankingList")) {
        for (size_t i = 0; i < list->count(); ++i) {
            auto* row = list->at<engine::Dictionary>(i);
            auto* name = row->get<engine::String>("name");
            board.rows.push_back({name ? name->text() : "", number(row, "score"),
                                  number(row, "Bonus"), static_cast<long>(number(row, "Ranking"))});
        }
    }
    return board;
}

// -1 when the reply says "no prize" (an empty "UserData"), -3 when it is not a prize reply.
inline double readPrize(const std::string& body) {
    engine::RefPtr<engine::Ref> root = engine::parsePlistData(body, "test prize");
    auto* dict = dynamic_cast<engine::Dictionary*>(root.get());
    auto* user = dict ? dict->get<engine::Dictionary>("UserData") : nullptr;
    if (!user) return -3;
    return user->count() == 0 ? -1 : number(user, "UserBonus");
}

class ScoreServiceTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("scores-test-" + std::to_string(::getpid()) + "-" + test);
        std::filesystem::remove_all(dataDir_);
        if (GetParam() == "redis") {
            if (scoretest::findProgram("redis-server").empty())
                GTEST_SKIP() << "redis-server is not installed: the Redis store is not tested";
            redis_ = std::make_unique<scoretest::RedisServer>();
            ASSERT_TRUE(redis_->running()) << "redis-server did not start";
            store_ = redis_->url();
        } else if (GetParam() == "cluster") {
            RedisCluster* cluster = sharedCluster();
            if (!cluster) GTEST_SKIP() << "redis-server is not installed: no Redis Cluster";
            ASSERT_TRUE(cluster->running()) << "the Redis Cluster did not start";
            cluster->flush();
            store_ = cluster->url();
        } else {
            store_ = "sqlite";
        }
        start();
    }
    /// One cluster for every test of the process (emptied before each), as one takes seconds
    /// to form.
    static RedisCluster* sharedCluster() {
        static std::unique_ptr<RedisCluster> cluster;
        if (findProgram("redis-server").empty()) return nullptr;
        if (!cluster) cluster = std::make_unique<RedisCluster>();
        return cluster.get();
    }
    void TearDown() override {
        service_.reset();
        redis_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    // The service's clock starts `fromNoon` seconds after noon of today (UTC), so that no test
    // meets a real midnight.
    void start(long fromNoon = 0, const std::string& key = kKey) {
        service_.reset();
        service_ =
            std::make_unique<scoretest::Service>(dataDir_, store_, noonOffset_ + fromNoon, key);
        ASSERT_TRUE(service_->running()) << "the service did not start";
    }
    std::unique_ptr<scoretest::Service> instance(long fromNoon = 0,
                                                 const std::vector<std::string>& extra = {}) {
        auto service = std::make_unique<scoretest::Service>(dataDir_, store_,
                                                            noonOffset_ + fromNoon, kKey, extra);
        EXPECT_TRUE(service->running()) << "the service did not start";
        return service;
    }

    httplib::Result post(const std::string& path, const std::string& body) {
        return service_->client()->Post(path.c_str(), body, "application/x-www-form-urlencoded");
    }
    int status(const std::string& path, const std::string& body) {
        auto result = post(path, body);
        return result ? result->status : -1;
    }
    void report(const std::string& player, const std::string& name, long bet, long win) {
        ASSERT_EQ(status(kReport, form(reportFields(player, name, bet, win))), 200);
    }
    Leaderboard leaderboard(const std::string& player) {
        auto result = post(kRank, form(standingFields(player)));
        if (!result || result->status != 200) return {};
        return readLeaderboard(result->body);
    }
    double prize(const std::string& player) {
        auto result = post(kWin, form(standingFields(player)));
        return result && result->status == 200 ? readPrize(result->body) : -2;
    }

    /// The clock offset of noon today, taken once so that every instance's clock agrees.
    long noonOffset_ = scoretest::offsetFromNoon(0);
    std::string dataDir_;
    std::string store_;
    std::unique_ptr<scoretest::RedisServer> redis_;
    std::unique_ptr<scoretest::Service> service_;
};

}  // namespace scoretest
