/*
 * Carries one accepted TLS socket from handshake to close. serve() drives it on the calling
 * thread: after the handshake, each round reads a request, runs the handler, writes the reply and
 * decides whether to go on. The OpenSSL calls are retried around waitFor(), so the socket must
 * already be non-blocking. One RequestReader lives through all rounds, because bytes read past the
 * end of one request belong to the next.
 */
#include "server/http/Connection.h"

#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <random>

namespace http {

namespace {

constexpr size_t kReadBytes = 16 * 1024;
// After a refusal the client may still be sending: what it sends is read and dropped for a
// moment so that closing does not reset the connection before the client has read the reply.
constexpr auto kLingerTime = std::chrono::milliseconds(500);
constexpr size_t kLingerBytes = 256 * 1024;
// A connection taken from the queue after the stop gets this long to show it has sent something.
constexpr auto kDrainGrace = std::chrono::milliseconds(100);

std::chrono::steady_clock::duration seconds(double value) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(value));
}

}  // namespace

// Each thread seeds its own generator, so no lock is needed. Small values are padded with zeros:
// 255 gives 00000000000000ff.
std::string newRequestId() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// Takes over fd, which the destructor closes. The settings, handler, observer and slow counter are
// kept as references and must outlive the connection.
Connection::Connection(int fd, std::string client, std::shared_ptr<SSL_CTX> context,
                       const ServerSettings& settings, const Handler& handler,
                       const Observer& observer, int stopFd, bool draining,
                       std::atomic<uint64_t>& slow)
    : fd_(fd),
      client_(std::move(client)),
      context_(std::move(context)),
      settings_(settings),
      handler_(handler),
      observer_(observer),
      stopFd_(stopFd),
      draining_(draining),
      slow_(slow) {}

Connection::~Connection() {
    if (ssl_) SSL_free(ssl_);
    ::close(fd_);
    ERR_clear_error();
}

// A stop wins over data that is ready at the same moment. Hang-ups and errors count as Ready, so
// that the caller's next read or write meets the failure itself.
Connection::Wait Connection::waitFor(short events, Clock::time_point deadline, bool interruptible) {
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return Wait::TimedOut;
        pollfd fds[2] = {{fd_, events, 0}, {stopFd_, POLLIN, 0}};
        // The cast cuts off part milliseconds, so one is added: with 1.7 ms left, poll gets 2 and
        // does not wake early. After a signal the time left is worked out anew.
        int ready = ::poll(fds, interruptible ? 2 : 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Wait::Closed;
        if (interruptible && (fds[1].revents & POLLIN)) return Wait::Stopped;
        if (fds[0].revents & (events | POLLHUP | POLLERR)) return Wait::Ready;
    }
}

bool Connection::stopRequested() const {
    pollfd stop = {stopFd_, POLLIN, 0};
    return ::poll(&stop, 1, 0) == 1;
}

bool Connection::handshake() {
    ssl_ = SSL_new(context_.get());
    if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) return false;
    // A draining connection whose client sends nothing within the grace ends here, before the full
    // handshake time starts, and is not counted as slow.
    if (draining_ && waitFor(POLLIN, Clock::now() + kDrainGrace, false) != Wait::Ready)
        return false;
    auto deadline = Clock::now() + seconds(settings_.handshakeSeconds);
    while (true) {
        // SSL_get_error also looks at this thread's error queue, so an entry left by an earlier
        // call could make a plain retry look like a failure.
        ERR_clear_error();
        int result = SSL_accept(ssl_);
        if (result == 1) return true;
        int error = SSL_get_error(ssl_, result);
        short events = error == SSL_ERROR_WANT_READ    ? POLLIN
                       : error == SSL_ERROR_WANT_WRITE ? POLLOUT
                                                       : 0;
        if (events == 0) return false;
        // For a draining connection the stop descriptor is already readable and would end the wait
        // at once, so it is left out.
        Wait wait = waitFor(events, deadline, !draining_);
        if (wait == Wait::TimedOut) ++slow_;
        if (wait != Wait::Ready) return false;
    }
}

Connection::Wait Connection::readRequest(RequestReader& reader, Clock::time_point& started) {
    // Bytes left over from the previous round mean this request has begun: it gets requestSeconds
    // from the caller's started, not a fresh idle time.
    bool underWay = !reader.idle();
    auto deadline = underWay ? started + seconds(settings_.requestSeconds)
                             : Clock::now() + seconds(settings_.idleSeconds);
    char buffer[kReadBytes];
    while (reader.state() == RequestReader::State::NeedMore) {
        if (reader.wantsContinue() && !writeAll("HTTP/1.1 100 Continue\r\n\r\n"))
            return Wait::Closed;
        ERR_clear_error();
        int got = SSL_read(ssl_, buffer, sizeof buffer);
        if (got > 0) {
            if (!underWay) {
                underWay = true;
                started = Clock::now();
                deadline = started + seconds(settings_.requestSeconds);
            }
            reader.feed(std::string_view(buffer, static_cast<size_t>(got)));
            // Read again before waiting: OpenSSL may hold decrypted bytes that poll() on the
            // socket cannot see.
            continue;
        }
        int error = SSL_get_error(ssl_, got);
        short events = error == SSL_ERROR_WANT_READ    ? POLLIN
                       : error == SSL_ERROR_WANT_WRITE ? POLLOUT
                                                       : 0;
        if (events == 0) return Wait::Closed;
        // Only a connection with no request under way is idle, and closed at once on a stop.
        Wait wait = waitFor(events, deadline, !underWay && !draining_);
        // An idle time-out is reported as Closed, so that serve() ends without a reply; TimedOut
        // is kept for a request under way, which gets a 408.
        if (wait != Wait::Ready) return underWay || wait != Wait::TimedOut ? wait : Wait::Closed;
    }
    return Wait::Ready;
}

// One deadline covers the whole text, and a stop does not interrupt it. OpenSSL wants a retried
// SSL_write to get the same bytes, so the loop passes the unchanged string again.
bool Connection::writeAll(const std::string& bytes) {
    auto deadline = Clock::now() + seconds(settings_.writeSeconds);
    while (true) {
        ERR_clear_error();
        int result = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
        if (result > 0) return true;
        int error = SSL_get_error(ssl_, result);
        short events = error == SSL_ERROR_WANT_READ    ? POLLIN
                       : error == SSL_ERROR_WANT_WRITE ? POLLOUT
                                                       : 0;
        if (events == 0 || waitFor(events, deadline, false) != Wait::Ready) return false;
    }
}

void Connection::answer(const Request& request, const Response& response, Clock::time_point started,
                        bool keepAlive) {
    bool head = request.method == "HEAD";
    // The observer is told even when this write fails, so a Served record shows the status chosen,
    // not that it was delivered.
    writeAll(serialize(response, request.id, keepAlive, head));
    Served served{request.id,      client_, request.method,  request.path,
                  response.status, 0,       response.logNote};
    served.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    if (observer_) observer_(served);
}

// The client sees only the status and its phrase; the more exact reason goes to the observer as
// the note.
void Connection::refuse(const RequestReader& reader, int status, const std::string& reason,
                        Clock::time_point started) {
    Request request = reader.partial();
    request.id = newRequestId();
    Response response = textResponse(status, reasonPhrase(status));
    response.logNote = reason;
    answer(request, response, started, false);
    closeGracefully();
}

void Connection::closeGracefully() {
    SSL_shutdown(ssl_);
    ::shutdown(fd_, SHUT_WR);
    auto deadline = Clock::now() + kLingerTime;
    char buffer[kReadBytes];
    size_t dropped = 0;
    while (dropped < kLingerBytes && waitFor(POLLIN, deadline, false) == Wait::Ready) {
        // Reads the raw socket, not through TLS, as the bytes are only thrown away. Zero means the
        // client has closed its side.
        ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR))) break;
        if (got > 0) dropped += static_cast<size_t>(got);
    }
}

void Connection::serve() {
    if (!handshake()) return;
    RequestReader reader(settings_.limits);
    while (true) {
        Clock::time_point started = Clock::now();
        Wait wait = readRequest(reader, started);
        if (wait == Wait::TimedOut) {
            ++slow_;
            return refuse(reader, 408, "the request came too slowly", started);
        }
        if (wait != Wait::Ready) return;
        if (reader.state() == RequestReader::State::Failed)
            return refuse(reader, reader.failureStatus(), reader.failureReason(), started);

        Request request = reader.take();
        request.id = newRequestId();
        Response response;
        try {
            response = handler_(request, client_);
        } catch (const std::exception& failure) {
            response = textResponse(500, "internal error");
            response.logNote = failure.what();
        } catch (...) {
            response = textResponse(500, "internal error");
        }
        // Once stopping, a connection answers what it already holds and ends.
        bool stopping = draining_ || stopRequested();
        // A stop alone does not end the connection while the reader still holds bytes of a further
        // request: that one gets its own round. With an idle reader the reply says close.
        bool keepAlive = request.keepAlive && (!stopping || !reader.idle());
        answer(request, response, started, keepAlive);
        if (!keepAlive) return closeGracefully();
    }
}

}  // namespace http
