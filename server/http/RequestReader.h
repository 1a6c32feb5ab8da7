#pragma once
// Reads HTTP/1.1 requests from the bytes of one connection as they arrive, one request after
// another (pipelining). Strict where a proxy in front could read a request differently: a
// repeated Content-Length, one beside chunked encoding, a length that is not plain digits, a
// control character in a header, a header line without a colon or folded onto the line before
// are all refused. Nothing is held past the limits: the header block is refused once it grows
// past its cap, a body as soon as its declared or decoded size passes the limit, so no request
// costs more memory than the limits however it is framed. A compressed body is refused unread.

#include <cstddef>
#include <string>
#include <string_view>

#include "server/http/Message.h"

namespace http {

struct Limits {
    size_t maxHeaderBytes = 8 * 1024;  ///< request line, headers and chunk trailers together
    size_t maxHeaders = 64;
    size_t maxBodyBytes = 64 * 1024;
    size_t maxFormBodyBytes = 8 * 1024;  ///< for application/x-www-form-urlencoded bodies
};

class RequestReader {
  public:
    enum class State {
        NeedMore,  ///< feed more bytes
        Ready,     ///< a whole request: take() it
        Failed,    ///< refuse with failureStatus() and close the connection
    };

    explicit RequestReader(Limits limits = {});

    /// Adds bytes read from the connection and reads as far as they go.
    State feed(std::string_view bytes);
    State state() const { return state_; }
    /// The request read; the reader goes on with any bytes after it (the next request).
    Request take();

    int failureStatus() const { return failureStatus_; }
    const std::string& failureReason() const { return failureReason_; }
    /// The request so far, for the log of a refused one (method and path may be empty).
    const Request& partial() const { return request_; }
    /// Whether the client waits for "100 Continue" before it sends the body (asked once).
    bool wantsContinue();
    /// Whether no byte of a next request has arrived.
    bool idle() const {
        return state_ == State::NeedMore && phase_ == Phase::Head && buffer_.empty();
    }

  private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers };

    void advance();
    bool readHead();
    bool parseHead(std::string_view head);
    bool parseRequestLine(std::string_view line);
    bool parseHeaderLine(std::string_view line);
    bool frameBody();
    bool readBody();
    bool readChunks();
    bool fail(int status, std::string reason);
    void finish();
    size_t bodyLimit() const;

    Limits limits_;
    State state_ = State::NeedMore;
    Phase phase_ = Phase::Head;
    std::string buffer_;  ///< bytes received and not yet read
    Request request_;
    size_t contentLength_ = 0;
    size_t chunkLeft_ = 0;
    size_t trailerBytes_ = 0;
    bool continueAsked_ = false;
    bool continueSent_ = false;
    int failureStatus_ = 0;
    std::string failureReason_;
};

}  // namespace http
