// Textures, sprite frames and atlases over a small fixture folder: sizes come from the images,
// frames from the atlas plist, and every missing or damaged asset gives one log line naming it,
// a missing-asset record and an empty node instead of a crash.

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/Animate.h"
#include "engine/core/Assets.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/support/stage/TestStage.h"

using namespace engine;

namespace {

// Checks how image files and atlas frames become textures, sprites, animations and digit labels,
// and what is left behind when one can't be loaded. Each test asks a factory or shared cache for
// an asset by its name in the fixture folder, then compares sizes, rectangles and frame names with
// fixed numbers. The failure tests also read two records, the stage's log lines and the
// missing-asset list, and need both emptied before each case so that the counts belong to that
// case alone. Tests that use atlas frames load the plist into the shared frame cache first, since
// sprites and animations look frames up there by name.
const std::string kFixtures = std::string(LB_SOURCE_DIR) + "/tests/engine/scene/fixtures";

class Assets : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own stage rooted
    // at the fixture folder.
    teststage::Stage stage_{kFixtures};
};

TEST_F(Assets, ASpriteFromAFileTakesTheImagesPixelSize) {
    Sprite* sprite = Sprite::create("box.png");
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 6));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 8, 6));
    EXPECT_EQ(sprite->textureName(), "box.png");
    EXPECT_EQ(TextureCache::shared().addImage("box.png"), sprite->getTexture());  // loaded once
    EXPECT_TRUE(stage_.missingAssets().empty());
}

TEST_F(Assets, AtlasFramesKeepTheirRectanglesOffsetsAndUntrimmedSizes) {
    ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("atlas.plist"));
    SpriteFrame* trimmed = SpriteFrameCache::shared().findSpriteFrame("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getRect(), Rect(16, 0, 10, 12));
    EXPECT_EQ(trimmed->getOffset(), Point(1, -2));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(14, 18));
    EXPECT_EQ(trimmed->getTexture()->getPixelSize(), Size(64, 32));
    EXPECT_TRUE(SpriteFrameCache::shared().findSpriteFrame("turned.png")->isRotated());

    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(14, 18));
    EXPECT_EQ(sprite->frameName(), "trimmed.png");
    Rect drawn;
    Point uv[4];
    ASSERT_TRUE(sprite->quadGeometry(&drawn, uv));
    // The 10x12 frame is centred in its 14x18 untrimmed size, leaving margins of (14-10)/2 = 2 and
    // (18-12)/2 = 3; adding the offset (1, -2) puts the corner at (3, 1).
    EXPECT_EQ(drawn, Rect(1 + 2, -2 + 3, 10, 12));  // the offset moves the trimmed rectangle
    EXPECT_EQ(uv[2], Point(16 / 64.0f, 0));         // top-left corner of the frame
    // The opposite corner, bottom right: x is 16 + 10 = 26 of 64 and y is 0 + 12 of 32, so v grows
    // downwards in the image.
    EXPECT_EQ(uv[1], Point(26 / 64.0f, 12 / 32.0f));
}

TEST_F(Assets, AMissingImageOrFrameGivesOneLineNamingItAndAnEmptySprite) {
    // Loaded up front so that ghost.png is looked up in a filled cache and fails for its name
    // alone.
    SpriteFrameCache::shared().addSpriteFramesWithFile("atlas.plist");
    struct Case {
        const char* asset;
        // A plain function pointer is enough because the lambdas below capture nothing.
        Sprite* (*make)(const char*);
    };
    const Case cases[] = {
        {"nowhere.png", [](const char* name) { return Sprite::create(name); }},
        {"damaged.png", [](const char* name) { return Sprite::create(name); }},
        {"ghost.png", [](const char* name) { return Sprite::createWithSpriteFrameName(name); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asset);
        stage_.logs().clear();
        clearMissingAssets();
        RefPtr<Sprite> sprite(c.make(c.asset));  // held across the frames below
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isEmpty());
        EXPECT_EQ(sprite->getContentSize(), Size());
        // One line in total and one line with the name together prove that the only line logged is
        // the one naming the asset.
        EXPECT_EQ(stage_.logs().lines().size(), 1u);
        EXPECT_EQ(stage_.logs().count(c.asset), 1u);
        EXPECT_EQ(missingAssets(), std::vector<std::string>{c.asset});
        stage_.run(Scene::create());
        Director::shared().getRunningScene()->addChild(sprite.get());
        stage_.advanceFrames(2);  // an empty sprite draws nothing and does not crash
    }
}

TEST_F(Assets, AMissingOrDamagedAtlasIsOneLineAndLeavesTheCacheUsable) {
    for (const char* plist :
         {"absent.plist", "damaged.plist", "noframes.plist", "lostimage.plist"}) {
        SCOPED_TRACE(plist);
        stage_.logs().clear();
        clearMissingAssets();
        EXPECT_FALSE(SpriteFrameCache::shared().addSpriteFramesWithFile(plist));
        // Must stop the test on failure, because the first line is indexed just below.
        ASSERT_EQ(stage_.logs().lines().size(), 1u);
        // For lostimage.plist the log names the image that could not be found, not the plist that
        // refers to it.
        const std::string named = std::string(plist) == "lostimage.plist" ? "nothere.png" : plist;
        EXPECT_NE(stage_.logs().lines()[0].find(named), std::string::npos)
            << stage_.logs().lines()[0];
        EXPECT_EQ(missingAssets().size(), 1u);
    }
    // None of the four failures may leave frames behind, not even lostimage.plist, which fails
    // over its image. The zero also relies on the shared cache holding nothing from an earlier
    // test.
    EXPECT_EQ(SpriteFrameCache::shared().count(), 0u);
    EXPECT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(SpriteFrameCache::shared().count(), 3u);
}

TEST_F(Assets, AnAnimationShowsEachFrameForItsDelayAndCanRestoreTheFirstLook) {
    SpriteFrameCache::shared().addSpriteFramesWithFile("atlas.plist");
    Scene* scene = Scene::create();
    stage_.run(scene);
    Sprite* sprite = Sprite::createWithSpriteFrameName("gem.png");
    scene->addChild(sprite);
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithName("trimmed.png");
    animation->addSpriteFrameWithName("turned.png");
    animation->setDelayPerUnit(0.25f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    stage_.advanceFrames(1);
    EXPECT_EQ(sprite->frameName(), "trimmed.png");
    // With the frame already advanced this makes 15, which is 0.25 s at 60 frames a second, so the
    // second image is due.
    stage_.advanceFrames(14);  // 0.25 s
    EXPECT_EQ(sprite->frameName(), "turned.png");
    // Frame 30 is 0.5 s, the end of two units of 0.25 s, where the restore flag brings back the
    // frame shown before the action ran.
    stage_.advanceFrames(15);
    EXPECT_EQ(sprite->frameName(), "gem.png");
}

TEST_F(Assets, ADigitAtlasLabelSizesItselfByCellsAndAMissingMapOnlyLogs) {
    LabelAtlas* digits = LabelAtlas::create("0123", "digits.png", 4, 8, '0');
    EXPECT_EQ(digits->getContentSize(), Size(16, 8));
    // The width follows the character count: five cells of 4 make 20, where four made 16. The
    // colon directly follows '9' in ASCII, so it is cell 10 counted from '0'.
    digits->setString("12:30");
    EXPECT_EQ(digits->getContentSize(), Size(20, 8));
    EXPECT_NE(digits->getTexture(), nullptr);
    LabelAtlas* lost = LabelAtlas::create("9", "nomap.png", 4, 8, '0');
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(stage_.logs().count("nomap.png"), 1u);
}

TEST_F(Assets, ReloadingTexturesAfterALostContextKeepsTheirSizes) {
    Texture2D* texture = TextureCache::shared().addImage("box.png");
    // Taken before the reload, which gives the same texture object a new handle; pointers held to
    // the texture stay usable while a remembered handle goes stale.
    const TextureHandle before = texture->getHandle();
    TextureCache::shared().reloadAllTextures();
    EXPECT_NE(texture->getHandle(), before);
    EXPECT_EQ(texture->getPixelSize(), Size(8, 6));
    // Asks the renderer as well, so the new handle is shown to have an 8x6 image behind it and not
    // just a size remembered by the texture.
    EXPECT_EQ(stage_.renderer().textureSize(texture->getHandle()), Size(8, 6));
}

}  // namespace
