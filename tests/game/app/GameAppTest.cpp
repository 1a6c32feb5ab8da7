/*
 * Starts the game in-process on a headless engine with a recording host, then checks what the
 * launch has done by the time its first scene is built, what going to the background and back
 * does, how a half-paid bonus is settled, and that the process state can be forgotten and the game
 * launched again. GameApp's hooks are the observation points: expectations placed inside them run
 * in the middle of a launch or a switch, which is how order is proved. The hooks, the host backend
 * and the director are process-wide, so a test has to put them back before the next one starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/Headless.h"
#include "engine/backends/headless/RecordingAudioEngine.h"
#include "engine/core/Assets.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameApp.h"
#include "game/host/HostBackend.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/lobby/HomeLayer.h"
#include "game/player/Game.h"
#include "game/player/VantorConfig.h"
#include "game/shop/PurchaseLayer.h"
#include "game/slot/MatchHooks.h"
#include "tests/support/host/RecordingHost.h"
#include "tests/support/host/TestProcess.h"
#include "tests/support/stage/TestStage.h"

using engine::AudioCall;
using engine::Director;

namespace {

// The Launch tests run on this fixture tree, while the later tests that need the real lobby use
// the source tree's assets folder.
const std::string kFixtures = std::string(LB_SOURCE_DIR) + "/tests/game/resources/fixtures";

// Runs a launch with the first scene replaced by the test. Host calls and the test's own marks go
// into one list, events_, so their relative order can be compared.
class Launch : public ::testing::Test {
  protected:
    // The old process state is ended before the new recording host goes in, so the launch meets
    // that host and nothing of an earlier test.
    Launch() : stage_(kFixtures) {
        testhost::endProcess();
        host_ = testhost::installRecordingHost();
        host_->setObserver(
            [this](const testhost::HostCall& call) { events_.push_back("host " + call.name); });
        // Anything but the game's set-up, so the launch has to make it.
        Director::shared().setFrameSize(1136, 640);
        // Each value differs from what the launch must set: 480 × 320 against 960 × 640, 1/30
        // against 1/60, and statistics on against off. A launch that skipped one of them would
        // fail in the first-scene hook.
        Director::shared().setDesignResolution(480, 320, engine::ResolutionPolicy::ExactFit);
        Director::shared().setAnimationInterval(1.0 / 30);
        Director::shared().setDisplayStats(true);
    }

  public:
    // Runs while the members still exist, so the game is ended with its stage and host in place,
    // and the backend is cleared before events_, which the host's observer writes to, is
    // destroyed.
    ~Launch() override {
        testhost::endProcess();
        setHostBackend(nullptr);
    }

  protected:
    teststage::Stage stage_;
    std::shared_ptr<testhost::RecordingHost> host_;
    std::vector<std::string> events_;
};

}  // namespace

TEST_F(Launch, StoreFirstThenTheDesignSpaceTheGlobalSheetsAndTheFirstScene) {
    engine::Scene* built = nullptr;
    // Emptied first, so hooks found later in the launch must have been wired by it.
    matchHooks() = MatchHooks{};
    GameApp::hooks().firstScene = [&] {
        events_.emplace_back("first scene");
        // What the lobby finds while it is built: a ready host store and a set-up engine.
        EXPECT_EQ(host_->callNames(), std::vector<std::string>{"initialize"});
        EXPECT_EQ(host_->calls().front().argument, "true");
        // The process's objects are built, the configuration loaded (its first load marks the
        // installation), and the profile waits for the first scene that asks for it.
        EXPECT_TRUE(engine::userDefaults().getBool("launchedBefore"));
        // The stored flag is already true while the loaded configuration still says false: the
        // configuration keeps what it found, so this run can still be told from a later one.
        EXPECT_FALSE(VantorConfig::sharedConfig()->getLaunchedBefore());
        EXPECT_EQ(Game::existingGame(), nullptr) << "the profile is not loaded before it";
        Director& director = Director::shared();
        EXPECT_EQ(director.getWinSize(), (engine::Size{960, 640}));
        // Show-all takes the smaller scale: min(1136 / 960, 640 / 640) = 1. The 960-wide picture
        // leaves 176 of the 1136 units free, 88 on either side.
        EXPECT_EQ(director.getViewport(), (engine::Rect{88, 0, 960, 640}))
            << "show all: letterboxed";
        EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
        EXPECT_FALSE(director.isDisplayingStats());
        EXPECT_TRUE(engine::SpriteFrameCache::shared().hasSpriteFrame("BonusPick1.png"));
        EXPECT_TRUE(engine::SpriteFrameCache::shared().hasSpriteFrame("DialogFrame.png"));
        // The player's volumes reach the audio engine before anything plays.
        EXPECT_FLOAT_EQ(stage_.audio().musicVolume(), 0.7f);
        EXPECT_FLOAT_EQ(stage_.audio().effectsVolume(), 1.0f);
        EXPECT_EQ(stage_.audio().pathsOf("playBackgroundMusic").size(), 0u);
        // A first scene other than the lobby (a machine in tournament play) still ends its
        // match with the result dialog and uploads it.
        EXPECT_TRUE(matchHooks().makeMatchWinLayer);
        EXPECT_TRUE(matchHooks().makeUploadOverlay);
        // Leaves a host call after the "first scene" mark. It has to come after the check above
        // that "initialize" was the one call so far.
        HostInventory::getCurrencyBalance(HostItem::kCoins);
        built = engine::Scene::create();
        return built;
    };

    GameApp app;
    EXPECT_EQ(app.run(), 0);
    // The whole list is compared, so an extra host call during the launch fails here as well as a
    // wrong order.
    EXPECT_EQ(events_, (std::vector<std::string>{"host initialize", "first scene",
                                                 "host getCurrencyBalance"}));
    EXPECT_EQ(Director::shared().getRunningScene(), built);
    EXPECT_TRUE(stage_.missingAssets().empty());
}

TEST_F(Launch, WithoutAFirstSceneTheLaunchFails) {
    GameApp::hooks().firstScene = [] { return nullptr; };
    GameApp app;
    EXPECT_EQ(app.run(), 1);
    EXPECT_TRUE(stage_.logs().contains("the first scene could not be built"));
}

TEST_F(Launch, BackgroundStopsAnimationAndAudioThenSavesEveryTime) {
    GameApp::hooks().firstScene = [] { return engine::Scene::create(); };
    GameApp app;
    ASSERT_EQ(app.run(), 0);
    // run() has already returned with the scene in place; from here the stage drives the frames.
    stage_.advanceFrames(2);

    // Replacing, after the launch, the ones the launch found.
    int saves = 0;
    // Checked at the moment of saving: the animation has stopped and both audio calls have been
    // made, so a save placed before either would fail.
    GameApp::hooks().saveProfile = [&] {
        ++saves;
        EXPECT_FALSE(Director::shared().isAnimating());
        EXPECT_EQ(stage_.audio().calls(),
                  (std::vector<AudioCall>{{"pauseBackgroundMusic", ""}, {"pauseAllEffects", ""}}));
    };
    int prizeQueries = 0;
    // The mirror of the save: by the time the prize is asked for, animation and audio are running
    // again.
    GameApp::hooks().askForMatchPrize = [&] {
        ++prizeQueries;
        EXPECT_TRUE(Director::shared().isAnimating());
        EXPECT_EQ(stage_.audio().calls(), (std::vector<AudioCall>{{"resumeBackgroundMusic", ""},
                                                                  {"resumeAllEffects", ""}}));
    };
    int catchUps = 0;
    // The counters are equal here only if the prize was asked for first. In round 1 the reverse
    // order would compare 1 with 0.
    GameApp::hooks().catchUpLobbyClock = [&] {
        ++catchUps;
        EXPECT_EQ(catchUps, prizeQueries);
    };
    // Two rounds, so a step that works just once per launch is caught.
    for (int round = 1; round <= 2; ++round) {
        // The save hook compares the complete call list, so it must start empty in each round.
        stage_.audio().clear();
        app.applicationDidEnterBackground();
        EXPECT_EQ(saves, round);
        // Counted after entering the background. Three advances must leave it unchanged, and one
        // advance after the return must add exactly one, so the missed frames are not made up.
        const auto frames = Director::shared().getTotalFrames();
        stage_.advanceFrames(3);
        EXPECT_EQ(Director::shared().getTotalFrames(), frames) << "nothing moves in the background";

        stage_.audio().clear();
        app.applicationWillEnterForeground();
        EXPECT_EQ(prizeQueries, round);
        EXPECT_EQ(catchUps, round);
        stage_.advanceFrames(1);
        EXPECT_EQ(Director::shared().getTotalFrames(), frames + 1);
    }
}

TEST(LaunchOfTheGame, TheLobbyRunsFirstAndBackgroundSavesItsProfile) {
    teststage::Stage stage(std::string(LB_SOURCE_DIR) + "/assets");
    testhost::TempDataDir data;
    testhost::beforeLaunch(data.path());
    auto host = testhost::installRecordingHost();
    {
        // The inner scope destroys the app before the process state and the host are taken away.
        GameApp app;
        ASSERT_EQ(app.run(), 0);
        stage.advanceFrames(1);
        EXPECT_EQ(host->calls().front(), (testhost::HostCall{"initialize", "true"}));
        EXPECT_EQ(host->balance(HostItem::kCoins), 3000) << "the first launch set up the profile";
        EXPECT_TRUE(engine::userDefaults().contains("User_UserLevel")) << "saved with the grant";
        // The grant has already saved this key. Removing it means its return below can only come
        // from the save made on entering the background.
        engine::userDefaults().remove("User_UserLevel");

        app.applicationDidEnterBackground();
        EXPECT_TRUE(engine::userDefaults().contains("User_UserLevel"));
        EXPECT_TRUE(stage.missingAssets().empty());
    }
    testhost::endProcess();
    setHostBackend(nullptr);
}

TEST(LaunchOfTheGame, TheLobbysBonusCountdownCountsTheTimeSpentInTheBackground) {
    teststage::Stage stage(std::string(LB_SOURCE_DIR) + "/assets");
    testhost::TempDataDir data;
    testhost::beforeLaunch(data.path());
    auto host = testhost::installRecordingHost();
    {
        // Takes the prize query out of this test. The return to the foreground must cope with an
        // empty hook.
        GameApp::hooks().askForMatchPrize = nullptr;
        GameApp app;
        ASSERT_EQ(app.run(), 0);
        stage.advance(1);
        auto* lobby = dynamic_cast<HomeLayer*>(Game::sharedGame()->getCurHomeLayer());
        ASSERT_NE(lobby, nullptr);
        // Three hours are 10800 seconds; one second later 10799 remain, which is 02:59:59.
        EXPECT_EQ(lobby->getCountdownLabel()->getString(), "02:59:59");

        // Two hours away: the scheduler stood still, the wall clock did not.
        app.applicationDidEnterBackground();
        stage.setClock(stage.clock() + 2 * 3600 + 0.5);
        app.applicationWillEnterForeground();
        // 10799 less two hours is 3599 seconds, shown as 59:59 without an hours part. The extra
        // half second does not take off another one.
        EXPECT_EQ(lobby->getCountdownLabel()->getString(), "59:59");

        // Away past the three hours: the bonus is ready on return.
        app.applicationDidEnterBackground();
        // Another 3600 seconds exceed the 3599 still showing, so the countdown ends and the
        // collect menu replaces the label.
        stage.setClock(stage.clock() + 3600);
        app.applicationWillEnterForeground();
        EXPECT_TRUE(lobby->getCollectBonusMenu()->isVisible());
        EXPECT_FALSE(lobby->getCountdownLabel()->isVisible());
    }
    // The hooks outlive the app, so the emptied prize query would otherwise stay for later tests.
    GameApp::resetHooks();
    testhost::endProcess();
    setHostBackend(nullptr);
}

TEST(LaunchOfTheGame, ABonusLeftHalfPaidIsSettledBeforeTheFirstSceneAndNeverPaysMoreThanIt) {
    struct Case {
        const char* what;
        const char* record;
        int64_t coins;
        int64_t settled;
    };
    // The record is the balance before the bonus, and the bonus here is 300. 1000 coins become
    // 1300; 1300 already include it and stay; 200 become 500, not the recorded total. The largest
    // 64-bit record and the unreadable one pay nothing.
    const Case cases[] = {
        {"stopped before the coins", "1000", 1000, 1300},
        {"stopped after the coins", "1000", 1300, 1300},
        {"coins spent since the record", "1000", 200, 500},
        {"a record beyond the most coins a player holds", "9223372036854775807", 50, 50},
        {"an unreadable record", "12x", 1000, 1000},
    };
    teststage::Stage stage(std::string(LB_SOURCE_DIR) + "/assets");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testhost::TempDataDir data;
        testhost::beforeLaunch(data.path());
        auto host = testhost::installRecordingHost();
        host->setBalance(HostItem::kCoins, c.coins);
        // Makes this a later start of an existing installation, as a record left by an earlier run
        // implies.
        engine::userDefaults().setBool("launchedBefore", true);
        engine::userDefaults().setString("pendingHourBonus", c.record);
        // No case expects -1, so a hook that never ran shows up as a failure.
        int64_t coinsAtTheFirstScene = -1;
        // A start straight into the machine, as the desktop's --start machine does.
        GameApp::hooks().firstScene = [&] {
            // Read before the scene is created, so the settling must already be over.
            coinsAtTheFirstScene = host->balance(HostItem::kCoins);
            return engine::Scene::create();
        };
        {
            GameApp app;
            ASSERT_EQ(app.run(), 0);
        }
        EXPECT_EQ(coinsAtTheFirstScene, c.settled);
        // The record goes in every case, also when nothing was paid, so a further start cannot
        // settle it again.
        EXPECT_FALSE(engine::userDefaults().contains("pendingHourBonus"));
        // The hook holds references to this pass's locals and must not outlive them.
        GameApp::resetHooks();
        testhost::endProcess();
        setHostBackend(nullptr);
    }
}

// Two launches of the whole game in one process, with the process state forgotten in one call
// between them, as a re-created surface or a new process of the same installation finds it.
TEST(ProcessReset, OneCallForgetsEverythingAndASecondLaunchRunsAsTheFirst) {
    // Declared outside the loop: both launches open the same store file, which is how the second
    // finds the first one's profile.
    testhost::TempDataDir data;
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        // What a host does before the launch.
        engine::HeadlessEngine headless = engine::installHeadless(960, 640);
        engine::FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/assets");
        // Needed on each pass, because the reset at the end of the previous one puts an in-memory
        // store in place of the file.
        engine::setUserDefaults(
            engine::openSqliteStore(data.file(testhost::kUserDefaultsFileName)));
        auto host = testhost::installRecordingHost();
        EXPECT_EQ(engine::userDefaults().contains("User_UserLevel"), launch == 2)
            << "the second launch finds the profile the first one saved";
        {
            GameApp app;
            ASSERT_EQ(app.run(), 0);
            engine::stepHeadless(2);
            EXPECT_EQ(host->calls().front(), (testhost::HostCall{"initialize", "true"}));
            EXPECT_NE(dynamic_cast<HomeLayer*>(Game::sharedGame()->getCurHomeLayer()), nullptr);
            EXPECT_TRUE(matchHooks().makeMatchWinLayer) << "wired by this launch";
            EXPECT_TRUE(engine::missingAssets().empty());
            app.applicationDidEnterBackground();  // saves the profile
        }

        testhost::resetProcess();

        EXPECT_EQ(Director::shared().getRunningScene(), nullptr);
        EXPECT_EQ(Director::shared().getRenderBackend(), nullptr);
        EXPECT_EQ(engine::SpriteFrameCache::shared().count(), 0u);
        EXPECT_EQ(engine::TextureCache::shared().count(), 0u);
        EXPECT_EQ(engine::FileUtils::shared().assetRoot(), ".");
        EXPECT_EQ(engine::httpClient(), nullptr);
        EXPECT_FALSE(engine::userDefaults().contains("User_UserLevel")) << "an in-memory store";
        EXPECT_EQ(hostBackend(), nullptr);
        EXPECT_EQ(Game::existingGame(), nullptr);
        EXPECT_FALSE(matchHooks().makeMatchWinLayer);
        EXPECT_FALSE(PurchaseLayer::isStoreOpened);
        // The next pass relies on this, since it sets no hook of its own and still expects the
        // lobby.
        EXPECT_TRUE(GameApp::hooks().firstScene) << "the hooks are back to their defaults";
    }
}
