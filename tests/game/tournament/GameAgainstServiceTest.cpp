// The game's own score client (the waiting overlay, the leaderboard, the prize check, the kept
// results) with the real curl HTTP client against the real luckburrow-scores binary over TLS on
// loopback, on SQLite and on a redis-server of the test's own. The game's wall clock follows the
// service's (both shifted alike for the day roll-over).

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/net/CurlHttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/context/GameSettings.h"
#include "game/lobby/HomeLayer.h"
#include "game/player/NumberFormat.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Outcomes.h"
#include "game/slot/Reelvane.h"
#include "game/tournament/GameNetworking.h"
#include "game/tournament/MatchRewardLayer.h"
#include "game/tournament/MatchStartCard.h"
#include "game/tournament/MatchWinLayer.h"
#include "game/tournament/PendingScores.h"
#include "game/tournament/RankingLayer.h"
#include "game/tournament/ScoreService.h"
#include "game/tournament/WaitingLayer.h"
#include "tests/game/lobby/LobbyFixture.h"
#include "tests/game/tournament/LeaderboardText.h"
#include "tests/game/tournament/NetworkedLobbyTest.h"
#include "tests/server/ServiceProcess.h"

namespace {

using leaderboardtest::labelText;

constexpr long kSecondsPerDay = 86400;
constexpr long kSettleGraceSeconds = 60;

class GameAgainstServiceTest : public lobbytest::NetworkedLobbyTest,
                               public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        static int made = 0;
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("lb-game-scores-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        if (std::string(GetParam()) == "redis") {
            redis_ = std::make_unique<scoretest::RedisServer>();
            if (!redis_->running())
                GTEST_SKIP() << "redis-server is not installed: the Redis store is not tested";
        }
        savedSettings_ = GameSettings::current();
        ASSERT_TRUE(startService(0));
        VantorConfig::sharedConfig()->setUserName(engine::String::create("Ann"));
        host->setStringReply("deviceid", "device-1");
        host->setBalance(HostItem::kCoins, 1000);
    }
    void TearDown() override {
        engine::setHttpClient(nullptr);
        client_.reset();
        service_.reset();
        ScoreService::install(ScoreService());
        GameSettings::current() = savedSettings_;
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    std::string store() const { return redis_ ? redis_->url() : "sqlite"; }
    /// A clock offset into the next UTC day, past the grace the service waits before it settles
    /// the day before.
    static long secondsToSettledDay() {
        return kSecondsPerDay - std::time(nullptr) % kSecondsPerDay + kSettleGraceSeconds + 5;
    }

    /// (Re)starts the service on the same store with its clock offset; the game's clock follows.
    bool startService(long offsetSeconds) {
        // The client goes first: a connection it keeps open would hold the old service's exit.
        engine::setHttpClient(nullptr);
        client_.reset();
        service_.reset();
        service_ = std::make_unique<scoretest::Service>(dataDir_.string(), store(), offsetSeconds);
        if (!service_->running()) return false;
        stage.setClock(static_cast<double>(std::time(nullptr) + offsetSeconds));
        useKey(scoretest::kKey);
        return true;
    }
    /// The game's client pointed at the service with an access key.
    void useKey(const std::string& key) {
        engine::HttpClientOptions options;
        options.caFile = service_->caFile();
        client_ = engine::createCurlHttpClient(options);
        engine::setHttpClient(client_);
        GameSettings::current().scoreUrl = "https://127.0.0.1:" + std::to_string(service_->port());
        GameSettings::current().scoreKey = key;
        ScoreService::Limits limits;
        limits.connectTimeoutSeconds = 5;
        limits.totalTimeoutSeconds = 5;
        ScoreService::install(ScoreService(client_, GameSettings::current(), limits));
    }

    /// A finished match uploaded as the result dialog does; the replay leaderboard it ends on.
    RankingLayer* finishMatch(double bet, double win) {
        engine::Layer* slot = openMatchEnd(bet, win);
        slot->addChild(WaitingLayer::create(WaitingLayer::kUploadThenFetch), 4);
        if (!pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }))
            return nullptr;
        return stage.findByType<RankingLayer>();
    }
    /// The lobby's leaderboard.
    RankingLayer* openLobbyLeaderboard() {
        stage.run(HomeLayer::scene());
        auto* lobby = stage.findByType<HomeLayer>();
        if (!lobby) return nullptr;
        lobby->rankingListButton(nullptr);
        if (!pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }))
            return nullptr;
        return stage.findByType<RankingLayer>();
    }
    /// One return to the foreground, run to its end.
    void foreground() {
        GameApp::hooks().askForMatchPrize();
        ASSERT_TRUE(settle());
    }

    std::unique_ptr<scoretest::RedisServer> redis_;
    std::unique_ptr<scoretest::Service> service_;

  private:
    std::filesystem::path dataDir_;
    GameSettings savedSettings_;
};

TEST_P(GameAgainstServiceTest, AMatchIsRankedAndOnlyABetterOneRaisesTheBestScore) {
    RankingLayer* board = finishMatch(4000, 1234);
    ASSERT_NE(board, nullptr);
    // One player: rank 1, the pool's floor of 20,000 plus 10 % of the bets, a quarter of it won.
    EXPECT_EQ(labelText(board, "bestScore"), "1,234");
    EXPECT_EQ(labelText(board, "rank"), "1");
    EXPECT_EQ(labelText(board, "prizePool"), "20,400");
    EXPECT_EQ(labelText(board, "bonus"), "5,100");
    ASSERT_EQ(board->getCellNum(), 1);
    EXPECT_EQ(board->nameForRankingListIndex(0), "Ann");
    EXPECT_EQ(board->scoreForRankingListIndex(0), 1234);
    EXPECT_EQ(board->rankingForRankingListIndex(0), 1);
    EXPECT_TRUE(PendingScores::kept().empty());

    struct Step {
        double win;
        const char* best;
    };
    for (const Step s : {Step{5000, "5,000"}, Step{300, "5,000"}}) {
        board = finishMatch(4000, s.win);
        ASSERT_NE(board, nullptr) << s.win;
        EXPECT_EQ(labelText(board, "bestScore"), s.best) << s.win;
        EXPECT_EQ(board->getCellNum(), 1) << s.win;
    }
    EXPECT_EQ(labelText(board, "prizePool"), "21,200");
}

TEST_P(GameAgainstServiceTest, AfterTheDayRollsOverTheNextForegroundPaysThePrizeOnce) {
    ASSERT_NE(finishMatch(4000, 1234), nullptr);
    const long toNextDay = secondsToSettledDay();
    ASSERT_TRUE(startService(toNextDay));
    stage.run(HomeLayer::scene());

    foreground();
    EXPECT_EQ(coins(), 1000 + 5100);
    EXPECT_EQ(rewardScreens(), 1u);
    foreground();
    EXPECT_EQ(coins(), 1000 + 5100) << "a prize is paid once";
    EXPECT_EQ(rewardScreens(), 1u);
}

TEST_P(GameAgainstServiceTest, AWrongAccessKeyGetsNoDataAndTheResultIsKept) {
    useKey("ffffffffffff");
    RankingLayer* board = finishMatch(4000, 1234);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getHintText(), WaitingLayer::kUnreachableLine);
    EXPECT_EQ(board->getCellNum(), 0);
    EXPECT_EQ(labelText(board, "bestScore"), "");
    EXPECT_EQ(PendingScores::kept().size(), 1u) << "403 keeps the result";
    board = openLobbyLeaderboard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getCellNum(), 0);
    EXPECT_EQ(board->getHintText(), WaitingLayer::kUnreachableLine);

    // The service stored nothing of it.
    auto raw = service_->client();
    auto reply = raw->Post(
        ScoreService::kGetRankPath,
        "key=" + std::string(scoretest::kKey) + "&uniqid=device-2&openid=device-2&appid=100001",
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    EXPECT_EQ(ScoreService::readRankReply(reply->body).rankingList->count(), 0u);

    // With the right key the kept result goes first, then the leaderboard shows it.
    useKey(scoretest::kKey);
    board = openLobbyLeaderboard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getCellNum(), 1);
    EXPECT_EQ(labelText(board, "bestScore"), "1,234");
    EXPECT_TRUE(PendingScores::kept().empty());
}

TEST_P(GameAgainstServiceTest, ANameWithFormCharactersAndOtherLettersComesBackUnchanged) {
    const std::string name = "A&B = 100% Zoë Ørsted 東京";
    VantorConfig::sharedConfig()->setUserName(engine::String::create(name));
    RankingLayer* board = finishMatch(100, 77);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->getCellNum(), 1);
    EXPECT_EQ(board->nameForRankingListIndex(0), name);
}

TEST_P(GameAgainstServiceTest, ANameWithControlCharactersIsCleanedAndEveryResultIsBooked) {
    // Typed with a tab, U+0001 and DEL (and a character an XML reply cannot carry): the service
    // would refuse the name for good, and every later result with it.
    VantorConfig::sharedConfig()->setUserName(
        engine::String::create("\tAnn\x01 Lee\x7f\xef\xbf\xbf "));
    RankingLayer* board = finishMatch(100, 77);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->getCellNum(), 1);
    EXPECT_EQ(board->nameForRankingListIndex(0), "Ann Lee");
    EXPECT_EQ(labelText(board, "bestScore"), "77");
    board = finishMatch(100, 90);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(labelText(board, "bestScore"), "90") << "the next match is booked too";
    EXPECT_TRUE(PendingScores::kept().empty());
}

TEST_P(GameAgainstServiceTest, AResultTheServiceRefusesSaysSoOnTheBoardAndTheNextIsBooked) {
    // More than any match could win on its bets: the service refuses it for good (400).
    RankingLayer* board = finishMatch(100, 5000000);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getHintText(), WaitingLayer::kRefusedLine);
    EXPECT_EQ(board->getCellNum(), 0) << "nothing was booked";
    EXPECT_TRUE(PendingScores::kept().empty()) << "dropped, so it blocks no later result";

    board = finishMatch(100, 77);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getHintText(), "Play more to win a big prize!");
    EXPECT_EQ(labelText(board, "bestScore"), "77");
}

TEST_P(GameAgainstServiceTest, AResultSentAgainIsBookedOnceAndAClaimAskedAgainPaysOnce) {
    // A report whose reply was lost goes again under the same match id: the pool grows once.
    PendingScores::keep(4000, 1234, ScoreService::newRequestId());
    const std::vector<PendingScores::Result> kept = PendingScores::kept();
    ASSERT_EQ(kept.size(), 1u);
    auto raw = service_->client();
    const std::string report = ScoreService::formBody(ScoreService::reportScoreFields(
        ScoreService::current().identity(), 4000, 1234, kept[0].matchId));
    auto first =
        raw->Post(ScoreService::kReportScorePath, report, "application/x-www-form-urlencoded");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    RankingLayer* board = openLobbyLeaderboard();  // sends the kept copy, then fetches
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(PendingScores::kept().empty());
    EXPECT_EQ(labelText(board, "prizePool"), "20,400") << "10 % of 4,000 bet, once";

    // The day rolls over; the prize reply is lost on its way: the game asks again with the same
    // claim id and is paid once.
    const long toNextDay = secondsToSettledDay();
    ASSERT_TRUE(startService(toNextDay));
    stage.run(HomeLayer::scene());
    const std::string claimId = ScoreService::newRequestId();
    engine::userDefaults().setString(GameNetworking::kClaimIdKey, claimId);
    raw = service_->client();
    auto lost = raw->Post(ScoreService::kGetWinPath,
                          ScoreService::formBody(ScoreService::prizeClaimFields(
                              ScoreService::current().identity(), claimId)),
                          "application/x-www-form-urlencoded");
    ASSERT_TRUE(lost);
    ASSERT_EQ(lost->status, 200);
    EXPECT_EQ(ScoreService::readPrizeReply(lost->body), 5100) << "marked claimed";
    foreground();
    EXPECT_EQ(coins(), 1000 + 5100) << "the same claim id gets the same prize";
    EXPECT_EQ(rewardScreens(), 1u);
    EXPECT_EQ(GameNetworking::keptClaimId(), "");
    foreground();
    EXPECT_EQ(coins(), 1000 + 5100) << "a new claim id finds nothing left";
}

TEST_P(GameAgainstServiceTest, AMatchOpensOnTheStandingAndItsResultShowsBestTodayAndRank) {
    auto raw = service_->client();
    auto report = [&raw](const std::string& device, const std::string& name, int win) {
        auto reply = raw->Post(ScoreService::kReportScorePath,
                               "key=" + std::string(scoretest::kKey) + "&uniqid=" + device +
                                   "&name=" + name + "&openid=" + device +
                                   "&appid=100001&curbet=4000&curwin=" + std::to_string(win),
                               "application/x-www-form-urlencoded");
        return reply && reply->status == 200;
    };
    ASSERT_TRUE(report("device-2", "Cat", 900000));
    ASSERT_TRUE(report("device-1", "Ann", 300));

    engine::userDefaults().setBool("tournamentRulesShown", true);
    stage.run(HomeLayer::scene());
    tapOn(lobbytest::itemOf(stage.findByTag(HomeLayer::kTournamentTag)));
    stage.advance(1);
    auto* card = stage.findByType<MatchStartCard>();
    ASSERT_NE(card, nullptr) << "the match opens on the player's standing";
    auto cardText = [card](const char* name) {
        return dynamic_cast<engine::Label*>(card->getChildByName(name))->getString();
    };
    ASSERT_TRUE(pumpUntil([&] { return cardText("matchStartRank") != "..."; }));
    EXPECT_EQ(cardText("matchStartBest"), "300");
    EXPECT_EQ(cardText("matchStartRank"), "#2");

    auto* slot = stage.findByType<GameLayer>();
    ASSERT_NE(slot, nullptr);
    // A losing spin: a feature won here would hold the result back past the clock's end.
    outcomeStream().setNextStops({10, 15, 7, 9, 10});
    slot->getReelvane()->spin();
    stage.advance(1);
    EXPECT_EQ(stage.findByType<MatchStartCard>(), nullptr) << "the first spin clears it away";
    stage.advance(182);
    auto* result = stage.findByType<MatchWinLayer>();
    ASSERT_NE(result, nullptr);
    auto resultText = [result](const char* name) {
        return dynamic_cast<engine::Label*>(result->getChildByName(name))->getString();
    };
    ASSERT_TRUE(pumpUntil([&] { return resultText("matchRank") != "..."; }));
    const double win = result->getWinCoins();
    ASSERT_LT(win, 900000);
    EXPECT_EQ(resultText("matchBest"), NumberFormat::grouped(std::max(300.0, win)));
    EXPECT_EQ(resultText("matchRank"), "#2");
    EXPECT_TRUE(PendingScores::kept().empty()) << "sent to be ranked";

    result->ok(nullptr);
    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }));
    RankingLayer* board = stage.findByType<RankingLayer>();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->getCellNum(), 2);
    EXPECT_FALSE(board->isOwnRow(0));
    EXPECT_TRUE(board->isOwnRow(1)) << "the player's own row is marked";
}

TEST_P(GameAgainstServiceTest, AStoppedServiceShowsTheLineAndTheResultGoesOutWhenItIsBack) {
    service_.reset();  // stopped
    RankingLayer* board = finishMatch(4000, 900);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getHintText(), WaitingLayer::kUnreachableLine);
    foreground();
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(PendingScores::kept().size(), 1u);

    ASSERT_TRUE(startService(0));
    foreground();
    EXPECT_TRUE(PendingScores::kept().empty());
    board = openLobbyLeaderboard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(labelText(board, "bestScore"), "900");
}

INSTANTIATE_TEST_SUITE_P(Stores, GameAgainstServiceTest, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
