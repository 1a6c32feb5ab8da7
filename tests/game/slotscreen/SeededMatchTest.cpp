// Whole tournament matches played by a script of taps on the real slot screen, with seeded reels:
// the player closes the rules shown on the first entry, spins whenever the spin button takes a
// tap, picks in every bonus game, closes its result, and at the end presses OK on the match result.
// Every match must end with the result dialog and the upload (which, with no score service here,
// fails on to the leaderboard). A handful of seeds run here; many more with
//   LB_MATCH_SEEDS=300 build/release/tests/game_slotscreen_tests --gtest_filter='SeededMatch*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/bonus/BonusGame.h"
#include "game/bonus/BonusWinLayer.h"
#include "game/slot/MatchHooks.h"
#include "game/tournament/MatchModeHelpLayer.h"
#include "game/tournament/MatchSteps.h"
#include "game/tournament/MatchWinLayer.h"
#include "game/tournament/RankingLayer.h"
#include "game/tournament/WaitingLayer.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

using engine::Point;

constexpr Point kCells[] = {{230, 400}, {394, 400}, {558, 400}, {722, 400}, {146, 216},
                            {310, 216}, {474, 216}, {638, 216}, {802, 216}};
constexpr Point kBonusOk = {514, 80};
constexpr double kTapEvery = 0.25;
constexpr double kLongestMatch = 400;  // the 180-second clock, features and dialogs

class SeededMatch : public SlotScreenTest {
  protected:
    SeededMatch() {
        MatchSteps::installHooks();
        host->setBalance(HostItem::kCoins, 100000000);
        VantorConfig::sharedConfig()->setUserName(engine::String::create("Seed"));
    }

  public:
    ~SeededMatch() override { matchHooks() = MatchHooks{}; }

  protected:
    /// The centre of the first menu item under node, where a tap presses it.
    static bool itemCentre(engine::Node* node, Point& centre) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
            const engine::Rect box = item->boundingBox();
            centre = item->getParent()->convertToWorldSpace(Point(box.midX(), box.midY()));
            return true;
        }
        for (const auto& child : node->getChildren()) {
            if (itemCentre(child.get(), centre)) return true;
        }
        return false;
    }
    bool onTop(engine::Node* node) const {
        return node && engine::Director::shared().getRunningScene() == node->getParent();
    }

    /// Plays one match; true when it ended with the result dialog and the upload after its OK.
    bool playMatch(uint64_t seed) {
        engine::setRandomSource(std::make_shared<engine::SeededRandomSource>(seed));
        if (!openMachine(kLosing, 4, GameModeMatch)) return false;
        int picks = 0;
        for (double t = 0; t < kLongestMatch; t += kTapEvery) {
            if (auto* result = stage.findByType<MatchWinLayer>();
                result && result->getPositionY() == 0) {
                Point ok;
                if (!itemCentre(result, ok)) return false;
                stage.tap(ok);
                stage.advanceFrames(2);
                // The upload runs (and, with no service here, fails on to the leaderboard).
                return stage.findByType<WaitingLayer>() != nullptr ||
                       stage.findByType<RankingLayer>() != nullptr;
            }
            if (auto* rules = stage.findByType<MatchModeHelpLayer>()) {
                // The rules shown on the first entry into a match: closed as a player would.
                Point close;
                if (!itemCentre(rules, close)) return false;
                stage.tap(close);
            } else if (BonusWinLayer* won = stage.findByType<BonusWinLayer>();
                       won && won->getPositionY() == 0) {
                stage.tap(kBonusOk);
                picks = 0;
            } else if (BonusGame* bonus = stage.findByType<BonusGame>(); onTop(bonus)) {
                if (picks < 9) stage.tap(kCells[picks++]);
            } else if (enabled("spinButton")) {
                stage.tap(spinCentre());
            }
            stage.advance(kTapEvery);
        }
        return false;
    }
};

TEST_F(SeededMatch, EverySeededMatchEndsWithItsResultAndTheUpload) {
    // These seeds once ended a match with time up during free spins and never showed its end.
    std::vector<int> seeds = {13, 49, 118, 121, 135};
    if (const char* many = std::getenv("LB_MATCH_SEEDS")) {
        seeds.clear();
        for (int seed = 1; seed <= std::atoi(many); ++seed) seeds.push_back(seed);
    }
    int ended = 0;
    for (int seed : seeds) {
        const bool done = playMatch(static_cast<uint64_t>(seed));
        EXPECT_TRUE(done) << "seed " << seed;
        ended += done ? 1 : 0;
        layer = nullptr;
        stage.run(engine::Scene::create());
        stage.advanceFrames(2);
        engine::Director::shared().purge();
        forgetGame();
        engine::FileUtils::shared().addSearchPath(assetRoot());
        host->setBalance(HostItem::kCoins, 100000000);
        ResourcesManager::sharedResourcesManager()->loadGlobalResources();
        MatchSteps::installHooks();
        VantorConfig::sharedConfig()->setUserName(engine::String::create("Seed"));
    }
    std::printf("seeded matches ended: %d of %zu\n", ended, seeds.size());
}

}  // namespace
}  // namespace slotscreen
