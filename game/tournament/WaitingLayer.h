#pragma once
// WaitingLayer: the "Connecting to service..." overlay. Kind 1 (from the lobby) fetches the
// leaderboard; kind 2 (after a match) sends the match's result, kept when the match ended
// (PendingScores). Both first send every result still kept, then fetch the leaderboard. On
// success it hands its leaderboard to its own parent and leaves (saying in its hint line when
// the service refused a result for good); on failure the leaderboard shows the failure line in
// place of its numbers (kUnreachableLine while a result waits), so the player is never shown
// zeros as a result nor stuck behind the disabled slot controls. CANCEL stops waiting at once.

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
struct HttpResponse;
}
class LobbyMenus;
class RankingLayer;

class WaitingLayer : public engine::LayerColor {
  public:
    static constexpr int kFetchRanking = 1;
    static constexpr int kUploadThenFetch = 2;

    /// An overlay of a kind (1 or 2), autoreleased; nullptr when set-up fails.
    static WaitingLayer* create(int kind);
    bool initWithKind(int kind);
    const char* typeName() const override { return "WaitingLayer"; }

    /// The lobby that opened it (kind 1), or nullptr; not retained.
    virtual LobbyMenus* getHomeLayer() const;
    virtual void setHomeLayer(LobbyMenus* layer);

    /// The failure lines: a result waits to be sent, or none does.
    static const char kUnreachableLine[];
    static const char kNoLeaderboardLine[];
    /// The hint line when the service refused a result for good (400, 413).
    static const char kRefusedLine[];
    /// The hint line after CANCEL while a result waits.
    static const char kCancelledLine[];

    /// Sends the kept results (PendingScores), then the leaderboard request.
    void uploadMatchScore();
    void getRankDataFromService();
    void onGetRankHttpRequestCompleted(const engine::HttpResponse& response);

    /// CANCEL: stops waiting. From the lobby back to the lobby; after a match to the leaderboard
    /// with Home and Replay and the line that the result is kept.
    void cancel(engine::Ref* sender);
    /// The first time it enters the screen: hands the lobby to the leaderboard and sends.
    void onEnter() override;
    /// Modal: claims the touches its controls leave.
    bool onTouchBegan(engine::Touch*) override { return true; }

    int getKind() const { return kind_; }
    /// The leaderboard it will show (nullptr once handed over or given up).
    RankingLayer* getRankingLayer() const { return rankingLayer_.get(); }

  private:
    void fail();
    void leave();
    /// On screen. A removed overlay's requests are cancelled with its clean-up (the engine's
    /// callback rule); one removed without clean-up ignores the replies.
    bool stillWaiting() const;

    int kind_ = kFetchRanking;
    bool started_ = false;
    size_t refusedResults_ = 0;
    engine::WeakPtr<engine::Ref> homeLayerAlive_;
    LobbyMenus* homeLayer_ = nullptr;
    engine::RefPtr<RankingLayer> rankingLayer_;
};
