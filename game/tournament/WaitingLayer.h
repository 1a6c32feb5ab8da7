#pragma once
// WaitingLayer: the "Connecting to service..." overlay. Kind 1 (from the lobby) fetches the
// leaderboard; kind 2 (after a match) uploads the match, then fetches the leaderboard. On
// success it hands its leaderboard to its own parent and leaves; on failure it leaves quietly,
// giving the lobby its menus back. After a match a failure still shows the replay leaderboard,
// with what it has, so the player is never stuck behind the disabled slot controls.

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

    void uploadMatchScore();
    void getRankDataFromService();
    void onUploadScoreHttpRequestCompleted(const engine::HttpResponse& response);
    void onGetRankHttpRequestCompleted(const engine::HttpResponse& response);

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
    engine::WeakPtr<engine::Ref> homeLayerAlive_;
    LobbyMenus* homeLayer_ = nullptr;
    engine::RefPtr<RankingLayer> rankingLayer_;
};
