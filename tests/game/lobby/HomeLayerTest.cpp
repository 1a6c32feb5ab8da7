// The lobby on the test stage: the status read-outs, the machine buttons, the 3-hour bonus and
// its countdown, the dialogs it opens, and its life as the current lobby.

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/lobby/HomeLayer.h"
#include "game/lobby/SettingLayer.h"
#include "game/shop/PurchaseLayer.h"
#include "game/slot/GameLayer.h"
#include "game/tournament/MatchModeHelpLayer.h"
#include "game/tournament/RankingLayer.h"
#include "game/tournament/WaitingLayer.h"
#include "game/ui/MomentPanel.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace {

// Opens a lobby in a chosen bonus state and reads that state back from its nodes. The scene owns
// the lobby and the fixture keeps only a plain pointer, which each opening replaces. Opening can
// give null, so tests assert on the result before they use lobby.
class HomeLayerTest : public lobbytest::LobbyTest {
  protected:
    /// The lobby, built with the last bonus `secondsAgo` before now, on screen.
    HomeLayer* openLobby(int64_t secondsAgo = 60) {
        // The time is stored before the lobby is built, so the lobby already starts in the state
        // the test wants. The default of 60 s leaves the bonus counting down and out of the way.
        // Any bonus time stored earlier is overwritten.
        VantorConfig::sharedConfig()->setLastBonusTime(static_cast<int64_t>(stage.clock()) -
                                                       secondsAgo);
        return showLobby();
    }
    /// The lobby, with the stored bonus time.
    HomeLayer* showLobby() {
        stage.run(HomeLayer::scene());
        lobby = stage.findByType<HomeLayer>();
        return lobby;
    }
    // Not simply the opposite of countingDown: both ask all four nodes, so a mixed state, such as
    // the button and the countdown shown together, makes both false.
    bool bonusReady() const {
        return lobby->getCollectBonusMenu()->isVisible() &&
               lobby->getCollectBonusWord()->isVisible() &&
               !lobby->getCountdownLabel()->isVisible() &&
               !lobby->getCountdownBorder()->isVisible();
    }
    bool countingDown() const {
        return !lobby->getCollectBonusMenu()->isVisible() &&
               !lobby->getCollectBonusWord()->isVisible() &&
               lobby->getCountdownLabel()->isVisible() && lobby->getCountdownBorder()->isVisible();
    }
    // Only the lobby's direct children are looked at. A menu inside a dialog laid over the lobby
    // does not count.
    std::vector<engine::Menu*> menus() const {
        std::vector<engine::Menu*> all;
        for (const auto& child : lobby->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) all.push_back(menu);
        return all;
    }
    // Asks that every menu is in the given state, so allMenus(false) is stricter than
    // !allMenus(true): one menu left enabled makes it false.
    bool allMenus(bool enabled) const {
        for (engine::Menu* menu : menus())
            if (menu->isEnabled() != enabled) return false;
        return true;
    }
    /// The running scene's first layer, once any transition has played.
    template <class T>
    T* shownLayer() {
        // While a transition plays, the running scene is the transition itself, so callers first
        // advance past its end. An empty scene or a first layer of another type gives null.
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front().get());
    }

    HomeLayer* lobby = nullptr;
};

TEST_F(HomeLayerTest, StatusShowsCoinsLevelAndTotalExperience) {
    user()->setUserLevel(1);
    user()->setUserExp(3500);
    host->setBalance(HostItem::kCoins, 123456);
    ASSERT_NE(openLobby(), nullptr);
    EXPECT_EQ(lobby->getCoinLabel()->getString(), "123,456");
    EXPECT_EQ(lobby->getLevelLabel()->getString(), "1");
    EXPECT_EQ(lobby->getExpLabel()->getString(), "3,500");
    // 3500 is half of level 1's width, which is therefore 7000.
    EXPECT_FLOAT_EQ(lobby->getExpBar()->getPercentage(), 50);

    user()->setUserLevel(3);
    // Level 3 begins at 18000, so the bar stands at 2000 of 15000, about 13.3 percent, while the
    // label keeps showing the total of 20,000.
    user()->setUserExp(20000);  // 2000 into level 3's 15000
    lobby->refreshStatusLabels();
    EXPECT_EQ(lobby->getLevelLabel()->getString(), "3");
    EXPECT_EQ(lobby->getExpLabel()->getString(), "20,000");
    EXPECT_NEAR(lobby->getExpBar()->getPercentage(), 2000.0f * 100 / 15000, 1e-3);
}

TEST_F(HomeLayerTest, ALevelWithoutWidthLeavesTheBarEmpty) {
    ASSERT_NE(openLobby(), nullptr);
    // In each of the two calls one of the last two numbers is 0. The bar has to read exactly 0
    // either way, and not the outcome of a division by zero.
    lobby->setLevel(0, 500, 0);
    EXPECT_EQ(lobby->getExpBar()->getPercentage(), 0);
    lobby->setLevel(2, 0, 11000);
    EXPECT_EQ(lobby->getExpBar()->getPercentage(), 0);
}

TEST_F(HomeLayerTest, TheBonusWaitsUntilOneSecondShortOfThreeHours) {
    struct Case {
        int64_t secondsAgo;
        bool ready;
        const char* countdown;
    };
    // Three quarters of a second past the stored second: the fraction is cut.
    stage.setClock(1700000000.75);
    // The time passed is cut to whole seconds before it is taken from 10800. At 10798 s two
    // seconds are left, shown without hours as 00:02. At 10799 s one second is left and the bonus
    // is already ready. For the clock set back, 10800 + 99 = 10899 s gives 03:01:39.
    const Case cases[] = {
        {0, false, "03:00:00"},    {3600, false, "02:00:00"}, {10798, false, "00:02"},
        {10799, true, nullptr},    {10800, true, nullptr},    {1000000, true, nullptr},
        {-100, false, "03:01:39"},  // a clock set back: -99.2 s, cut to -99
    };
    for (const Case& c : cases) {
        // Every case builds its own lobby, so this tests the state a lobby starts in, not one it
        // counts down to.
        ASSERT_NE(openLobby(c.secondsAgo), nullptr);
        EXPECT_EQ(bonusReady(), c.ready) << c.secondsAgo;
        EXPECT_EQ(countingDown(), !c.ready) << c.secondsAgo;
        if (c.countdown) {
            EXPECT_EQ(lobby->getCountdownLabel()->getString(), c.countdown) << c.secondsAgo;
        }
    }
}

TEST_F(HomeLayerTest, TheCountdownRunsOutIntoTheCollectButton) {
    ASSERT_NE(openLobby(10798), nullptr);
    stage.advance(2);
    // A lobby that is already counting goes through 00:00 and gives the button one second later.
    // One built with a single second left is ready at once, as the cases above show.
    EXPECT_EQ(lobby->getCountdownLabel()->getString(), "00:00");
    EXPECT_TRUE(countingDown());
    stage.advance(1);
    EXPECT_TRUE(bonusReady());
}

TEST_F(HomeLayerTest, CollectingPaysAtThePressShowsItsPanelAndRestartsTheCountdownOnCollect) {
    ASSERT_NE(openLobby(20000), nullptr);
    // Drops the sounds made while the lobby opened, so the list below begins with the press.
    stage.audio().clear();
    tapOn(lobbytest::itemOf(lobby->getCollectBonusMenu()));
    // The 300 are added to the starting 1000 at the press itself, before the panel is answered.
    // Closing the game with the panel open therefore loses nothing.
    EXPECT_EQ(coins(), 1300);
    EXPECT_EQ(lobby->getCoinLabel()->getString(), "1,300");
    EXPECT_EQ(stage.audio().pathsOf("playEffect"),
              (std::vector<std::string>{"ButtonNormal.wav", "SmallWin.wav"}));
    auto* panel = dynamic_cast<MomentPanel*>(stage.findByName("hourBonus"));
    ASSERT_NE(panel, nullptr);
    stage.tap({480, 600});  // a tap shows the whole amount
    EXPECT_EQ(panel->shownNumber(), 300);
    EXPECT_NE(
        stage.findIf<engine::Label>([](engine::Label* l) { return l->getString() == "+300"; }),
        nullptr);
    // However long the panel stays open, the button remains in place below it, and only the answer
    // starts the countdown.
    stage.advance(5);
    EXPECT_TRUE(bonusReady()) << "the countdown waits for the collection";
    stage.tap({480, 218});  // COLLECT
    EXPECT_EQ(stage.findByName("hourBonus"), nullptr);
    EXPECT_EQ(stage.audio().count("playEffect", "getcoin.wav"), 1u);
    EXPECT_TRUE(countingDown());
    EXPECT_EQ(lobby->getCountdownLabel()->getString(), "03:00:00");
    // The stored time is now that of the answer, five seconds after the press, so the full three
    // hours run from here.
    EXPECT_EQ(engine::userDefaults().getInt64("lastBonusTime"),
              static_cast<int64_t>(stage.clock()));
    // COLLECT on the panel only closes it. The coins were paid at the press and are not paid
    // again.
    EXPECT_EQ(coins(), 1300);
}

TEST_F(HomeLayerTest, TheFirstLaunchIsWelcomedOnceWithTheStartingGrantAndATouchGoesOn) {
    // The player has to look new in both places: the launch flag and the note that the welcome was
    // shown.
    VantorConfig::sharedConfig()->setLaunchedBefore(false);
    engine::userDefaults().remove("welcomeShown");
    ASSERT_NE(openLobby(20000), nullptr);
    auto* welcome = dynamic_cast<MomentPanel*>(stage.findByName("welcome"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->shownNumber(), User::kStartCoins);
    // The test's own reference keeps the panel's memory valid after the tap has taken it off the
    // stage.
    engine::RefPtr<MomentPanel> held(welcome);
    // One tap does two things: it closes the welcome and also reaches the collect button
    // underneath.
    tapOn(lobbytest::itemOf(lobby->getCollectBonusMenu()));
    EXPECT_EQ(stage.findByName("welcome"), nullptr) << "answered by the touch";
    EXPECT_EQ(coins(), 1300) << "which went on to the button below";
    ASSERT_NE(openLobby(20000), nullptr);
    EXPECT_EQ(stage.findByName("welcome"), nullptr) << "once";
}

TEST_F(HomeLayerTest, PressingCollectAgainWhileTheLabelFloatsPaysNothingMore) {
    ASSERT_NE(openLobby(20000), nullptr);
    engine::MenuItem* collect = lobbytest::itemOf(lobby->getCollectBonusMenu());
    // This first press pays 300. The two taps half a second later hit the same spot while the
    // bonus is still being shown, and the total stays at 1300.
    tapOn(collect);
    stage.advance(0.5);
    tapOn(collect);
    tapOn(collect);
    stage.advance(2);
    EXPECT_EQ(coins(), 1300);
    EXPECT_TRUE(countingDown());
}

TEST_F(HomeLayerTest, LeavingTheLobbyWhileTheLabelFloatsDoesNotLeaveTheBonusReady) {
    ASSERT_NE(openLobby(20000), nullptr);
    // Taken before the press, as it is the press time that must remain stored when the panel is
    // never answered.
    const auto pressedAt = static_cast<int64_t>(stage.clock());
    tapOn(lobbytest::itemOf(lobby->getCollectBonusMenu()));
    // Replaces the lobby while its panel is still open, so nothing gets the chance to store a
    // later time.
    stage.run(engine::Scene::create());
    stage.advance(2);
    EXPECT_EQ(engine::userDefaults().getInt64("lastBonusTime"), pressedAt);
    // A new process reads the stored time.
    testhost::reloadGame();
    // Not openLobby, which would write a bonus time of its own over the one being tested.
    ASSERT_NE(showLobby(), nullptr);
    EXPECT_TRUE(countingDown());
    EXPECT_EQ(coins(), 1300);
}

TEST_F(HomeLayerTest, MachineButtonsOpenMachine18InTheirModeAndBet) {
    struct Case {
        int tag;
        GameMode mode;
        int betIndex;
    };
    // One match button and three normal ones, among them the lowest and the highest bet. The index
    // picks from the bets below: 0 is a bet of 1, 4 is 50 and 6 is 500.
    for (const Case& c : {Case{901, GameModeMatch, 4}, Case{906, GameModeNormal, 4},
                          Case{902, GameModeNormal, 0}, Case{908, GameModeNormal, 6}}) {
        ASSERT_NE(openLobby(), nullptr);
        host->clearCalls();
        stage.audio().clear();
        engine::Node* button = stage.findByTag(c.tag);
        ASSERT_NE(button, nullptr) << c.tag;
        tapOn(lobbytest::itemOf(button));
        EXPECT_EQ(stage.audio().count("playEffect", "ButtonNormal.wav"), 1u) << c.tag;
        EXPECT_EQ(host->count("easyJavaCall", "on_single_slot_enter"), 1u) << c.tag;
        // Longer than the 0.8 s fade into the machine, so the running scene is the machine's own
        // again, or the rules that a match lays over it.
        stage.advance(1.0);
        if (c.mode == GameModeMatch) {
            // The first entry into a match shows the tournament's rules over the machine.
            ASSERT_NE(stage.findByType<MatchModeHelpLayer>(), nullptr);
            // With the rules popped, the machine is the running scene and shownLayer can find it.
            engine::Director::shared().popScene();
            stage.advanceFrames(1);
        }
        auto* slot = shownLayer<GameLayer>();
        ASSERT_NE(slot, nullptr) << c.tag;
        EXPECT_EQ(slot->getSlotId(), 18);
        EXPECT_EQ(slot->getGameMode(), c.mode) << c.tag;
        EXPECT_EQ(slot->getBetIndex(), c.betIndex) << c.tag;
        const int bets[] = {1, 5, 10, 20, 50, 100, 500};
        if (c.mode == GameModeNormal) {
            EXPECT_EQ(slot->getReelvane()->getBet(), bets[c.betIndex]) << c.tag;
        }
        // The next case opens a new lobby in the same process, where Game still points to this
        // machine. So the machine is closed and forgotten before its scene is replaced.
        slot->getReelvane()->slotExit();
        Game::sharedGame()->setCurSlot(nullptr);
    }
}

TEST_F(HomeLayerTest, APurchaseWhileTheLobbyIsShownUpdatesItsCoins) {
    ASSERT_NE(openLobby(), nullptr);
    // The balance is changed before the event is fired, because the lobby reads the new amount
    // when the event arrives.
    host->setBalance(HostItem::kCoins, 250000);
    testhost::RecordingHost::firePurchase(HostItem::kCoins);
    EXPECT_EQ(lobby->getCoinLabel()->getString(), "250,000");
}

TEST_F(HomeLayerTest, TheShownLobbyIsCurrentPlaysItsMusicAndShowsTheBanner) {
    ASSERT_NE(openLobby(), nullptr);
    // Game knows the lobby by its PlayerStatusView base, so the pointer is converted before the
    // two are compared.
    EXPECT_EQ(Game::sharedGame()->getCurHomeLayer(), static_cast<PlayerStatusView*>(lobby));
    EXPECT_EQ(stage.audio().currentMusic(), "GameHallMusic.mp3");
    EXPECT_TRUE(stage.audio().isBackgroundMusicPlaying());
    EXPECT_EQ(host->count("easyJavaCall", "showbannerads"), 1u);

    // Leaving the screen has to undo all three: the entry in Game, the music and the banner.
    stage.run(engine::Scene::create());
    EXPECT_EQ(Game::sharedGame()->getCurHomeLayer(), nullptr);
    EXPECT_FALSE(stage.audio().isBackgroundMusicPlaying());
    EXPECT_EQ(host->count("easyJavaCall", "hidebannerads"), 1u);
}

TEST_F(HomeLayerTest, MusicSwitchedOffKeepsTheLobbyQuiet) {
    // Has to be set before the lobby opens, since showing the lobby is what starts the music.
    VantorConfig::sharedConfig()->setMusicOff(true);
    ASSERT_NE(openLobby(), nullptr);
    EXPECT_TRUE(stage.audio().pathsOf("playBackgroundMusic").empty());
}

TEST_F(HomeLayerTest, TheSettingsDialogHoldsEveryMenuUntilItCloses) {
    ASSERT_NE(openLobby(), nullptr);
    tapButton("Setting.png");
    auto* settings = stage.findByType<SettingLayer>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getZOrder(), 4);
    EXPECT_EQ(settings->getHomeLayer(), lobby);
    EXPECT_TRUE(allMenus(false));

    // A machine button under the dialog takes no tap.
    tapOn(lobbytest::itemOf(stage.findByTag(906)));
    // Had the tap started a machine, the fade would be over by now and another layer would be
    // shown.
    stage.advance(1);
    EXPECT_EQ(shownLayer<HomeLayer>(), lobby);

    // Closing the dialog is what gives the lobby's menus back, so a dialog opened this way must
    // know its lobby.
    settings->closeView();
    stage.advance(0.1);
    EXPECT_EQ(stage.findByType<SettingLayer>(), nullptr);
    EXPECT_TRUE(allMenus(true));
}

TEST_F(HomeLayerTest, TheLeaderboardButtonConnectsAndGivesTheMenusBackWhenItCannot) {
    ASSERT_NE(openLobby(), nullptr);
    tapButton("rankButton@2x.png");
    auto* waiting = stage.findByType<WaitingLayer>();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getKind(), WaitingLayer::kFetchRanking);
    EXPECT_EQ(waiting->getHomeLayer(), lobby);
    EXPECT_TRUE(allMenus(false));
    // No HTTP client in this test: the request is not sent, and the leaderboard says so in one
    // line instead of showing nothing; its OK button gives the menus back.
    stage.advance(0.1);
    EXPECT_EQ(stage.findByType<WaitingLayer>(), nullptr);
    EXPECT_TRUE(stage.logs().contains("no HTTP client"));
    auto* board = stage.findByType<RankingLayer>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getHintText(), WaitingLayer::kNoLeaderboardLine);
    // The menus stay off while the waiting layer is replaced by the leaderboard. Only the board's
    // OK gives them back.
    EXPECT_TRUE(allMenus(false));
    board->okButton(nullptr);
    stage.advance(0.1);
    EXPECT_TRUE(allMenus(true));
}

TEST_F(HomeLayerTest, TheBuyButtonPushesTheCoinPageAndFreeCoinsOpenTheOfferWall) {
    ASSERT_NE(openLobby(), nullptr);
    tapButton("BuyButton@2x.png");
    stage.advance(0.1);
    auto* shop = shownLayer<PurchaseLayer>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getCurrentView(), kCoinView);
    shop->closeView();
    stage.advance(0.1);
    // The shop was pushed over the lobby, so closing it must bring back the very same lobby and
    // not a new one.
    ASSERT_EQ(shownLayer<HomeLayer>(), lobby);

    stage.audio().clear();
    // This test scripts no waiting time, so the button goes straight to the offer wall. The next
    // test covers the replies that hold it back.
    tapButton("freecoinsbutton2@2x.png");
    EXPECT_EQ(host->count("getTapjoyFreeCash"), 1u);
    EXPECT_EQ(stage.audio().count("playEffect", "ButtonNormal.wav"), 1u);
}

TEST_F(HomeLayerTest, FreeCoinsSayWhenAnOfferWallThatHasPaidEnoughPaysAgain) {
    ASSERT_NE(openLobby(), nullptr);
    struct Case {
        const char* reply;
        const char* note;  // nullptr: the offer wall opens
    };
    // The reply is a number of seconds: 18720 is 5 h 12 min, and 59 is rounded up to a full
    // minute. Zero, an empty reply and a word open the wall. A number too big for 64 bits is held
    // at 168 hours, which is seven days.
    const Case cases[] = {
        {"18720", "Free coins again in 5 h 12 min"},
        {"59", "Free coins again in 1 min"},
        {"0", nullptr},
        {"", nullptr},
        {"soon", nullptr},
        {"99999999999999999999", "Free coins again in 168 h 00 min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        host->clearCalls();
        stage.audio().clear();
        host->setStringReply(HostAction::kOfferWallWait, c.reply);
        tapButton("freecoinsbutton2@2x.png");
        EXPECT_EQ(stage.audio().count("playEffect", "ButtonNormal.wav"), 1u);
        // The note is looked up by its name directly under the lobby. It must be missing whenever
        // the wall has opened.
        auto* note = dynamic_cast<engine::Label*>(lobby->getChildByName("offerWallWait"));
        if (!c.note) {
            EXPECT_EQ(host->count("getTapjoyFreeCash"), 1u);
            EXPECT_EQ(note, nullptr);
            continue;
        }
        EXPECT_EQ(host->count("getTapjoyFreeCash"), 0u);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->getString(), c.note);
        // This also clears the stage for the next case, which would otherwise find the note of
        // this one.
        stage.advance(3.1);
        EXPECT_EQ(lobby->getChildByName("offerWallWait"), nullptr) << "it goes after a while";
    }
}

TEST_F(HomeLayerTest, EveryImageTheLobbyAndItsSettingsShowIsInTheAssets) {
    ASSERT_NE(openLobby(), nullptr);
    // Called directly with no sender, since only the images of the opened dialog matter here.
    lobby->settingButton(nullptr);
    ASSERT_NE(stage.findByType<SettingLayer>(), nullptr);
    // The message is evaluated only when the check has failed, so front() is not called on an
    // empty list.
    EXPECT_TRUE(stage.missingAssets().empty()) << stage.missingAssets().front();
}

TEST_F(HomeLayerTest, TheMachineOpensThroughAnEightTenthsTileFadeFromTheBottomLeft) {
    ASSERT_NE(openLobby(), nullptr);
    // Looked up before the press, while the lobby is still the running scene.
    engine::MenuItem* other = lobbytest::itemOf(stage.findByTag(904));
    tapOn(lobbytest::itemOf(stage.findByTag(903)));
    // One frame is enough to make the transition the running scene, and the cast proves its kind.
    stage.advanceFrames(1);
    auto* fade =
        dynamic_cast<engine::TransitionFadeBL*>(engine::Director::shared().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.8f);
    // The method is called directly, so it is playSlot itself that has to refuse, not the touch
    // handling during the fade.
    lobby->playSlot(other);  // a second press while the lobby fades out opens nothing more
    stage.advance(1);
    ASSERT_NE(shownLayer<GameLayer>(), nullptr);
    // Bet index 1 belongs to the first button, 903. The single enter call below shows that the
    // second press was not reported to the host either.
    EXPECT_EQ(shownLayer<GameLayer>()->getBetIndex(), 1);
    EXPECT_EQ(host->count("easyJavaCall", "on_single_slot_enter"), 1u);
}

TEST_F(HomeLayerTest, GiftAndSocialButtonsAreHidden) {
    ASSERT_NE(openLobby(), nullptr);
    for (const char* name : {"CollectGiftsButton.png", "SendGiftsButton.png", "Facebook.png"}) {
        engine::Node* menu = stage.findByName(name);
        // The menus must still be there, only hidden. One that was removed or renamed fails here
        // instead of passing as invisible.
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_FALSE(menu->isVisible()) << name;
    }
}

}  // namespace
