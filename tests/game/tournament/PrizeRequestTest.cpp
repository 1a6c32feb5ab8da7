// The prize check on return to the foreground, against a score service on loopback that answers
// slowly: however often the game goes to the background and back, one request is under way.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/CurlHttpClient.h"
#include "game/app/GameApp.h"
#include "game/context/GameSettings.h"
#include "game/tournament/ScoreService.h"
#include "tests/support/host/RecordingHost.h"
#include "tests/support/host/TestProcess.h"
#include "tests/support/net/LoopbackHttpsServer.h"
#include "tests/support/stage/TestStage.h"

namespace {

size_t prizeRequests(const testnet::LoopbackHttpsServer& server) {
    size_t count = 0;
    for (const auto& request : server.requests())
        count += request.path == ScoreService::kGetWinPath;
    return count;
}

TEST(PrizeRequests, OneIsUnderWayHoweverOftenTheGameComesBack) {
    teststage::Stage stage(std::string(LB_SOURCE_DIR) + "/assets");
    testhost::TempDataDir data;
    testhost::startProcess(data.path());
    auto host = testhost::installRecordingHost();
    testnet::LoopbackHttpsServer server;
    // Slow enough that every return below finds the first request still under way.
    server.route(
        ScoreService::kGetWinPath,
        testnet::ServerReply{.body = "<plist version=\"1.0\"><dict/></plist>", .delaySeconds = 1});
    ASSERT_TRUE(server.start());
    const GameSettings saved = GameSettings::current();
    GameSettings::current().scoreUrl = server.url("");
    engine::HttpClientOptions options;
    options.caFile = server.caFile();
    auto client = engine::createCurlHttpClient(options);
    engine::setHttpClient(client);
    {
        GameApp app;
        ASSERT_EQ(app.run(), 0);
        stage.advanceFrames(1);
        for (int i = 0; i < 400; ++i) {
            app.applicationDidEnterBackground();
            app.applicationWillEnterForeground();
            stage.advanceFrames(1);
            ASSERT_LE(client->pendingCount(), 1u) << "after return " << i + 1;
        }
        EXPECT_EQ(client->pendingCount(), 1u);
        // Its reply in, the next return asks again.
        while (client->pendingCount() > 0) {
            client->waitForCompletions(0.1);
            stage.advanceFrames(1);
        }
        EXPECT_EQ(prizeRequests(server), 1u);
        app.applicationWillEnterForeground();
        EXPECT_EQ(client->pendingCount(), 1u);
    }
    engine::setHttpClient(nullptr);
    server.stop();
    GameSettings::current() = saved;
    ScoreService::install(ScoreService());
    testhost::endProcess();
    setHostBackend(nullptr);
}

}  // namespace
