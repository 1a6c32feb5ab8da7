#pragma once
// The three protocol requests and their checks, apart from the HTTP server: a form body in, a
// status and a plist out. The access key is compared in constant time before any other field is
// looked at, so a caller without it learns nothing beyond 403.

#include <cstdint>
#include <functional>
#include <string>

#include "server/src/RateLimiter.h"
#include "server/src/Store.h"

namespace scores {

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
    std::string logNote = "";  ///< why the request failed, for the log only
};

inline constexpr char kReportScorePath[] = "/androidslot/contest/reportscore.php";
inline constexpr char kGetRankPath[] = "/androidslot/contest/getrank.php";
inline constexpr char kGetWinPath[] = "/androidslot/contest/getwin.php";
inline constexpr char kAppId[] = "100001";
/// Longest player name, in characters.
inline constexpr size_t kMaxNameCharacters = 60;
/// Longest device identifier, match id or claim id, in bytes.
inline constexpr size_t kMaxIdentifierBytes = 128;

/// Whether a player name can be shown on a board: valid UTF-8, at most kMaxNameCharacters, only
/// characters an XML reply carries and no control characters.
bool isValidName(const std::string& name);

/// Reports taken per hour from one device and from one client address (0: no limit); past them
/// a report is answered 429.
struct ReportLimits {
    int64_t perDevice = 30;     ///< a match lasts three minutes: 20 an hour, and room to retry
    int64_t perAddress = 3000;  ///< many players may share an address behind one router
};

class Service {
  public:
    /// now() gives the service's clock in Unix seconds.
    Service(Store& store, std::string key, std::function<int64_t()> now, ReportLimits limits = {});

    /// Answers a POST to one of the protocol paths from a client address.
    Reply handle(const std::string& path, const std::string& body, const std::string& client = "");

  private:
    Reply reportScore(const struct Request& request, const std::string& client);
    Reply getRank(const struct Request& request);
    Reply getWin(const struct Request& request);

    Store& store_;
    std::string key_;
    std::function<int64_t()> now_;
    RateLimiter perDevice_;
    RateLimiter perAddress_;
};

}  // namespace scores
