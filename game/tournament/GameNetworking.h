#pragma once
// GameNetworking: the process-wide prize check. Each return to the foreground asks the score
// service whether a tournament prize waits for this player; a positive prize is added to the
// coins and shown at once over the running scene. Every request carries a claim id ("claimid")
// that the game makes and keeps in the saved values until a reply has been read: the service
// answers the same claim id with the same prize, so a reply lost on the way is asked for again and
// paid then, and a reply read twice is paid once.

#include <string>

#include "engine/base/RefPtr.h"

namespace engine {
struct HttpResponse;
}
class Game;
class ScoreService;

class GameNetworking : public engine::Ref {
  public:
    /// The saved-values key of the claim id waiting for its reply.
    static constexpr char kClaimIdKey[] = "PendingPrizeClaim";

    /// The instance the composition root built, kept until the game context is reset.
    static GameNetworking* sharedNetworking();
    /// Makes networking the instance (the composition root, at launch).
    static void install(engine::RefPtr<GameNetworking> networking);

    /// Sends the prize request ("getwin") with the kept claim id, or a new one kept first,
    /// unless one is under way; the reply is handled on the main thread.
    void getMatchWinData();
    /// Pays and shows a prize of status 200 and more than 0 coins for the kept claim id, then
    /// drops the id; a reply without status 200 keeps it for the next request.
    void onGetMatchWinHttpRequestCompleted(const engine::HttpResponse& response,
                                           const std::string& claimId);

    /// The claim id kept for the next prize request, or empty.
    static std::string keptClaimId();

    /// A prize check that asks through service and pays prizes to game's profile.
    GameNetworking(engine::RefPtr<Game> game, const ScoreService& service);
    ~GameNetworking() override;

  private:
    engine::RefPtr<Game> game_;
    const ScoreService* service_;
    bool prizeRequestUnderWay_ = false;
};
