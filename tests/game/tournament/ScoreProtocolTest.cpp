// The score service protocol over a real socket: the curl client against a loopback HTTPS server
// of the test's own, driven by the waiting overlay, the leaderboard and the prize check as the
// player meets them. The frames are stepped while waiting for the network; the only real time is
// the bound on that wait and the time-out one case runs into on purpose.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/net/CurlHttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/context/GameSettings.h"
#include "game/lobby/HomeLayer.h"
#include "game/slot/GameLayer.h"
#include "game/tournament/GameNetworking.h"
#include "game/tournament/MatchModeHelpLayer.h"
#include "game/tournament/MatchRewardLayer.h"
#include "game/tournament/MatchWinLayer.h"
#include "game/tournament/PendingScores.h"
#include "game/tournament/RankingLayer.h"
#include "game/tournament/ScoreService.h"
#include "game/tournament/WaitingLayer.h"
#include "game/ui/Click.h"
#include "tests/game/lobby/LobbyFixture.h"
#include "tests/game/tournament/LeaderboardText.h"
#include "tests/game/tournament/NetworkedLobbyTest.h"
#include "tests/support/net/LoopbackHttpsServer.h"

namespace {

using testnet::ServerReply;
using testnet::ServerRequest;

// Plain letters and digits, so form encoding leaves it unchanged: the expected bodies below can
// spell it out, and one search of the log lines finds it encoded or not.
constexpr char kAccessKey[] = "0123456789ab";
// Holds the characters that would tear a form apart if sent raw: a bare & would end the field and
// a bare = or # could be misread. Encoded it must read Ann%20%26%20Bob%20%3D%20%231.
constexpr char kPlayerName[] = "Ann & Bob = #1";

using leaderboardtest::labelText;
using leaderboardtest::plist;
using leaderboardtest::rowText;

// Numbers come as real, integer and string in turn, so a reader that accepts one plist type fails
// some check. The values also pin the formatting: 1234.6 is shown as 1,235, 880000.4 as 880,000
// and 9000.5 as 9,000, while 3725 seconds is 1 h, 2 min and 5 s, shown as 01:02:05.
std::string rankReply() {
    return plist(R"(<dict><key>RankData</key><dict>
      <key>UserData</key><dict>
        <key>UserTodayBestScore</key><real>1234.6</real>
        <key>UserBonus</key><string>2500</string>
        <key>UserRanking</key><integer>3</integer>
      </dict>
      <key>RemainTime</key><integer>3725</integer>
      <key>PrizePool</key><string>880000.4</string>
      <key>RankingList</key><array>
        <dict><key>name</key><string>Cat</string><key>score</key><real>9000.5</real>
              <key>Bonus</key><integer>50000</integer><key>Ranking</key><integer>1</integer></dict>
        <dict><key>name</key><string>Dan</string><key>score</key><string>8000</string>
              <key>Bonus</key><string>20000</string><key>Ranking</key><string>2</string></dict>
      </array>
    </dict></dict>)");
}

// The bonus goes into the XML unescaped and as a string, so a test can send text such as 12.7 or
// -500 exactly as written; it must hold no markup characters.
std::string prizeReply(const std::string& bonus) {
    return plist("<dict><key>UserData</key><dict><key>UserBonus</key><string>" + bonus +
                 "</string></dict></dict>");
}

// name=value&... back into values, as the service reads a form.
std::map<std::string, std::string> decodeForm(const std::string& body) {
    auto decode = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            // An escape counts when both digits are there: in "a%20" the % is at 1 and 1 + 2 < 4
            // holds. A cut-off "%2" at the end is copied as it stands. Text after % that does not
            // start as a hex number makes std::stoi throw, which fails the test.
            if (text[i] == '%' && i + 2 < text.size()) {
                out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
                // Steps over the two digits; the loop's own increment steps over the %.
                i += 2;
            } else {
                out.push_back(text[i] == '+' ? ' ' : text[i]);
            }
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // With <= an empty body or a trailing & gives one last empty pair, which has no = and is
    // skipped. The loop still ends, since end is then body.size() and start moves one past it.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        // The pair is cut at its first = before anything is decoded, so an encoded & or = inside a
        // value cannot split it. A part without = is skipped, and of two fields with the same name
        // the later one wins.
        const size_t eq = pair.find('=');
        if (eq != std::string::npos)
            fields[decode(pair.substr(0, eq))] = decode(pair.substr(eq + 1));
        start = end + 1;
    }
    return fields;
}

// Points the process-wide HTTP client, settings and score service at a server owned by the test,
// and puts them back afterwards. A test sets the routes, starts a flow on the stage, pumps frames
// until the screen it waits for changes, then compares what the server received with what is
// shown.
class ScoreProtocolTest : public lobbytest::NetworkedLobbyTest {
  protected:
    void SetUp() override {
        // The server has to be running before server.url is asked for below. A fatal failure in
        // SetUp makes gtest skip the test body.
        ASSERT_TRUE(server.start());
        // Copied before the next two lines overwrite the shared settings, so that TearDown has the
        // earlier values to restore.
        savedSettings_ = GameSettings::current();
        GameSettings::current().scoreUrl = server.url("");
        GameSettings::current().scoreKey = kAccessKey;
        // Long enough that a loaded machine does not fail the ordinary cases, yet finite. The
        // fault tests lower the total to 1 second.
        limits.connectTimeoutSeconds = 5;
        limits.totalTimeoutSeconds = 5;
        engine::HttpClientOptions options;
        // The loopback server's certificate is checked against the server's own CA file, so the
        // real TLS check of the client stays in play.
        options.caFile = server.caFile();
        client_ = engine::createCurlHttpClient(options);
        engine::setHttpClient(client_);
        // Comes after the client, settings and limits are in place, because the service is built
        // from all three.
        useService();
        VantorConfig::sharedConfig()->setUserName(engine::String::create(kPlayerName));
        // This id is expected twice in a request body, as uniqid and as openid.
        host->setStringReply("deviceid", "device-42");
    }
    // Everything undone here outlives the test object. Left in place, the next test in the process
    // would start with this server's address and with a client set up for it.
    void TearDown() override {
        engine::setHttpClient(nullptr);
        client_.reset();
        GameSettings::current() = savedSettings_;
        ScoreService::install(ScoreService());
    }
    /// The game's score client on this test's HTTP client, settings and limits.
    void useService() {
        // A test that changes scoreUrl or the limits calls this again afterwards, so that the
        // installed service is built from the new values.
        ScoreService::install(ScoreService(client_, GameSettings::current(), limits));
    }

    /// The lobby on screen with its leaderboard button pressed.
    HomeLayer* openLobbyLeaderboard() {
        // Calls the button's handler directly instead of tapping. The result is null when no lobby
        // came on screen, so callers assert on it before using it.
        stage.run(HomeLayer::scene());
        auto* lobby = stage.findByType<HomeLayer>();
        if (lobby) lobby->rankingListButton(nullptr);
        return lobby;
    }
    // Looks at the lobby's direct children; a menu nested deeper is not seen. A lobby without any
    // direct menu counts as enabled, so the tests also expect false while an overlay or board is
    // up.
    static bool allMenusEnabled(HomeLayer* lobby) {
        for (const auto& child : lobby->getChildren()) {
            auto* menu = dynamic_cast<engine::Menu*>(child.get());
            if (menu && !menu->isEnabled()) return false;
        }
        return true;
    }
    // Comparing the whole list checks three things at once: which requests were made, in what
    // order, and that there were no others.
    std::vector<std::string> paths() const {
        std::vector<std::string> all;
        for (const ServerRequest& r : server.requests()) all.push_back(r.path);
        return all;
    }

    testnet::LoopbackHttpsServer server;
    // Changing a field has no effect on the service already installed until useService builds a
    // new one.
    ScoreService::Limits limits;

  private:
    // A full copy of the settings, so TearDown restores fields a test changed without having to
    // know which.
    GameSettings savedSettings_;
};

// The full successful path: upload, then fetch, then the board in place of the overlay. It pins
// the exact form bodies and the text of each label, so a change in encoding, field order or
// rounding shows up here.
TEST_F(ScoreProtocolTest, AMatchIsUploadedThenTheLeaderboardIsShown) {
    server.route(ScoreService::kReportScorePath,
                 ServerReply{.body = "ok", .contentType = "text/plain"});
    server.route(ScoreService::kGetRankPath, ServerReply{.body = rankReply()});
    // Both amounts have fractions on purpose. The form must carry curbet=4000 and curwin=1234:
    // they are cut, not rounded to 4001 and 1235.
    engine::Layer* slot = openMatchEnd(4000.7, 1234.9);
    WaitingLayer* waiting = WaitingLayer::create(WaitingLayer::kUploadThenFetch);
    slot->addChild(waiting, 4);

    // The overlay going away is the sign that the whole chain has ended, so the requests and the
    // board can be examined from here on.
    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }));
    EXPECT_EQ(paths(), (std::vector<std::string>{ScoreService::kReportScorePath,
                                                 ScoreService::kGetRankPath}));
    const auto requests = server.requests();
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("content-type"), "application/x-www-form-urlencoded");
    // The match's id, made when it ended, goes last.
    const std::string fieldsBeforeId =
        "key=0123456789ab&uniqid=device-42&name=Ann%20%26%20Bob%20%3D%20%231&openid=device-42"
        "&appid=100001&curbet=4000&curwin=1234&matchid=";
    // The body is compared up to and including "matchid=", since the id differs from match to
    // match; its form is checked separately on the next line.
    EXPECT_EQ(requests[0].body.substr(0, fieldsBeforeId.size()), fieldsBeforeId);
    EXPECT_TRUE(ScoreService::isRequestId(decodeForm(requests[0].body)["matchid"]));
    EXPECT_EQ(decodeForm(requests[0].body)["name"], kPlayerName)
        << "the name reaches the service unchanged";
    // The leaderboard request carries neither the name nor a match id, so here the whole body can
    // be compared.
    EXPECT_EQ(requests[1].body, "key=0123456789ab&uniqid=device-42&openid=device-42&appid=100001");

    auto* board = stage.findByType<RankingLayer>();
    ASSERT_NE(board, nullptr);
    // The board takes over the overlay's place: the same parent and the same z-order 4 the overlay
    // was added with above.
    EXPECT_EQ(board->getParent(), slot);
    EXPECT_EQ(board->getZOrder(), 4);
    EXPECT_NE(board->getChildByName("ReplayButton@2x.png"), nullptr) << "the replay variant";
    EXPECT_NE(board->getChildByName("DreamHome@2x.png"), nullptr);
    EXPECT_EQ(labelText(board, "bestScore"), "1,235");
    EXPECT_EQ(labelText(board, "rank"), "3");
    EXPECT_EQ(labelText(board, "bonus"), "2,500");
    EXPECT_EQ(labelText(board, "prizePool"), "880,000");
    EXPECT_EQ(labelText(board, "time"), "01:02:05");
    EXPECT_EQ(board->getCellNum(), 2);
    EXPECT_EQ(rowText(board, 0, RankingLayer::kNameTag), "Cat");
    EXPECT_EQ(rowText(board, 0, RankingLayer::kScoreTag), "9,000");
    // The second entry sends its score, bonus and rank as strings, so these two rows together
    // cover both ways of writing a number.
    EXPECT_EQ(rowText(board, 1, RankingLayer::kRankTag), "2");
    EXPECT_EQ(rowText(board, 1, RankingLayer::kBonusTag), "20,000");
    // The board also keeps the reply text exactly as it was received.
    EXPECT_EQ(board->getRankString()->text(), rankReply());
}

// When the upload succeeds and the fetch fails, the board still opens, with no rows and blank
// labels, because it holds the buttons that lead out of the finished match.
TEST_F(ScoreProtocolTest, ALeaderboardFailureAfterTheUploadStillOffersHomeAndReplay) {
    server.route(ScoreService::kReportScorePath, ServerReply{.body = "ok"});
    server.route(ScoreService::kGetRankPath, ServerReply{.status = 500, .body = "oops"});
    // A win of 0 is still a result worth sending: the two requests expected below include its
    // upload.
    engine::Layer* slot = openMatchEnd(100, 0);
    slot->addChild(WaitingLayer::create(WaitingLayer::kUploadThenFetch), 4);

    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }));
    EXPECT_EQ(paths().size(), 2u);
    auto* board = stage.findByType<RankingLayer>();
    ASSERT_NE(board, nullptr) << "the player is not left behind the disabled controls";
    EXPECT_EQ(board->getParent(), slot);
    EXPECT_NE(board->getChildByName("ReplayButton@2x.png"), nullptr);
    EXPECT_EQ(board->getCellNum(), 0);
    // The upload was accepted, so nothing waits; no zeros pose as the result.
    EXPECT_EQ(board->getHintText(), WaitingLayer::kNoLeaderboardLine);
    for (const char* label : {"bestScore", "rank", "bonus", "prizePool"})
        EXPECT_EQ(labelText(board, label), "") << label;
    EXPECT_TRUE(PendingScores::kept().empty());
}

// An upload the service could not take ends the chain. The result stays kept under its day and
// match id, and the board opens with the failure line.
TEST_F(ScoreProtocolTest, AFailedUploadIsKeptShownAsTheFailureLineAndFetchesNothing) {
    server.route(ScoreService::kReportScorePath, ServerReply{.status = 503});
    // The leaderboard would answer if asked, so its absence from the recorded paths shows that the
    // game did not ask, not that the request failed.
    server.route(ScoreService::kGetRankPath, ServerReply{.body = rankReply()});
    engine::Layer* slot = openMatchEnd(100, 50);
    slot->addChild(WaitingLayer::create(WaitingLayer::kUploadThenFetch), 4);
    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }));
    // Lets any request still running finish first; without it a fetch started late could slip past
    // the check on the paths.
    ASSERT_TRUE(settle());
    EXPECT_EQ(paths(), (std::vector<std::string>{ScoreService::kReportScorePath}));
    ASSERT_NE(stage.findByType<RankingLayer>(), nullptr);
    EXPECT_EQ(stage.findByType<RankingLayer>()->getCellNum(), 0);
    EXPECT_EQ(stage.findByType<RankingLayer>()->getHintText(), WaitingLayer::kUnreachableLine);
    const std::vector<PendingScores::Result> kept = PendingScores::kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].day, PendingScores::utcDay());
    EXPECT_EQ(kept[0].bet, 100);
    EXPECT_EQ(kept[0].win, 50);
    EXPECT_EQ(decodeForm(server.requests()[0].body)["matchid"], kept[0].matchId)
        << "sent again under the id it was first sent with";
}

// The overlay uploads what it finds among the kept results. With none there it goes straight to
// the leaderboard instead of sending an empty result.
TEST_F(ScoreProtocolTest, WithoutAFinishedMatchNothingIsUploaded) {
    server.route(ScoreService::kGetRankPath, ServerReply{.body = rankReply()});
    engine::Layer* slot = openMatchEnd(100, 50);
    // openMatchEnd leaves the result of the match it ends among the kept ones, so the list is
    // emptied after that call, not before.
    PendingScores::store({});
    slot->addChild(WaitingLayer::create(WaitingLayer::kUploadThenFetch), 4);
    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }));
    EXPECT_EQ(paths(), (std::vector<std::string>{ScoreService::kGetRankPath}));
}

// Cancel behaves differently by place. In the lobby the overlay just goes and the menus come back;
// after a match the board must open, since Home and Replay are on it. In both cases a request
// already sent runs on.
TEST_F(ScoreProtocolTest, CancelStopsWaitingFromTheLobbyAndAfterAMatch) {
    // A slow service: the player stops waiting.
    server.route(ScoreService::kGetRankPath, ServerReply{.body = rankReply(), .delaySeconds = 1});
    server.route(ScoreService::kReportScorePath, ServerReply{.body = "ok", .delaySeconds = 1});
    HomeLayer* lobby = openLobbyLeaderboard();
    ASSERT_NE(lobby, nullptr);
    // Two frames bring the overlay up, and the 1 second delay of the reply keeps it there for the
    // tap.
    stage.advanceFrames(2);
    ASSERT_NE(stage.findByType<WaitingLayer>(), nullptr);
    tapOn(lobbytest::itemOf(stage.findByName("waitingCancel")));
    stage.advanceFrames(1);
    EXPECT_EQ(stage.findByType<WaitingLayer>(), nullptr);
    EXPECT_TRUE(allMenusEnabled(lobby));
    // Waits for the delayed reply to come in, so the next check is about a reply that really
    // arrived and was ignored.
    ASSERT_TRUE(settle());
    EXPECT_EQ(stage.findByType<RankingLayer>(), nullptr) << "the late reply shows nothing";

    engine::Layer* slot = openMatchEnd(100, 50);
    slot->addChild(WaitingLayer::create(WaitingLayer::kUploadThenFetch), 4);
    stage.advanceFrames(2);
    tapOn(lobbytest::itemOf(stage.findByName("waitingCancel")));
    stage.advanceFrames(1);
    EXPECT_EQ(stage.findByType<WaitingLayer>(), nullptr);
    auto* board = stage.findByType<RankingLayer>();
    ASSERT_NE(board, nullptr) << "Home and Replay lead on";
    EXPECT_EQ(board->getHintText(), WaitingLayer::kCancelledLine);
    EXPECT_NE(board->getChildByName("ReplayButton@2x.png"), nullptr);
    // Cancelling hides the wait but does not withdraw the upload: once its "ok" arrives, the
    // result leaves the kept list.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(PendingScores::kept().empty()) << "the upload under way still went through";
}

// The menus are disabled from the button press, through the wait and under the board, and come
// back on OK. The banner ads follow the same span: hidden once with the board, shown again once on
// closing it.
TEST_F(ScoreProtocolTest, TheLobbyLeaderboardHoldsTheMenusUntilOk) {
    server.route(ScoreService::kGetRankPath, ServerReply{.body = rankReply()});
    HomeLayer* lobby = openLobbyLeaderboard();
    ASSERT_NE(lobby, nullptr);
    EXPECT_FALSE(allMenusEnabled(lobby));
    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }));
    EXPECT_EQ(paths(), (std::vector<std::string>{ScoreService::kGetRankPath}));
    auto* board = stage.findByType<RankingLayer>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getParent(), lobby);
    EXPECT_EQ(board->getHomeLayer(), lobby);
    EXPECT_NE(board->getChildByName("OKButton@2x.png"), nullptr) << "the lobby variant";
    EXPECT_FALSE(allMenusEnabled(lobby));
    EXPECT_EQ(host->count("easyJavaCall", "hidebannerads"), 1u);

    // Forgets the earlier host calls, so the count below covers what the OK press caused.
    host->clearCalls();
    board->okButton(nullptr);
    stage.advanceFrames(1);
    EXPECT_EQ(stage.findByType<RankingLayer>(), nullptr);
    EXPECT_TRUE(allMenusEnabled(lobby));
    EXPECT_EQ(host->count("easyJavaCall", "showbannerads"), 1u);
}

// Each way a fetch can go wrong must end the same: overlay gone, one hint line, blank labels, and
// menus that work again after OK. The cases share one test so that they also run one after another
// in the same process.
TEST_F(ScoreProtocolTest, EveryLobbyFailureShowsTheFailureLineAndOkGivesTheMenusBack) {
    struct Case {
        const char* what{};
        ServerReply reply;
        bool closedPort = false;
    };
    // Well formed and with a RankData entry, unlike the two bad bodies below, so its size is what
    // sets it apart: over 65,536 bytes against a cap of 16,384.
    std::string oversized = plist("<dict><key>RankData</key><dict><key>Pad</key><string>" +
                                  std::string(64 * 1024, 'x') + "</string></dict></dict>");
    // The 500 reply carries a valid leaderboard, so the status alone has to rule it out. The slow
    // reply takes 5 seconds against a time-out of 1. The chunked reply announces no total length,
    // so the cap has to work on the bytes as they arrive.
    const Case cases[] = {
        {"status 500", ServerReply{.status = 500, .body = rankReply()}},
        {"status 404", ServerReply{.status = 404}},
        {"a closed port", ServerReply{}, true},
        {"a reply slower than the time-out", ServerReply{.body = rankReply(), .delaySeconds = 5}},
        {"a body that is not a plist", ServerReply{.body = "<html>busy</html>"}},
        {"a plist without RankData", ServerReply{.body = plist("<dict/>")}},
        {"a reply over the size cap", ServerReply{.body = oversized}},
        {"a chunked reply over the size cap", ServerReply{.body = oversized, .chunked = true}},
    };
    // Set before the loop because useService inside it builds each pass's service from these
    // limits.
    limits.totalTimeoutSeconds = 1;
    limits.maxReplyBytes = 16 * 1024;
    for (const Case& c : cases) {
        server.route(ScoreService::kGetRankPath, c.reply);
        // Set on every pass, not just for the closed port; otherwise the cases after that one
        // would go on calling a port where nobody answers.
        GameSettings::current().scoreUrl =
            c.closedPort ? "https://127.0.0.1:" + std::to_string(testnet::closedLoopbackPort())
                         : server.url("");
        useService();
        HomeLayer* lobby = openLobbyLeaderboard();
        ASSERT_NE(lobby, nullptr) << c.what;
        ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }))
            << c.what;
        ASSERT_TRUE(settle()) << c.what;
        auto* board = stage.findByType<RankingLayer>();
        ASSERT_NE(board, nullptr) << c.what;
        EXPECT_EQ(board->getHintText(), WaitingLayer::kNoLeaderboardLine) << c.what;
        EXPECT_EQ(labelText(board, "bestScore"), "") << c.what;
        board->okButton(nullptr);
        stage.advanceFrames(1);
        EXPECT_TRUE(allMenusEnabled(lobby)) << c.what;
        // One scene after each round shows that the passes replace the lobby and do not pile
        // scenes up.
        EXPECT_EQ(engine::Director::shared().sceneCount(), 1u) << c.what;
    }
}

// The address is turned down before any network use, so two frames are enough and there is no
// pumping: the overlay is already gone and the board shows the usual hint.
TEST_F(ScoreProtocolTest, ABaseAddressThatIsNotHttpsSendsNothing) {
    // The port is the running server's, so the scheme is what makes this address unacceptable.
    GameSettings::current().scoreUrl = "http://127.0.0.1:" + std::to_string(server.port());
    useService();
    HomeLayer* lobby = openLobbyLeaderboard();
    ASSERT_NE(lobby, nullptr);
    stage.advanceFrames(2);
    EXPECT_EQ(stage.findByType<WaitingLayer>(), nullptr);
    ASSERT_NE(stage.findByType<RankingLayer>(), nullptr);
    EXPECT_EQ(stage.findByType<RankingLayer>()->getHintText(), WaitingLayer::kNoLeaderboardLine);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(stage.logs().contains("not an https address"));
}

// Uses a failed upload, because that request carries both the key and the name and a failure is a
// likely moment to log details of it.
TEST_F(ScoreProtocolTest, NoLogLineCarriesTheKeyOrTheName) {
    server.route(ScoreService::kReportScorePath, ServerReply{.status = 500});
    engine::Layer* slot = openMatchEnd(10, 10);
    slot->addChild(WaitingLayer::create(WaitingLayer::kUploadThenFetch), 4);
    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }));
    // Without at least one line the loop below would pass having checked nothing.
    ASSERT_FALSE(stage.logs().lines().empty());
    for (const std::string& line : stage.logs().lines()) {
        EXPECT_EQ(line.find(kAccessKey), std::string::npos) << line;
        // Searching for the first word catches both the plain name and its encoded form, where the
        // characters after it differ.
        EXPECT_EQ(line.find("Ann"), std::string::npos) << line;
    }
}

// The scene that asked is replaced while its request is under way. The reply must neither touch
// the layers that are gone nor open a board on the new scene.
TEST_F(ScoreProtocolTest, AReplyForAnOverlayThatIsGoneIsIgnored) {
    server.route(ScoreService::kGetRankPath, ServerReply{.body = rankReply(), .delaySeconds = 0.3});
    HomeLayer* lobby = openLobbyLeaderboard();
    ASSERT_NE(lobby, nullptr);
    // The lobby may go only after the server has the request. Replaced earlier, it might leave no
    // reply on its way and the test would prove nothing.
    ASSERT_TRUE(server.waitForRequests(1, 10));
    stage.run(engine::Scene::create());  // the lobby goes while the reply is on its way
    ASSERT_TRUE(settle());
    EXPECT_EQ(stage.findByType<RankingLayer>(), nullptr);
    EXPECT_EQ(stage.findByType<HomeLayer>(), nullptr);
}

// The whole round with the real layers: lobby, rules, one spin, the clock running out, result
// dialog, upload, leaderboard and back home. It pins how many requests one tournament makes and in
// which order.
TEST_F(ScoreProtocolTest, ATournamentFromTheLobbyToTheLeaderboardAndBackHome) {
    server.route(ScoreService::kReportScorePath, ServerReply{.body = "ok"});
    server.route(ScoreService::kGetRankPath, ServerReply{.body = rankReply()});
    host->setBalance(HostItem::kCoins, 1000000);
    stage.run(HomeLayer::scene());
    tapOn(lobbytest::itemOf(stage.findByTag(HomeLayer::kTournamentTag)));
    stage.advance(1);
    ASSERT_NE(stage.findByType<MatchModeHelpLayer>(), nullptr) << "the rules, on the first entry";
    // The rules open as a scene of their own on top; popping it uncovers the slot beneath.
    engine::Director::shared().popScene();
    stage.advanceFrames(1);
    auto* slot = stage.findByType<GameLayer>();
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->getGameMode(), GameModeMatch);
    auto* clock = dynamic_cast<Click*>(slot->getUIController()->getClick());
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getNormalLabel()->getString(), "03:00");

    // One spin gives the match a bet, which the check for a curbet other than "0" relies on
    // further down.
    slot->getReelvane()->spin();
    stage.advance(3);
    ASSERT_EQ(engine::Director::shared().sceneCount(), 1u) << "the seeded spin opens no bonus game";
    EXPECT_EQ(clock->getNormalLabel()->getString(), "02:57");
    // With the 3 seconds already spent this makes 181.5, just past the 180 that the clock started
    // from as 03:00.
    stage.advance(178.5);
    // The result comes once the match's standing request has been answered, whatever the load.
    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<MatchWinLayer>() != nullptr; }));
    auto* result = stage.findByType<MatchWinLayer>();
    stage.advance(0.8);
    result->ok(nullptr);
    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }));
    ASSERT_TRUE(settle());
    // The standing as the match opened; the result sent once, then the standing that counts it
    // for the result dialog and the leaderboard.
    ASSERT_EQ(paths(),
              (std::vector<std::string>{ScoreService::kGetRankPath, ScoreService::kReportScorePath,
                                        ScoreService::kGetRankPath, ScoreService::kGetRankPath}));
    // Index 1, because the first request is the standing fetched when the match opened.
    EXPECT_NE(decodeForm(server.requests()[1].body)["curbet"], "0");

    auto* board = stage.findByType<RankingLayer>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getParent(), slot);
    host->clearCalls();
    tapOn(lobbytest::itemOf(board->getChildByName("DreamHome@2x.png")));
    // The current slot is cleared by the tap itself, before any frame is stepped; the change of
    // scene needs the time advanced below.
    EXPECT_EQ(Game::sharedGame()->getCurSlot(), nullptr);
    EXPECT_EQ(host->count("easyJavaCall", "on_single_slot_backhome"), 1u);
    stage.advance(1);
    EXPECT_NE(stage.findByType<HomeLayer>(), nullptr);
    EXPECT_EQ(stage.findByType<GameLayer>(), nullptr);
}

// Goes through the application's hooks instead of building the layers by hand. With no kept
// result, a return to the foreground makes exactly one request, the prize check.
TEST_F(ScoreProtocolTest, TheApplicationStartsInTheLobbyAndAsksForAPrizeOnReturn) {
    server.route(ScoreService::kGetWinPath, ServerReply{.body = prizeReply("0")});
    GameApp::resetHooks();
    engine::Scene* first = GameApp::hooks().firstScene();
    ASSERT_NE(first, nullptr);
    // Checked first because front() on an empty list is undefined.
    ASSERT_FALSE(first->getChildren().empty());
    EXPECT_NE(dynamic_cast<HomeLayer*>(first->getChildren().front().get()), nullptr);
    stage.run(first);
    GameApp::hooks().askForMatchPrize();
    ASSERT_TRUE(settle());
    EXPECT_EQ(paths(), (std::vector<std::string>{ScoreService::kGetWinPath}));
}

// A result the service did not take stays in the saved values and goes out again, one at a time,
// on the next foreground and when a leaderboard opens.
TEST_F(ScoreProtocolTest, AKeptResultIsSentAgainOnForegroundOnceTheServiceIsBack) {
    server.route(ScoreService::kReportScorePath, ServerReply{.status = 500});
    server.route(ScoreService::kGetWinPath, ServerReply{.body = prizeReply("0")});
    engine::Layer* slot = openMatchEnd(300, 120);
    slot->addChild(WaitingLayer::create(WaitingLayer::kUploadThenFetch), 4);
    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }));
    ASSERT_EQ(PendingScores::kept().size(), 1u);
    // Saved whole, match id included, so the later copy can be compared byte for byte with the
    // first.
    const std::string firstBody = server.requests()[0].body;

    server.route(ScoreService::kReportScorePath, ServerReply{.body = "ok"});
    GameApp::hooks().askForMatchPrize();
    ASSERT_TRUE(settle());
    // Filters the uploads out, since each foreground also makes a prize request that lands in the
    // same record.
    const auto uploads = [this] {
        std::vector<std::string> bodies;
        for (const ServerRequest& r : server.requests())
            if (r.path == ScoreService::kReportScorePath) bodies.push_back(r.body);
        return bodies;
    };
    EXPECT_EQ(uploads(), (std::vector<std::string>{firstBody, firstBody}))
        << "the same result, as first sent";
    EXPECT_TRUE(PendingScores::kept().empty());

    GameApp::hooks().askForMatchPrize();
    ASSERT_TRUE(settle());
    EXPECT_EQ(uploads().size(), 2u) << "sent once it was taken";
    // The failed upload, its second sending, and one prize check for each of the two foregrounds.
    // The failed upload led to no leaderboard request.
    EXPECT_EQ(server.requests().size(), 4u);
}

// Two callers ask for the kept results at nearly the same moment. Each result must still go once,
// oldest first, and the leaderboard must wait until both are in so that the standing counts them.
TEST_F(ScoreProtocolTest, KeptResultsGoOneAtATimeBeforeTheLobbyLeaderboard) {
    // The delay keeps the first upload running while the lobby button asks for the same work.
    server.route(ScoreService::kReportScorePath, ServerReply{.body = "ok", .delaySeconds = 0.1});
    server.route(ScoreService::kGetRankPath, ServerReply{.body = rankReply()});
    PendingScores::keep(10, 1);
    PendingScores::keep(20, 2);
    // Swaps in a hook that sends the kept results without the prize check, so no prize request
    // mixes into the expected paths.
    GameApp::hooks().askForMatchPrize = [] { PendingScores::shared()->sendKept(); };
    GameApp::hooks().askForMatchPrize();  // a foreground and the lobby's button at once
    openLobbyLeaderboard();
    ASSERT_TRUE(pumpUntil([this] { return stage.findByType<RankingLayer>() != nullptr; }));
    ASSERT_EQ(paths(), (std::vector<std::string>{ScoreService::kReportScorePath,
                                                 ScoreService::kReportScorePath,
                                                 ScoreService::kGetRankPath}));
    EXPECT_EQ(decodeForm(server.requests()[0].body)["curbet"], "10");
    EXPECT_EQ(decodeForm(server.requests()[1].body)["curbet"], "20");
    EXPECT_TRUE(PendingScores::kept().empty());
    EXPECT_EQ(labelText(stage.findByType<RankingLayer>(), "bestScore"), "1,235");
}

// Separates final refusals from passing trouble. After 400 or 413 the result is dropped and the
// next one goes, giving two requests and none kept. After 403 or 503 sending stops at the first,
// giving one request and both still kept.
TEST_F(ScoreProtocolTest, RefusedResultsAreDroppedAndOthersKept) {
    struct Case {
        long status;
        bool kept;
    };
    for (const Case c : {Case{400, false}, Case{413, false}, Case{403, true}, Case{503, true}}) {
        PendingScores::store({});
        server.route(ScoreService::kReportScorePath,
                     ServerReply{.status = static_cast<int>(c.status)});
        // The server's record grows over all the cases, so each pass counts from where it began.
        const size_t before = server.requests().size();
        PendingScores::keep(10, 5);
        PendingScores::keep(20, 6);
        bool allSent = false;
        // The callback writes to a local of this pass; settle below lets the sending end before
        // that local goes out of scope.
        PendingScores::shared()->sendKept([&](bool all) { allSent = all; });
        ASSERT_TRUE(settle()) << c.status;
        // A refused result would never be accepted: it is dropped and the next one goes.
        EXPECT_EQ(PendingScores::kept().size(), c.kept ? 2u : 0u) << c.status;
        EXPECT_EQ(allSent, !c.kept) << c.status;
        EXPECT_EQ(server.requests().size() - before, c.kept ? 1u : 2u) << "one at a time";
        EXPECT_EQ(stage.logs().contains("refused the match result for good"), !c.kept) << c.status;
        // Otherwise the line logged for 400 and 413 would still be found in the 403 and 503
        // passes, which expect none.
        stage.logs().clear();
    }
}

// A result saved with an empty match id is given one on its first sending, and that id is stored
// even though the sending fails. A fresh id for each try would make two copies look like two
// matches.
TEST_F(ScoreProtocolTest, AResultKeptBeforeMatchIdsGetsOneAndKeepsItForEverySend) {
    PendingScores::store({{PendingScores::utcDay(), 10, 5, ""}});  // saved by an older game
    ASSERT_EQ(PendingScores::kept().size(), 1u);
    ASSERT_EQ(PendingScores::kept()[0].matchId, "");
    server.route(ScoreService::kReportScorePath, ServerReply{.status = 503});
    PendingScores::shared()->sendKept();
    ASSERT_TRUE(settle());
    ASSERT_EQ(PendingScores::kept().size(), 1u);
    const std::string id = PendingScores::kept()[0].matchId;
    EXPECT_TRUE(ScoreService::isRequestId(id));
    server.route(ScoreService::kReportScorePath, ServerReply{.body = "ok"});
    PendingScores::shared()->sendKept();
    ASSERT_TRUE(settle());
    ASSERT_EQ(server.requests().size(), 2u);
    for (const ServerRequest& sent : server.requests())
        EXPECT_EQ(decodeForm(sent.body)["matchid"], id) << "one id for every copy";
    EXPECT_TRUE(PendingScores::kept().empty());
}

// Unlike a 503, a refusal does not end the chain: the leaderboard is still fetched and shown, with
// the refusal as its hint. The second half of each pass checks that the hint does not linger once
// an upload is accepted.
TEST_F(ScoreProtocolTest, ARefusedUploadSaysSoOnTheBoardAndTheNextOneDoesNot) {
    server.route(ScoreService::kGetRankPath, ServerReply{.body = rankReply()});
    for (int status : {400, 413}) {
        SCOPED_TRACE(status);
        server.route(ScoreService::kReportScorePath, ServerReply{.status = status});
        engine::Layer* slot = openMatchEnd(100, 50);
        slot->addChild(WaitingLayer::create(WaitingLayer::kUploadThenFetch), 4);
        ASSERT_TRUE(pumpUntil([this] { return stage.findByType<RankingLayer>() != nullptr; }));
        RankingLayer* board = stage.findByType<RankingLayer>();
        EXPECT_EQ(board->getHintText(), WaitingLayer::kRefusedLine);
        EXPECT_EQ(labelText(board, "bestScore"), "1,235") << "the standing is still shown";
        EXPECT_TRUE(PendingScores::kept().empty());

        server.route(ScoreService::kReportScorePath, ServerReply{.body = "ok"});
        slot = openMatchEnd(100, 60);
        slot->addChild(WaitingLayer::create(WaitingLayer::kUploadThenFetch), 4);
        ASSERT_TRUE(pumpUntil([this] { return stage.findByType<RankingLayer>() != nullptr; }));
        EXPECT_EQ(stage.findByType<RankingLayer>()->getHintText(), "Play more to win a big prize!");
    }
}

TEST_F(ScoreProtocolTest, AResultFromAnEarlierUtcDayIsDroppedWithALogLine) {
    server.route(ScoreService::kGetWinPath, ServerReply{.body = prizeReply("0")});
    // Day 20000 ends at this second and the later clock is 1 second into day 20001. The two are 2
    // seconds apart, so it is the change of UTC day that drops the result, not its age.
    stage.setClock(86400.0 * 20000 + 86399);  // the last second of a day
    PendingScores::keep(10, 5);
    stage.setClock(86400.0 * 20001 + 1);
    GameApp::hooks().askForMatchPrize();
    ASSERT_TRUE(settle());
    // The prize check goes out alone; the result kept yesterday is not uploaded.
    EXPECT_EQ(paths(), (std::vector<std::string>{ScoreService::kGetWinPath}));
    EXPECT_TRUE(PendingScores::kept().empty());
    EXPECT_TRUE(stage.logs().contains("from an earlier UTC day were dropped"));
}

// Damaged saved text must not stop the game: it reads as an empty list and leaves a line in the
// log.
TEST_F(ScoreProtocolTest, AnUnreadableKeptTextCountsAsNoneWithALogLine) {
    engine::userDefaults().setString(PendingScores::kSavedKey, "not a saved value");
    EXPECT_TRUE(PendingScores::kept().empty());
    EXPECT_TRUE(stage.logs().contains("could not be read"));
}

// A hostile or absent service after a match and on foreground: the game stays usable, says so
// in one line, pays nothing, and the kept result goes out once the service answers again.
TEST_F(ScoreProtocolTest, AfterAMatchEveryFaultShowsTheLineKeepsTheResultAndPaysNothing) {
    // Names the step that gets the faulty reply. The other step answers normally, so each case has
    // one cause.
    enum Where { kUpload, kLeaderboard };
    struct Case {
        const char* what{};
        Where where{};
        ServerReply reply;
        bool closedPort = false;
    };
    // 50 MiB against a cap of 16 KiB. It is sent once chunked and once not, so the cap is met both
    // with and without a length known in advance.
    const std::string huge(50 * 1024 * 1024, 'x');
    const Case cases[] = {
        {"a stopped service", kUpload, ServerReply{}, true},
        {"an upload answered 500", kUpload, ServerReply{.status = 500}},
        {"an upload answered after the time-out", kUpload,
         ServerReply{.body = "ok", .delaySeconds = 3}},
        {"an upload answered with 50 MB", kUpload, ServerReply{.body = huge, .chunked = true}},
        {"a leaderboard answered 500", kLeaderboard, ServerReply{.status = 500}},
        {"a leaderboard answered after the time-out", kLeaderboard,
         ServerReply{.body = rankReply(), .delaySeconds = 3}},
        {"a leaderboard that is not a plist", kLeaderboard, ServerReply{.body = "<html>busy"}},
        {"a leaderboard of 50 MB", kLeaderboard, ServerReply{.body = huge}},
    };
    limits.totalTimeoutSeconds = 1;
    limits.maxReplyBytes = 16 * 1024;
    host->setBalance(HostItem::kCoins, 1000);
    for (const Case& c : cases) {
        PendingScores::store({});
        server.route(ScoreService::kReportScorePath,
                     c.where == kUpload ? c.reply : ServerReply{.body = "ok"});
        server.route(ScoreService::kGetRankPath,
                     c.where == kLeaderboard ? c.reply : ServerReply{.body = rankReply()});
        // The prize check gets the fault in every case, whichever step of the match flow is under
        // test.
        server.route(ScoreService::kGetWinPath, c.reply);
        GameSettings::current().scoreUrl =
            c.closedPort ? "https://127.0.0.1:" + std::to_string(testnet::closedLoopbackPort())
                         : server.url("");
        useService();
        engine::Layer* slot = openMatchEnd(100, 40);
        slot->addChild(WaitingLayer::create(WaitingLayer::kUploadThenFetch), 4);
        ASSERT_TRUE(pumpUntil([this] { return stage.findByType<WaitingLayer>() == nullptr; }))
            << c.what;
        auto* board = stage.findByType<RankingLayer>();
        ASSERT_NE(board, nullptr) << c.what;
        EXPECT_NE(board->getChildByName("DreamHome@2x.png"), nullptr) << c.what;
        // The line tells the two apart: an upload that failed leaves the result kept, while a
        // failed leaderboard comes after an accepted upload, so nothing is kept.
        EXPECT_EQ(board->getHintText(), c.where == kUpload ? WaitingLayer::kUnreachableLine
                                                           : WaitingLayer::kNoLeaderboardLine)
            << c.what;
        EXPECT_EQ(labelText(board, "bestScore"), "") << c.what << ": no zeros as a result";
        EXPECT_EQ(PendingScores::kept().size(), c.where == kUpload ? 1u : 0u) << c.what;

        GameApp::hooks().askForMatchPrize();  // the same fault answers the prize check
        ASSERT_TRUE(settle()) << c.what;
        // The balance set before the loop must survive each fault; a wrong payment in one case
        // would also show in all later ones.
        EXPECT_EQ(coins(), 1000) << c.what;
        EXPECT_EQ(engine::Director::shared().sceneCount(), 1u) << c.what;
        // The leaderboard cases end here, since their upload was taken and there is nothing to
        // send again.
        if (c.where != kUpload) continue;

        // The service is back: the next foreground sends the kept result, once.
        GameSettings::current().scoreUrl = server.url("");
        useService();
        server.route(ScoreService::kReportScorePath, ServerReply{.body = "ok"});
        server.route(ScoreService::kGetWinPath, ServerReply{.body = prizeReply("0")});
        // Requests of earlier passes and of the failed try stay in the record, so counting starts
        // from here.
        const size_t before = server.requests().size();
        GameApp::hooks().askForMatchPrize();
        ASSERT_TRUE(settle()) << c.what;
        EXPECT_TRUE(PendingScores::kept().empty()) << c.what;
        size_t uploads = 0;
        const auto all = server.requests();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].path == ScoreService::kReportScorePath) {
                ++uploads;
                EXPECT_EQ(decodeForm(all[i].body)["curwin"], "40") << c.what;
            }
        EXPECT_EQ(uploads, 1u) << c.what;
    }
}

// Runs the prize check straight through GameNetworking, with no match or leaderboard around it.
// The tests start from the fixture's balance of 1000 coins.
class PrizeTest : public ScoreProtocolTest {
  protected:
    /// Returns to the foreground once: the prize check runs to its end.
    void askForPrize() {
        GameNetworking::sharedNetworking()->getMatchWinData();
        // An ASSERT leaves just this helper, not the calling test, which runs on with the failure
        // recorded.
        ASSERT_TRUE(settle());
    }
};

// 1000 coins and a prize of 2500 give 3500 as soon as the check ends, before the reward screen is
// confirmed. OK closes the screen and pays nothing more.
TEST_F(PrizeTest, APositivePrizeIsPaidAndShownAtOnce) {
    server.route(ScoreService::kGetWinPath, ServerReply{.body = prizeReply("2500")});
    stage.run(HomeLayer::scene());
    askForPrize();
    EXPECT_EQ(coins(), 3500);
    EXPECT_EQ(rewardScreens(), 1u);
    auto* reward = stage.findByType<MatchRewardLayer>();
    ASSERT_NE(reward, nullptr);
    EXPECT_DOUBLE_EQ(reward->getWinCoins(), 2500);
    EXPECT_NE(
        stage.findIf<engine::Label>([](engine::Label* l) { return l->getString() == "2,500"; }),
        nullptr);
    EXPECT_EQ(stage.audio().count("playEffect", "Levelup.wav"), 1u);
    EXPECT_EQ(server.requests().at(0).path, ScoreService::kGetWinPath);
    const std::string body = server.requests().at(0).body;
    const std::string fieldsBeforeId =
        "key=0123456789ab&uniqid=device-42&openid=device-42&appid=100001&claimid=";
    EXPECT_EQ(body.substr(0, fieldsBeforeId.size()), fieldsBeforeId);
    EXPECT_TRUE(ScoreService::isRequestId(decodeForm(body)["claimid"]));
    // The claim id is kept while a claim is open and cleared once it is settled, so a later prize
    // is asked for under a new id.
    EXPECT_EQ(GameNetworking::keptClaimId(), "") << "settled: the next claim is a new one";

    reward->ok(nullptr);
    reward->ok(nullptr);  // a second press while it leaves pops nothing more
    stage.advanceFrames(2);
    EXPECT_EQ(engine::Director::shared().sceneCount(), 1u);
    EXPECT_NE(stage.findByType<HomeLayer>(), nullptr);
    EXPECT_EQ(stage.findByType<HomeLayer>()->getCoinLabel()->getString(), "3,500");
}

// The last case carries a real prize under status 500: the status has to be checked before the
// body is believed. The JSON body names the right field but is no plist, so it pays nothing
// either.
TEST_F(PrizeTest, NoPrizeAndFailuresPayNothingAndShowNothing) {
    struct Case {
        const char* what{};
        ServerReply reply;
    };
    const Case cases[] = {
        {"a prize of 0", ServerReply{.body = prizeReply("0")}},
        {"a negative prize", ServerReply{.body = prizeReply("-500")}},
        {"an empty UserData",
         ServerReply{.body = plist("<dict><key>UserData</key><dict/></dict>")}},
        {"an unreadable body", ServerReply{.body = "{\"UserBonus\": 100}"}},
        {"status 500 with a prize", ServerReply{.status = 500, .body = prizeReply("100")}},
    };
    stage.run(HomeLayer::scene());
    for (const Case& c : cases) {
        server.route(ScoreService::kGetWinPath, c.reply);
        askForPrize();
        EXPECT_EQ(coins(), 1000) << c.what;
        EXPECT_EQ(rewardScreens(), 0u) << c.what;
    }
}

TEST_F(PrizeTest, APrizeIsWholeCoinsAndTheShownPrizeIsThePaidOne) {
    struct Case {
        const char* sent;
        int64_t paid;  // 0: no prize, nothing shown
    };
    // Fractions are cut, not rounded: 12.7 pays 12, and 0.999 pays 0 and so opens no screen.
    const Case cases[] = {{"12.7", 12}, {"0.5", 0}, {"0.999", 0}, {"1", 1}};
    stage.run(HomeLayer::scene());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        server.route(ScoreService::kGetWinPath, ServerReply{.body = prizeReply(c.sent)});
        // The balance carries over from case to case, so the payment is measured as a difference.
        const int64_t before = coins();
        askForPrize();
        EXPECT_EQ(coins() - before, c.paid);
        auto* reward = stage.findByType<MatchRewardLayer>();
        if (c.paid == 0) {
            EXPECT_EQ(reward, nullptr) << "no prize is shown";
            continue;
        }
        ASSERT_NE(reward, nullptr);
        // Plain digits match the label here because the amounts stay below 1000, where no
        // separator is added.
        const std::string shown = std::to_string(c.paid);
        EXPECT_NE(
            stage.findIf<engine::Label>([&](engine::Label* l) { return l->getString() == shown; }),
            nullptr);
        // Closes the screen so that the next case cannot find this one's reward layer.
        reward->ok(nullptr);
        stage.advanceFrames(2);
    }
}

// Equal amounts are not taken for a repeat: each check is a claim of its own, so 1000 + 300 + 300
// gives 1600. The first reward screen is still open when the second prize arrives, and both are
// counted.
TEST_F(PrizeTest, TheSamePrizeReportedTwiceIsPaidTwice) {
    server.route(ScoreService::kGetWinPath, ServerReply{.body = prizeReply("300")});
    stage.run(HomeLayer::scene());
    askForPrize();
    askForPrize();
    EXPECT_EQ(coins(), 1600);
    EXPECT_EQ(rewardScreens(), 2u);
    EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
