// Fuzzes the score service's request side: the bytes of a connection go through the HTTP request
// reader (fed in pieces of a size the input picks) and every request read is routed as the
// service routes it, through form decoding and the field checks, to a store that keeps nothing.
// A request read stays within the limits, a refusal is a 4xx or 5xx, and a form that decodes
// encodes back to itself.

#include <string>
#include <string_view>

#include "server/http/RequestReader.h"
#include "server/src/Form.h"
#include "server/src/Routes.h"
#include "server/src/Service.h"
#include "server/src/Store.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

constexpr int64_t kNow = 1767225600;  // a fixed clock: 2026-01-01 00:00 UTC

class NullStore final : public scores::Store {
  public:
    scores::Booking report(int64_t, const scores::Match&) override {
        return scores::Booking::booked;
    }
    scores::Board board(int64_t, const std::string&, int) override { return {}; }
    int settleBefore(int64_t) override { return 0; }
    int64_t claim(int64_t, const std::string&, const std::string&) override { return 0; }
};

void checkFormRoundTrip(std::string_view body) {
    auto form = scores::parseForm(body);
    if (!form) return;
    std::string encoded;
    for (const auto& [name, value] : *form) {
        if (!encoded.empty()) encoded += '&';
        encoded += scores::encodeFormValue(name) + "=" + scores::encodeFormValue(value);
    }
    auto again = scores::parseForm(encoded);
    fuzzCheck(again && *again == *form, "a decoded form encodes back to itself");
}

void fuzzRequests(const uint8_t* data, size_t size) {
    static NullStore store;
    static scores::Service service(store, "0123456789ab", [] { return kNow; });
    static scores::Router router(service, store, [] { return kNow; });
    if (size == 0) return;
    const size_t step = 1 + data[0] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const http::Limits limits;
    http::RequestReader reader(limits);
    for (size_t at = 0; at < bytes.size() && reader.state() != http::RequestReader::State::Failed;
         at += step) {
        reader.feed(bytes.substr(at, step));
        while (reader.state() == http::RequestReader::State::Ready) {
            http::Request request = reader.take();
            fuzzCheck(request.body.size() <= limits.maxBodyBytes, "a body within its limit");
            fuzzCheck(request.headers.size() <= limits.maxHeaders, "headers within their cap");
            fuzzCheck(!request.path.empty() && request.path.front() == '/', "a path from '/'");
            checkFormRoundTrip(request.body);
            http::Response response = router.handle(request, "192.0.2.1");
            fuzzCheck(response.status >= 200 && response.status <= 599, "a status in range");
        }
    }
    if (reader.state() == http::RequestReader::State::Failed)
        fuzzCheck(reader.failureStatus() >= 400 && reader.failureStatus() <= 599,
                  "a refusal is a 4xx or 5xx");
    checkFormRoundTrip(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzRequests(data, size);
    return 0;
}
