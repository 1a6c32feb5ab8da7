// luckburrow-scores: the tournament's score service over HTTPS. See server/README.md.

#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/src/Certificate.h"
#include "server/src/Options.h"
#include "server/src/Service.h"
#include "server/src/Store.h"

namespace {

constexpr char kProgram[] = "luckburrow-scores";
constexpr char kKeyVariable[] = "LUCKBURROW_SCORE_KEY";
// The server refuses a larger body before it reaches the service.
constexpr size_t kMaxBodyBytes = 64 * 1024;
// Requests mostly wait on the disk or on Redis, so a few more threads than cores pay off.
constexpr size_t kWorkerThreads = 32;

using Clock = std::chrono::steady_clock;
// One worker thread carries a request from the pre-routing handler to the logger, so a
// thread-local start time needs no lock and cannot mix with that of a parallel request.
thread_local Clock::time_point requestStart;

std::unique_ptr<scores::Store> openStore(const scores::Options& options) {
    if (options.redis)
        return scores::openRedisStore(options.redisHost, options.redisPort, options.redisDb);
    return scores::openSqliteStore(
        (std::filesystem::path(options.dataDir) / "scores.sqlite").string());
}

// Path, status and time only: the body holds the key and the name, which never reach a log.
void logRequest(const httplib::Request& request, const httplib::Response& response) {
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - requestStart);
    std::fprintf(stderr, "%s: %s %s %d %lld ms\n", kProgram, request.method.c_str(),
                 request.path.c_str(), response.status, static_cast<long long>(elapsed.count()));
}

// The data directory comes first because the self-signed certificate and the SQLite file go there.
// store and service are declared before server, so they outlive it and the handlers that refer to
// them. Certificate and port failures return 1; exceptions pass to main.
int run(const scores::Options& options, const std::string& key) {
    std::filesystem::create_directories(options.dataDir);
    std::string certPath = options.certPath;
    std::string keyPath = options.keyPath;
    // Only an empty certificate path leads here, and then both paths are replaced, so a key path
    // given alone has no effect.
    if (certPath.empty()) {
        scores::CertificateFiles files = scores::ensureSelfSignedCertificate(options.dataDir);
        certPath = files.certPath;
        keyPath = files.keyPath;
        std::printf("%s: %s self-signed certificate for 127.0.0.1 and localhost: %s\n", kProgram,
                    files.made ? "made a" : "using the", certPath.c_str());
    }
    std::unique_ptr<scores::Store> store = openStore(options);
    // Shifts the service's idea of now without touching the system clock: 86400 makes it run one
    // day ahead.
    int64_t offset = options.clockOffsetSeconds;
    scores::Service service(*store, key,
                            [offset] { return static_cast<int64_t>(std::time(nullptr)) + offset; });

    httplib::SSLServer server(certPath.c_str(), keyPath.c_str());
    if (!server.is_valid()) {
        std::fprintf(stderr, "%s: cannot use the certificate %s with the key %s\n", kProgram,
                     certPath.c_str(), keyPath.c_str());
        return 1;
    }
    // The server takes ownership of the pool it gets from this factory.
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    server.set_payload_max_length(kMaxBodyBytes);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        // Unhandled lets routing continue; this handler only notes the time.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger(logRequest);
    server.Get("/healthz", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok\n", "text/plain");
    });
    for (const char* path : {scores::kReportScorePath, scores::kGetRankPath, scores::kGetWinPath}) {
        server.Post(path,
                    [&service, path](const httplib::Request& request, httplib::Response& response) {
                        // path is captured by value since the loop variable changes, while the
                        // service is shared by all workers.
                        scores::Reply reply = service.handle(path, request.body);
                        response.status = reply.status;
                        response.set_content(reply.body, reply.contentType.c_str());
                    });
    }

    int port = options.port;
    // Port 0 lets the system choose a free port, and the line printed below tells which. Both ways
    // of binding report failure as a negative port, so one test covers them.
    if (port == 0) {
        port = server.bind_to_any_port(options.host);
    } else if (!server.bind_to_port(options.host, port)) {
        port = -1;
    }
    if (port < 0) {
        std::fprintf(stderr, "%s: cannot listen on %s:%d\n", kProgram, options.host.c_str(),
                     options.port);
        return 1;
    }
    std::printf("%s: listening on https://%s:%d with the %s store\n", kProgram,
                options.host.c_str(), port, options.redis ? "redis" : "sqlite");
    // Output to a pipe or file is buffered in blocks; without the flush a waiting script would not
    // see the port.
    std::fflush(stdout);

    // SIGTERM and SIGINT are blocked in every thread and taken here, outside any signal handler.
    std::thread stopper([&server] {
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGTERM);
        sigaddset(&stopSignals, SIGINT);
        int signal = 0;
        // Blocks until one of the two signals is pending. stop() then makes listen_after_bind
        // return in the main thread.
        sigwait(&stopSignals, &signal);
        if (signal != 0) server.stop();
    });
    bool listened = server.listen_after_bind();
    // Wakes the stopper when the server ended on its own.
    ::kill(::getpid(), SIGTERM);
    // The join must come before server is destroyed, because the stopper refers to it. If a signal
    // had already ended the stopper, the extra SIGTERM stays blocked and pending and does not kill
    // the process.
    stopper.join();
    std::printf("%s: stopped\n", kProgram);
    return listened ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must happen before any thread is started, since threads inherit this mask. An unmasked
    // thread could take SIGTERM with its default action and end the process without the orderly
    // stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then returns an error instead of killing the
    // server.
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto options = scores::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n%s", kProgram, error.c_str(), scores::kUsage);
        return 2;
    }
    // Answered before the key is looked up, so help works without one.
    if (options->help) {
        std::fputs(scores::kUsage, stdout);
        return 0;
    }
    const char* key = std::getenv(kKeyVariable);
    // A variable that is set but empty is refused like a missing one. The exit value 2 is shared
    // with bad options, while failures in run give 1.
    if (!key || !*key) {
        std::fprintf(stderr, "%s: refusing to start: set the access key in %s\n", kProgram,
                     kKeyVariable);
        return 2;
    }
    try {
        return run(*options, key);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", kProgram, failure.what());
        return 1;
    }
}
