/*
 * Turns a byte stream into requests with a resumable state machine. Fed bytes collect in one
 * buffer, and a loop runs the step for the current phase until a step lacks input, a request is
 * complete or a check fails. The head is parsed whole once its blank line has come; its framing
 * headers then choose between no body, a counted one and chunks, which are decoded as they arrive.
 * A finished request stays in place until it is taken, which resets the per-request state and
 * parses on through the leftover bytes. A failure is final: later bytes are ignored.
 */
#include "server/http/RequestReader.h"

#include <algorithm>
#include <cctype>

namespace http {

namespace {

// A chunk-size line longer than this (size and extensions) is refused.
constexpr size_t kMaxChunkLineBytes = 1024;
constexpr std::string_view kLineEnd = "\r\n";

// Takes an unsigned char because std::isalnum is undefined for negative values, which a plain char
// holding a byte from 0x80 up can have.
bool isTokenChar(unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return isTokenChar(static_cast<unsigned char>(c));
    });
}

// A header value's characters: visible ASCII, space, tab and bytes from 0x80 up.
bool isValueChar(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7f); }

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Compares whole comma-separated items without regard to case or blanks around them: "Keep-Alive,
// Close" has "close", "closed" does not. The token itself must be passed in lower case.
bool hasToken(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        size_t comma = list.find(',');
        if (lower(trim(list.substr(0, comma))) == token) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

RequestReader::RequestReader(Limits limits) : limits_(limits) {}

RequestReader::State RequestReader::feed(std::string_view bytes) {
    // Bytes fed while a request is Ready are dropped, not buffered, so the caller has to take() it
    // before feeding more.
    if (state_ != State::NeedMore) return state_;
    buffer_.append(bytes);
    advance();
    return state_;
}

// To be called when the state is Ready. The buffer is deliberately not reset, as it may hold the
// start of the next request; advance() reads on through it, so the state can already be Ready or
// Failed again on return.
Request RequestReader::take() {
    Request taken = std::move(request_);
    request_ = Request{};
    state_ = State::NeedMore;
    phase_ = Phase::Head;
    contentLength_ = chunkLeft_ = trailerBytes_ = 0;
    continueAsked_ = continueSent_ = false;
    advance();
    return taken;
}

// Answers true at most once per request, and only after its head was accepted, so a refused
// request gets no go-ahead. Buffered or decoded body bytes mean the client did not wait.
bool RequestReader::wantsContinue() {
    if (!continueAsked_ || continueSent_ || state_ != State::NeedMore || phase_ == Phase::Head ||
        !buffer_.empty() || !request_.body.empty())
        return false;
    continueSent_ = true;
    return true;
}

void RequestReader::advance() {
    bool progress = true;
    // A step returns true after using input or changing phase or state, and false when it needs
    // more bytes or has failed. One that returned true without any progress would loop forever.
    while (state_ == State::NeedMore && progress) {
        switch (phase_) {
            case Phase::Head:
                progress = readHead();
                break;
            case Phase::Body:
                progress = readBody();
                break;
            default:
                progress = readChunks();
                break;
        }
    }
}

// Returns false so that a parser can end with "return fail(...)". The method, path and headers
// read so far stay for partial(). Views into the buffer dangle after this call.
bool RequestReader::fail(int status, std::string reason) {
    state_ = State::Failed;
    failureStatus_ = status;
    failureReason_ = std::move(reason);
    buffer_.clear();
    buffer_.shrink_to_fit();
    request_.body.clear();
    return false;
}

void RequestReader::finish() { state_ = State::Ready; }

// Needs the headers parsed. The prefix match lets parameters follow, as in
// "application/x-www-form-urlencoded; charset=utf-8". A form limit set above the general one does
// not raise it.
size_t RequestReader::bodyLimit() const {
    const std::string* type = request_.header("content-type");
    bool form = type && lower(*type).rfind("application/x-www-form-urlencoded", 0) == 0;
    return form ? std::min(limits_.maxFormBodyBytes, limits_.maxBodyBytes) : limits_.maxBodyBytes;
}

bool RequestReader::readHead() {
    // Empty lines before a request are skipped, as after a body some clients send one.
    while (buffer_.compare(0, 2, kLineEnd) == 0) buffer_.erase(0, 2);
    size_t end = buffer_.find("\r\n\r\n");
    if (end == std::string::npos) {
        // With no blank line yet, everything buffered counts as header. Once it is found, body
        // bytes may follow it, so the check below counts only up to its end.
        if (buffer_.size() > limits_.maxHeaderBytes)
            return fail(431, "the header is larger than its limit");
        return false;
    }
    if (end + 4 > limits_.maxHeaderBytes) return fail(431, "the header is larger than its limit");
    // The last header line keeps its CRLF, which parseHead relies on to find the end of each line.
    std::string head = buffer_.substr(0, end + 2);
    buffer_.erase(0, end + 4);
    if (!parseHead(head) || !frameBody()) return false;
    return true;
}

bool RequestReader::parseHead(std::string_view head) {
    bool first = true;
    size_t count = 0;
    while (!head.empty()) {
        size_t end = head.find(kLineEnd);
        std::string_view line = head.substr(0, end);
        // A missing CRLF would make end npos and wrap end + 2 round to 1; readHead passes text
        // that ends in one.
        head.remove_prefix(end + 2);
        if (line.find_first_of("\r\n") != std::string_view::npos)
            return fail(400, "a line ends in a bare CR or LF");
        if (first) {
            if (!parseRequestLine(line)) return false;
            first = false;
            continue;
        }
        if (++count > limits_.maxHeaders) return fail(431, "too many header fields");
        if (!parseHeaderLine(line)) return false;
    }
    return true;
}

bool RequestReader::parseRequestLine(std::string_view line) {
    size_t space = line.find(' ');
    // A third space lands in the version and fails there: "GET /a b HTTP/1.1" gives the version "b
    // HTTP/1.1".
    size_t second = space == std::string_view::npos ? space : line.find(' ', space + 1);
    if (second == std::string_view::npos) return fail(400, "a malformed request line");
    std::string_view method = line.substr(0, space);
    std::string_view target = line.substr(space + 1, second - space - 1);
    std::string_view version = line.substr(second + 1);
    if (!isToken(method)) return fail(400, "a malformed method");
    // Only targets starting with "/" pass, so "*" and absolute URLs are refused. Bytes from 0x80
    // up fail whether char is signed or not.
    if (target.empty() || target.front() != '/' ||
        !std::all_of(target.begin(), target.end(), [](char c) { return c > 0x20 && c < 0x7f; }))
        return fail(400, "a malformed request target");
    if (version == "HTTP/1.1") {
        request_.minorVersion = 1;
    } else if (version == "HTTP/1.0") {
        request_.minorVersion = 0;
    } else if (version.size() == 8 && version.substr(0, 5) == "HTTP/" &&
               std::isdigit(static_cast<unsigned char>(version[5])) && version[6] == '.' &&
               std::isdigit(static_cast<unsigned char>(version[7]))) {
        return fail(505, "an HTTP version other than 1.0 and 1.1");
    } else {
        return fail(400, "a malformed HTTP version");
    }
    request_.method = std::string(method);
    request_.target = std::string(target);
    request_.path = std::string(target.substr(0, target.find('?')));
    return true;
}

bool RequestReader::parseHeaderLine(std::string_view line) {
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        return fail(400, "a folded header line");
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fail(400, "a header line without a colon");
    // The name is not trimmed, so "Host : x" is refused for the space before its colon.
    std::string_view name = line.substr(0, colon);
    if (!isToken(name)) return fail(400, "a malformed header name");
    std::string_view value = trim(line.substr(colon + 1));
    if (!std::all_of(value.begin(), value.end(),
                     [](char c) { return isValueChar(static_cast<unsigned char>(c)); }))
        return fail(400, "a control character in a header");
    request_.headers.emplace_back(lower(name), std::string(value));
    return true;
}

bool RequestReader::frameBody() {
    size_t lengths = 0, encodings = 0;
    const std::string* length = nullptr;
    const std::string* encoding = nullptr;
    for (const auto& [name, value] : request_.headers) {
        // Counted here because header() gives only the first match and a repeat has to be noticed.
        // The pointers stay valid as this method does not change the headers.
        if (name == "content-length") ++lengths, length = &value;
        if (name == "transfer-encoding") ++encodings, encoding = &value;
    }
    const std::string* connection = request_.header("connection");
    // HTTP/1.1 connections stay open unless "close" is asked for; HTTP/1.0 ones close unless
    // "keep-alive" is.
    request_.keepAlive = request_.minorVersion == 1
                             ? !(connection && hasToken(*connection, "close"))
                             : connection && hasToken(*connection, "keep-alive");
    if (const std::string* coding = request_.header("content-encoding");
        coding && lower(*coding) != "identity")
        return fail(415, "a compressed body");
    if (const std::string* expect = request_.header("expect")) {
        if (lower(*expect) != "100-continue") return fail(417, "an unknown expectation");
        continueAsked_ = true;
    }

    if (encodings > 0) {
        if (lengths > 0) return fail(400, "Content-Length beside Transfer-Encoding");
        if (request_.minorVersion == 0) return fail(400, "Transfer-Encoding in HTTP/1.0");
        if (encodings > 1 || lower(*encoding) != "chunked")
            return fail(501, "a transfer coding other than chunked");
        phase_ = Phase::ChunkSize;
        return true;
    }
    if (lengths > 1) return fail(400, "more than one Content-Length");
    if (lengths == 1) {
        // Eighteen digits fit in 64 bits, so std::stoull cannot overflow. It would also accept a
        // sign or leading spaces, hence the digit check first.
        if (length->empty() || length->size() > 18 ||
            !std::all_of(length->begin(), length->end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return fail(400, "a Content-Length that is not a plain number");
        contentLength_ = std::stoull(*length);
        if (contentLength_ > bodyLimit()) return fail(413, "the body is larger than its limit");
        phase_ = Phase::Body;
        return true;
    }
    // Without either header there is no body, and whatever is still buffered belongs to the next
    // request.
    finish();
    return true;
}

bool RequestReader::readBody() {
    // The body is moved out in one piece once it is all there. A length of 0 passes at once, even
    // with an empty buffer.
    if (buffer_.size() < contentLength_) return false;
    request_.body = buffer_.substr(0, contentLength_);
    buffer_.erase(0, contentLength_);
    finish();
    return true;
}

bool RequestReader::readChunks() {
    switch (phase_) {
        case Phase::ChunkSize: {
            size_t end = buffer_.find(kLineEnd);
            if (end == std::string::npos) {
                if (buffer_.size() > kMaxChunkLineBytes) return fail(400, "a chunk line too long");
                return false;
            }
            if (end > kMaxChunkLineBytes) return fail(400, "a chunk line too long");
            std::string_view line(buffer_.data(), end);
            size_t digits = 0;
            while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits])))
                ++digits;
            std::string_view rest = line.substr(digits);
            // Fifteen hex digits stay below 2^60, so the sum below cannot wrap a 64-bit size_t.
            // For "1a;x=1" the digits are "1a", a size of 26, and the extension is checked but not
            // used.
            if (digits == 0 || digits > 15 || (!rest.empty() && rest.front() != ';') ||
                !std::all_of(rest.begin(), rest.end(),
                             [](char c) { return isValueChar(static_cast<unsigned char>(c)); }))
                return fail(400, "a malformed chunk size");
            size_t size = std::stoull(std::string(line.substr(0, digits)), nullptr, 16);
            // Checks the declared size before any of the chunk's data is taken in.
            if (request_.body.size() + size > bodyLimit())
                return fail(413, "the body is larger than its limit");
            buffer_.erase(0, end + 2);
            chunkLeft_ = size;
            phase_ = size == 0 ? Phase::Trailers : Phase::ChunkData;
            return true;
        }
        case Phase::ChunkData: {
            // A chunk may span several feeds: with 10 bytes left and 4 buffered, 4 are appended
            // and 6 remain for later.
            size_t take = std::min(chunkLeft_, buffer_.size());
            if (take == 0) return false;
            request_.body.append(buffer_, 0, take);
            buffer_.erase(0, take);
            chunkLeft_ -= take;
            if (chunkLeft_ == 0) phase_ = Phase::ChunkEnd;
            return true;
        }
        case Phase::ChunkEnd:
            if (buffer_.size() < 2) return false;
            if (buffer_.compare(0, 2, kLineEnd) != 0) return fail(400, "a chunk without its CRLF");
            buffer_.erase(0, 2);
            phase_ = Phase::ChunkSize;
            return true;
        default: {  // the trailers: checked as header lines, then dropped
            size_t end = buffer_.find(kLineEnd);
            if (end == std::string::npos) {
                if (trailerBytes_ + buffer_.size() > limits_.maxHeaderBytes)
                    return fail(431, "the trailers are larger than their limit");
                return false;
            }
            // Each trailer line is erased once read, so this running total is what holds many
            // short lines to the cap.
            trailerBytes_ += end + 2;
            if (trailerBytes_ > limits_.maxHeaderBytes)
                return fail(431, "the trailers are larger than their limit");
            if (end == 0) {
                buffer_.erase(0, 2);
                finish();
                return true;
            }
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            // parseHeaderLine appends to the request's headers; cutting back to this count keeps a
            // trailer from reaching the handler as a header.
            size_t before = request_.headers.size();
            if (line.find('\r') != std::string::npos || line.find('\n') != std::string::npos)
                return fail(400, "a line ends in a bare CR or LF");
            if (!parseHeaderLine(line)) return false;
            request_.headers.resize(before);
            return true;
        }
    }
}

}  // namespace http
