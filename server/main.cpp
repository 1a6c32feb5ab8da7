// luckburrow-scores: the tournament's score service over HTTPS. See server/README.md.

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/http/HttpsServer.h"
#include "server/http/TlsContext.h"
#include "server/src/AccessKey.h"
#include "server/src/Admin.h"
#include "server/src/Certificate.h"
#include "server/src/Metrics.h"
#include "server/src/OpenStore.h"
#include "server/src/Options.h"
#include "server/src/RequestLog.h"
#include "server/src/Routes.h"
#include "server/src/Service.h"
#include "server/src/Store.h"

namespace {

constexpr char kProgram[] = "luckburrow-scores";

// The signals main() blocks in every thread; the signal thread takes them with sigwait.
sigset_t handledSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    return signals;
}

// Each connection takes a descriptor: the soft limit (often 1,024) is raised to the hard one so
// that the server's own cap of connections is the one met first.
void raiseDescriptorLimit() {
    rlimit limit{};
    // A failure here or below is ignored: the server then runs with the limit it was given.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// SIGHUP reloads the certificate and key; SIGTERM and SIGINT stop the server.
void takeSignals(http::HttpsServer& server, http::TlsContext& tls) {
    // sigwait needs these signals blocked already; otherwise their default action could end the
    // process first.
    sigset_t signals = handledSignals();
    while (true) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) continue;
        if (signal != SIGHUP) break;
        std::string error;
        if (tls.load(error))
            std::printf("%s: reloaded the certificate and key\n", kProgram);
        else
            std::printf("%s: kept the certificate in use: %s\n", kProgram, error.c_str());
        std::fflush(stdout);
    }
    server.stop();
}

// Returns the exit status; exceptions pass to main. The server is declared after the TLS context,
// store, service and router it works with, so it is destroyed before them. Keep that order when
// adding objects.
int run(const scores::Options& options, const std::string& key) {
    raiseDescriptorLimit();
    std::filesystem::create_directories(options.dataDir);
    std::string certPath = options.certPath;
    std::string keyPath = options.keyPath;
    // Without a certificate path both paths are replaced by those of the self-signed pair in the
    // data folder.
    if (certPath.empty()) {
        scores::CertificateFiles files = scores::ensureSelfSignedCertificate(options.dataDir);
        certPath = files.certPath;
        keyPath = files.keyPath;
        std::printf("%s: %s self-signed certificate for 127.0.0.1 and localhost: %s\n", kProgram,
                    files.made ? "made a" : "using the", certPath.c_str());
    }
    http::TlsContext tls(certPath, keyPath);
    std::string error;
    // Unlike a later reload, the first load has to succeed, as there is no earlier context to fall
    // back on.
    if (!tls.load(error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    std::unique_ptr<scores::Store> store = scores::openStore(options);
    int64_t offset = options.clockOffsetSeconds;
    // The service and the router share this clock, so an offset of 86400 puts both a day ahead.
    auto now = [offset] { return static_cast<int64_t>(std::time(nullptr)) + offset; };
    scores::Service service(*store, key, now,
                            {options.deviceReportsPerHour, options.addressReportsPerHour});
    scores::Router router(service, *store, now);

    http::ServerSettings settings;
    settings.host = options.host;
    settings.port = options.port;
    settings.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
    http::HttpsServer server(
        settings, tls,
        [&router](const http::Request& request, const std::string& client) {
            return router.handle(request, client);
        },
        [](const http::Served& served) {
            scores::metrics().requestServed(served.path, served.status, served.milliseconds / 1000);
            scores::logRequest(served);
        });
    // These callbacks hold a reference to the local server, which is why they are cleared again
    // after it has stopped.
    scores::metrics().connectionsRefused = [&server] { return server.refusedConnections(); };
    scores::metrics().connectionsSlow = [&server] { return server.slowConnections(); };
    if (!server.listen(error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    // An IPv6 address goes in brackets in a URL.
    std::string host =
        options.host.find(':') == std::string::npos ? options.host : "[" + options.host + "]";
    std::printf("%s: listening on https://%s:%d with the %s store (%s)\n", kProgram, host.c_str(),
                server.port(), options.redis ? "redis" : "sqlite", scores::versionLine().c_str());
    // Output to a pipe or file is buffered in blocks; flushing makes the line show at once instead
    // of at exit.
    std::fflush(stdout);

    // Started only after listen() succeeded: returning early with a joinable std::thread would
    // terminate the process.
    std::thread signals([&server, &tls] { takeSignals(server, tls); });
    server.run();
    // Wakes the signal thread when the server ended on its own.
    ::kill(::getpid(), SIGTERM);
    // If the thread had already left its loop, the extra SIGTERM just stays pending, since it is
    // blocked everywhere. The join has to come before the server and TLS context it refers to are
    // destroyed.
    signals.join();
    scores::metrics().connectionsRefused = nullptr;
    scores::metrics().connectionsSlow = nullptr;
    std::printf("%s: stopped\n", kProgram);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The mask is set before any thread is started, because new threads inherit it. A thread
    // without it could receive SIGTERM and end the process without a clean stop.
    sigset_t signals = handledSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the peer has closed then fails with EPIPE instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);

    // Handled before the server's options and access key are read, so the operator commands need
    // neither. With "admin" alone the argument list is empty.
    if (argc > 1 && std::string(argv[1]) == "admin")
        return scores::runAdmin(std::vector<std::string>(argv + 2, argv + argc));
    std::string error;
    auto options = scores::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n%s", kProgram, error.c_str(), scores::usage().c_str());
        return 2;
    }
    // Help and version come before the key is loaded, so they work without one.
    if (options->help) {
        std::fputs(scores::usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::puts(scores::versionLine().c_str());
        return 0;
    }
    auto key = scores::loadAccessKey(std::getenv(scores::kKeyVariable),
                                     std::getenv(scores::kKeyFileVariable), error);
    if (!key) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 2;
    }
    // Failures while starting or running exit with 1, while bad options or a bad key exit with 2.
    try {
        return run(*options, *key);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", kProgram, failure.what());
        return 1;
    }
}
