#pragma once
// The wire format of the score service: three HTTPS form POSTs (report a match, fetch the
// leaderboard, ask for a waiting prize) and their XML property-list replies. The base address
// and access key are installation settings; every form value is percent-encoded; nothing secret
// (the key, the player's name) goes into a log line. WaitingLayer, GameNetworking and
// PendingScores drive the requests; this file only builds them, sends them and reads the replies.
//
// A ScoreService is given its HTTP client and the game's settings when it is made; the
// composition root makes the one the game uses (ScoreService::current) at launch.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "engine/net/HttpClient.h"
#include "game/context/GameSettings.h"

/// The fields of a request in wire order: name, value (not yet encoded).
using FormFields = std::vector<std::pair<std::string, std::string>>;

/// The leaderboard reply as the game reads it; absent values are 0 and an absent list is empty.
struct RankReply {
    engine::RefPtr<engine::Dictionary> root;  ///< the whole reply; null when it was unreadable
    double userTodayBestScore = 0;
    double userBonus = 0;
    int userRanking = 0;
    int remainTime = 0;
    double prizePool = 0;
    engine::RefPtr<engine::Array> rankingList;  ///< never null when root is set

    bool readable() const { return root != nullptr; }
};

/// Limits of every request to the score service; tests shorten them.
struct ScoreLimits {
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 20;
    std::size_t maxReplyBytes = 512 * 1024;
};

class ScoreService {
  public:
    static constexpr char kReportScorePath[] = "/androidslot/contest/reportscore.php";
    static constexpr char kGetRankPath[] = "/androidslot/contest/getrank.php";
    static constexpr char kGetWinPath[] = "/androidslot/contest/getwin.php";
    static constexpr char kAppId[] = "100001";

    using Limits = ScoreLimits;

    /// No client: every send is refused with a log line.
    ScoreService() = default;
    /// Sends through client (held weakly: the host owns it) to the settings' score address with
    /// their access key.
    ScoreService(std::weak_ptr<engine::HttpClient> client, const GameSettings& settings,
                 Limits limits = {});

    /// The service the game uses, as the composition root made it.
    static ScoreService& current();
    static void install(ScoreService service);

    const Limits& limits() const { return limits_; }
    const std::string& baseUrl() const { return baseUrl_; }

    /// Who asks: the access key, the device identifier and the player's name.
    struct Identity {
        std::string key;
        std::string deviceId;
        std::string name;
    };
    /// This service's key, the host's device identifier and the configured name.
    Identity identity() const;

    /// key, uniqid, name, openid, appid, curbet, curwin, then matchid when there is one (the
    /// service books a match id once, so a report sent again is not counted again).
    static FormFields reportScoreFields(const Identity& who, double matchBet, double matchWin,
                                        const std::string& matchId = {});
    /// key, uniqid, openid, appid (the leaderboard and the prize requests).
    static FormFields standingFields(const Identity& who);
    /// The prize request's fields: standingFields, then claimid when there is one (the service
    /// answers the same claim id with the same prize, so a lost reply loses nothing).
    static FormFields prizeClaimFields(const Identity& who, const std::string& claimId);
    /// "name=value&..." with every name and value percent-encoded.
    static std::string formBody(const FormFields& fields);
    /// Hexadecimal digits of a match id or a prize claim id.
    static constexpr std::size_t kRequestIdLength = 32;
    /// A new match or claim id: 32 lowercase hexadecimal digits from the system's random device.
    static std::string newRequestId();
    /// Exactly kRequestIdLength hexadecimal digits.
    static bool isRequestId(const std::string& id);
    /// Coins toward zero as a 32-bit signed integer; out-of-range values saturate, NaN is 0.
    static int truncatedCoins(double coins);

    /// The request for path under the base address, or an empty url when that is not an https
    /// address.
    engine::HttpRequest makeRequest(const std::string& path, const FormFields& fields,
                                    const std::string& tag) const;
    /// Sends fields to path; handler runs on the main thread while target (held weakly) lives.
    /// false (one log line) when nothing could be sent: no HTTP client, or no usable base
    /// address; the handler then never runs.
    bool send(const std::string& path, const FormFields& fields, const std::string& tag,
              engine::HttpHandler handler, engine::Ref* target) const;
    /// A reply counts only with status 200 after a complete transfer.
    static bool isReceived(const engine::HttpResponse& response);

    /// Reads a leaderboard reply; not readable unless it is a plist with a "RankData" dictionary.
    static RankReply readRankReply(const std::string& body);
    /// The waiting prize of a prize reply, 0 when there is none or the body cannot be read.
    static double readPrizeReply(const std::string& body);

    /// A reply's number (text, integer or real); 0 when absent, not a number or not finite.
    static double numberValue(const engine::Ref* value);
    /// numberValue truncated toward zero into int range (saturating).
    static int intValue(const engine::Ref* value);
    /// A reply's text; empty when absent or not a text.
    static std::string textValue(const engine::Ref* value);

  private:
    std::weak_ptr<engine::HttpClient> client_;
    std::string baseUrl_;
    std::string key_;
    Limits limits_;
};
