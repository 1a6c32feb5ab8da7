/*
 * Checks the static helpers for machine file paths, frame animations, label strokes, local
 * midnight, file lookup and the device identifier. Each test runs on a stage rooted at the fixture
 * folder, where bare file names are looked up. The stroke tests use a label that records its draw
 * calls, so the geometry is checked without reading pixels. The time zone and the host backend
 * belong to the whole process, so they are put back after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/SpriteFrame.h"
#include "game/player/GameUtility.h"
#include "game/resources/ResourcesManager.h"
#include "tests/support/host/RecordingHost.h"
#include "tests/support/host/TestProcess.h"
#include "tests/support/stage/TestStage.h"

namespace {

const std::string kFixtures = std::string(LB_SOURCE_DIR) + "/tests/game/resources/fixtures";

class Utility : public ::testing::Test {
  protected:
    Utility() : stage_(kFixtures) { testhost::forgetGame(); }

  public:
    // This body runs before stage_ is destroyed, so the process ends while the stage still exists.
    // The null backend drops a recording host that a test may have installed.
    ~Utility() override {
        testhost::endProcess();
        setHostBackend(nullptr);
    }

  protected:
    teststage::Stage stage_;
};

// A label that notes where and how it is drawn.
class ProbeLabel : public engine::Label {
  public:
    struct Draw {
        engine::Point origin;  // where the label's anchor lands
        engine::Color3B color;
        engine::BlendFunc blend;
    };
    // The pool takes over the initial reference, so callers do not release the label.
    static ProbeLabel* create(engine::Size box) {
        auto* label = new ProbeLabel();
        label->init("1000", "Arial", 18, box, engine::HAlign::Center, engine::VAlign::Top);
        label->autorelease();
        return label;
    }
    // Nothing is rendered. The anchor is passed through the world transform, which gives its place
    // in the target, and the blend function is read at draw time because createStroke sets it only
    // for the drawing.
    void draw(engine::RenderContext&, const engine::AffineTransform& world, engine::Color3B color,
              std::uint8_t) override {
        draws.push_back({world.apply(getAnchorPointInPoints()), color, getBlendFunc()});
    }
    std::vector<Draw> draws;
};

}  // namespace

TEST_F(Utility, SlotFilePathNamesTheMachineFolder) {
    struct Case {
        const char* name;
        int machine;
        const char* path;
    };
    // The name is appended unchanged after the folder, so an empty name leaves the folder with its
    // slash. A null name gives null, not a bare folder.
    const Case cases[] = {
        {"Game3-hd.plist", 3, "Slot3_iPhoneRetina3.5/Game3-hd.plist"},
        {"FruitSpin.wav", 18, "Slot18_iPhoneRetina3.5/FruitSpin.wav"},
        {"", 0, "Slot0_iPhoneRetina3.5/"},
    };
    for (const Case& c : cases) EXPECT_STREQ(GameUtility::slotFilePath(c.name, c.machine), c.path);
    EXPECT_EQ(GameUtility::slotFilePath(nullptr, 18), nullptr);
}

// Frames are found in the cache by prefix, number from 1 and ".png", so the frames of machine 18
// are loaded first. Three frames of 0.1 seconds last 0.3.
TEST_F(Utility, FrameAnimationTakesNumberedFramesFromTheCache) {
    ResourcesManager::sharedResourcesManager()->loadSpriteFramesCacheWithSlotID(18);
    engine::Animation* wild = GameUtility::createAnimationWithFrameName("FruitWild", 3, 0.1f);
    ASSERT_NE(wild, nullptr);
    std::vector<std::string> names;
    for (const auto& frame : wild->getFrames()) names.push_back(frame->getName());
    EXPECT_EQ(names,
              (std::vector<std::string>{"FruitWild1.png", "FruitWild2.png", "FruitWild3.png"}));
    EXPECT_FLOAT_EQ(wild->getDelayPerUnit(), 0.1f);
    EXPECT_NEAR(wild->getDuration(), 0.3f, 1e-6);

    // A count of zero or less gives an animation without frames, not null.
    for (int count : {0, -2}) {
        EXPECT_TRUE(GameUtility::createAnimationWithFrameName("FruitWild", count, 0.1f)
                        ->getFrames()
                        .empty());
    }
}

// The stroke size is added on both sides, so 100 by 20 with size 2 gives 104 by 24, centred at
// (52, 12). The label starts hidden, moved and coloured: it must still be drawn twelve times and
// then have its own state back.
TEST_F(Utility, StrokeIsTwelveCopiesAroundTheLabelInATextureTwoSizesLarger) {
    ProbeLabel* label = ProbeLabel::create({100, 20});
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(300, 200);
    label->setColor({255, 255, 0});
    label->setVisible(false);
    const engine::BlendFunc blend = label->getBlendFunc();

    engine::RenderTexture* stroke = GameUtility::createStroke(label, 2, {10, 20, 30});
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->getPixelWidth(), 104);
    EXPECT_EQ(stroke->getPixelHeight(), 24);

    ASSERT_EQ(label->draws.size(), 12u);
    for (std::size_t k = 0; k < 12; ++k) {
        // The copies lie 30 degrees apart on a circle of radius 2. Sine gives x, so the first is
        // straight above the centre at (52, 14) and the fourth, k = 3, to its right at (54, 12).
        const double angle = k * M_PI / 6;
        const ProbeLabel::Draw& draw = label->draws[k];
        EXPECT_NEAR(draw.origin.x, 52 + std::sin(angle) * 2, 1e-4) << k;
        EXPECT_NEAR(draw.origin.y, 12 + std::cos(angle) * 2, 1e-4) << k;
        EXPECT_EQ(draw.color, (engine::Color3B{10, 20, 30}));
        EXPECT_EQ(draw.blend, engine::kBlendAdditive);
    }

    EXPECT_EQ(label->getPosition(), (engine::Point{300, 200}));
    EXPECT_EQ(label->getColor(), (engine::Color3B{255, 255, 0}));
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getBlendFunc(), blend);
    EXPECT_EQ(stroke->getPosition(), (engine::Point{300, 200})) << "centred over a centred label";
}

TEST_F(Utility, StrokeSitsOverTheLabelWhateverItsAnchor) {
    struct Case {
        engine::Point anchor;
        engine::Point strokePosition;
    };
    // The stroke is centred on the label's box, not on its anchor. With anchor (0, 1) at (300,
    // 200) the box extends right and down, so its middle is (300 + 50, 200 - 10) = (350, 190).
    const Case cases[] = {{{0, 1}, {350, 190}}, {{0, 0}, {350, 210}}, {{1, 0.5f}, {250, 200}}};
    for (const Case& c : cases) {
        ProbeLabel* label = ProbeLabel::create({100, 20});
        label->setAnchorPoint(c.anchor);
        label->setPosition(300, 200);
        engine::RenderTexture* stroke = GameUtility::createStroke(label, 1.5f, {0, 0, 0});
        EXPECT_EQ(stroke->getPixelWidth(), 103) << "pixel sizes are truncated";
        EXPECT_EQ(stroke->getPosition(), c.strokePosition) << c.anchor.x << ", " << c.anchor.y;
    }
}

TEST_F(Utility, TodayBeginsAtLocalMidnight) {
    struct Case {
        const char* zone;
        double now;
        int64_t midnight;
    };
    // In POSIX zone strings the sign is reversed, so JST-9 is nine hours ahead of UTC. The third
    // row falls on the day the clocks go back: noon is 13 hours after midnight, 46800 seconds, so
    // subtracting 12 hours would be wrong.
    const Case cases[] = {
        {"UTC0", 1700000000, 1699920000},                    // 2023-11-14 22:13:20 UTC
        {"JST-9", 1700000000, 1699974000},                   // 07:13:20 on the 15th in UTC+9
        {"EST5EDT,M3.2.0,M11.1.0", 1699203600, 1699156800},  // noon EST, midnight was still EDT
        {"UTC0", 1699920000, 1699920000},                    // exactly midnight
    };
    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    const bool hadZone = saved != nullptr;
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        // Makes the C library take up the changed TZ before local time is computed; the same is
        // needed after the restore.
        tzset();
        stage_.setClock(c.now);
        EXPECT_EQ(GameUtility::getTodayBeginTime(), c.midnight) << c.zone << " at " << c.now;
    }
    hadZone ? setenv("TZ", previous.c_str(), 1) : unsetenv("TZ");
    tzset();
}

// A bare name is looked up under the asset root and a full path is opened as given. Empty and null
// names simply answer false.
TEST_F(Utility, FileExistsWhenItCanBeOpened) {
    EXPECT_TRUE(GameUtility::isFileExist("MatchModeData.plist")) << "a name under the asset root";
    EXPECT_TRUE(GameUtility::isFileExist((kFixtures + "/GlobalGameData.plist").c_str()));
    EXPECT_FALSE(GameUtility::isFileExist("Missing.plist"));
    EXPECT_FALSE(GameUtility::isFileExist(""));
    EXPECT_FALSE(GameUtility::isFileExist(nullptr));
}

TEST_F(Utility, DeviceIdentifierIsWhatTheHostSays) {
    auto host = testhost::installRecordingHost();
    host->setStringReply("deviceid", "0123abcd");
    engine::String* id = GameUtility::uniqDeviceID();
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->text(), "0123abcd");
    EXPECT_EQ(host->count("easyJavaStringCall", "deviceid"), 1u);

    // With no backend the helper still returns a string object, so the result can be read without
    // a null check.
    setHostBackend(nullptr);
    EXPECT_EQ(GameUtility::uniqDeviceID()->text(), "") << "no host: empty text";
}
