#include "game/tournament/WaitingLayer.h"

#include "engine/base/Log.h"
#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/resources/ResourcesManager.h"
#include "game/tournament/PendingScores.h"
#include "game/tournament/RankingLayer.h"
#include "game/tournament/ScoreService.h"
#include "game/ui/Navigation.h"
#include "game/ui/ScreenParts.h"

namespace {
constexpr int kLeaderboardZ = 4;
// Inside the frame, below the line.
constexpr engine::Point kCancelCentre{480, 210};
}  // namespace

const char WaitingLayer::kUnreachableLine[] =
    "The score service could not be reached. Your score will be sent later.";
const char WaitingLayer::kNoLeaderboardLine[] =
    "The score service could not be reached. Try again later.";
const char WaitingLayer::kCancelledLine[] = "Not sent yet: your score will be sent later.";
const char WaitingLayer::kRefusedLine[] = "The score service did not accept your last result.";

WaitingLayer* WaitingLayer::create(int kind) {
    return engine::autoreleased(engine::create<WaitingLayer>(&WaitingLayer::initWithKind, kind));
}

bool WaitingLayer::initWithKind(int kind) {
    const engine::Size win = engine::Director::shared().getWinSize();
    if (kind != kFetchRanking && kind != kUploadThenFetch) {
        engine::log("waiting overlay: unknown kind %d", kind);
        return false;
    }
    if (!initWithColor({0, 0, 0, 180}, win.width, win.height)) return false;
    ScreenParts::setUpDialog(this);
    kind_ = kind;

    engine::Sprite* frame = engine::Sprite::create("WaitingViewFrame@2x.png");
    frame->setPosition(480, win.height - 320);
    addChild(frame);
    engine::Label* text =
        ScreenParts::label("Connecting to service...", 38, {500, 55}, engine::HAlign::Left);
    ScreenParts::placeTopLeft(text, {260, win.height - 160});
    addChild(text);
    engine::Menu* cancel = ScreenParts::imageButton(
        "cancel@2x.png", "", "", engine::weakCallback(this, &WaitingLayer::cancel), kCancelCentre,
        {0.5f, 0.5f});
    cancel->setName("waitingCancel");
    addChild(cancel);

    rankingLayer_ =
        kind == kFetchRanking ? RankingLayer::create4Home() : RankingLayer::create4Replay();
    return rankingLayer_ != nullptr;
}

LobbyMenus* WaitingLayer::getHomeLayer() const { return homeLayerAlive_ ? homeLayer_ : nullptr; }

void WaitingLayer::setHomeLayer(LobbyMenus* layer) {
    // The lobby is an engine object; its weak reference tells when it is gone.
    homeLayer_ = layer;
    homeLayerAlive_ = layer ? dynamic_cast<engine::Ref*>(layer) : nullptr;
}

void WaitingLayer::onEnter() {
    LayerColor::onEnter();
    // Entering again (uncovered after a pushed scene) must not send the requests twice.
    if (started_) return;
    started_ = true;
    if (rankingLayer_) rankingLayer_->setHomeLayer(getHomeLayer());
    // The match's result was kept when the match ended; it goes with any earlier one unsent.
    uploadMatchScore();
}

bool WaitingLayer::stillWaiting() const { return getParent() != nullptr; }

void WaitingLayer::uploadMatchScore() {
    // Every kept result goes first (this match's and any earlier one still unsent), one at a
    // time; the leaderboard then shows them.
    PendingScores::shared()->sendKept(engine::weakCallback(this, [this](bool allSent) {
        if (!stillWaiting()) return;
        refusedResults_ += PendingScores::shared()->takeRefusedCount();
        if (allSent) {
            getRankDataFromService();
        } else {
            scheduleOnce([this](float) { fail(); }, 0, "score-service-failed");
        }
    }));
}

void WaitingLayer::getRankDataFromService() {
    const ScoreService& service = ScoreService::current();
    const FormFields fields = ScoreService::standingFields(service.identity());
    const bool sent = service.send(
        ScoreService::kGetRankPath, fields, "score leaderboard",
        [this](const engine::HttpResponse& response) { onGetRankHttpRequestCompleted(response); },
        this);
    if (!sent) scheduleOnce([this](float) { fail(); }, 0, "score-service-failed");
}

void WaitingLayer::onGetRankHttpRequestCompleted(const engine::HttpResponse& response) {
    if (!stillWaiting()) return;
    if (!ScoreService::isReceived(response) || !rankingLayer_ ||
        !rankingLayer_->refreshWithData(response.body)) {
        fail();
        return;
    }
    if (refusedResults_ > 0) rankingLayer_->showHint(kRefusedLine);
    getParent()->addChild(rankingLayer_.get(), kLeaderboardZ);
    rankingLayer_ = nullptr;
    leave();
}

void WaitingLayer::fail() {
    if (!stillWaiting()) return;
    // The leaderboard says so in one line instead of showing zeros as if they were the result;
    // after a match it still offers Home and Replay (the slot controls stay disabled), from the
    // lobby its OK button gives the lobby its menus back.
    const bool scoreKept = !PendingScores::kept().empty();
    if (rankingLayer_) {
        rankingLayer_->showFailure(scoreKept ? kUnreachableLine : kNoLeaderboardLine);
        getParent()->addChild(rankingLayer_.get(), kLeaderboardZ);
    } else if (LobbyMenus* home = getHomeLayer()) {
        home->changeAllMenuState(true);
    }
    rankingLayer_ = nullptr;
    leave();
}

void WaitingLayer::cancel(engine::Ref*) {
    if (!stillWaiting()) return;
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    // The overlay's own request goes with it; a result on its way is the kept results' own and
    // still arrives. After a match the leaderboard offers Home and Replay; the lobby gets its
    // menus back.
    if (kind_ == kUploadThenFetch && rankingLayer_) {
        const bool scoreKept = !PendingScores::kept().empty();
        rankingLayer_->showFailure(scoreKept ? kCancelledLine : kNoLeaderboardLine);
        getParent()->addChild(rankingLayer_.get(), kLeaderboardZ);
    } else if (LobbyMenus* home = getHomeLayer()) {
        home->changeAllMenuState(true);
    }
    rankingLayer_ = nullptr;
    leave();
}

void WaitingLayer::leave() {
    engine::RefPtr<WaitingLayer> keepAlive(this);
    removeFromParent();
}
