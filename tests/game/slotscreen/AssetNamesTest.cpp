// Screen by screen: every image and sprite frame the slot screen, the win presentation and
// animations, the pay table, the booster dialog and the bonus game show is asked for by the name
// the game's art is stored under, and nothing asked for is missing.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/Assets.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/TextureCache.h"
#include "game/bonus/BonusGame.h"
#include "game/bonus/BonusWinLayer.h"
#include "game/slotscreen/AnimationBigWin.h"
#include "game/slotscreen/BoosterUseLayer.h"
#include "game/slotscreen/PayTableLayer.h"
#include "game/slotscreen/WinCoinsAnimation.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

using Names = std::set<std::string>;

/// The image file or frame name of every sprite under root, menu items' images and toggles'
/// faces included.
Names imagesUnder(engine::Node* root) {
    Names names;
    // The lambda is held in a std::function because it calls itself for children, toggle faces and
    // a bar's sprite. It reads the children of its node without a null test, so root has to exist.
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            // File name and frame name are gathered separately, as a sprite can report either.
            // Empty names stay out, since an empty string in the set would break the exact
            // comparisons some tests make.
            if (!sprite->textureName().empty()) names.insert(sprite->textureName());
            if (!sprite->frameName().empty()) names.insert(sprite->frameName());
        }
        // The bar hands out its sprite through a getter, so it is walked explicitly. Meeting it a
        // second time among the children would do no harm, because the names are a set.
        if (auto* bar = dynamic_cast<engine::ProgressTimer*>(node)) walk(bar->getSprite());
        if (auto* toggle = dynamic_cast<engine::MenuItemToggle*>(node)) {
            for (const auto& face : toggle->getSubItems()) {
                // A face that is currently the toggle's child is reached by the children loop
                // below; the faces not attached at the moment are reached only here.
                if (face->getParent() != toggle) walk(face.get());
            }
        }
        for (const auto& child : node->getChildren()) walk(child.get());
    };
    walk(root);
    return names;
}

Names numbered(const char* format, int first, int last) {
    Names names;
    for (int i = first; i <= last; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, i);
        names.insert(name);
    }
    return names;
}

// Union of the parts. A name listed in two parts counts once.
Names joined(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& part : parts) all.insert(part.begin(), part.end());
    return all;
}

/// The expected names that are not among the shown ones.
Names notShown(const Names& expected, const Names& shown) {
    // The difference goes one way: images shown but not expected are not reported. Tests that must
    // also catch extra images compare the two sets with EXPECT_EQ instead.
    Names missing;
    for (const std::string& name : expected) {
        if (!shown.count(name)) missing.insert(name);
    }
    return missing;
}

class AssetNames : public SlotScreenTest {
  protected:
    void expectNothingMissing(const char* screen) {
        // Comparing with an empty list makes a failure print the missing names themselves.
        EXPECT_EQ(engine::missingAssets(), std::vector<std::string>{}) << screen;
        // The record is emptied after the check, so the next call judges only what was asked for
        // since, and one missing image is not blamed on a later screen.
        engine::clearMissingAssets();
    }
};

TEST_F(AssetNames, TheSlotScreen) {
    // The first spin of this scenario wins, which the coin check after tapSpin depends on.
    ASSERT_NE(openMachine(kPlainRun), nullptr);
    const Names controls = {
        "SpinButton@2x.png",
        "SpinButtonGray@2x.png",
        "HomeButton@2x.png",
        "HomeButtonGray@2x.png",
        "PayTableButton@2x.png",
        "PayTableButtonGray@2x.png",
        "PayTableWord@2x.png",
        "LinesBorder@2x.png",
        "LinesButton@2x.png",
        "LinesButtonGray@2x.png",
        "LinesWord@2x.png",
        "BetButton@2x.png",
        "BetButtonGray@2x.png",
        "BetWord@2x.png",
        "TotalBet@2x.png",
        "MaxBetButton@2x.png",
        "MaxBetButtonGray@2x.png",
        "MaxBetWord@2x.png",
        "Win@2x.png",
        "winlabel@2x.png",
        "BoosterButton@2x.png",
        "BoosterButtonGray@2x.png",
        "BoosterWord@2x.png",
        "Money@2x.png",
        "BuyButton@2x.png",
        "BuyButtonGray@2x.png",
        "ExpBottom@2x.png",
        "ExpProgressBar296@2x.png",
        "LevelIcon@2x.png",
        "BoosterBorder@2x.png",
        "Click@2x.png",
    };
    const Names expected =
        joined({controls, numbered("NumIcon%d@2x.png", 1, 20), numbered("Line%d@2x.png", 1, 20)});
    EXPECT_EQ(notShown(expected, imagesUnder(layer.get())), Names{});
    expectNothingMissing("slot screen");

    // A spin press adds the experience stars; a win the coins.
    tapSpin();
    // Checked straight after the spin without advancing further, because the stars are removed
    // once they have faded.
    EXPECT_EQ(notShown({"expstar@2x.png", "Coin@2x.png"}, imagesUnder(layer.get())), Names{});
    expectNothingMissing("spin");
}

TEST_F(AssetNames, TheNoticeBannerOfEveryKind) {
    ASSERT_NE(openMachine(), nullptr);
    Names shown;
    // Walks the dialog kinds as integers, so the enumerators from DialogBooster2x to
    // DialogFreeSpin have to stay consecutive and in this order.
    for (int type = DialogBooster2x; type <= DialogFreeSpin; ++type) {
        ui().isDialogAlreadyShow();
        ui().showDialogMoveInWith(static_cast<ShowDialogType>(type), type);
        // Read while the banner is in, before it is told to move out. The names of the separate
        // banners are merged and compared once after the loop.
        const Names banner = imagesUnder(ui().getNoticeView());
        shown.insert(banner.begin(), banner.end());
        ui().showDialogMoveOut();
    }
    // An exact match, so a banner with an additional picture fails too. The names are
    // case-sensitive: the x3 picture has a small x where the others have a capital one.
    EXPECT_EQ(shown,
              (Names{"Dialog@2x.png", "Dialog2@2x.png", "DialogBoosterX2@2x.png",
                     "DialogBoosterx3@2x.png", "DialogBoosterX5@2x.png", "DialogBoosterX10@2x.png",
                     "DialogDreamTime@2x.png", "DialogFreeSpin@2x.png"}));
    expectNothingMissing("banner");
}

TEST_F(AssetNames, TheSymbolAnimationsOfThePresentation) {
    // The frames "BurrowWild1.png" ... of each animation are looked up by name as they play: a
    // frame asked for under another name would be noted missing.
    for (Scenario scenario : {kWildRun, kScattersOnly, kBonus3}) {
        // The machine is opened anew for each scenario, so the frames gathered belong to one kind
        // of animation.
        ASSERT_NE(openMachine(scenario), nullptr);
        tapSpin();
        Names frames;
        // Sampled after every single frame, so that an animation picture shown only briefly is not
        // passed over. The limit of 360 frames is six seconds at 60 a second.
        for (int frame = 0; frame < 6 * 60; ++frame) {
            stage.advanceFrames(1);
            for (int reel = 0; reel < kReelCount; ++reel) {
                for (int row = 0; row < 3; ++row) {
                    auto* column = model()->getReels()->at<Reel>(static_cast<size_t>(reel));
                    auto* sprite =
                        column->getSymbolArray()->at<engine::Sprite>(static_cast<size_t>(row));
                    // An entry that yields no sprite is skipped. Ordinary symbols add their frame
                    // names as well, which is why the check below looks only for absent names.
                    if (sprite) frames.insert(sprite->frameName());
                }
            }
            // Once the bonus game is up the presentation on the reels is over, so there is nothing
            // more to sample.
            if (stage.findByType<BonusGame>()) break;
        }
        // The wild and scatter animations have 12 pictures, the bonus animation 10.
        const Names expected = scenario == kWildRun        ? numbered("BurrowWild%d.png", 1, 12)
                               : scenario == kScattersOnly ? numbered("BurrowScatter%d.png", 1, 12)
                                                           : numbered("BurrowBonus%d.png", 1, 10);
        EXPECT_EQ(notShown(expected, frames), Names{}) << scenario;
        expectNothingMissing("presentation");
    }
}

TEST_F(AssetNames, TheWinAnimations) {
    ASSERT_NE(openMachine(), nullptr);
    WinCoinsAnimation* shower = WinCoinsAnimation::animationOnLayer(layer.get());
    shower->startAnimation(3);
    AnimationBigWin* bigWin = AnimationBigWin::animationOnLayer(layer.get());
    bigWin->animationStart();
    // No frame is advanced between the starts and this check, so the images have to be on the
    // layer at once. The layer also holds the slot screen, hence the check for absent names only.
    EXPECT_EQ(notShown({"Coin@2x.png", "bigwin@2x.png", "shine@2x.png"}, imagesUnder(layer.get())),
              Names{});
    expectNothingMissing("win animations");
}

TEST_F(AssetNames, ThePayTablePages) {
    ASSERT_NE(openMachine(), nullptr);
    PayTableLayer* viewer = PayTableLayer::create(model());
    // The viewer is read as created, then again after each of pages 2 to 4 is loaded, because a
    // page's images need not outlast the change to the next.
    Names shown = imagesUnder(viewer);
    for (int page = 2; page <= 4; ++page) {
        viewer->loadViewByIndex(page);
        const Names more = imagesUnder(viewer);
        shown.insert(more.begin(), more.end());
    }
    const Names expected =
        joined({{"BuyViewFrame@2x.png", "BackToGame@2x.png", "Prev@2x.png", "PrevGray@2x.png",
                 "Next@2x.png", "NextGray@2x.png", "Burrow0.png", "Burrow100.png", "Burrow200.png",
                 "PayTableTitlePlate@2x.png"},
                numbered("Burrow%d.png", 1, 9),
                numbered("linethumbnail%d.png", 1, 20)});
    // Equality over the union of the pages: a thumbnail or symbol too many fails just as one too
    // few does.
    EXPECT_EQ(shown, expected);
    expectNothingMissing("pay table");
}

TEST_F(AssetNames, TheBoosterDialog) {
    ASSERT_NE(openMachine(), nullptr);
    BoosterUseLayer* dialog = BoosterUseLayer::create(layer.get());
    // Only the dialog is walked, not the layer it was created for, so the set can be compared
    // exactly. The file names are matched as spelled, spaces included.
    EXPECT_EQ(imagesUnder(dialog),
              (Names{"boosteruseview@2x.png", "close@2x.png", "add booostersbutton@2x.png",
                     "use@2x.png", "cancel@2x.png"}));
    expectNothingMissing("booster dialog");
}

TEST_F(AssetNames, TheBonusGameAndItsResult) {
    ASSERT_NE(openMachine(), nullptr);
    engine::Director::shared().pushScene(BonusGame::sceneWithBonusCount(2, 10, model()));
    // The pushed scene needs a frame to become the running one before the game can be found in it.
    stage.advanceFrames(1);
    BonusGame* game = stage.findByType<BonusGame>();
    ASSERT_NE(game, nullptr);
    // Two taps to use up the bonus count of 2 given above; the result dialog follows from them.
    stage.tap({230, 400});
    stage.tap({394, 400});
    stage.advance(3.2);  // every coin shown, the result dialog in
    ASSERT_NE(stage.findByType<BonusWinLayer>(), nullptr);
    const Names scores = {"10", "15", "20", "30", "40", "50", "75", "100", "150"};
    Names coins;
    // The scores 10 and 15 appear in the plain picture and the other seven in the red one, so the
    // set holds BonusGameScore10.png but BonusGameScore20Red.png.
    for (const std::string& score : {std::string("10"), std::string("15")})
        coins.insert("BonusGameScore" + score + ".png");
    for (const std::string& score : scores) {
        if (score != "10" && score != "15") coins.insert("BonusGameScore" + score + "Red.png");
    }
    const Names expected = joined(
        {{"BonusGameBottom.png", "SymbolBorder.png", "YouWinBottom.png", "BonusGameOKButton.png"},
         numbered("Burrow%d.png", 1, 9),
         coins});
    // The walk starts from the game's parent, so nodes placed beside the game layer are included.
    EXPECT_EQ(imagesUnder(game->getParent()), expected);
    expectNothingMissing("bonus game");
}

}  // namespace
}  // namespace slotscreen
