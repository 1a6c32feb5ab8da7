// The stops of spin N do not depend on how the spins before it were played: 200 spins on one
// outcome seed, played plainly, in turbo, with a tap on the reels to stop them, and with a tap
// that skips each celebration (each style on a cosmetic stream of its own), get the same stops.

#include <gtest/gtest.h>

#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

constexpr engine::Point kOnTheReels{480, 350};
constexpr int kPaidSpins = 200;

enum class Style { Plain, Turbo, StopTaps, Skips };

class PlayStyles : public SlotScreenTest {
  protected:
    /// The stops of every spin played (paid and free), in order.
    std::vector<spin::Stops> play(Style style, uint64_t cosmeticSeed) {
        outcomeStream().clearQueuedStops();
        openMachine();
        outcomeStream().clearQueuedStops();
        outcomeStream().setSource(std::make_shared<engine::SeededRandomSource>(88));
        engine::setRandomSource(std::make_shared<engine::SeededRandomSource>(cosmeticSeed));
        if (style == Style::Turbo) stage.tap(centreOf("turboButton"));
        std::vector<spin::Stops> stops;
        bool wasSpinning = false;
        int paid = 0;
        auto notice = [&] {
            const bool spinning = model()->getState() == ReelvaneStateSpinning;
            if (spinning && !wasSpinning) {
                stops.push_back(model()->getSpinStops());
                paid += model()->getCurrentSpinType() == SpinTypePaid ? 1 : 0;
            }
            wasSpinning = spinning;
        };
        auto step = [&] {
            stage.advanceFrames(1);
            engine::Director& director = engine::Director::shared();
            if (director.getRunningScene() != layer->getParent()) {
                director.popScene();  // the bonus game, left at once
                stage.advanceFrames(1);
            }
            notice();
        };
        auto tap = [&](engine::Point at) {
            stage.tap(at);
            notice();
        };
        // A press during a celebration skips it instead of spinning: presses go on until 200
        // paid spins have started.
        for (int press = 0; press < 4 * kPaidSpins && paid < kPaidSpins; ++press) {
            for (int frame = 0; frame < 60 * 60 && !enabled("spinButton"); ++frame) step();
            tap(spinCentre());
            step();
            if (style == Style::StopTaps) {
                for (int frame = 0; frame < 6; ++frame) step();
                tap(kOnTheReels);
            }
            for (int frame = 0; frame < 3 * 60 && model()->anyReelSpinning(); ++frame) step();
            if (style == Style::Skips) {
                step();
                tap(kOnTheReels);
            }
        }
        for (int frame = 0; frame < 60 * 60 && model()->isFeatureRunning(); ++frame) step();
        EXPECT_EQ(paid, kPaidSpins);
        return stops;
    }
};

TEST_F(PlayStyles, TwoHundredSeededSpinsGetTheSameStopsInEveryStyle) {
    host->setBalance(HostItem::kCoins, 100000000);
    const std::vector<spin::Stops> plain = play(Style::Plain, 1);
    ASSERT_GE(plain.size(), static_cast<size_t>(kPaidSpins));
    const struct {
        const char* what;
        Style style;
    } others[] = {{"turbo", Style::Turbo}, {"stop taps", Style::StopTaps}, {"skips", Style::Skips}};
    uint64_t cosmeticSeed = 2;
    for (const auto& other : others) {
        SCOPED_TRACE(other.what);
        const std::vector<spin::Stops> played = play(other.style, cosmeticSeed++);
        const size_t common = std::min(played.size(), plain.size());
        ASSERT_GE(common, static_cast<size_t>(kPaidSpins));
        for (size_t n = 0; n < common; ++n) ASSERT_EQ(played[n], plain[n]) << "spin " << n + 1;
    }
}

}  // namespace
}  // namespace slotscreen
