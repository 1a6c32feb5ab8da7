#include "server/src/Service.h"

#include <openssl/crypto.h>

#include "server/src/Form.h"
#include "server/src/Metrics.h"
#include "server/src/Replies.h"
#include "server/src/Rules.h"

namespace scores {

struct Request {
    Form form;
    std::string player;
};

namespace {

Reply status(int code, std::string text) {
    return Reply{code, std::move(text) + "\n", "text/plain"};
}

bool keyMatches(const std::string& expected, const std::string& given) {
    return expected.size() == given.size() &&
           CRYPTO_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

const std::string* field(const Form& form, const char* name) {
    auto found = form.find(name);
    return found == form.end() ? nullptr : &found->second;
}

bool validPlayer(const std::string& player) {
    return !player.empty() && player.size() <= kMaxPlayerBytes && isValidUtf8(player) &&
           !hasControlCharacter(player);
}

}  // namespace

Service::Service(Store& store, std::string key, std::function<int64_t()> now)
    : store_(store), key_(std::move(key)), now_(std::move(now)) {}

Reply Service::handle(const std::string& path, const std::string& body, const std::string& client) {
    auto form = parseForm(body);
    if (!form) return status(400, "the body is not a well-formed form");
    const std::string* key = field(*form, "key");
    if (!key || !keyMatches(key_, *key)) return status(403, "forbidden");

    const std::string* uniqid = field(*form, "uniqid");
    const std::string* openid = field(*form, "openid");
    const std::string* appid = field(*form, "appid");
    if (!uniqid || !openid || !appid) return status(400, "a field is missing");
    if (*appid != kAppId || *openid != *uniqid || !validPlayer(*uniqid))
        return status(400, "a field is out of range");

    Request request{std::move(*form), *uniqid};
    try {
        store_.settleBefore(dayOf(now_()));
        if (path == kReportScorePath) return reportScore(request);
        if (path == kGetRankPath) return getRank(request);
        if (path == kGetWinPath) return getWin(request);
    } catch (const StoreError& error) {
        metrics().storeErrors++;
        Reply reply = status(503, "the store is not available");
        reply.logNote = error.what();
        return reply;
    }
    return status(404, "not found");
}

Reply Service::reportScore(const Request& request) {
    const std::string* name = field(request.form, "name");
    const std::string* curbet = field(request.form, "curbet");
    const std::string* curwin = field(request.form, "curwin");
    if (!name || !curbet || !curwin) return status(400, "a field is missing");
    if (!isValidUtf8(*name) || utf8Length(*name) > kMaxNameCharacters || hasControlCharacter(*name))
        return status(400, "the name is not valid");
    auto bet = parseInt32(*curbet);
    auto win = parseInt32(*curwin);
    if (!bet || !win || *bet < 0 || *win < 0) return status(400, "a number is out of range");
    store_.report(now_(), request.player, *name, *bet, *win);
    metrics().reportsBooked++;
    return Reply{200, prizeReply(0)};
}

Reply Service::getRank(const Request& request) {
    int64_t now = now_();
    Board board = store_.board(dayOf(now), request.player, rules::kTopRows);
    return Reply{200, rankReply(board, remainingSeconds(now))};
}

Reply Service::getWin(const Request& request) {
    return Reply{200, prizeReply(store_.claim(request.player))};
}

}  // namespace scores
