// The curl client against a real HTTPS server on loopback. Completions are polled the way the
// frame loop does it; the only real time is the generous bound on that polling and the network
// time-outs the cases set on purpose.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/net/CurlHttpClient.h"
#include "engine/scene/Node.h"
#include "tests/support/net/LoopbackHttpsServer.h"

using namespace engine;
using testnet::LoopbackHttpsServer;
using testnet::ServerReply;
using testnet::ServerRequest;

namespace {

// The client cases send requests through a curl client to a local HTTPS server, and handlers run
// when the test calls deliverCompletions. The fixture starts the server and collects log lines;
// deliverUntil and fetch turn an asynchronous send into a step with a time bound. The cases then
// compare the response with what the server received, the pending count and the log. Ownership is
// watched through Probe, whose destructor raises a counter that belongs to the test, so the
// counter must outlive the probe.
struct Probe : Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};

// Delivers like the frame loop until done() holds; false when the bound passes first.
bool deliverUntil(HttpClient& client, const std::function<bool()>& done) {
    // A steady clock keeps the bound right even if the system time is changed during the run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the bound, so one that already holds returns true without
    // waiting or delivering.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // The result of the wait is ignored: delivery is tried either way, and done() decides
        // whether to go round again.
        client.waitForCompletions(0.5);
        client.deliverCompletions();
    }
    return true;
}

// Leaves time-outs, size cap and headers at the HttpRequest defaults; cases that need others set
// them on the result.
HttpRequest post(const std::string& url, const std::string& body = "",
                 const std::string& tag = "test") {
    HttpRequest request;
    request.url = url;
    request.body = body;
    request.tag = tag;
    return request;
}

// Each case gets its own server and log, so request counts and line counts start from zero.
class CurlHttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // setLogSink returns the sink it replaces. TearDown puts that one back, because this
        // lambda points into the fixture and must not be called after it is gone.
        previousSink_ = setLogSink([this](const std::string& line) { logLines.push_back(line); });
        server.route("/ok", ServerReply{.body = "<plist/>"});
        // A fatal failure here skips the test body, but TearDown still runs and restores the sink.
        ASSERT_TRUE(server.start());
    }
    void TearDown() override { setLogSink(previousSink_); }

    // Verification needs the test server's own authority; with the system authorities only, its
    // certificate is refused.
    HttpClientOptions trustingServer() const {
        HttpClientOptions options;
        options.caFile = server.caFile();
        return options;
    }

    // Sends one request and returns its response once delivered.
    std::optional<HttpResponse> fetch(HttpClient& client, HttpRequest request) {
        std::optional<HttpResponse> result;
        client.send(std::move(request), [&](const HttpResponse& r) { result = r; });
        // An ASSERT cannot be used in a function that returns a value. On a time-out the caller
        // gets an empty optional, so it must check the result before reading it.
        EXPECT_TRUE(deliverUntil(client, [&] { return result.has_value(); }));
        return result;
    }

    LoopbackHttpsServer server;
    std::vector<std::string> logLines;

  private:
    LogSink previousSink_;
};

TEST(PercentEncode, KeepsUnreservedAndEncodesEverythingElseAsUtf8Bytes) {
    EXPECT_EQ(percentEncode("AZaz09-_.~"), "AZaz09-_.~");
    // A space becomes %20 and a plus becomes %2B, because form decoders read a bare plus as a
    // space. The ü is two bytes in UTF-8, C3 BC, so it gives two escapes.
    EXPECT_EQ(percentEncode("Jo & Ann = 1+1 ü"), "Jo%20%26%20Ann%20%3D%201%2B1%20%C3%BC");
    EXPECT_EQ(percentEncode(""), "");
}

TEST_F(CurlHttpClientTest, FormBodyReachesTheServerByteForByte) {
    server.route("/androidslot/contest/reportscore.php", ServerReply{.body = "stored"});
    auto client = createCurlHttpClient(trustingServer());
    // The values hold &, = and quotes, which would split or spoil the form if left bare. The
    // escaped bytes are ü (C3 BC) and € (E2 82 AC).
    std::string body = "key=" + percentEncode("0123456789ab") +
                       "&name=" + percentEncode("Jo & Ann = \"best\" \xC3\xBC\xE2\x82\xAC") +
                       "&curwin=" + percentEncode("-12");

    auto response = fetch(*client, post(server.url("/androidslot/contest/reportscore.php"), body));

    ASSERT_TRUE(response);
    EXPECT_TRUE(response->succeeded) << response->error;
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "stored");
    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/androidslot/contest/reportscore.php");
    EXPECT_EQ(received[0].body, body);
    EXPECT_EQ(received[0].header("content-type"), "application/x-www-form-urlencoded");
    // curl can add "Expect: 100-continue" to a POST and hold the body back until the server
    // answers. The client must not send it.
    EXPECT_EQ(received[0].header("expect"), "");
    EXPECT_EQ(client->pendingCount(), 0u);
}

TEST_F(CurlHttpClientTest, FailedRequestsReportFailureWithTheirStatus) {
    server.route(
        "/error",
        ServerReply{.status = 500, .body = "<html>oops</html>", .contentType = "text/html"});
    // Two seconds is well past both 0.3 s limits below, and well inside the 20 s that the other
    // cases allow.
    server.route("/slow", ServerReply{.body = "late", .delaySeconds = 2.0});
    // This reply declares its length, so 5000 bytes can be refused against the cap of 1000 before
    // they are read. The chunked one below has no declared length, so the client must count as
    // data arrives.
    server.route("/big", ServerReply{.body = std::string(5000, 'x')});
    server.route("/big-chunked", ServerReply{.body = std::string(50000, 'x'), .chunked = true});
    server.route("/moved", ServerReply{.status = 302, .headers = {{"Location", "/ok"}}});
    // Nothing listens on this port, so the connection fails before any TLS or HTTP.
    std::string closedPort =
        "https://127.0.0.1:" + std::to_string(testnet::closedLoopbackPort()) + "/";

    struct Case {
        const char* name;
        std::string url;
        long status;  // expected status; 0 = no complete reply
        std::map<std::string, std::string> headers = {};
        double clientTimeout = 20;   // the client's limit on the total time
        double requestTimeout = 20;  // the request's own total time-out
        size_t cap = 1000;           // the request's reply size cap
    };
    // The two slow cases swap which limit is shorter: 20 and 0.3, then 0.3 and 60. Both must end
    // before the reply comes, so the smaller limit has to win whichever side sets it.
    const Case cases[] = {
        {"status 500", server.url("/error"), 500},
        {"closed port", closedPort, 0},
        {"slower than the request's time-out", server.url("/slow"), 0, {}, 20, 0.3},
        {"slower than the client's limit", server.url("/slow"), 0, {}, 0.3, 60},
        {"over the cap, length declared", server.url("/big"), 0},
        {"over the cap, chunked", server.url("/big-chunked"), 0},
        {"redirect is not followed", server.url("/moved"), 302},
        {"file protocol refused", "file:///etc/hostname", 0},
        {"ftp protocol refused", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/", 0},
        {"header injection refused", server.url("/ok"), 0, {{"X-Name", "a\r\nX-Evil: 1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The total limit is a client option, so each case needs a client of its own.
        HttpClientOptions options = trustingServer();
        options.totalTimeoutSeconds = c.clientTimeout;
        auto client = createCurlHttpClient(options);
        HttpRequest request = post(c.url, "a=1");
        request.totalTimeoutSeconds = c.requestTimeout;
        request.maxResponseBytes = c.cap;
        request.headers = c.headers;

        auto response = fetch(*client, request);

        ASSERT_TRUE(response);
        // The 500 and 302 replies arrive whole and still count as failures, so a finished transfer
        // is not enough for success.
        EXPECT_FALSE(response->succeeded);
        EXPECT_EQ(response->status, c.status);
        EXPECT_FALSE(response->error.empty());
        // Without a complete reply the body must be empty: the part of an over-long reply that was
        // read before the cap must not be handed on.
        if (c.status == 0) {
            EXPECT_EQ(response->body, "");
        }
    }
    // Neither the redirect's target nor the refused requests reached the server.
    size_t okHits = 0;
    for (const auto& r : server.requests()) okHits += r.path == "/ok";
    EXPECT_EQ(okHits, 0u);
}

TEST_F(CurlHttpClientTest, CertificatesAreVerifiedAgainstTheConfiguredAuthority) {
    // The certificate names another host than the one in the URL. The matching case trusts its
    // authority, so only the host name check can refuse it.
    LoopbackHttpsServer wrongName(testnet::makeSelfSignedCertificate("DNS:elsewhere.invalid"));
    wrongName.route("/ok", ServerReply{.body = "<plist/>"});
    ASSERT_TRUE(wrongName.start());
    // Never started; only its CA file is used, as an authority that did not sign the server's
    // certificate.
    LoopbackHttpsServer other;

    struct Case {
        const char* name;
        HttpClientOptions options;
        std::string url;
        bool succeeds;
    };
    HttpClientOptions otherCa;
    otherCa.caFile = other.caFile();
    HttpClientOptions pem;
    pem.caPem = server.caPem();
    HttpClientOptions wrongNameCa;
    wrongNameCa.caFile = wrongName.caFile();
    HttpClientOptions missingFile;
    // An authority file that cannot be read must fail the request, not switch verification off.
    missingFile.caFile = server.caFile() + ".missing";
    const Case cases[] = {
        {"configured CA file", trustingServer(), server.url("/ok"), true},
        {"configured CA in memory", pem, server.url("/ok"), true},
        {"signed by another authority", otherCa, server.url("/ok"), false},
        {"system authorities only", HttpClientOptions{}, server.url("/ok"), false},
        {"trusted but for another host", wrongNameCa, wrongName.url("/ok"), false},
        {"CA file missing", missingFile, server.url("/ok"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = createCurlHttpClient(c.options);
        auto response = fetch(*client, post(c.url));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->succeeded, c.succeeds) << response->error;
        // A refused certificate ends the connection before any HTTP reply, so there is no status
        // to report.
        EXPECT_EQ(response->status, c.succeeds ? 200 : 0);
    }
}

TEST_F(CurlHttpClientTest, CompletionsArriveOnlyInsideDeliverCompletionsOnTheCallingThread) {
    auto client = createCurlHttpClient(trustingServer());
    int calls = 0;
    std::thread::id handlerThread;
    client->send(post(server.url("/ok")), [&](const HttpResponse& r) {
        ++calls;
        handlerThread = std::this_thread::get_id();
        EXPECT_TRUE(r.succeeded);
    });
    EXPECT_EQ(client->pendingCount(), 1u);

    ASSERT_TRUE(client->waitForCompletions(20));
    // The transfer has finished, yet its handler has not run and the request still counts as
    // pending. The count falls only with delivery.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client->pendingCount(), 1u);

    client->deliverCompletions();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    EXPECT_EQ(client->pendingCount(), 0u);
    // A completion is delivered once; a further call finds nothing left.
    client->deliverCompletions();
    EXPECT_EQ(calls, 1);
}

TEST_F(CurlHttpClientTest, AKeptAliveTargetStaysAliveUntilItsHandlerHasRun) {
    auto client = createCurlHttpClient(trustingServer());
    int deaths = 0;
    // A new Probe starts with one reference, which belongs to the test.
    auto* target = new Probe(&deaths);
    bool ran = false;
    client->send(
        post(server.url("/ok")),
        [&](const HttpResponse&) {
            ran = true;
            EXPECT_EQ(deaths, 0);
            // The test has released its reference by now, so the one left is the client's.
            EXPECT_EQ(target->referenceCount(), 1u);
        },
        target, TargetHold::KeepAlive);
    target->release();  // the caller's own reference goes at once
    EXPECT_EQ(deaths, 0);

    ASSERT_TRUE(deliverUntil(*client, [&] { return ran; }));
    // The client lets go of the target once the handler has run.
    EXPECT_EQ(deaths, 1);
}

TEST_F(CurlHttpClientTest, AWeakTargetThatIsGoneTakesItsHandlerWithIt) {
    auto client = createCurlHttpClient(trustingServer());
    int deaths = 0;
    auto* target = new Probe(&deaths);
    int calls = 0;
    bool other = false;
    // Without a TargetHold argument the target is held weakly.
    client->send(
        post(server.url("/ok")), [&](const HttpResponse&) { ++calls; }, target);
    target->release();  // the only reference: a weak target does not keep it
    EXPECT_EQ(deaths, 1);
    // Sent after the first request, so once this handler has run, the first one's turn has passed.
    // Zero calls then means dropped, not merely late.
    client->send(post(server.url("/ok")), [&](const HttpResponse&) { other = true; });

    ASSERT_TRUE(deliverUntil(*client, [&] { return other; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client->pendingCount(), 0u);
}

TEST_F(CurlHttpClientTest, CleaningUpTheOwningNodeCancelsItsRunningRequestAndItsHandlerNeverRuns) {
    // Far longer than deliverUntil waits: only an aborted transfer lets the next request through.
    server.route("/slow", ServerReply{.body = "late", .delaySeconds = 60.0});
    auto client = createCurlHttpClient(trustingServer());
    RefPtr<Node> owner = makeRef<Node>();
    int calls = 0;
    HttpRequestHandle request = client->send(
        post(server.url("/slow"), "", "leaderboard"), [&](const HttpResponse&) { ++calls; },
        owner.get());
    // Cancelling before the server has the request would only take it out of the queue; the case
    // needs a transfer that is already running.
    ASSERT_TRUE(server.waitForRequests(1, 20));
    EXPECT_TRUE(request.isPending());

    // owner still holds the node, so it is cleanup() that cancels the request, not the node's
    // destruction.
    owner->cleanup();
    EXPECT_FALSE(request.isPending());
    EXPECT_EQ(client->pendingCount(), 0u);
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "http leaderboard: cancelled"), 1);

    bool next = false;
    // The flag is set only by a successful reply, so a request that fails because of the earlier
    // cancel would show up as a time-out.
    client->send(post(server.url("/ok")), [&](const HttpResponse& r) { next = r.succeeded; });
    ASSERT_TRUE(deliverUntil(*client, [&] { return next; }))
        << "the cancelled transfer was aborted";
    EXPECT_EQ(calls, 0);
    request.cancel();  // a second cancel, and one after the fact, change nothing
    EXPECT_EQ(calls, 0);
}

TEST_F(CurlHttpClientTest, HandlersRunInCompletionOrderAndMayChainRequests) {
    auto client = createCurlHttpClient(trustingServer());
    std::vector<std::string> runs;
    // Returns a handler for one tag. The tag is captured by value because the parameter is gone by
    // the time the handler runs; the list is captured by reference.
    auto record = [&](const std::string& tag) {
        return [&, tag](const HttpResponse& r) {
            EXPECT_TRUE(r.succeeded) << tag << ": " << r.error;
            runs.push_back(tag);
        };
    };
    // This handler sends again while the client is delivering, so delivery must cope with new
    // requests being added during it.
    client->send(post(server.url("/ok"), "", "upload"), [&](const HttpResponse& r) {
        record("upload")(r);
        client->send(post(server.url("/ok"), "", "rank"), record("rank"));
    });
    client->send(post(server.url("/ok"), "", "second"), record("second"));
    client->send(post(server.url("/ok"), "", "third"), record("third"));

    ASSERT_TRUE(deliverUntil(*client, [&] { return runs.size() == 4; }));
    // "rank" is not sent until the handler of "upload" runs. By then "second" and "third" are
    // already waiting, so it comes last.
    EXPECT_EQ(runs, (std::vector<std::string>{"upload", "second", "third", "rank"}));
    EXPECT_EQ(client->pendingCount(), 0u);
}

TEST_F(CurlHttpClientTest, ShutdownDropsPendingRequestsWithoutRunningHandlers) {
    server.route("/slow", ServerReply{.body = "late", .delaySeconds = 5.0});
    auto client = createCurlHttpClient(trustingServer());
    int deaths = 0;
    int calls = 0;
    // Two requests cover both states that shutdown must clear: one in flight and one still queued.
    for (int i = 0; i < 2; ++i) {
        auto* target = new Probe(&deaths);
        client->send(
            post(server.url("/slow")), [&](const HttpResponse&) { ++calls; }, target,
            TargetHold::KeepAlive);
        target->release();
    }
    ASSERT_TRUE(server.waitForRequests(1, 20));  // the first is in flight, the second queued

    client->shutdown();
    EXPECT_EQ(client->pendingCount(), 0u);
    // Shutdown itself releases the kept targets; it does not wait for the slow reply.
    EXPECT_EQ(deaths, 2);
    client->deliverCompletions();
    EXPECT_EQ(calls, 0);

    // A request sent after shutdown is dropped at once and its target is not kept, so the release
    // below destroys it and brings the count to three.
    auto* late = new Probe(&deaths);
    client->send(
        post(server.url("/ok")), [&](const HttpResponse&) { ++calls; }, late,
        TargetHold::KeepAlive);
    late->release();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(client->pendingCount(), 0u);
    // Nothing is pending, so no completion can arrive and the wait reports false.
    EXPECT_FALSE(client->waitForCompletions(0.1));
    EXPECT_EQ(calls, 0);
}

TEST_F(CurlHttpClientTest, LogLinesNameTheTagButNeverTheBodyOrAddress) {
    server.route("/androidslot/contest/reportscore.php", ServerReply{.status = 500, .body = "no"});
    auto client = createCurlHttpClient(trustingServer());
    // The body holds a key and a player name that are easy to search for in the log lines.
    std::string body = "key=feedc0ffee12&name=Secret%20Player";
    std::string closedPort =
        "https://127.0.0.1:" + std::to_string(testnet::closedLoopbackPort()) + "/androidslot/x.php";

    // The two failures take different routes: this one has an HTTP status to log, while the next
    // has only a connection error.
    fetch(*client, post(server.url("/androidslot/contest/reportscore.php"), body, "upload"));
    fetch(*client, post(closedPort, body, "rank"));

    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("upload"), std::string::npos);
    EXPECT_NE(logLines[0].find("500"), std::string::npos);
    EXPECT_NE(logLines[1].find("rank"), std::string::npos);
    // Both lines are searched for the key, part of the name and part of the path.
    for (const std::string& line : logLines) {
        EXPECT_EQ(line.find("feedc0ffee12"), std::string::npos) << line;
        EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("androidslot"), std::string::npos) << line;
    }
}

}  // namespace
