// The name dialog's box drawn nine-sliced and its visible OK button; Return still confirms.
#include "engine/core/TextInput.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/Sprite.h"
#include "game/lobby/AskUserNameLayer.h"
#include "game/lobby/NineSlice.h"
#include "game/player/VantorConfig.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace {

class NameDialogTest : public lobbytest::LobbyTest {
  protected:
    // The lookups search the running scene, so the dialog is added to one that already runs. The
    // single frame lets the dialog settle before a test types or taps.
    AskUserNameLayer* openDialog() {
        engine::Scene* scene = engine::Scene::create();
        stage.run(scene);
        AskUserNameLayer* ask = AskUserNameLayer::create();
        scene->addChild(ask);
        stage.advanceFrames(1);
        return ask;
    }
};

TEST_F(NameDialogTest, NineSlicesKeepTheCornersAndFillTheSize) {
    engine::Node* frame = NineSlice::create("inputBk.png", {420, 84}, 14);  // a 60 x 44 image
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->getChildren().size(), 9u);
    // Parts count row by row from the top left, so 0 is the top-left corner, 4 the middle and 8
    // the bottom-right corner. A sprite of another type would give null here.
    auto part = [frame](int i) {
        return dynamic_cast<engine::Sprite*>(frame->getChildren()[static_cast<size_t>(i)].get());
    };
    // Top-left corner unscaled at the top; the middle stretched both ways; bottom-right corner.
    EXPECT_EQ(part(0)->getPosition(), (engine::Point{0, 70}));
    EXPECT_FLOAT_EQ(part(0)->getScaleX(), 1);
    EXPECT_FLOAT_EQ(part(0)->getScaleY(), 1);
    EXPECT_EQ(part(4)->getPosition(), (engine::Point{14, 14}));
    // Two insets of 14 leave 392 x 56 of the 420 x 84 frame and 32 x 16 of the 60 x 44 image. The
    // middle part's scales are the quotients, 12.25 and 3.5.
    EXPECT_FLOAT_EQ(part(4)->getScaleX(), 392.0f / 32);
    EXPECT_FLOAT_EQ(part(4)->getScaleY(), 56.0f / 16);
    EXPECT_EQ(part(8)->getPosition(), (engine::Point{406, 0}));
    EXPECT_FLOAT_EQ(part(8)->getScaleX(), 1);
    // Two insets of 30 use up the whole width of 60 and exceed the height of 44, so no middle is
    // left to stretch.
    EXPECT_EQ(NineSlice::create("inputBk.png", {420, 84}, 30), nullptr) << "insets over the image";
}

TEST_F(NameDialogTest, TheBoxIsNineSlicedAndOkConfirmsAsReturnDoes) {
    for (bool byOk : {true, false}) {
        // Without this reset the second round would start with "Ann" stored by the first.
        VantorConfig::sharedConfig()->setUserName(nullptr);
        AskUserNameLayer* ask = openDialog();
        ASSERT_NE(ask, nullptr);
        engine::EditBox* box = ask->getEditBox();
        EXPECT_FALSE(box->getBackground()->isVisible()) << "not stretched";
        EXPECT_NE(box->getChildByName("nameBoxFrame"), nullptr);
        engine::Node* ok = ask->getChildByName("nameOkButton");
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        // The test never taps the box, so the text arrives only if the opened dialog has already
        // taken the keyboard input.
        engine::TextInput::shared().insertText(byOk ? "Ann" : "Bob");
        if (byOk) {
            tapOn(lobbytest::itemOf(ok));
        } else {
            engine::TextInput::shared().pressReturn();
        }
        ASSERT_NE(VantorConfig::sharedConfig()->getUserName(), nullptr);
        EXPECT_EQ(VantorConfig::sharedConfig()->getUserName()->text(), byOk ? "Ann" : "Bob");
    }
}

}  // namespace
