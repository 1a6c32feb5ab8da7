// luckburrow-scores' HTTP side against the real binary: strict requests, limits, slow clients,
// stopping, the certificate's reload, the command line, health, metrics and the request log.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/src/Form.h"
#include "server/tls/SelfSignedCertificate.h"
#include "tests/server/RawTlsClient.h"
#include "tests/server/ServiceProcess.h"

using scoretest::kKey;
using scoretest::RawTlsClient;

namespace {

// Starts the real service binary for each fixture test and talks to it over raw TLS connections,
// where exact bytes and timing matter, or through an ordinary HTTPS client. rankBody() and post()
// build requests as plain strings, which tests cut, join or send in part; connect() and
// handshaken() open the connections they travel on. Signals go to the child process, and its
// output shows when it has acted on them. The last test needs no running service: it starts the
// binary once for each command line and checks exit code and message.
constexpr char kRank[] = "/androidslot/contest/getrank.php";
constexpr char kReport[] = "/androidslot/contest/reportscore.php";
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string rankBody(const std::string& player = "p") {
    return "key=" + std::string(kKey) + "&uniqid=" + player + "&openid=" + player + "&appid=100001";
}

// Returns the whole request as bytes, with the length taken from the body, so a test can hold back
// its end or append a second request. Each extra header has to bring its own line end, since the
// next header follows directly.
std::string post(const std::string& path, const std::string& body,
                 const std::string& extraHeaders = "") {
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Process id, test name and purpose together keep directories apart. The test's name comes from
// GoogleTest's current test, which is null outside a running one, so this may be called only from
// a test, SetUp or TearDown.
std::string tempDir(const std::string& name) {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::filesystem::temp_directory_path() /
           ("scores-http-" + std::to_string(::getpid()) + "-" + test + "-" + name);
}

class HttpServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = tempDir("data");
        std::filesystem::remove_all(dataDir_);
        // A new process on an empty directory for each test, which is why the metrics tests can
        // expect exact counts.
        service_ = std::make_unique<scoretest::Service>(dataDir_, "sqlite");
        ASSERT_TRUE(service_->running());
    }
    void TearDown() override {
        service_.reset();
        std::filesystem::remove_all(dataDir_);
    }
    // Opens the TCP connection alone, without a handshake. `from` picks the local address, which
    // lets one machine appear as several clients to the limit on connections per address. A
    // failure is recorded, but the client is still returned.
    std::unique_ptr<RawTlsClient> connect(const std::string& from = "") {
        auto client = std::make_unique<RawTlsClient>(service_->port(), from);
        EXPECT_TRUE(client->connected());
        return client;
    }
    // Goes on from connect() to a TLS handshake that trusts the service's own certificate file, as
    // a real client would have to.
    std::unique_ptr<RawTlsClient> handshaken(const std::string& from = "") {
        auto client = connect(from);
        EXPECT_TRUE(client->handshake(service_->caFile()));
        return client;
    }

    std::string dataDir_;
    std::unique_ptr<scoretest::Service> service_;
};

TEST_F(HttpServiceTest, RefusesAmbiguousRequestsWith400AndCloses) {
    const std::string body = rankBody();
    // Stops before the blank line that ends the headers, so that each case can add its own.
    const std::string head = "POST " + std::string(kRank) + " HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In the first two the headers contradict each other about where the body ends; the others
    // break the syntax of a header. The NUL is added as a single character because inside a
    // literal it would cut the string short.
    const std::vector<Case> cases = {
        {"two Content-Length", head + "Content-Length: 49\r\nContent-Length: 48\r\n\r\n" + body},
        {"Content-Length and chunked",
         head + "Content-Length: 49\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"Content-Length: +49", head + "Content-Length: +49\r\n\r\n" + body},
        {"a NUL in a header", head + "X-A: a" + '\0' + "b\r\nContent-Length: 0\r\n\r\n"},
        {"a header line without a colon", head + "Broken\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        // A new connection for each case, since the service closes it after the 400.
        auto client = handshaken();
        ASSERT_TRUE(client->send(c.bytes)) << c.what;
        RawTlsClient::Reply reply = client->readReply();
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_NE(reply.head.find("Connection: close"), std::string::npos) << c.what;
        EXPECT_TRUE(client->closedWithin(5)) << c.what;
    }
}

TEST_F(HttpServiceTest, AnswersBothPipelinedRequestsAndChunkedBodies) {
    auto client = handshaken();
    std::string chunked =
        "POST " + std::string(kRank) + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    std::string body = rankBody("second");
    char size[16];
    // Chunk sizes are written in hexadecimal: a rest of 52 bytes is announced as 34. The body is
    // cut after five bytes so that it has to be joined from two chunks, and a chunk of size 0 ends
    // it.
    std::snprintf(size, sizeof size, "%zx", body.size() - 5);
    chunked +=
        "5\r\n" + body.substr(0, 5) + "\r\n" + size + "\r\n" + body.substr(5) + "\r\n0\r\n\r\n";
    // Both requests leave in one send, so the second can be waiting before the first is answered.
    // HTTP/1.1 replies come in the order of the requests, which lets the two reads below tell them
    // apart.
    ASSERT_TRUE(client->send(post(kRank, rankBody("first")) + chunked));
    RawTlsClient::Reply first = client->readReply();
    RawTlsClient::Reply second = client->readReply();
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(second.status, 200);
    EXPECT_NE(second.body.find("RankData"), std::string::npos);
    // Each reply carries its own id; the connection stays open for more.
    EXPECT_NE(first.head.find("X-Request-Id: "), std::string::npos);
    ASSERT_TRUE(client->send(post(kRank, rankBody())));
    EXPECT_EQ(client->readReply().status, 200);
}

// A body past the limit is refused while it arrives: the 413 comes before the client has sent
// it all, chunked or not, and a compressed one is never inflated.
TEST_F(HttpServiceTest, RefusesABodyPastTheLimitWhileItIsSent) {
    {
        auto client = handshaken();
        ASSERT_TRUE(client->send("POST " + std::string(kRank) +
                                 " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"));
        // Hexadecimal 4000 is 16384 bytes, so four chunks fill the 64 KiB limit and the fifth is
        // past it, while all 64 would make 1 MiB.
        std::string chunk = "4000\r\n" + std::string(0x4000, 'a') + "\r\n";
        int sent = 0;
        // Sends until the reply comes.
        RawTlsClient::Reply reply;
        // A status below 0 means that no reply has come yet. Each chunk is followed by a short
        // look for one, so the loop ends soon after the refusal, when a send fails, or at 64
        // chunks.
        while (sent < 64 && client->send(chunk) && (reply = client->readReply(0.05)).status < 0)
            ++sent;
        // A send can fail because the service has already refused and closed; the reply may still
        // be there to read.
        if (reply.status < 0) reply = client->readReply();
        EXPECT_EQ(reply.status, 413);
        EXPECT_LT(sent, 64) << "the service read 1 MiB of a body limited to 64 KiB";
    }
    {
        auto client = handshaken();
        // Announces 1 GiB and sends none of it, so the 413 can only come from the header.
        ASSERT_TRUE(client->send("POST " + std::string(kRank) +
                                 " HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n"));
        EXPECT_EQ(client->readReply().status, 413);
    }
    {
        auto client = handshaken();
        // The body is not gzip at all, so the 415 has to rest on the header and not on a failed
        // attempt to unpack it.
        ASSERT_TRUE(client->send(post(kRank, std::string(64, 'z'), "Content-Encoding: gzip\r\n")));
        EXPECT_EQ(client->readReply().status, 415);
    }
    {
        auto client = handshaken();
        std::string many;
        // 200 small headers on an otherwise good request: 431 is the status for header fields that
        // are too large in total or too many.
        for (int i = 0; i < 200; ++i) many += "X-H" + std::to_string(i) + ": v\r\n";
        ASSERT_TRUE(client->send(post(kRank, rankBody(), many)));
        EXPECT_EQ(client->readReply().status, 431);
    }
    // The service is none the worse.
    auto client = handshaken();
    ASSERT_TRUE(client->send(post(kRank, rankBody())));
    EXPECT_EQ(client->readReply().status, 200);
}

// 64 clients that stall their handshake, drip it, stop half-way through a request or idle on
// keep-alive hold none of the service's capacity: a player's request is answered at once, the
// slow ones are dropped after a couple of seconds, and a stop closes the idle ones at once.
TEST_F(HttpServiceTest, SlowClientsDelayNobodyAndAreDropped) {
    // Four ways to hold a connection, 16 of each: no handshake at all, a handshake that never
    // completes, a request that stops in its body, and a finished request followed by silence.
    std::vector<std::unique_ptr<RawTlsClient>> silent, dripping, partial, idle;
    for (int i = 0; i < 16; ++i) {
        // Four addresses of 16 connections each: under the cap of connections per address.
        silent.push_back(connect("127.0.0.2"));
        dripping.push_back(connect("127.0.0.3"));
        // The opening bytes of a handshake, sent outside TLS. The thread below adds one byte at a
        // time, so the service keeps seeing traffic but no complete handshake.
        ASSERT_TRUE(dripping.back()->sendPlain(std::string("\x16\x03\x01\x02\x00", 5)));
        partial.push_back(handshaken("127.0.0.4"));
        // The headers promise 100 bytes and only the four of "key=" follow, so the service is left
        // waiting for the body.
        ASSERT_TRUE(
            partial.back()->send("POST " + std::string(kRank) +
                                 " HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nkey="));
        idle.push_back(handshaken("127.0.0.5"));
        ASSERT_TRUE(idle.back()->send(post(kRank, rankBody())));
        ASSERT_EQ(idle.back()->readReply().status, 200);
    }
    std::atomic<bool> drip{true};
    // Up to 40 rounds of 100 ms, about 4 s, go on past the 2 s deadline. Bytes that keep arriving
    // must therefore not extend it.
    std::thread dripper([&] {
        for (int round = 0; round < 40 && drip; ++round) {
            for (auto& client : dripping) client->sendPlain("A");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // The clock starts once all 64 connections are in place.
    Clock::time_point start = Clock::now();
    auto player = service_->client();
    auto result = player->Post(kRank, rankBody("player"), "application/x-www-form-urlencoded");
    double answered = secondsSince(start);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // One second is less than the slow clients' deadline of 2 s, so the reply cannot have waited
    // for them to be dropped.
    EXPECT_LT(answered, 1.0) << "a player waited behind 64 slow connections";
    std::printf("a request beside 64 slow connections: %.1f ms\n", answered * 1000);

    // The slow ones are dropped by their deadlines (2 s here), the half-sent request with a 408.
    for (auto& client : partial) EXPECT_EQ(client->readReply(10).status, 408);
    for (auto* group : {&silent, &dripping})
        for (auto& client : *group) EXPECT_TRUE(client->closedWithin(10));
    double dropped = secondsSince(start);
    // The lower bound shows that the slow ones were given time and not cut off at once.
    EXPECT_GT(dropped, 1.0);
    std::printf("slow connections dropped after %.1f s\n", dropped);
    drip = false;
    dripper.join();

    // One address gets 32 connections; the next is closed at once.
    std::vector<std::unique_ptr<RawTlsClient>> crowd;
    crowd.reserve(32);
    for (int i = 0; i < 32; ++i) crowd.push_back(handshaken("127.0.0.6"));
    // Only connected, not handshaken: the service closes the 33rd connection from an address
    // before any TLS, so a handshake here would fail.
    auto oneTooMany = connect("127.0.0.6");
    EXPECT_TRUE(oneTooMany->closedWithin(2));
    crowd.clear();
    auto scraped = service_->client()->Get("/metrics");
    ASSERT_TRUE(scraped);
    // 48 is the silent, dripping and half-sent groups, 3 * 16. The idle keep-alive connections had
    // their request answered and do not count as slow.
    EXPECT_NE(scraped->body.find("luckburrow_scores_connections_slow_total 48\n"),
              std::string::npos);
    EXPECT_NE(scraped->body.find("luckburrow_scores_connections_refused_total 1\n"),
              std::string::npos);

    // A stop with 16 idle keep-alive connections (and 16 more just opened) ends at once.
    for (int i = 0; i < 16; ++i) idle.push_back(handshaken("127.0.0.7"));
    start = Clock::now();
    service_->process().signal(SIGTERM);
    // The wait allows 20 s so that a slow stop is reported by the time limit below, with its
    // duration, and not as a hung process.
    scoretest::Exit exit = service_->process().wait(20);
    double stopped = secondsSince(start);
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 0);
    EXPECT_LT(stopped, 1.0) << "idle connections held the stop";
    std::printf("stopped with 32 idle connections in %.0f ms\n", stopped * 1000);
    for (auto& client : idle) EXPECT_TRUE(client->closedWithin(1));
}

// SIGTERM lets a request under way finish: its reply comes, marked as the connection's last.
TEST_F(HttpServiceTest, StopAnswersTheRequestUnderWay) {
    auto idle = handshaken();
    auto busy = handshaken();
    std::string request = post(kRank, rankBody());
    // All but the last ten bytes, so the request has begun but cannot be answered yet.
    ASSERT_TRUE(busy->send(request.substr(0, request.size() - 10)));
    // Gives the service time to read the first part. If the signal came earlier, this connection
    // could still look idle and be closed like the other one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    service_->process().signal(SIGTERM);
    // The idle connection's end shows that the stop has begun before the rest of the request is
    // sent; without this check the reply might come from a service still running normally.
    EXPECT_TRUE(idle->closedWithin(2));
    ASSERT_TRUE(busy->send(request.substr(request.size() - 10)));
    RawTlsClient::Reply reply = busy->readReply();
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.head.find("Connection: close"), std::string::npos);
    scoretest::Exit exit = service_->process().wait(10);
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 0);
}

TEST_F(HttpServiceTest, ASecondServiceOnABusyPortFailsInOneLine) {
    std::string otherDir = tempDir("other");
    // The second service has its own data directory, so the port is the one thing the two compete
    // for.
    scoretest::Child second(
        {scoretest::serviceBinary(), "--listen", "127.0.0.1:" + std::to_string(service_->port()),
         "--data-dir", otherDir},
        {{"LUCKBURROW_SCORE_KEY", kKey}}, true);
    scoretest::Exit exit = second.wait();
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 1);
    second.waitForLine("", 5);
    std::vector<std::string> failures;
    // With an empty data directory the second service may also print a line about its self-signed
    // certificate, which is left out so that only failures are counted.
    for (const std::string& line : second.lines())
        if (line.find("self-signed") == std::string::npos) failures.push_back(line);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("cannot listen on 127.0.0.1:" + std::to_string(service_->port()) +
                               ": Address already in use"),
              std::string::npos)
        << failures[0];
    std::filesystem::remove_all(otherDir);
    // The first goes on serving alone, and says which build it is.
    auto health = service_->client()->Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // Searching backwards from position 0 can match only at the start, so this checks for the
    // prefix and leaves the version open.
    EXPECT_EQ(health->get_header_value("X-Service-Version").rfind("luckburrow-scores ", 0), 0u);
}

TEST_F(HttpServiceTest, SighupReloadsTheCertificateAndGoesOnServing) {
    std::string oldCa = tempDir("old-ca.pem");
    // The file is overwritten below, and the old certificate is needed later to show that it no
    // longer verifies.
    std::filesystem::copy_file(service_->caFile(), oldCa);
    // Opened under the old certificate and left alone until the end, to show that a reload does
    // not touch connections already made.
    auto kept = handshaken();

    // A broken certificate is refused and the one in use kept.
    std::ofstream(service_->caFile(), std::ios::trunc) << "not a certificate\n";
    service_->process().signal(SIGHUP);
    // A signal is handled at a time of the service's choosing, so the test waits for the message
    // before it writes the good files. Otherwise the first reload might already find those, and
    // the refusal would go untested.
    EXPECT_NE(service_->process().waitForLine("kept the certificate in use", 10), "");

    scores::SelfSignedPem fresh =
        scores::makeSelfSignedPem("renewed", "IP:127.0.0.1,DNS:localhost", 3600);
    // Key and certificate are both replaced before the signal, since they have to match when they
    // are loaded. Each temporary stream closes at the end of its statement, so the files are
    // complete by then.
    std::ofstream(dataDir_ + "/scores-key.pem", std::ios::trunc) << fresh.key;
    std::ofstream(service_->caFile(), std::ios::trunc) << fresh.certificate;
    service_->process().signal(SIGHUP);
    EXPECT_NE(service_->process().waitForLine("reloaded the certificate and key", 10), "");

    RawTlsClient renewed(service_->port());
    EXPECT_TRUE(renewed.handshake(service_->caFile()));
    // The same service, checked against the old certificate, has to fail; together with the
    // handshake above this shows that the new one has taken its place.
    RawTlsClient stale(service_->port());
    EXPECT_FALSE(stale.handshake(oldCa)) << "the old certificate is still served";
    // A connection made before the reload goes on.
    ASSERT_TRUE(kept->send(post(kRank, rankBody())));
    EXPECT_EQ(kept->readReply().status, 200);
    std::filesystem::remove(oldCa);
}

TEST_F(HttpServiceTest, MetricsCountRequestsAndTheLogHasOneJsonLineEach) {
    auto client = service_->client();
    // The name is chosen to be easy to find: further down no log line may contain "Secret" or the
    // access key.
    const std::string report = "key=" + std::string(kKey) +
                               "&uniqid=m&name=Secret+Name&openid=m&appid=100001&curbet=5&curwin=9";
    ASSERT_EQ(client->Post(kReport, report, "application/x-www-form-urlencoded")->status, 200);
    ASSERT_EQ(client->Post(kRank, rankBody(), "application/x-www-form-urlencoded")->status, 200);
    ASSERT_EQ(client->Get("/no/such/path")->status, 404);
    // Three requests came before this one, and the expected counts are 3, so a scrape does not
    // include itself. The log does have a line for it, which makes 4 there.
    auto scraped = client->Get("/metrics");
    ASSERT_TRUE(scraped);
    ASSERT_EQ(scraped->status, 200);
    const std::string& text = scraped->body;
    // The unknown path is counted as "other" and not under its own name. The plain literals are
    // wrapped in std::string because a braced list in a loop needs elements of one type.
    for (const std::string& expected :
         {"luckburrow_scores_requests_total{path=\"" + std::string(kReport) +
              "\",status=\"200\"} 1",
          std::string("luckburrow_scores_requests_total{path=\"other\",status=\"404\"} 1"),
          std::string("luckburrow_scores_request_duration_seconds_bucket{le=\"+Inf\"} 3"),
          std::string("luckburrow_scores_request_duration_seconds_count 3"),
          std::string("luckburrow_scores_reports_booked_total 1"),
          std::string("# TYPE luckburrow_scores_store_errors_total counter"),
          std::string("luckburrow_scores_duplicates_refused_total 0"),
          std::string("luckburrow_scores_prizes_paid_total 0"),
          std::string("luckburrow_scores_days_settled_total 0")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // The scrape was the last request, so once its line is there the three before it can be
    // expected in the output too.
    EXPECT_NE(service_->process().waitForLine("\"path\":\"/metrics\"", 10), "");
    size_t requests = 0;
    for (const std::string& line : service_->process().lines()) {
        // The service also prints plain messages, such as the one that it is listening; only lines
        // that open a JSON object belong to the request log.
        if (line.empty() || line.front() != '{') continue;
        ++requests;
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
        EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
        nlohmann::json entry = nlohmann::json::parse(line);
        for (const char* field : {"time", "id", "client", "method", "path", "status", "ms"})
            EXPECT_TRUE(entry.contains(field)) << field << " in " << line;
        EXPECT_EQ(entry["client"], "127.0.0.1");
        EXPECT_EQ(entry["id"].get<std::string>().size(), 16u);
    }
    EXPECT_EQ(requests, 4u);
}

// The command line as an operator writes it, and the key from the environment or a file.
TEST(HttpServiceStartTest, CommandLineAndAccessKey) {
    std::string dir = std::filesystem::temp_directory_path() /
                      ("scores-http-start-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string keyFile = dir + "/key";
    std::ofstream(keyFile) << kKey << "\n";
    std::string shortFile = dir + "/short";
    std::ofstream(shortFile) << "abc\n";
    const std::string data = dir + "/data";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> env;
        int code;  ///< -1: starts and listens
        const char* says;
    };
    const std::map<std::string, std::string> key = {{"LUCKBURROW_SCORE_KEY", kKey}};
    // Help and version exit with 0, a refused option or key with 2. Options are written both as
    // --name=value and as two arguments, since both forms must work. The short key has 11
    // characters, one fewer than the 12 named in the message.
    const std::vector<Case> cases = {
        {"--version", {"--version"}, {}, 0, "luckburrow-scores "},
        {"--help", {"--help"}, {}, 0, "--listen"},
        {"an unknown option",
         {"--bogus", "--listen=127.0.0.1:0", "--data-dir", data},
         key,
         2,
         "--bogus"},
        {"--listen=HOST:PORT", {"--listen=127.0.0.1:0", "--data-dir=" + data}, key, -1, ""},
        {"no cap per address",
         {"--listen=127.0.0.1:0", "--data-dir", data, "--max-connections-per-address", "0"},
         key,
         2,
         "--max-connections-per-address wants a whole number from 1"},
        {"the key from a file",
         {"--listen", "127.0.0.1:0", "--data-dir", data},
         {{"LUCKBURROW_SCORE_KEY", ""}, {"LUCKBURROW_SCORE_KEY_FILE", keyFile}},
         -1,
         ""},
        {"a short key",
         {"--listen", "127.0.0.1:0", "--data-dir", data},
         {{"LUCKBURROW_SCORE_KEY", "0123456789a"}},
         2,
         "fewer than the game's 12"},
        {"a short key in a file",
         {"--listen", "127.0.0.1:0", "--data-dir", data},
         {{"LUCKBURROW_SCORE_KEY", ""}, {"LUCKBURROW_SCORE_KEY_FILE", shortFile}},
         2,
         "fewer than the game's 12"},
        {"a missing key file",
         {"--listen", "127.0.0.1:0", "--data-dir", data},
         {{"LUCKBURROW_SCORE_KEY", ""}, {"LUCKBURROW_SCORE_KEY_FILE", dir + "/none"}},
         2,
         "cannot read the access key file"},
        {"both key sources",
         {"--listen", "127.0.0.1:0", "--data-dir", data},
         {{"LUCKBURROW_SCORE_KEY", kKey}, {"LUCKBURROW_SCORE_KEY_FILE", keyFile}},
         2,
         "set one"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), scoretest::serviceBinary());
        std::map<std::string, std::string> env = c.env;
        // emplace leaves an entry alone that the case has set, so this fills in only the missing
        // variables. The child then cannot pick up a key from the environment in which the tests
        // run.
        env.emplace("LUCKBURROW_SCORE_KEY", "");
        env.emplace("LUCKBURROW_SCORE_KEY_FILE", "");
        scoretest::Child child(arguments, env, true);
        if (c.code == -1) {
            // Port 0 lets the system choose a free port, so the text to wait for ends before the
            // number.
            std::string line = child.waitForLine("listening on https://127.0.0.1:", 10);
            EXPECT_NE(line, "") << c.what;
            // A service that started has to be stopped by the test, and ending with 0 on SIGTERM
            // is part of what is checked.
            child.signal(SIGTERM);
            EXPECT_EQ(child.wait().code, 0) << c.what;
            continue;
        }
        scoretest::Exit exit = child.wait();
        EXPECT_TRUE(exit.exited) << c.what;
        EXPECT_EQ(exit.code, c.code) << c.what;
        // The message is awaited after the exit because the last output may still be on its way
        // when the process has ended.
        EXPECT_NE(child.waitForLine(c.says, 5), "") << c.what;
        if (c.code == 2 && std::string(c.says).find("key") != std::string::npos) {
            EXPECT_EQ(child.lines().size(), 1u) << c.what;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
