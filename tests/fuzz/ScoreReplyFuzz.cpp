// Fuzzes the score service's reply readers: any body gives a leaderboard that is either unreadable
// or whole (a list, finite numbers, no negative time left), a prize that is finite and never
// negative, and entries whose fields read as the leaderboard reads them.

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "game/tournament/ScoreService.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

void fuzzReplies(const uint8_t* data, size_t size) {
    engine::LogSink previous = engine::setLogSink([](const std::string&) {});
    const std::string body(reinterpret_cast<const char*>(data), size);

    const RankReply rank = ScoreService::readRankReply(body);
    if (rank.readable()) {
        fuzzCheck(rank.rankingList != nullptr, "a readable leaderboard has a list");
        fuzzCheck(std::isfinite(rank.userTodayBestScore) && std::isfinite(rank.userBonus) &&
                      std::isfinite(rank.prizePool),
                  "the leaderboard's numbers are finite");
        fuzzCheck(rank.remainTime >= 0, "time left is never negative");
        for (const auto& item : *rank.rankingList) {
            auto* entry = dynamic_cast<const engine::Dictionary*>(item.get());
            if (entry == nullptr) continue;
            (void)ScoreService::textValue(entry->objectForKey("name"));
            fuzzCheck(std::isfinite(ScoreService::numberValue(entry->objectForKey("score"))),
                      "an entry's score is finite");
            (void)ScoreService::intValue(entry->objectForKey("Bonus"));
            (void)ScoreService::intValue(entry->objectForKey("Ranking"));
        }
    } else {
        fuzzCheck(rank.rankingList == nullptr, "an unreadable leaderboard has no list");
    }

    const double prize = ScoreService::readPrizeReply(body);
    fuzzCheck(std::isfinite(prize) && prize >= 0, "a prize is finite and never negative");
    engine::setLogSink(std::move(previous));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzReplies(data, size);
    return 0;
}
