// The machine's configuration from its data: bets by the lobby's index, lines, and the line and
// bet buttons' steps.

#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

using ReelvaneTest = SlotModelTest;

// Each pass opens a separate machine with `create`, so no scene runs and only the configuration is
// read. The expected total bet covers all three fixture lines, so index 4 gives a bet of 50 and a
// total of 150.
TEST_F(ReelvaneTest, TheLobbysBetIndexPicksFromTheSevenBets) {
    const int bets[] = {1, 5, 10, 20, 50, 100, 500};
    for (int index = 0; index < 7; ++index) {
        // A new machine builds its five columns at once, so the filler draws have to be queued
        // before `create`: 8 + 11 + 14 + 17 + 20 = 70 symbols in each pass.
        queueColumns(kLosing, true);
        engine::RefPtr<GameLayer> machine(GameLayer::create(kSlotId, index, GameModeNormal));
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->getReelvane()->getBet(), bets[index]) << "index " << index;
        EXPECT_EQ(machine->getReelvane()->getTotalBet(), kLines * bets[index]) << "index " << index;
    }
}

TEST_F(ReelvaneTest, AStripSymbolWithNeitherAPayEntryNorArtKeepsTheMachineClosed) {
    // Symbol 5, the fixture's blank, has art but no pay entry: it plays. Symbol 42 has neither.
    engine::Dictionary* data = ResourcesManager::sharedResourcesManager()->getSlotMetaData(kSlotId);
    ASSERT_NE(data, nullptr);
    auto* strip = engine::Array::create();
    for (const char* symbol : {"1", "5", "42", "5"})
        strip->addObject(engine::String::create(symbol));
    // The strip is swapped inside the data the resources manager holds, which is why it must
    // happen before `create`. The bad symbol is the third entry, and entries count from 0, hence
    // "reel5/2" in the log line.
    data->get<engine::Dictionary>("REELS")->setObject(strip, "reel5");
    stage.logs().clear();
    EXPECT_EQ(GameLayer::create(kSlotId, 0, GameModeNormal), nullptr);
    EXPECT_EQ(stage.logs().count("\"REELS/reel5/2\" is symbol 42, which has neither a pay-table "
                                 "entry nor art; the machine is not opened"),
              1u);
}

TEST_F(ReelvaneTest, ABetIndexOutsideTheListFallsBackToTheFirstBet) {
    // Seven bets make 6 the last valid index, so 7 is the nearest value past the end.
    ASSERT_NE(openMachine(kLosing, 7), nullptr);
    EXPECT_EQ(model()->getBet(), 1);
    EXPECT_TRUE(stage.logs().contains("bet index 7"));
}

TEST_F(ReelvaneTest, TheLinesButtonWrapsAfterAllLines) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    std::vector<int> shown;
    shown.reserve(5);
    // The first press already returns 1, so the machine opens with all three lines in play and
    // wraps at once. The fifth press lands on 2, which is then also the count of lines being bet.
    for (int i = 0; i < 5; ++i) shown.push_back(model()->nextLineId());
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(model()->getCurBetLinesCount(), 2);
}

TEST_F(ReelvaneTest, TheBetButtonWrapsAndMaxBetTakesEverything) {
    // Index 5 is the bet of 100, one step below the top, so two presses reach 500 and then wrap to
    // index 0.
    ASSERT_NE(openMachine(kLosing, 5), nullptr);
    EXPECT_EQ(model()->nextBet(), 500);
    EXPECT_EQ(model()->nextBet(), 1);
    EXPECT_EQ(model()->getBetIndex(), 0);
    // Dropping to one line first makes max bet raise both values: from 1 line at 1 coin to 3 lines
    // at 500, a total of 1500.
    model()->setCurBetLinesCount(1);
    model()->setMaxBet();
    EXPECT_EQ(model()->getCurBetLinesCount(), kLines);
    EXPECT_EQ(model()->getBet(), 500);
    EXPECT_EQ(model()->getTotalBet(), kLines * 500);
}

TEST_F(ReelvaneTest, TheMachineKeepsItsOwnAnimationsAndFreeSpinsInTournamentPlay) {
    ASSERT_NE(openMachine(kLosing, 4, GameModeMatch), nullptr);
    Reelvane* machine = model();
    EXPECT_EQ(machine->getFreeSpin3(), 2);
    EXPECT_EQ(machine->getFreeSpin5(), 4);
    EXPECT_EQ(machine->getScatterFrame(), 4);
    EXPECT_FLOAT_EQ(machine->getScatterFrameTime(), 0.25f);
    EXPECT_EQ(machine->getReelLength(), kReelLength);
    // The rules are the tournament's: its bonus scores are twice the machine's.
    EXPECT_EQ(machine->getBonusGameData()->intForKey("9"), 180);
    // `getMetaData` still gives the machine's own score of 90, while `getBonusGameData` gives the
    // tournament's 180. Code that needs the score in force has to ask the latter.
    EXPECT_EQ(machine->getMetaData()->get<engine::Dictionary>("BonusGame")->intForKey("9"), 90);
}

}  // namespace
}  // namespace slotmodel
