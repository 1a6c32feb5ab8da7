/*
 * Turns game values into form requests and reads the replies back into plain numbers, texts and
 * lists. A caller takes identity(), passes it to one of the field builders and gives the fields to
 * send(), which has makeRequest() encode them and hands the result to the HTTP client. In the
 * handler, isReceived() decides whether the body counts before readRankReply() or readPrizeReply()
 * parses it. Missing or malformed values become 0 or empty instead of errors. The builders and
 * readers are static and keep no state; only the client, address, key and limits belong to an
 * instance.
 */
#include "game/tournament/ScoreService.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/base/Log.h"
#include "engine/io/Plist.h"
#include "game/context/GameContext.h"
#include "game/player/GameUtility.h"
#include "game/player/VantorConfig.h"

using engine::Dictionary;
using engine::Ref;

namespace {

// The largest prize paid: well inside the 64-bit coin balance it is added to.
constexpr double kMaxPrizeCoins = 4.0e18;

// The comparison is case-sensitive. sizeof counts the closing NUL, so the scheme is 9 - 1 = 8
// characters, and the strict > also turns down a bare scheme with no host after it.
bool startsWithHttps(const std::string& url) {
    static constexpr char kScheme[] = "https://";
    return url.size() > sizeof kScheme - 1 && url.compare(0, sizeof kScheme - 1, kScheme) == 0;
}

}  // namespace

namespace {
// A type of this file's own, so that the game context can hold the service and only current() can
// reach it there.
struct ServiceSlot {
    ScoreService service;
};
}  // namespace

// The address and key are copied, so a later change to the settings reaches the game only through
// a new service and install().
ScoreService::ScoreService(std::weak_ptr<engine::HttpClient> client, const GameSettings& settings,
                           Limits limits)
    : client_(std::move(client)),
      baseUrl_(settings.scoreUrl),
      key_(settings.scoreKey),
      limits_(limits) {}

ScoreService& ScoreService::current() { return gameContext().get<ServiceSlot>().service; }

// Assigns over the service in place: a reference obtained earlier from current() then sees the new
// client, address and key.
void ScoreService::install(ScoreService service) { current() = std::move(service); }

// The host may have no device identifier or name to give. That member then stays empty, and the
// builders still send its field with an empty value.
ScoreService::Identity ScoreService::identity() const {
    Identity who;
    who.key = key_;
    if (engine::String* device = GameUtility::uniqDeviceID()) who.deviceId = device->text();
    if (engine::String* name = VantorConfig::sharedConfig()->getUserName()) who.name = name->text();
    return who;
}

// Each draw supplies 32 bits as 8 digits, so four draws make the 32. The zero padding keeps every
// draw at full length: 0x1f becomes "0000001f". The buffer holds 8 digits and the NUL, and
// resize() would trim a length that isn't a multiple of 8.
std::string ScoreService::newRequestId() {
    std::random_device device;
    std::string id;
    char digits[9];
    while (id.size() < kRequestIdLength) {
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(device()));
        id += digits;
    }
    id.resize(kRequestIdLength);
    return id;
}

// Upper-case digits pass as well, although newRequestId() makes lower-case ones. The cast is
// needed because isxdigit() is undefined for a negative char.
bool ScoreService::isRequestId(const std::string& id) {
    return id.size() == kRequestIdLength && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// The range is tested before the cast because converting NaN or an out-of-range double to int is
// undefined. 12.9 gives 12, -12.9 gives -12 and 3e9 gives 2147483647.
int ScoreService::truncatedCoins(double coins) {
    if (std::isnan(coins)) return 0;
    if (coins >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (coins <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(coins);
}

// The device identifier goes out twice, as uniqid and as openid. Amounts are sent as whole 32-bit
// numbers, so a bet of 1250.75 is reported as "1250".
FormFields ScoreService::reportScoreFields(const Identity& who, double matchBet, double matchWin,
                                           const std::string& matchId) {
    FormFields fields = {
        {"key", who.key},
        {"uniqid", who.deviceId},
        {"name", who.name},
        {"openid", who.deviceId},
        {"appid", kAppId},
        {"curbet", std::to_string(truncatedCoins(matchBet))},
        {"curwin", std::to_string(truncatedCoins(matchWin))},
    };
    if (!matchId.empty()) fields.emplace_back("matchid", matchId);
    return fields;
}

FormFields ScoreService::prizeClaimFields(const Identity& who, const std::string& claimId) {
    FormFields fields = standingFields(who);
    if (!claimId.empty()) fields.emplace_back("claimid", claimId);
    return fields;
}

FormFields ScoreService::standingFields(const Identity& who) {
    return {
        {"key", who.key},
        {"uniqid", who.deviceId},
        {"openid", who.deviceId},
        {"appid", kAppId},
    };
}

// Encoding each part before joining keeps a '&' or '=' in a player's name from splitting the
// field: the name "A&B" is sent as name=A%26B.
std::string ScoreService::formBody(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += engine::percentEncode(name);
        body += '=';
        body += engine::percentEncode(value);
    }
    return body;
}

engine::HttpRequest ScoreService::makeRequest(const std::string& path, const FormFields& fields,
                                              const std::string& tag) const {
    engine::HttpRequest request;
    request.tag = tag;
    // The request goes back with only its tag set; the empty url is the sign send() looks for.
    if (!startsWithHttps(baseUrl_)) return request;
    // Trailing slashes are dropped because the paths begin with one, so a setting written with or
    // without a slash gives the same url.
    std::string base = baseUrl_;
    while (!base.empty() && base.back() == '/') base.pop_back();
    request.url = base + path;
    request.method = "POST";
    request.body = formBody(fields);
    request.connectTimeoutSeconds = limits_.connectTimeoutSeconds;
    request.totalTimeoutSeconds = limits_.totalTimeoutSeconds;
    request.maxResponseBytes = limits_.maxReplyBytes;
    return request;
}

// A caller that gets false must deal with the failure itself, as no handler call will follow.
bool ScoreService::send(const std::string& path, const FormFields& fields, const std::string& tag,
                        engine::HttpHandler handler, Ref* target) const {
    // The lock keeps the client alive for the length of this call, even if its owner lets go
    // meanwhile.
    std::shared_ptr<engine::HttpClient> client = client_.lock();
    if (!client) {
        engine::log("score service: no HTTP client, the %s request was not sent", tag.c_str());
        return false;
    }
    engine::HttpRequest request = makeRequest(path, fields, tag);
    if (request.url.empty()) {
        engine::log(
            "score service: the base address setting is not an https address, the %s request was "
            "not sent",
            tag.c_str());
        return false;
    }
    client->send(std::move(request), std::move(handler), target);
    return true;
}

// A finished transfer isn't enough, since an error page such as a 404 also arrives whole. Other
// success codes, such as 204, are refused too.
bool ScoreService::isReceived(const engine::HttpResponse& response) {
    return response.succeeded && response.status == 200;
}

// A null value fails all three casts and stays 0. Text is read up to the first character that
// isn't part of a number, so "250 coins" gives 250 and "abc" gives 0. Text such as "inf" or
// "1e999" isn't finite and ends as 0.
double ScoreService::numberValue(const Ref* value) {
    double number = 0;
    if (const auto* text = dynamic_cast<const engine::String*>(value)) {
        number = std::strtod(text->text().c_str(), nullptr);
    } else if (const auto* integer = dynamic_cast<const engine::Integer*>(value)) {
        number = static_cast<double>(integer->value());
    } else if (const auto* real = dynamic_cast<const engine::Double*>(value)) {
        number = real->value();
    }
    return std::isfinite(number) ? number : 0;
}

// An infinite value is 0 here, because numberValue() drops it before truncatedCoins() could
// saturate it; a finite 3e9 still becomes INT_MAX.
int ScoreService::intValue(const Ref* value) { return truncatedCoins(numberValue(value)); }

// Numbers aren't converted: a name sent as the integer 42 reads as empty.
std::string ScoreService::textValue(const Ref* value) {
    const auto* text = dynamic_cast<const engine::String*>(value);
    return text ? text->text() : std::string();
}

RankReply ScoreService::readRankReply(const std::string& body) {
    RankReply reply;
    engine::RefPtr<Ref> parsed = engine::parsePlistData(body, "score service leaderboard reply");
    if (!parsed) return reply;  // the plist reader has logged why
    auto* root = dynamic_cast<Dictionary*>(parsed.get());
    Dictionary* rankData = root ? root->get<Dictionary>("RankData") : nullptr;
    if (!rankData) {
        engine::log("score service: the leaderboard reply has no \"RankData\" dictionary");
        return reply;
    }
    // Set only once "RankData" is found, so readable() vouches for both. It also keeps the parsed
    // tree alive after the local reference ends.
    reply.root = root;
    // Without user data the three values stay 0, and a rank of 0 means that no row is marked as
    // the player's own.
    if (Dictionary* user = rankData->get<Dictionary>("UserData"); user && user->count() > 0) {
        reply.userTodayBestScore = numberValue(user->objectForKey("UserTodayBestScore"));
        reply.userBonus = numberValue(user->objectForKey("UserBonus"));
        reply.userRanking = intValue(user->objectForKey("UserRanking"));
    }
    // Time left cannot be negative; such a reply shows a clock at 0.
    reply.remainTime = std::max(0, intValue(rankData->objectForKey("RemainTime")));
    reply.prizePool = numberValue(rankData->objectForKey("PrizePool"));
    reply.rankingList = rankData->get<engine::Array>("RankingList");
    // Keeps the promise that a readable reply has a list; RankingLayer calls count() on it without
    // a check.
    if (!reply.rankingList) reply.rankingList = engine::makeRef<engine::Array>();
    return reply;
}

// A body that can't be parsed, or has no user data, falls through the null checks to 0. Otherwise
// 1234.9 pays 1234, and 16777217 pays 16777216, the nearest single-precision value.
double ScoreService::readPrizeReply(const std::string& body) {
    engine::RefPtr<Ref> parsed = engine::parsePlistData(body, "score service prize reply");
    auto* root = dynamic_cast<Dictionary*>(parsed.get());
    Dictionary* user = root ? root->get<Dictionary>("UserData") : nullptr;
    if (!user || user->count() == 0) return 0;
    const double sent = numberValue(user->objectForKey("UserBonus"));
    // An amount over the limit is refused outright, not lowered to the limit.
    if (sent > kMaxPrizeCoins) {
        engine::log("score service: a prize of %.0f coins is beyond any balance and was not paid",
                    sent);
        return 0;
    }
    // The service's prize is a single-precision number; it is paid in whole coins, cut toward
    // zero as every amount that reaches the coins is, so what is shown is what is paid.
    const double prize = std::trunc(static_cast<double>(static_cast<float>(sent)));
    // Negative amounts and fractions below one coin count as no prize: 0.9 has been cut to 0 by
    // now.
    return prize >= 1 ? prize : 0;
}
