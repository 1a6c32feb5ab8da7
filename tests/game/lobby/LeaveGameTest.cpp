// The way back in the lobby (Android's Back, Escape on the desktop): with nothing to close, the
// lobby asks whether to leave the game; STAY plays on, LEAVE saves and asks the host to end.

#include <gtest/gtest.h>

#include "engine/scene/KeyNavigation.h"
#include "game/app/WayBack.h"
#include "game/lobby/HomeLayer.h"
#include "game/lobby/LeaveGameDialog.h"
#include "game/lobby/SettingLayer.h"
#include "tests/game/lobby/LobbyFixture.h"
#include "tests/support/host/TestProcess.h"

namespace {

class LeaveGameTest : public lobbytest::LobbyTest {
  protected:
    void SetUp() override {
        VantorConfig::sharedConfig()->setLaunchedBefore(true);  // a returning player: no welcome
        stage.run(HomeLayer::scene());
        stage.advanceFrames(1);
        lobby = stage.findByType<HomeLayer>();
        ASSERT_NE(lobby, nullptr);
    }
    LeaveGameDialog* question() const { return stage.findByType<LeaveGameDialog>(); }
    bool machineButtonOn() const {
        auto* menu = dynamic_cast<engine::Menu*>(stage.findByTag(906));
        return menu && menu->isEnabled();
    }

    HomeLayer* lobby = nullptr;
    engine::KeyNavigation keys;
};

TEST_F(LeaveGameTest, BackClosesTheSettingsFirstThenAsksAndStayPlaysOn) {
    lobby->settingButton(nullptr);
    ASSERT_NE(stage.findByType<SettingLayer>(), nullptr);
    EXPECT_TRUE(goBack(keys));
    stage.advanceFrames(1);
    EXPECT_EQ(stage.findByType<SettingLayer>(), nullptr) << "its close button";
    EXPECT_EQ(question(), nullptr) << "and nothing asked";

    EXPECT_TRUE(goBack(keys));
    ASSERT_NE(question(), nullptr);
    EXPECT_FALSE(machineButtonOn()) << "the lobby below is out of reach";
    EXPECT_EQ(LeaveGameDialog::openOver(lobby), nullptr) << "asked once";

    EXPECT_TRUE(goBack(keys));  // Escape, or Back again: STAY
    stage.advanceFrames(1);
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(machineButtonOn());
    EXPECT_EQ(host->count("easyJavaCall", "quitgame"), 0u);
}

TEST_F(LeaveGameTest, LeaveSavesTheProgressAndAsksTheHostToEnd) {
    user()->setUserExp(4321);
    ASSERT_TRUE(goBack(keys));
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(keys.press(engine::NavKey::Confirm));  // Return answers LEAVE
    EXPECT_EQ(host->count("easyJavaCall", "quitgame"), 1u);
    EXPECT_EQ(question(), nullptr);
    testhost::reloadGame();  // a new process on the saved values: the profile is read afresh
    EXPECT_EQ(user()->getUserExp(), 4321) << "saved before the host was asked";
}

}  // namespace
