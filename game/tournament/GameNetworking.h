#pragma once
// GameNetworking: the process-wide prize check. Each return to the foreground asks the score
// service whether a tournament prize waits for this player; a positive prize is added to the
// coins and shown at once over the running scene. The service decides what it reports: the
// client sends no acknowledgement, so every positive prize received is paid.

#include "engine/base/RefPtr.h"

namespace engine {
struct HttpResponse;
}

class GameNetworking : public engine::Ref {
  public:
    /// The instance, created on the first call and kept until the game context is reset.
    static GameNetworking* sharedNetworking();

    /// Sends the prize request ("getwin"), unless one is under way; the reply is handled on the
    /// main thread.
    void getMatchWinData();
    /// Pays and shows a prize of status 200 and more than 0 coins; anything else does nothing.
    void onGetMatchWinHttpRequestCompleted(const engine::HttpResponse& response);

    GameNetworking() = default;

  private:
    bool prizeRequestUnderWay_ = false;
};
