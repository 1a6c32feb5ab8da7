// The loopback HTTPS server on cpp-httplib (built with the flags of its pkg-config file, so the
// header matches the Debian library with OpenSSL).

#include "tests/support/net/LoopbackHttpsServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

namespace testnet {

namespace {

// A worker stays with its connection while that is kept open, and a delayed reply holds its worker
// for the whole wait, so at most eight connections are served at once.
constexpr size_t kServerThreads = 8;
constexpr size_t kChunkBytes = 16 * 1024;

// The characters pass through unsigned char because std::tolower is undefined for negative values,
// which a plain char can hold for bytes above 127.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the X's in the string's own
// buffer, so pattern holds the real folder name afterwards; an empty result tells the caller that
// it failed.
std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/lb-net-XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

ServerRequest recorded(const httplib::Request& in) {
    ServerRequest out;
    out.method = in.method;
    out.path = in.path;
    out.body = in.body;
    // Lower-case keys let ServerRequest::header do a plain exact lookup. When a header is
    // repeated, the last value replaces the earlier ones.
    for (const auto& [name, value] : in.headers) out.headers[lowerCase(name)] = value;
    return out;
}

void writeReply(const ServerReply& reply, httplib::Response& res) {
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    if (!reply.chunked) {
        res.set_content(reply.body, reply.contentType.c_str());
        return;
    }
    // The provider runs after this function has returned and the reply is gone, so the body is
    // copied into shared ownership that lives as long as the lambda.
    auto body = std::make_shared<std::string>(reply.body);
    res.set_chunked_content_provider(reply.contentType,
                                     [body](size_t offset, httplib::DataSink& sink) {
                                         // The offset counts the body bytes already sent. A body
                                         // of 40000 bytes goes out as 16384, 16384 and 7232, and
                                         // the next call, at offset 40000, ends the stream. An
                                         // empty body ends on the first call.
                                         if (offset >= body->size()) {
                                             sink.done();
                                             return true;
                                         }
                                         size_t n = std::min(kChunkBytes, body->size() - offset);
                                         return sink.write(body->data() + offset, n);
                                     });
}

}  // namespace

std::string ServerRequest::header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

// The mutex guards stopping, routes and requests, which the test's thread and the server's workers
// share. listenEnded is atomic instead, because start() polls it without the lock while the
// listener thread sets it.
struct LoopbackHttpsServer::Impl {
    Certificate certificate;
    std::string tempDir;
    std::string caFile;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread listener;
    std::atomic<bool> listenEnded{false};
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable stopRequested;
    mutable std::condition_variable requestArrived;
    bool stopping = false;
    std::map<std::string, RouteHandler> routes;
    std::vector<ServerRequest> requests;

    // Runs on a worker thread, possibly several at once. The handler is copied under the lock and
    // called outside it, so a handler may itself call route() or requests() without deadlock, and
    // a slow one does not hold up other requests. Requests without a route are recorded too,
    // before their 404.
    void answer(const httplib::Request& req, httplib::Response& res) {
        ServerRequest request = recorded(req);
        RouteHandler handler;
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            auto found = routes.find(request.path);
            if (found != routes.end()) handler = found->second;
        }
        // Waiters wake as soon as the request is recorded, so waitForRequests can return before
        // the handler has run or the reply has been sent.
        requestArrived.notify_all();
        ServerReply reply;
        if (handler) {
            reply = handler(request);
        } else {
            reply.status = 404;
            reply.body = "not found";
            reply.contentType = "text/plain";
        }
        // The wait releases the mutex, so other requests go on meanwhile. stop() ends it early,
        // but the reply is still written; once stopping is set, later delays return at once.
        if (reply.delaySeconds > 0) {
            std::unique_lock lock(mutex);
            stopRequested.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds),
                                   [this] { return stopping; });
        }
        writeReply(reply, res);
    }
};

LoopbackHttpsServer::LoopbackHttpsServer(Certificate certificate) : impl_(new Impl) {
    impl_->certificate = std::move(certificate);
    impl_->tempDir = makeTempDir();
    // Without a folder caFile stays empty, which also tells the destructor that there is nothing
    // to delete.
    if (impl_->tempDir.empty()) {
        std::fprintf(stderr, "LoopbackHttpsServer: no temporary directory for the CA file\n");
        return;
    }
    impl_->caFile = impl_->tempDir + "/ca.pem";
    std::ofstream(impl_->caFile, std::ios::binary) << impl_->certificate.certPem;
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    // The threads must be joined before the members they use go away. The file is then deleted
    // before its folder, since rmdir only removes an empty one.
    stop();
    if (!impl_->caFile.empty()) ::unlink(impl_->caFile.c_str());
    if (!impl_->tempDir.empty()) ::rmdir(impl_->tempDir.c_str());
}

void LoopbackHttpsServer::route(const std::string& path, RouteHandler handler) {
    // Routes may change while the server runs: a request already being answered keeps its copy of
    // the old handler, and the next one gets the new handler.
    std::lock_guard lock(impl_->mutex);
    impl_->routes[path] = std::move(handler);
}

void LoopbackHttpsServer::route(const std::string& path, const ServerReply& reply) {
    route(path, [reply](const ServerRequest&) { return reply; });
}

bool LoopbackHttpsServer::start() {
    // A repeated call builds no second server; it reports whether the first one got a port, which
    // is 0 after a failed attempt.
    if (impl_->server) return impl_->port > 0;
    // These BIOs read the strings in place without copying, so the PEM text must stay unchanged
    // until both are parsed.
    BIO* certBio = BIO_new_mem_buf(impl_->certificate.certPem.data(),
                                   static_cast<int>(impl_->certificate.certPem.size()));
    BIO* keyBio = BIO_new_mem_buf(impl_->certificate.keyPem.data(),
                                  static_cast<int>(impl_->certificate.keyPem.size()));
    X509* cert = certBio ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
    EVP_PKEY* key = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(certBio);
    BIO_free(keyBio);
    if (cert && key) impl_->server = std::make_unique<httplib::SSLServer>(cert, key);
    X509_free(cert);  // the server's TLS context holds its own references
    EVP_PKEY_free(key);
    if (!impl_->server || !impl_->server->is_valid()) {
        std::fprintf(stderr, "LoopbackHttpsServer: the certificate or key is unusable\n");
        return false;
    }

    httplib::SSLServer& server = *impl_->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // An idle kept-open connection is dropped after one second, so it cannot hold a worker, or the
    // join in stop(), for long.
    server.set_keep_alive_timeout(1);
    auto answer = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
        impl->answer(req, res);
    };
    // The patterns match every path because the real routing happens in answer, where unknown
    // paths are recorded as well.
    server.Get(".*", answer);
    server.Post(".*", answer);
    server.Put(".*", answer);
    server.Delete(".*", answer);

    // Binding happens here and not on the listener thread, so the port is known, and url() usable,
    // by the time start() returns.
    impl_->port = server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) {
        std::fprintf(stderr, "LoopbackHttpsServer: cannot bind a loopback port\n");
        impl_->port = 0;
        return false;
    }
    impl_->listener = std::thread([impl = impl_.get()] {
        // Writing to a client that has gone away must fail the write, not end the test program;
        // the server's worker threads inherit this mask.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        impl->server->listen_after_bind();
        // Set whenever listening returns, even on an immediate failure; otherwise the loop in
        // start() would wait forever for a server that never runs.
        impl->listenEnded = true;
    });
    // stop() only takes effect once the server runs.
    while (!server.is_running() && !impl_->listenEnded) std::this_thread::yield();
    return !impl_->listenEnded;
}

void LoopbackHttpsServer::stop() {
    {
        // The flag changes under the mutex so that a delayed reply cannot miss the wake-up between
        // checking it and going to sleep. Waking those replies comes before the join, which would
        // otherwise last as long as their delays. A second call finds nothing to join, so the
        // destructor may follow an explicit stop().
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->stopRequested.notify_all();
    if (impl_->server) impl_->server->stop();
    if (impl_->listener.joinable()) impl_->listener.join();
}

int LoopbackHttpsServer::port() const { return impl_->port; }

std::string LoopbackHttpsServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(impl_->port) + path;
}

const std::string& LoopbackHttpsServer::caFile() const { return impl_->caFile; }

const std::string& LoopbackHttpsServer::caPem() const { return impl_->certificate.certPem; }

std::vector<ServerRequest> LoopbackHttpsServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

bool LoopbackHttpsServer::waitForRequests(size_t count, double maxSeconds) const {
    std::unique_lock lock(impl_->mutex);
    // Counts from the server's start, not from this call: with two requests already recorded, a
    // count of 3 waits for one more and a count of 2 returns true at once.
    return impl_->requestArrived.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                          [&] { return impl_->requests.size() >= count; });
}

int closedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back into address. A
    // failure at any step gives 0.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace testnet
