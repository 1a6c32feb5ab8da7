// The HTTPS server on its own, in this process: what a failing handler answers, and a stop that
// answers the connections still queued on the socket.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/http/HttpsServer.h"
#include "server/tls/SelfSignedCertificate.h"
#include "tests/server/RawTlsClient.h"

namespace {

// Every test gets its own key pair and a TLS context loaded from it. The servers in the tests
// borrow that context by reference, so it is a member and outlives them.
class HttpsServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files.
        // Tests within one process reuse the path, which TearDown empties.
        dir_ = std::filesystem::temp_directory_path() /
               ("https-server-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        scores::SelfSignedPem pem =
            scores::makeSelfSignedPem("test", "IP:127.0.0.1,DNS:localhost", 3600);
        // Each temporary stream closes at the end of its statement, so both files are complete
        // before load() reads them.
        std::ofstream(dir_ + "/cert.pem") << pem.certificate;
        std::ofstream(dir_ + "/key.pem") << pem.key;
        tls_ = std::make_unique<http::TlsContext>(dir_ + "/cert.pem", dir_ + "/key.pem");
        std::string error;
        // A fatal failure here makes gtest skip the test body, so no server starts on a context
        // that did not load.
        ASSERT_TRUE(tls_->load(error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string request(const std::string& path) {
        return "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
    }

    std::string dir_;
    std::unique_ptr<http::TlsContext> tls_;
};

TEST_F(HttpsServerTest, AFailingHandlerAnswers500WithoutItsReasons) {
    // Declared before the server and so destroyed after it, because the log callback keeps
    // references to both.
    std::vector<http::Served> served;
    std::mutex mutex;
    http::HttpsServer server(
        {}, *tls_,
        [](const http::Request&, const std::string&) -> http::Response {
            // This text is a marker: it must be absent from the reply's head and body, yet present
            // in the logged note.
            throw std::runtime_error("secret detail of the failure");
        },
        [&](const http::Served& one) {
            std::lock_guard lock(mutex);
            served.push_back(one);
        });
    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    // run() keeps its thread until stop(), so it gets one of its own while this thread plays the
    // client.
    std::thread running([&] { server.run(); });

    scoretest::RawTlsClient client(server.port());
    ASSERT_TRUE(client.handshake(dir_ + "/cert.pem"));
    ASSERT_TRUE(client.send(request("/boom")));
    scoretest::RawTlsClient::Reply reply = client.readReply();
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.head.find("secret"), std::string::npos) << reply.head;
    EXPECT_EQ(reply.body.find("secret"), std::string::npos) << reply.body;
    // The connection is still good for the next request.
    ASSERT_TRUE(client.send(request("/again")));
    EXPECT_EQ(client.readReply().status, 500);

    server.stop();
    running.join();
    // The records are counted only after run() has returned, so it does not matter whether a
    // record is written before or after its reply arrives.
    std::lock_guard lock(mutex);
    ASSERT_EQ(served.size(), 2u);
    EXPECT_EQ(served[0].path, "/boom");
    EXPECT_EQ(served[0].status, 500);
    EXPECT_NE(served[0].note.find("secret detail"), std::string::npos) << "the log keeps why";
}

// Clients that connected before the stop but were not yet accepted still get their answers.
TEST_F(HttpsServerTest, AStopAnswersTheConnectionsQueuedOnTheSocket) {
    http::HttpsServer server(
        {}, *tls_,
        [](const http::Request& request, const std::string&) {
            // Echoing the path lets each client recognise its own answer: client 3 expects
            // "answered /q3" and a newline.
            return http::textResponse(200, "answered " + request.path);
        },
        nullptr);
    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;

    constexpr int kQueued = 12;
    std::atomic<int> answered{0}, closing{0};
    std::vector<std::thread> clients;
    clients.reserve(kQueued);
    for (int i = 0; i < kQueued; ++i) {
        // The index is copied because the loop changes it while the threads run. The rest is
        // shared by reference and outlives them through the joins below.
        clients.emplace_back([&, i] {
            scoretest::RawTlsClient client(server.port());
            // A client that fails here adds to neither counter, so it shows up as a shortfall in
            // both final checks.
            if (!client.handshake(dir_ + "/cert.pem", 10)) return;
            client.send(request("/q" + std::to_string(i)));
            scoretest::RawTlsClient::Reply reply = client.readReply(10);
            if (reply.status == 200 && reply.body == "answered /q" + std::to_string(i) + "\n")
                ++answered;
            if (reply.head.find("Connection: close") != std::string::npos) ++closing;
        });
    }
    // The clients' handshakes wait in the queue: nothing accepts until run().
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // With the stop already requested, run() must serve the queue and then return by itself, or
    // this thread would never reach the joins.
    server.stop();
    server.run();
    for (auto& client : clients) client.join();
    EXPECT_EQ(answered, kQueued);
    EXPECT_EQ(closing, kQueued);
}

}  // namespace
