// The request reader on its own: framing, limits and the strict cases a proxy could read
// differently, fed whole and byte by byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/http/RequestReader.h"

namespace {

using http::RequestReader;
using State = RequestReader::State;

// Carries its own CRLF so that post() can place it straight after the request line.
constexpr char kHost[] = "Host: x\r\n";

// What a single run leaves behind; the body is filled only when the reader ended in Ready.
struct Outcome {
    State state;
    int status = 0;  ///< the refusal's status
    std::string body;
};

// Feeds `bytes` in pieces of `step` bytes (0: all at once).
Outcome read(const std::string& bytes, size_t step = 0, http::Limits limits = {}) {
    RequestReader reader(limits);
    size_t piece = step == 0 ? bytes.size() : step;
    // Stops at the first state other than NeedMore, so a refusal is reported as it first occurred
    // and nothing is fed after it. The last piece may be shorter, as substr cuts it at the end.
    for (size_t at = 0; at < bytes.size() && reader.state() == State::NeedMore; at += piece)
        reader.feed(std::string_view(bytes).substr(at, piece));
    // State and status are copied before take(), which moves the reader on to whatever follows the
    // request.
    Outcome outcome{reader.state(), reader.failureStatus(), ""};
    if (outcome.state == State::Ready) outcome.body = reader.take().body;
    return outcome;
}

// Each header passed in must end with its own CRLF, since only the blank line is added here. No
// length is added either, so a case can declare one that does not match its body.
std::string post(const std::string& headers, const std::string& body) {
    return "POST /p HTTP/1.1\r\n" + std::string(kHost) + headers + "\r\n" + body;
}

TEST(RequestReaderTest, ReadsBodiesByLengthAndByChunks) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string body;
    };
    // In the chunked case, size 3 brings "hel", size 2 brings "lo" with its extension "x=y"
    // ignored, and size 0 ends the body, giving "hello". The trailer case also checks that
    // "Chunked" matches in any letter case and that "T: v" stays out of the body.
    const std::vector<Case> cases = {
        {"no body", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", ""},
        {"a length", post("Content-Length: 5\r\n", "hello"), "hello"},
        {"chunks", post("Transfer-Encoding: chunked\r\n", "3\r\nhel\r\n2;x=y\r\nlo\r\n0\r\n\r\n"),
         "hello"},
        {"chunks and a trailer",
         post("Transfer-Encoding: Chunked\r\n", "5\r\nhello\r\n0\r\nT: v\r\n\r\n"), "hello"},
        {"an empty line before the request", "\r\n" + post("Content-Length: 2\r\n", "ok"), "ok"},
    };
    for (const Case& c : cases) {
        // One byte at a time splits the input at every possible place, even between a CR and its
        // LF; seven gives uneven pieces that cross line ends.
        for (size_t step : {0, 1, 7}) {
            Outcome outcome = read(c.bytes, step);
            EXPECT_EQ(outcome.state, State::Ready) << c.what << " step " << step;
            EXPECT_EQ(outcome.body, c.body) << c.what << " step " << step;
        }
    }
}

TEST(RequestReaderTest, RefusesWhatAProxyCouldReadDifferently) {
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    // 71680 bytes, enough to take a single header line well past the 8 KiB header cap.
    const std::string big(70 * 1024, 'b');
    // Several cases send no body at all, so the refusal has to come from the declared size alone.
    // The two chunks of 0x8000 bytes add up to exactly 65536, and the size line of one more byte
    // tips them over. The form's 9000 bytes are under 64 KiB, so only the smaller form limit can
    // refuse them. The NUL case passes its length of 10 explicitly, or the string would end at the
    // NUL.
    const std::vector<Case> cases = {
        {"two different lengths", post("Content-Length: 2\r\nContent-Length: 3\r\n", "abc"), 400},
        {"the same length twice", post("Content-Length: 3\r\nContent-Length: 3\r\n", "abc"), 400},
        {"a length beside chunks",
         post("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n"), 400},
        {"a length with a plus", post("Content-Length: +49\r\n", std::string(49, 'x')), 400},
        {"a length with a minus", post("Content-Length: -1\r\n", ""), 400},
        {"a list of lengths", post("Content-Length: 3, 3\r\n", "abc"), 400},
        {"a NUL in a header", post(std::string("X-A: a\0b\r\n", 10), ""), 400},
        {"a header without a colon", post("NoColon\r\n", ""), 400},
        {"a space before the colon", post("Content-Length : 3\r\n", "abc"), 400},
        {"a folded header", post("X-A: a\r\n b\r\n", ""), 400},
        {"a bare LF", "GET / HTTP/1.1\nHost: x\r\n\r\n", 400},
        {"a malformed request line", "GET /\r\n\r\n", 400},
        {"a target not starting with a slash", "GET http://x/ HTTP/1.1\r\n\r\n", 400},
        {"HTTP/2.0", "GET / HTTP/2.0\r\n\r\n", 505},
        {"an unknown transfer coding", post("Transfer-Encoding: gzip, chunked\r\n", ""), 501},
        {"a compressed body", post("Content-Encoding: gzip\r\nContent-Length: 3\r\n", "abc"), 415},
        {"an unknown expectation", post("Expect: magic\r\nContent-Length: 1\r\n", "a"), 417},
        {"a malformed chunk size", post("Transfer-Encoding: chunked\r\n", "x\r\n"), 400},
        {"a chunk without its CRLF", post("Transfer-Encoding: chunked\r\n", "1\r\nabc"), 400},
        {"a declared body over 64 KiB", post("Content-Length: 1073741824\r\n", ""), 413},
        {"a form over 8 KiB",
         post("Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 9000\r\n", ""),
         413},
        {"a chunk declared over the limit", post("Transfer-Encoding: chunked\r\n", "40000000\r\n"),
         413},
        {"chunks adding up past the limit",
         post("Transfer-Encoding: chunked\r\n", "8000\r\n" + std::string(0x8000, 'a') +
                                                    "\r\n8000\r\n" + std::string(0x8000, 'a') +
                                                    "\r\n1\r\n"),
         413},
        {"a header block over 8 KiB", post("X-Big: " + big + "\r\n", ""), 431},
        {"too many headers",
         post(
             [] {
                 std::string many;
                 // Together with the Host line this makes 66 headers. The 65 added here take only
                 // 575 bytes, so it is their number and not their size that is refused.
                 for (int i = 0; i < 65; ++i) many += "X-" + std::to_string(i) + ": v\r\n";
                 return many;
             }(),
             ""),
         431},
    };
    for (const Case& c : cases) {
        // Both ways of feeding must give the same status, so the refusal cannot depend on how the
        // network split the bytes.
        for (size_t step : {0, 1}) {
            Outcome outcome = read(c.bytes, step);
            EXPECT_EQ(outcome.state, State::Failed) << c.what << " step " << step;
            EXPECT_EQ(outcome.status, c.status) << c.what << " step " << step;
        }
    }
}

// Bytes that never end the header are refused once they pass its cap, not held without end.
TEST(RequestReaderTest, RefusesAnEndlessHeaderAtItsCap) {
    RequestReader reader;
    reader.feed("GET / HTTP/1.1\r\n");
    // Each line is 110 bytes and valid by itself, so only the growing total or count can be
    // refused.
    std::string line = "X-Drip: " + std::string(100, 'd') + "\r\n";
    size_t fed = 0;
    // The 1 MiB bound ends the loop even if the reader never refuses, so the test then fails below
    // instead of hanging.
    while (reader.state() == State::NeedMore && fed < 1024 * 1024) {
        reader.feed(line);
        fed += line.size();
    }
    EXPECT_EQ(reader.state(), State::Failed);
    EXPECT_EQ(reader.failureStatus(), 431);
    // Leaves room for at most 83 lines (9130 bytes), so the refusal must come soon after the 8 KiB
    // cap. The request line is not counted in this sum.
    EXPECT_LE(fed, 9 * 1024u);
}

TEST(RequestReaderTest, ReadsPipelinedRequestsInOrder) {
    RequestReader reader;
    // All three requests arrive in one call. Nothing is fed afterwards, so each take() must itself
    // make the next buffered request ready.
    reader.feed(post("Content-Length: 3\r\n", "one") + post("Content-Length: 3\r\n", "two") +
                "GET /three HTTP/1.1\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(reader.state(), State::Ready);
    EXPECT_EQ(reader.take().body, "one");
    ASSERT_EQ(reader.state(), State::Ready);
    EXPECT_EQ(reader.take().body, "two");
    ASSERT_EQ(reader.state(), State::Ready);
    http::Request third = reader.take();
    EXPECT_EQ(third.path, "/three");
    EXPECT_FALSE(third.keepAlive);
    // Idle means that no bytes are left over once the third request is taken.
    EXPECT_TRUE(reader.idle());
}

TEST(RequestReaderTest, KeepsHeadersAndAsksForContinueOnce) {
    RequestReader reader;
    // The header block is complete but its two body bytes are held back, the point at which a
    // client waits for the interim answer.
    reader.feed(
        "POST /a/b?q=1 HTTP/1.0\r\nContent-Type:  text/plain \r\nExpect: 100-continue\r\n"
        "Content-Length: 2\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_TRUE(reader.wantsContinue());
    // Asking a second time gives false, so a caller that checks after each feed sends the interim
    // answer only once.
    EXPECT_FALSE(reader.wantsContinue());
    reader.feed("ok");
    ASSERT_EQ(reader.state(), State::Ready);
    http::Request request = reader.take();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/a/b?q=1");
    EXPECT_EQ(request.path, "/a/b");
    EXPECT_EQ(request.minorVersion, 0);
    // HTTP/1.0 closes by default, so this can only come from the Connection header.
    EXPECT_TRUE(request.keepAlive);
    // Fatal on null because the next line dereferences it. The lower-case name must find
    // "Content-Type", and the value must come back without the blanks around it.
    ASSERT_NE(request.header("content-type"), nullptr);
    EXPECT_EQ(*request.header("content-type"), "text/plain");
}

}  // namespace
