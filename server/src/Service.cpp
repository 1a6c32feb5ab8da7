/*
 * Answers the game's three form-encoded requests. Service::handle parses the body, checks the key
 * and the identity fields, takes one clock reading and settles the days that are due, and only
 * then passes a Request to the method for the path. Input that fails a check is answered with a
 * 4xx status before that method changes the store, and a StoreError from settling or from the
 * method itself becomes a 503. The store and the two report limiters are the state that lasts from
 * one request to the next.
 */
#include "server/src/Service.h"

#include <openssl/crypto.h>

#include <optional>

#include "server/src/Form.h"
#include "server/src/Metrics.h"
#include "server/src/Replies.h"
#include "server/src/Rules.h"

namespace scores {

// Declared outside the unnamed namespace because member functions of Service take it as a
// parameter.
struct Request {
    Form form;
    std::string player;
    int64_t now = 0;  ///< the one clock reading every step of the request goes by
};

namespace {

Reply status(int code, std::string text) {
    return Reply{code, std::move(text) + "\n", "text/plain"};
}

bool keyMatches(const std::string& expected, const std::string& given) {
    // The sizes are compared first so that CRYPTO_memcmp reads within both strings; its running
    // time does not depend on where the bytes differ.
    return expected.size() == given.size() &&
           CRYPTO_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

// Null means the field is absent; a field sent with no value gives a pointer to an empty string.
// The pointer refers into the form and is good only while that entry exists.
const std::string* field(const Form& form, const char* name) {
    auto found = form.find(name);
    return found == form.end() ? nullptr : &found->second;
}

// A device identifier, or a match or claim id.
bool validIdentifier(const std::string& id) {
    return !id.empty() && id.size() <= kMaxIdentifierBytes && isValidUtf8(id) &&
           !hasControlCharacter(id);
}

// An optional id field: absent is "", present must be a valid identifier.
std::optional<std::string> optionalId(const Form& form, const char* name) {
    const std::string* id = field(form, name);
    if (!id) return std::string();
    // Three outcomes leave here: nullopt for a bad id, "" for an absent one, or the id itself. A
    // field that is present but empty counts as bad.
    if (!validIdentifier(*id)) return std::nullopt;
    return *id;
}

}  // namespace

bool isValidName(const std::string& name) {
    // The encoding is checked first, so the length is only taken of valid UTF-8. The limit is in
    // characters, not bytes.
    return isValidUtf8(name) && utf8Length(name) <= kMaxNameCharacters && isXmlText(name);
}

Service::Service(Store& store, std::string key, std::function<int64_t()> now, ReportLimits limits)
    : store_(store),
      key_(std::move(key)),
      now_(std::move(now)),
      perDevice_(limits.perDevice),
      perAddress_(limits.perAddress) {}

Reply Service::handle(const std::string& path, const std::string& body, const std::string& client) {
    auto form = parseForm(body);
    if (!form) return status(400, "the body is not a well-formed form");
    const std::string* key = field(*form, "key");
    // A missing key and a wrong one get the same answer, before any other field is looked at.
    if (!key || !keyMatches(key_, *key)) return status(403, "forbidden");

    const std::string* uniqid = field(*form, "uniqid");
    const std::string* openid = field(*form, "openid");
    const std::string* appid = field(*form, "appid");
    if (!uniqid || !openid || !appid) return status(400, "a field is missing");
    // Both identity fields must hold the same value, which then becomes the player of the request.
    if (*appid != kAppId || *openid != *uniqid || !validIdentifier(*uniqid))
        return status(400, "a field is out of range");

    Request request{std::move(*form), *uniqid, now_()};
    try {
        // Settling comes before the request's own work, so that work sees the days already
        // settled. At 00:00:30 UTC yesterday is still open; from 00:01:00 on it is settled by the
        // next request that gets this far.
        metrics().daysSettled +=
            static_cast<uint64_t>(store_.settleBefore(firstOpenDay(request.now)));
        if (path == kReportScorePath) return reportScore(request, client);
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

Reply Service::reportScore(const Request& request, const std::string& client) {
    const std::string* name = field(request.form, "name");
    const std::string* curbet = field(request.form, "curbet");
    const std::string* curwin = field(request.form, "curwin");
    if (!name || !curbet || !curwin) return status(400, "a field is missing");
    if (!isValidName(*name)) return status(400, "the name is not valid");
    auto bet = parseInt32(*curbet);
    auto win = parseInt32(*curwin);
    if (!bet || !win || *bet < 0 || *win < 0) return status(400, "a number is out of range");
    // A bet of 10 allows a win of up to 10 * 22200 = 222000, and a bet of 0 only a win of 0. The
    // bet is capped at 400000 before it is multiplied, so the product fits in 64 bits.
    if (!possibleMatch(*bet, *win)) return status(400, "no match can have these bets and win");
    auto matchId = optionalId(request.form, "matchid");
    if (!matchId) return status(400, "the match id is not valid");
    // The device first, so that one device past its limit spends nothing of what the players
    // sharing its address may still send.
    if (!perDevice_.take(request.player) || !perAddress_.take(addressKey(client)))
        return status(429, "too many results: try again later");
    // The limits have been charged by now, so a repeated report counts against them like a first
    // one.
    Match match{request.player, *name, *bet, *win, std::move(*matchId)};
    // A repeat of a booked match is answered as the first copy was: the game cannot tell them
    // apart, and need not.
    switch (store_.report(request.now, match)) {
        case Booking::booked:
            metrics().reportsBooked++;
            break;
        case Booking::duplicate:
            metrics().duplicatesRefused++;
            break;
        case Booking::dayClosed:
            return status(409, "the day of this result is settled");
    }
    // The acknowledgement of a report is a prize reply without a prize: an empty UserData dict.
    return Reply{200, prizeReply(0)};
}

Reply Service::getRank(const Request& request) {
    // The day and the countdown come from the same clock reading, so they always describe the same
    // day.
    Board board = store_.board(dayOf(request.now), request.player, rules::kTopRows);
    return Reply{200, rankReply(board, remainingSeconds(request.now))};
}

Reply Service::getWin(const Request& request) {
    auto claimId = optionalId(request.form, "claimid");
    if (!claimId) return status(400, "the claim id is not valid");
    int64_t prize = store_.claim(request.now, request.player, *claimId);
    // Counted only after the claim has returned, so a claim that throws adds nothing. No prize is
    // still a 200, with an empty UserData.
    if (prize > 0) {
        metrics().prizesPaid++;
        metrics().prizeCoinsPaid += static_cast<uint64_t>(prize);
    }
    return Reply{200, prizeReply(prize)};
}

}  // namespace scores
