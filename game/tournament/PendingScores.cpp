/*
 * Holds unsent match results as one encrypted text in the saved values and works through it from
 * the front. sendKept() queues a callback and starts sendFirst(), which sends one result; onSent()
 * removes it and calls sendFirst() again, until the list is empty, a name is needed or a send
 * fails, and finish() then answers the queued callbacks. The saved text is the only list: it is
 * read again at each step, so results kept while a request is under way are picked up.
 */
#include "game/tournament/PendingScores.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/core/Clock.h"
#include "engine/io/KeyValueStore.h"
#include "engine/net/HttpClient.h"
#include "game/context/GameContext.h"
#include "game/context/GameSettings.h"
#include "game/player/SavedValueEncoding.h"
#include "game/tournament/ScoreService.h"

namespace {

struct PendingSlot {
    engine::RefPtr<PendingScores> pending;
};

constexpr double kSecondsPerDay = 86400;

// One result a line: "day bet win matchid;"; results kept before match ids have no fourth field.
std::string encode(const std::vector<PendingScores::Result>& results) {
    std::string text;
    // Large enough for the longest numbers: 20 characters for the day, 24 for each double, two
    // spaces and the terminator make 71. The id is appended to the string separately.
    char line[96];
    for (const PendingScores::Result& r : results) {
        // Seventeen significant digits bring a double back exactly, which onSent() relies on when
        // it compares a result read again with the one it sent.
        std::snprintf(line, sizeof line, "%" PRId64 " %.17g %.17g", r.day, r.bet, r.win);
        text += line;
        if (!r.matchId.empty()) text += ' ' + r.matchId;
        text += ';';
    }
    return text;
}

// Stops at the first malformed item and may leave earlier ones in out, so the caller has to
// discard out on false, as kept() does.
bool decode(const std::string& text, std::vector<PendingScores::Result>& out) {
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        if (item.empty()) continue;
        PendingScores::Result r;
        // One character more than an id, so a longer one is seen and refused.
        static_assert(ScoreService::kRequestIdLength == 32, "the %33s below reads one more");
        char id[ScoreService::kRequestIdLength + 2] = {};
        char rest = 0;
        // The count tells the forms apart: 3 is a result without an id, 4 one with an id, and 5
        // means something follows the id, which is refused. The finite checks are needed because
        // %lf also accepts "inf" and "nan".
        const int read = std::sscanf(item.c_str(), "%" SCNd64 " %lf %lf %33s %c", &r.day, &r.bet,
                                     &r.win, id, &rest);
        if ((read != 3 && read != 4) || !std::isfinite(r.bet) || !std::isfinite(r.win))
            return false;
        r.matchId = id;
        if (read == 4 && !ScoreService::isRequestId(r.matchId)) return false;
        out.push_back(r);
    }
    return true;
}

}  // namespace

void PendingScores::install(engine::RefPtr<PendingScores> pending) {
    gameContext().get<PendingSlot>().pending = std::move(pending);
}

PendingScores* PendingScores::shared() {
    engine::RefPtr<PendingScores>& pending = gameContext().get<PendingSlot>().pending;
    if (!pending) {
        engine::programmingError(
            "score service: the kept results were asked for before the composition root built "
            "them (composition::buildProcess, or a test's process fixture); made now");
        install(engine::makeRef<PendingScores>(ScoreService::current()));
    }
    return pending.get();
}

int64_t PendingScores::utcDay() {
    // Rounds down to whole days: 129600 seconds is 1.5 days and gives day 1.
    return static_cast<int64_t>(std::floor(engine::wallClockSeconds() / kSecondsPerDay));
}

std::vector<PendingScores::Result> PendingScores::kept() {
    std::vector<Result> results;
    const std::string stored = engine::userDefaults().getString(kSavedKey);
    if (stored.empty()) return results;
    if (!decode(vantor_decrypt(stored, GameSettings::current().saveKey), results)) {
        engine::log("score service: the kept match results could not be read and were dropped");
        results.clear();
    }
    return results;
}

void PendingScores::store(const std::vector<Result>& results) {
    engine::KeyValueStore& store = engine::userDefaults();
    // An empty list is saved as empty text, which kept() recognises before it tries to decrypt.
    store.setString(kSavedKey, results.empty() ? std::string()
                                               : vantor_encrypt(encode(results),
                                                                GameSettings::current().saveKey));
    if (!store.flush()) engine::log("score service: the kept match results could not be written");
}

void PendingScores::keep(double bet, double win) { keep(bet, win, ScoreService::newRequestId()); }

void PendingScores::keep(double bet, double win, const std::string& matchId) {
    std::vector<Result> results = kept();
    // Appending keeps the list oldest first, the order that the trimming below and sendFirst()
    // depend on.
    results.push_back({utcDay(), bet, win, matchId});
    if (results.size() > kMaxKept) {
        engine::log(
            "score service: more than %zu match results wait to be sent; the oldest was "
            "dropped",
            kMaxKept);
        // With 20 kept, the next one makes 21 and the single oldest entry is erased.
        results.erase(results.begin(), results.end() - kMaxKept);
    }
    store(results);
}

void PendingScores::sendKept(std::function<void(bool)> done) {
    if (done) waiting_.push_back(std::move(done));
    // The callback queued above is answered when the run in progress ends; starting another here
    // would send the front result twice.
    if (sending_) return;
    sendFirst();
}

void PendingScores::sendFirst() {
    std::vector<Result> results = kept();
    const int64_t today = utcDay();
    // Counts only the leading run of old results. If today is 20001, the days 20000, 20000, 20001
    // give 2; a result dated later than today is not dropped.
    size_t stale = 0;
    while (stale < results.size() && results[stale].day < today) ++stale;
    if (stale > 0) {
        engine::log(
            "score service: %zu match result(s) from an earlier UTC day were dropped (the "
            "service books a result on the day it arrives)",
            stale);
        results.erase(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(stale));
        store(results);
    }
    if (results.empty()) {
        finish(true);
        return;
    }
    if (results.front().matchId.empty()) {
        // Kept before results had ids: it gets one now, kept with it, so every resend is one.
        results.front().matchId = ScoreService::newRequestId();
        // Saved before sending, so that an interrupted send is repeated under the same id and
        // onSent() finds an equal entry at the front.
        store(results);
    }
    const ScoreService& service = *service_;
    const ScoreService::Identity who = service.identity();
    if (who.name.empty()) {
        // The leaderboard lists results by name: they wait until the player has given one.
        engine::log("score service: %zu match result(s) wait for the player's name",
                    results.size());
        // Waiting for a name is not treated as a failure: the callbacks get true although the
        // results stay kept.
        finish(true);
        return;
    }
    const Result first = results.front();
    const FormFields fields =
        ScoreService::reportScoreFields(who, first.bet, first.win, first.matchId);
    sending_ = true;
    const bool sent = service.send(
        ScoreService::kReportScorePath, fields, "score upload",
        [this, first](const engine::HttpResponse& response) { onSent(first, response); }, this);
    // When send() reports false, the run ends here, which also clears sending_ so that a later
    // call can try again.
    if (!sent) finish(false);
}

void PendingScores::onSent(const Result& sent, const engine::HttpResponse& response) {
    sending_ = false;
    const bool received = ScoreService::isReceived(response);
    const bool refused = response.status == 400 || response.status == 413;
    if (!received && !refused) {
        engine::log(
            "score service: the match result was not accepted (status %ld); it is kept "
            "and sent again later",
            response.status);
        finish(false);
        return;
    }
    if (refused) refused_ += 1;
    if (refused)
        engine::log(
            "score service: the service refused the match result for good (status %ld); "
            "it was dropped",
            response.status);
    // The list may have changed during the request: if keep() pushed the sent result out at the
    // limit, the front is a different one and must stay. Hence the comparison before erasing.
    std::vector<Result> results = kept();
    if (!results.empty() && results.front() == sent) results.erase(results.begin());
    store(results);
    // Goes on to the next result; the queued callbacks keep waiting until the whole run ends.
    sendFirst();
}

size_t PendingScores::takeRefusedCount() {
    const size_t refused = refused_;
    refused_ = 0;
    return refused;
}

void PendingScores::finish(bool allSent) {
    sending_ = false;
    std::vector<std::function<void(bool)>> waiting;
    // The queue is emptied and sending_ cleared before any callback runs, so a callback may call
    // sendKept() and start a new run without altering the vector being looped over.
    waiting.swap(waiting_);
    for (auto& done : waiting) done(allSent);
}
