// The name dialog's box drawn nine-sliced and its visible OK button; Return still confirms; a
// name is cleaned as the score service takes it, and one with nothing left is refused.
#include "engine/core/TextInput.h"
#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/lobby/AskUserNameLayer.h"
#include "game/lobby/NineSlice.h"
#include "game/player/PlayerName.h"
#include "game/player/VantorConfig.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace {

// Drives the name dialog on the headless stage and checks what it draws and which name ends up in
// VantorConfig and in the store. openDialog() puts the dialog on a fresh empty scene, with no
// lobby below it; text is then typed through the shared TextInput, and Return or a tap on OK hands
// it over. A name is followed along three ways in: typed into the dialog, given to setUserName(),
// and found in the store at launch. The tests that type one first set the name to null, since the
// config outlives the dialog.
class NameDialogTest : public lobbytest::LobbyTest {
  protected:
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
    // The parts run row by row from the top left, so 0 and 8 are opposite corners and 4 is the
    // middle. y counts from the bottom, which puts part 0 at 84 - 14 = 70.
    ASSERT_EQ(frame->getChildren().size(), 9u);
    auto part = [frame](int i) {
        return dynamic_cast<engine::Sprite*>(frame->getChildren()[static_cast<size_t>(i)].get());
    };
    // Top-left corner unscaled at the top; the middle stretched both ways; bottom-right corner.
    EXPECT_EQ(part(0)->getPosition(), (engine::Point{0, 70}));
    EXPECT_FLOAT_EQ(part(0)->getScaleX(), 1);
    EXPECT_FLOAT_EQ(part(0)->getScaleY(), 1);
    EXPECT_EQ(part(4)->getPosition(), (engine::Point{14, 14}));
    // The middle covers 420 - 28 = 392 by 84 - 28 = 56 points and is cut from 60 - 28 = 32 by 44 -
    // 28 = 16 of the image.
    EXPECT_FLOAT_EQ(part(4)->getScaleX(), 392.0f / 32);
    EXPECT_FLOAT_EQ(part(4)->getScaleY(), 56.0f / 16);
    EXPECT_EQ(part(8)->getPosition(), (engine::Point{406, 0}));
    EXPECT_FLOAT_EQ(part(8)->getScaleX(), 1);
    // Two insets of 30 take the whole width of 60 and more than the height of 44, so no middle is
    // left to stretch.
    EXPECT_EQ(NineSlice::create("inputBk.png", {420, 84}, 30), nullptr) << "insets over the image";
}

TEST_F(NameDialogTest, TheBoxIsNineSlicedAndOkConfirmsAsReturnDoes) {
    for (bool byOk : {true, false}) {
        // Without this the second round would find the first round's name and pass its null check
        // on that.
        VantorConfig::sharedConfig()->setUserName(nullptr);
        AskUserNameLayer* ask = openDialog();
        ASSERT_NE(ask, nullptr);
        engine::EditBox* box = ask->getEditBox();
        EXPECT_FALSE(box->getBackground()->isVisible()) << "not stretched";
        EXPECT_NE(box->getChildByName("nameBoxFrame"), nullptr);
        engine::Node* ok = ask->getChildByName("nameOkButton");
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        // The box is never tapped here: the text only arrives if the dialog has started editing by
        // itself.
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

TEST_F(NameDialogTest, ANameIsCleanedAsTheScoreServiceTakesIt) {
    struct Case {
        const char* what;
        std::string typed;
        std::string kept;
    };
    const Case cases[] = {
        {"a tab, U+0001 and DEL", "An\tn\x01\x7f", "Ann"},
        {"a C1 control", "Ann\xc2\x85", "Ann"},
        {"U+FFFE and U+FFFF", "A\xef\xbf\xben\xef\xbf\xbfn", "Ann"},
        {"a surrogate's bytes and a stray byte", "An\xed\xa0\x80n\xff", "Ann"},
        {"spaces around, kept inside", " \xe3\x80\x80 Ann Lee\xc2\xa0 ", "Ann Lee"},
        {"other scripts and emoji", "\xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x90\x87",
         "\xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x90\x87"},
        {"over 60 characters", std::string(70, 'z'), std::string(60, 'z')},
        {"nothing left", "\t \x01 ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerName::clean(c.typed), c.kept) << c.what;
        // The last row leaves an empty String, not null, so the setter does not refuse an empty
        // name; the dialog has to.
        VantorConfig::sharedConfig()->setUserName(engine::String::create(c.typed));
        EXPECT_EQ(VantorConfig::sharedConfig()->getUserName()->text(), c.kept) << c.what << ": set";
    }
}

TEST_F(NameDialogTest, AnEmptyNameIsRefusedWithOneLineAndTheNextOneIsTaken) {
    VantorConfig::sharedConfig()->setUserName(nullptr);
    AskUserNameLayer* ask = openDialog();
    ASSERT_NE(ask, nullptr);
    // Something is typed, but cleaning leaves nothing of it, so the dialog must judge the cleaned
    // name and not the raw text.
    engine::TextInput::shared().insertText(" \t\x01");
    engine::TextInput::shared().pressReturn();
    stage.advanceFrames(2);
    EXPECT_EQ(VantorConfig::sharedConfig()->getUserName(), nullptr) << "nothing stored";
    EXPECT_FALSE(engine::userDefaults().contains("username"));
    EXPECT_EQ(ask->getEditBox()->getPlaceHolder(), AskUserNameLayer::kEmptyNameLine)
        << "the empty box says why, in one line";
    EXPECT_EQ(ask->getParent(), engine::Director::shared().getRunningScene()) << "the dialog stays";
    EXPECT_TRUE(ask->getEditBox()->isEditing()) << "the keyboard opens again";
    EXPECT_EQ(ask->getEditBox()->getText(), "");

    tapOn(lobbytest::itemOf(ask->getChildByName("nameOkButton")));  // still nothing typed
    stage.advanceFrames(2);
    EXPECT_EQ(VantorConfig::sharedConfig()->getUserName(), nullptr);

    // Typed without touching the box, so this also needs the editing to have resumed after the
    // second refusal.
    engine::TextInput::shared().insertText("\tAnn ");
    engine::TextInput::shared().pressReturn();
    ASSERT_NE(VantorConfig::sharedConfig()->getUserName(), nullptr);
    EXPECT_EQ(VantorConfig::sharedConfig()->getUserName()->text(), "Ann");
    EXPECT_EQ(engine::userDefaults().getString("username"), "Ann");
}

TEST_F(NameDialogTest, ASavedNameTheServiceWouldRefuseIsCleanedAtLoad) {
    // Written straight to the store, because setUserName() would have cleaned it on the way in.
    engine::userDefaults().setString("username", "Ann\x01\t");
    testhost::reloadGame();  // a launch that finds it
    ASSERT_NE(VantorConfig::sharedConfig()->getUserName(), nullptr);
    EXPECT_EQ(VantorConfig::sharedConfig()->getUserName()->text(), "Ann");
    EXPECT_EQ(stage.logs().count("the saved player name held characters"), 1u);
}

}  // namespace
