// The coin shower and the big-win banner.

#include <gtest/gtest.h>

#include "game/slotscreen/AnimationBigWin.h"
#include "game/slotscreen/MyPoint.h"
#include "game/slotscreen/OneCoinWinAnimation.h"
#include "game/slotscreen/WinCoinsAnimation.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

using engine::Point;

// Gives each test a bare running layer with one shower and one big win built on it, so the
// animations run without a machine behind them. The tests queue random draws, start an animation,
// step the stage clock and then count sprites on the layer and sounds in the audio log.
class WinAnimations : public SlotScreenTest {
  protected:
    WinAnimations() {
        engine::Scene* scene = engine::Scene::create();
        board = engine::Layer::create();
        scene->addChild(board.get());
        stage.run(scene);
        shower = WinCoinsAnimation::animationOnLayer(board.get());
        // The machine model's settings.
        shower->setPosition(-10, -10);
        board->addChild(shower.get(), -1);
        shower->setEndLineY(160);
        // The start height equals the floor line, so a path's first point lies on the floor and
        // its first step is a rise. The test of a start below the floor moves this point down to
        // 100.
        shower->setStartPoint(Point(480, 160));
        shower->setRallyPoint(Point(110, 600));
        bigWin = AnimationBigWin::animationOnLayer(board.get());
    }

    // Looks at direct children only and keeps their order, so the first coin found is the first
    // one added to the layer.
    std::vector<engine::Sprite*> spritesOf(const std::string& image) const {
        std::vector<engine::Sprite*> found;
        for (const auto& child : board->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            if (sprite && sprite->textureName() == image) found.push_back(sprite);
        }
        return found;
    }
    std::size_t coinsOnBoard() const { return spritesOf("Coin@2x.png").size(); }
    /// Queues the three draws of a shower coin with that velocity.
    void queueCoin(int vx, int vy) {
        // The draws are offsets from the smallest speeds, 4 across and 70 up, and the third picks
        // the side. For example, (5, 80) queues 1, 10, 1 and (-4, 70) queues 0, 0, 2. A smaller
        // speed would wrap round to a huge unsigned value.
        random->push(static_cast<uint32_t>(std::abs(vx) - 4));
        random->push(static_cast<uint32_t>(vy - 70));
        random->push(vx > 0 ? 1 : 2);
    }

    // These references keep the objects alive when a test runs another scene. As members of the
    // derived class they are released before the base destructor purges the director.
    engine::RefPtr<engine::Layer> board;
    engine::RefPtr<WinCoinsAnimation> shower;
    engine::RefPtr<AnimationBigWin> bigWin;
};

/// The path's points where a hop begins (the coin rises after falling, or at the start).
int hops(engine::Array* path) {
    int count = 0;
    // Writing the bound as i + 1 keeps an empty path from underflowing the unsigned count, and the
    // test for i == 0 comes first so that point i - 1 exists when it is read.
    for (size_t i = 0; i + 1 < path->count(); ++i) {
        const float y = path->at<MyPoint>(i)->getY();
        const float next = path->at<MyPoint>(i + 1)->getY();
        const bool wasFalling = i == 0 || path->at<MyPoint>(i - 1)->getY() > y;
        if (next > y && wasFalling) ++count;
    }
    return count;
}

TEST_F(WinAnimations, CoinPathsBounceAlongTheFloorLine) {
    struct Case {
        float vx{}, vy{};
        size_t points{};
        Point last;
    };
    // The last x counts more steps than the path has points, because a step that lands moves the
    // coin but is not kept. With vx 4 a step is 4 × 0.28 = 1.12, and 47.04 / 1.12 = 42 steps: 38
    // kept after the first point and 4 landings. The third case mirrors the first about x = 480.
    const Case cases[] = {
        {4, 70, 39, {527.04f, 164.61f}},
        {23, 109, 57, {866.40f, 164.81f}},
        {-4, 70, 39, {432.96f, 164.61f}},
    };
    for (const Case& c : cases) {
        OneCoinWinAnimation* coin =
            OneCoinWinAnimation::create(engine::Sprite::create(), c.vx, c.vy, shower.get());
        engine::Array* path = coin->getPath();
        ASSERT_EQ(path->count(), c.points) << c.vx << ", " << c.vy;
        EXPECT_EQ(path->at<MyPoint>(0)->getX(), 480);
        EXPECT_EQ(path->at<MyPoint>(0)->getY(), 160);
        EXPECT_NEAR(path->at<MyPoint>(c.points - 1)->getX(), c.last.x, 0.01)
            << c.vx << ", " << c.vy;
        EXPECT_NEAR(path->at<MyPoint>(c.points - 1)->getY(), c.last.y, 0.01)
            << c.vx << ", " << c.vy;
        EXPECT_EQ(hops(path), 5) << "the rise and four smaller hops";
        for (const auto& point : *path) EXPECT_GE(dynamic_cast<MyPoint*>(point.get())->getY(), 160);
    }
}

TEST_F(WinAnimations, ACoinWhoseFirstStepFallsBelowTheLineLosesABounce) {
    shower->setStartPoint(Point(480, 100));
    OneCoinWinAnimation* coin =
        OneCoinWinAnimation::create(engine::Sprite::create(), 4, 70, shower.get());
    engine::Array* path = coin->getPath();
    ASSERT_GE(path->count(), 2u);
    // The first step is clamped 5 points above the line and not kept; the next starts the
    // first hop at 0.6 times the speed.
    const float dx = 4 * 0.28f;
    EXPECT_FLOAT_EQ(path->at<MyPoint>(1)->getX(), 480 + dx + dx);
    // The height is 165 + 42 × 0.28 = 176.76. The x above has moved two steps, to 482.24, since
    // the dropped step still counts sideways.
    EXPECT_FLOAT_EQ(path->at<MyPoint>(1)->getY(), 165 + static_cast<float>(0.6f * 70.0) * 0.28f);
    EXPECT_EQ(hops(path), 4);
}

TEST_F(WinAnimations, AShowerOfNCoinsClinksNTimesAndStops) {
    for (int n : {3, 6, 10}) {
        stage.audio().clear();
        // The draws must be queued before the start, which takes them. Sides alternate and speeds
        // grow with i: (-4, 70), (5, 73), (-6, 76) and so on.
        for (int i = 0; i < n; ++i) queueCoin(i % 2 ? 4 + i : -4 - i, 70 + 3 * i);
        shower->startAnimation(n);
        ASSERT_EQ(shower->getCoins()->count(), static_cast<size_t>(n));
        EXPECT_EQ(coinsOnBoard(), static_cast<size_t>(n));
        auto* first = shower->getCoins()->at<OneCoinWinAnimation>(0);
        EXPECT_EQ(first->getVx(), -4);
        EXPECT_EQ(first->getVy(), 70);
        EXPECT_EQ(first->getTargetSprite()->getZOrder(), 2);
        EXPECT_TRUE(shower->isRunInProgress());

        // The first coin has 39 points, 0.624 s of hopping, and then rests 0.8 s, so it cannot set
        // off for the rally point before 1.424 s.
        stage.advance(1.4);
        EXPECT_EQ(effects("getcoin.wav"), 0u) << "the coins are still hopping or waiting";
        stage.advance(2.0);
        EXPECT_EQ(effects("getcoin.wav"), static_cast<size_t>(n)) << n << " coins";
        EXPECT_FALSE(shower->isRunInProgress()) << "the update stops after the last coin";
        EXPECT_TRUE(shower->getCoins()->empty());
        // The count is back at zero and the list empty, which lets the next round reuse the same
        // shower.
        EXPECT_EQ(shower->getEndedCount(), 0);
        EXPECT_EQ(coinsOnBoard(), 0u);
    }
}

TEST_F(WinAnimations, ShowerCoinsFlyToTheRallyPoint) {
    queueCoin(4, 70);
    shower->startAnimation(1);
    engine::Sprite* coin = shower->getCoins()->at<OneCoinWinAnimation>(0)->getTargetSprite();
    stage.advance(0.3);
    EXPECT_GT(coin->getPositionY(), 160) << "hopping";
    // 39 points at 0.016 s, 0.8 s of rest, 0.4 s of flight.
    stage.advance(1.9 - 0.3);
    EXPECT_EQ(coin->getPosition(), (Point{110, 600}));
    EXPECT_GT(coin->getOpacity(), 0);
}

TEST_F(WinAnimations, ASecondShowerEndsTheFirstCleanly) {
    for (int i = 0; i < 3; ++i) queueCoin(5, 80);
    shower->startAnimation(3);
    stage.advance(0.3);
    for (int i = 0; i < 6; ++i) queueCoin(-6, 90);
    shower->startAnimation(6);
    EXPECT_EQ(coinsOnBoard(), 6u) << "the first run's coins are gone";
    EXPECT_EQ(shower->getCoins()->count(), 6u);
    // Long enough for both runs to finish, so a coin left over from the first would show up as a
    // seventh clink.
    stage.advance(4);
    EXPECT_EQ(effects("getcoin.wav"), 6u) << "only the second run's coins clink";
    EXPECT_FALSE(shower->isRunInProgress());
}

TEST_F(WinAnimations, ABigWinLandsAllItsCoinsBeforeTheBannerGoes) {
    random->push(157);  // 1.57 radians: the first coin flies straight up
    for (int i = 1; i < 133; ++i) random->push(0);
    // The directions of all 133 coins are drawn before any landing, so the landing draws are
    // queued after them. The zeros fall at i = 0, 5, ... 130, which makes the 27 clinks expected
    // below.
    for (int i = 0; i < 133; ++i) random->push(i % 5 == 0 ? 0 : 1);  // one landing in five clinks
    bigWin->animationStart();
    engine::Sprite* banner = bigWin->getBigWinImg();
    engine::Sprite* shine = bigWin->getShineImg();
    ASSERT_EQ(banner->getParent(), board.get());
    ASSERT_EQ(shine->getParent(), board.get());
    EXPECT_EQ(banner->getPosition(), (Point{480, 384}));
    EXPECT_EQ(banner->getZOrder(), 3);
    EXPECT_EQ(shine->getZOrder(), 3);
    const auto& children = board->getChildren();
    // Both sprites have z order 3, so their order among the children decides which is drawn on
    // top.
    EXPECT_LT(std::find(children.begin(), children.end(), shine),
              std::find(children.begin(), children.end(), banner))
        << "the banner is drawn over the shine";
    EXPECT_FLOAT_EQ(banner->getScale(), 0.1f);
    std::vector<engine::Sprite*> coins = spritesOf("Coin@2x.png");
    ASSERT_EQ(coins.size(), 133u);
    EXPECT_EQ(coins[0]->getZOrder(), 2);
    EXPECT_EQ(bigWin->getTotal(), 133);
    engine::RefPtr<engine::Sprite> firstCoin(coins[0]);  // it leaves the layer when it lands

    stage.advance(0.3);
    EXPECT_FLOAT_EQ(banner->getScale(), 1.0f);
    stage.advance(0.7);  // 1 s: the first coin has landed on the ring
    EXPECT_NEAR(firstCoin->getPositionX(), 480 + 500 * std::cos(1.57f), 0.01);
    EXPECT_NEAR(firstCoin->getPositionY(), 384 + 500 * std::sin(1.57f), 0.01);
    EXPECT_EQ(firstCoin->getParent(), nullptr);

    // At 4.9 s the last coin is still in the air, and the banner must hold its full size until
    // that coin lands.
    stage.advance(3.9);  // 4.9 s
    EXPECT_LT(bigWin->getFlown(), 133);
    EXPECT_FLOAT_EQ(banner->getScale(), 1.0f) << "no shrinking before the last landing";
    EXPECT_EQ(shine->getParent(), board.get());
    stage.advance(0.1);  // 5.0 s: the last coin, sent at 3.96 s, has landed
    EXPECT_EQ(bigWin->getFlown(), 133);
    EXPECT_EQ(coinsOnBoard(), 0u);
    EXPECT_EQ(shine->getParent(), nullptr);
    EXPECT_LT(banner->getScale(), 1.0f);
    EXPECT_EQ(effects("getcoin.wav"), 27u);
    stage.advance(0.5);
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_FLOAT_EQ(banner->getScale(), 1.0f) << "ready for the next run";
}

TEST_F(WinAnimations, ASecondBigWinEndsTheFirstCleanly) {
    bigWin->animationStart();
    stage.advance(2);
    // Restarts while coins of the first run are still flying. Exactly 133 coins and a flown count
    // of zero show that none of them carries over, and the final count of 133 that none is added
    // later.
    bigWin->animationStart();
    EXPECT_EQ(coinsOnBoard(), 133u);
    EXPECT_EQ(bigWin->getFlown(), 0);
    EXPECT_FLOAT_EQ(bigWin->getBigWinImg()->getScale(), 0.1f);
    stage.advance(5.6);
    EXPECT_EQ(bigWin->getFlown(), 133);
    EXPECT_EQ(bigWin->getBigWinImg()->getParent(), nullptr);
    EXPECT_EQ(bigWin->getShineImg()->getParent(), nullptr);
    EXPECT_FLOAT_EQ(bigWin->getBigWinImg()->getScale(), 1.0f);
    EXPECT_EQ(coinsOnBoard(), 0u);
}

TEST_F(WinAnimations, EndingTheBannerEarlyLeavesTheCoinsToLand) {
    bigWin->animationStart();
    stage.advance(1);
    // Ending early removes the shine at once and shrinks the banner away, while the coins keep
    // being sent and landing.
    bigWin->animationEnd();
    EXPECT_EQ(bigWin->getShineImg()->getParent(), nullptr);
    stage.advance(0.6);
    EXPECT_EQ(bigWin->getBigWinImg()->getParent(), nullptr);
    EXPECT_FLOAT_EQ(bigWin->getBigWinImg()->getScale(), 1.0f);
    EXPECT_GT(coinsOnBoard(), 0u);
    stage.advance(4);
    EXPECT_EQ(bigWin->getFlown(), 133);
    EXPECT_EQ(bigWin->getBigWinImg()->getParent(), nullptr)
        << "the last landing brings nothing back";
    // The last landing is also what ends the banner in a full run, so this checks that it starts
    // no new action on a banner already gone.
    EXPECT_EQ(bigWin->getBigWinImg()->numberOfRunningActions(), 0u);
}

TEST_F(WinAnimations, AWinningSpinThrowsCoinsByItsRatio) {
    ASSERT_NE(openMachine(kPlainRun), nullptr);
    tapSpin();  // line 1 pays 15 × bet 10 on a total bet of 200: r = 0.75
    size_t coins = 0;
    // Searches the whole running scene, because openMachine has replaced the one that holds the
    // board.
    for (engine::Sprite* sprite : stage.findAll<engine::Sprite>())
        coins += sprite->textureName() == "Coin@2x.png";
    EXPECT_EQ(coins, 6u);
    EXPECT_EQ(effects("SmallWin.wav"), 1u);
    stage.advance(4);
    EXPECT_EQ(effects("getcoin.wav"), 6u);
}

}  // namespace
}  // namespace slotscreen
