// The bonus pick game and its result dialog.

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioEngine.h"
#include "game/bonus/BonusGame.h"
#include "game/bonus/BonusWinLayer.h"
#include "game/player/NumberFormat.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

using engine::Point;

// The cells' centres: four on top, five below.
constexpr Point kCells[] = {{230, 400}, {394, 400}, {558, 400}, {722, 400}, {146, 216},
                            {310, 216}, {474, 216}, {638, 216}, {802, 216}};

// Adds to the slot screen fixture the parts a bonus test needs: score data, a game pushed over an
// open machine, and lookups by cell index or by position.
class BonusPick : public SlotScreenTest {
  protected:
    /// Scores "1" ... "9" for the machine's bonus data.
    static engine::Dictionary* scores(std::initializer_list<int> values) {
        engine::Dictionary* data = engine::Dictionary::create();
        // Keys count from 1 in list order: scores({5, 20}) stores 5 under "1" and 20 under "2".
        int key = 1;
        for (int value : values)
            data->setObject(engine::String::create(std::to_string(value)), std::to_string(key++));
        return data;
    }
    /// Opens the machine and pushes a bonus game over it. With no draws queued the shuffle bags
    /// give their numbers in order: cell i scores entry i + 1 and shows symbol i + 1.
    BonusGame* openBonus(int picks, int bet, engine::Dictionary* data = nullptr) {
        // Gives null when the machine does not open, so callers assert on the result. Score data
        // goes onto the model before the scene is created from that model.
        if (!openMachine()) return nullptr;
        if (data) model()->setBonusGameData(data);
        engine::Director::shared().pushScene(BonusGame::sceneWithBonusCount(picks, bet, model()));
        // The pushed scene takes over on the next frame, and the game is looked up after that.
        stage.advanceFrames(1);
        return stage.findByType<BonusGame>();
    }
    // Counts from 0, whereas the score keys count from 1: cell 0 belongs to entry "1" when nothing
    // is shuffled.
    engine::Dictionary* cell(BonusGame* game, int i) const {
        return game->getSymbolArray()->at<engine::Dictionary>(static_cast<size_t>(i));
    }
    engine::Sprite* cellSprite(BonusGame* game, int i, const char* key) const {
        return cell(game, i)->get<engine::Sprite>(key);
    }
    std::string labelAt(engine::Node* root, Point position) const {
        for (const auto& child : root->getChildren()) {
            auto* found = dynamic_cast<engine::Label*>(child.get());
            if (found && found->getPosition() == position) return found->getString();
        }
        return "<none>";
    }
};

TEST_F(BonusPick, TheBoardHoldsNineDistinctSymbolsAndEveryScoreOnce) {
    // Shuffled draws: the bags give a different order for scores and symbols.
    ASSERT_NE(openMachine(), nullptr);
    // Eighteen draws serve two bags of nine. The first draw, 4, takes index 4 of the full score
    // bag, the fifth entry, which gives cell 0 its score of 40.
    for (uint32_t draw : {4u, 0u, 7u, 3u, 1u, 1u, 5u, 2u, 0u, 4u, 2u, 0u, 1u, 2u, 0u, 1u, 0u, 0u})
        random->push(draw);
    engine::Director::shared().pushScene(BonusGame::sceneWithBonusCount(2, 10, model()));
    stage.advanceFrames(1);
    BonusGame* game = stage.findByType<BonusGame>();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getSymbolArray()->count(), 9u);
    // The multiset keeps repeats, so a score shown twice in place of another would not match. For
    // the symbols a set is enough: nine different names from nine cells leave no room for a
    // repeat.
    std::multiset<int> scoresShown;
    std::set<std::string> symbols;
    for (int i = 0; i < 9; ++i) {
        engine::Sprite* border = cellSprite(game, i, "sprite");
        EXPECT_EQ(border->frameName(), "SymbolBorder.png");
        EXPECT_EQ(border->getPosition(), kCells[i]) << i;
        auto* symbol = dynamic_cast<engine::Sprite*>(border->getChildByTag(1));
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->getZOrder(), 1);
        symbols.insert(symbol->frameName());
        const int score = cell(game, i)->get<engine::Integer>("score")->intValue();
        scoresShown.insert(score);
        // Both coins exist from the start and take their frames from the score: 40 gives
        // BonusGameScore40.png for gold and BonusGameScore40Red.png for red.
        EXPECT_EQ(cellSprite(game, i, "coinSprite")->frameName(),
                  "BonusGameScore" + std::to_string(score) + ".png");
        EXPECT_EQ(cellSprite(game, i, "redCoinSprite")->frameName(),
                  "BonusGameScore" + std::to_string(score) + "Red.png");
        // The flag starts at 0 on all cells; the ignored-touch test reads it again to see that a
        // cell was not picked.
        EXPECT_EQ(cell(game, i)->get<engine::Integer>("isTouch")->intValue(), 0);
    }
    EXPECT_EQ(symbols, (std::set<std::string>{"Burrow1.png", "Burrow2.png", "Burrow3.png",
                                              "Burrow4.png", "Burrow5.png", "Burrow6.png",
                                              "Burrow7.png", "Burrow8.png", "Burrow9.png"}));
    EXPECT_EQ(scoresShown, (std::multiset<int>{10, 15, 20, 30, 40, 50, 75, 100, 150}));
    EXPECT_EQ(cell(game, 0)->get<engine::Integer>("score")->intValue(), 40)
        << "the fifth entry drawn first";
    EXPECT_EQ(stage.audio().currentMusic(), "HomeBonusLoop.wav");
}

TEST_F(BonusPick, PicksAreTheBonusCountLessOne) {
    for (Scenario scenario : {kBonus3, kBonus5}) {
        ASSERT_NE(openMachine(scenario), nullptr);
        tapSpin();
        stage.advance(6.1);
        BonusGame* game = stage.findByType<BonusGame>();
        ASSERT_NE(game, nullptr);
        // Three bonuses give 3 - 1 = 2 picks and five give 5 - 1 = 4, and the label shows the same
        // number before the first pick.
        EXPECT_EQ(game->getPicksAllowed(), scenario == kBonus3 ? 2 : 4);
        EXPECT_EQ(labelAt(game, Point(102, 76)), scenario == kBonus3 ? "2" : "4");
        // The bonus scene lies on top of the machine's, so it is popped before the next scenario
        // opens a machine.
        engine::Director::shared().popScene();
        stage.advanceFrames(1);
    }
}

TEST_F(BonusPick, PickedScoresTimesTheBetArePaid) {
    BonusGame* game = openBonus(2, 10, scores({5, 20, 10, 15, 25, 30, 40, 50, 100}));
    ASSERT_NE(game, nullptr);
    const double coins = user()->getUserCoins();
    // The counters are told apart by position: (102, 76) shows the picks left, (574, 50) the bet
    // and (850, 50) the sum of the scores without the bet.
    EXPECT_EQ(labelAt(game, Point(574, 50)), "10") << "the bet";
    stage.tap(kCells[0]);
    EXPECT_EQ(labelAt(game, Point(102, 76)), "1");
    EXPECT_EQ(labelAt(game, Point(850, 50)), "5");
    stage.advance(0.2);
    engine::Sprite* coin = cellSprite(game, 0, "coinSprite");
    EXPECT_EQ(coin->getParent(), game) << "the picked cell shows its coin";
    EXPECT_EQ(coin->getPosition(), kCells[0]);
    stage.tap(kCells[1]);
    EXPECT_EQ(labelAt(game, Point(102, 76)), "0");
    EXPECT_EQ(labelAt(game, Point(850, 50)), "25") << "5 + 20";
    // The total includes the bet, unlike the label: (5 + 20) * 10 = 250.
    EXPECT_FLOAT_EQ(game->getTotal(), 250);
    EXPECT_EQ(effects("ButtonNormal.wav"), 2u);

    // 1 s later the other cells show their scores in red; 2 s after that the game pays.
    stage.advance(0.9);
    // A red coin has no parent until it is revealed, so getParent() tells hidden from shown. At
    // 0.9 s after the last pick it is still too early.
    EXPECT_EQ(cellSprite(game, 2, "redCoinSprite")->getParent(), nullptr);
    stage.advance(0.2);
    for (int i = 2; i < 9; ++i)
        EXPECT_EQ(cellSprite(game, i, "redCoinSprite")->getParent(), game) << i;
    EXPECT_EQ(cellSprite(game, 0, "redCoinSprite")->getParent(), nullptr)
        << "picked cells stay gold";
    // Brings the time since the last pick to 0.9 + 0.2 + 1.8 = 2.9 s; the 0.1 s step further down
    // completes the 3 s.
    stage.advance(1.8);
    EXPECT_EQ(user()->getUserCoins(), coins) << "not paid before 3 s";
    EXPECT_EQ(stage.findByType<BonusWinLayer>(), nullptr);
    stage.advance(0.1);
    EXPECT_EQ(user()->getUserCoins(), coins + 250);
    EXPECT_FALSE(engine::audioEngine().isBackgroundMusicPlaying())
        << "the music stops at the payout";

    BonusWinLayer* dialog = stage.findByType<BonusWinLayer>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), game->getParent()) << "in the bonus scene, over the game";
    // The dialog starts 960 above its place and slides down; by 0.8 s it rests at (0, 0).
    EXPECT_EQ(dialog->getPosition(), (Point{0, 960}));
    EXPECT_EQ(effects("Levelup.wav"), 1u);
    EXPECT_EQ(dynamic_cast<engine::Label*>(dialog->getChildByName("winAmount"))->getString(),
              "250");
    EXPECT_EQ(labelAt(dialog, Point(486, 356)), "250") << "the black copy under it";
    stage.advance(0.8);
    EXPECT_EQ(dialog->getPosition(), (Point{0, 0}));

    // OK pops back to the machine.
    stage.tap(Point(514, 80));
    stage.advanceFrames(1);
    // The machine's scene stayed on the director's stack under the bonus scene, so popping returns
    // to the same object, and its coin label must already show the payout.
    EXPECT_EQ(engine::Director::shared().getRunningScene(), layer->getParent());
    EXPECT_EQ(text("coinsLabel"), NumberFormat::grouped(static_cast<double>(coins + 250)));
}

TEST_F(BonusPick, TouchesThatPickNothing) {
    BonusGame* game = openBonus(2, 10);
    ASSERT_NE(game, nullptr);
    stage.tap(kCells[3]);
    stage.advance(0.3);
    // Taken after the first pick, so the later checks hold whatever scores the machine's own data
    // contains.
    const int picks = game->getPicksMade();
    const float total = game->getTotal();

    // The same cell again: the click only.
    stage.tap(kCells[3]);
    EXPECT_EQ(effects("ButtonNormal.wav"), 2u);
    EXPECT_EQ(game->getPicksMade(), picks);
    EXPECT_EQ(game->getTotal(), total);
    // Between two cells (140 wide on a 164 step), and beside the board: nothing at all.
    stage.tap(Point((kCells[4].x + kCells[5].x) / 2, 216));
    stage.tap(Point(kCells[4].x + 71, 216));
    stage.tap(Point(480, 600));
    EXPECT_EQ(effects("ButtonNormal.wav"), 2u);
    EXPECT_EQ(game->getPicksMade(), picks);

    // The last pick: touches during the 3 s before the payout are ignored.
    stage.tap(kCells[8]);
    EXPECT_EQ(game->getPicksMade(), 2);
    const float final = game->getTotal();
    stage.advance(1.5);
    // Falls 1.5 s after the last pick, on a cell that is still untouched, so the refusal comes
    // from the wait and not from the cell. The next step passes 3 s, so the payout has run before
    // the checks.
    stage.tap(kCells[0]);
    stage.advance(1.6);
    EXPECT_EQ(game->getPicksMade(), 2);
    EXPECT_EQ(game->getTotal(), final);
    // Two picks and the repeated tap make three clicks; the tap during the wait is silent.
    EXPECT_EQ(effects("ButtonNormal.wav"), 3u);
    EXPECT_EQ(cell(game, 0)->get<engine::Integer>("isTouch")->intValue(), 0);
}

TEST_F(BonusPick, AScoreOfZeroUsesAPickAndPaysNothing) {
    BonusGame* game = openBonus(1, 50, scores({0, 20, 10, 15, 25, 30, 40, 50, 100}));
    ASSERT_NE(game, nullptr);
    const double coins = user()->getUserCoins();
    stage.tap(kCells[0]);
    // The pick is counted apart from the score, so a score of 0 still uses up the one pick. The
    // payout is 0 * 50 = 0, and the dialog opens all the same.
    EXPECT_EQ(game->getPicksMade(), 1);
    EXPECT_EQ(labelAt(game, Point(850, 50)), "0");
    stage.advance(3.1);
    EXPECT_EQ(user()->getUserCoins(), coins);
    EXPECT_NE(stage.findByType<BonusWinLayer>(), nullptr);
}

TEST_F(BonusPick, TheVeilsAlphaDimsNeitherTheBoardNorTheDialog) {
    // The game and its dialog are black layers of alpha 120 and 180; their art is drawn whole.
    BonusGame* game = openBonus(1, 10);
    ASSERT_NE(game, nullptr);
    // The layer's own opacity applies to its black fill. Displayed opacity is what a node is drawn
    // with after its parents' share, so 255 on the children shows that the 120 is not passed down.
    EXPECT_EQ(game->getOpacity(), 120);
    for (const auto& child : game->getChildren())
        EXPECT_EQ(child->getDisplayedOpacity(), 255) << child->typeName();
    // One level deeper: the symbol hangs under the border sprite and must be drawn whole as well.
    EXPECT_EQ(cellSprite(game, 0, "sprite")->getChildByTag(1)->getDisplayedOpacity(), 255);
    stage.tap(kCells[0]);
    stage.advance(3.1);
    BonusWinLayer* dialog = stage.findByType<BonusWinLayer>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getOpacity(), 180);
    for (const auto& child : dialog->getChildren())
        EXPECT_EQ(child->getDisplayedOpacity(), 255) << child->typeName();
}

TEST_F(BonusPick, AMissingScoreEntryScoresZero) {
    engine::Dictionary* data = scores({5, 20, 10, 15, 25, 30, 40, 50, 100});
    // Entry "2" belongs to cell 1 here, since no draws are queued and the bags keep their order.
    data->removeObjectForKey("2");
    BonusGame* game = openBonus(2, 10, data);
    ASSERT_NE(game, nullptr);
    // Takes the entry's number, which counts from 1, not the cell's index.
    EXPECT_EQ(game->getScoreWithIndex(2), 0);
    EXPECT_TRUE(stage.logs().contains("\"2\"")) << "one line names the entry";
    EXPECT_EQ(cell(game, 1)->get<engine::Integer>("score")->intValue(), 0);
    stage.tap(kCells[0]);
    stage.tap(kCells[1]);
    // (5 + 0) * 10 = 50. The cell without an entry still used up the second pick, so the payout
    // and its dialog follow as usual.
    EXPECT_FLOAT_EQ(game->getTotal(), 50);
    stage.advance(3.1);
    EXPECT_NE(stage.findByType<BonusWinLayer>(), nullptr);
}

}  // namespace
}  // namespace slotscreen
