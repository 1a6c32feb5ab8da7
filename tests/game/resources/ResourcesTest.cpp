/*
 * Checks how the resources manager finds, caches and releases a slot machine's data, sprite sheets
 * and sounds, and how it obeys the sound settings. The tests reach it through its shared instance,
 * on a test stage booted over a folder of fixture files, and read the results from the stage's
 * recorded audio calls, logs and missing assets. Tests that need files to appear and vanish use a
 * temporary folder as the root instead. Caching is checked by pointer: the same dictionary has to
 * come back after its file is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backends/headless/RecordingAudioEngine.h"
#include "engine/base/Values.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/player/VantorConfig.h"
#include "game/resources/ResourcesManager.h"
#include "tests/support/host/TestProcess.h"
#include "tests/support/stage/TestStage.h"

namespace fs = std::filesystem;
using engine::AudioCall;

namespace {

const std::string kFixtures = std::string(LB_SOURCE_DIR) + "/tests/game/resources/fixtures";
const std::string kMachine = "Slot18_iPhoneRetina3.5/";

// Boots the stage on the given root and then forgets the earlier game, so that cached data and
// settings do not leak from test to test. The destructor's body runs before stage_ is destroyed,
// so the process ends while the stage still stands.
class Resources : public ::testing::Test {
  protected:
    explicit Resources(const std::string& root = kFixtures) : stage_(root) {
        testhost::forgetGame();
    }

  public:
    ~Resources() override { testhost::endProcess(); }

  protected:
    ResourcesManager* resources() { return ResourcesManager::sharedResourcesManager(); }

    teststage::Stage stage_;
};

// Holds the folder in a base class of its own. Bases are built in the order they are listed, so
// root_ exists before Resources receives its path, and it is destroyed after the stage. As a
// member of the derived class it would be created too late.
struct WritableRoot {
    testhost::TempDataDir root_;
};

// Over an asset root of its own (made before the stage boots on it), so a test can add and
// remove data files.
class ResourcesOnWritableRoot : protected WritableRoot, public Resources {
  protected:
    ResourcesOnWritableRoot() : Resources(root_.path()) {}
    // Keeps the relative path of the fixture and creates the folders it needs. Overwriting is
    // allowed because one test first puts a wrong file in the same place.
    void copyFixture(const std::string& name) {
        fs::create_directories(fs::path(root_.file(name)).parent_path());
        fs::copy_file(kFixtures + "/" + name, root_.file(name),
                      fs::copy_options::overwrite_existing);
    }
    void removeFile(const std::string& name) { fs::remove(root_.file(name)); }
};

}  // namespace

// Slot 18 is read from its own folder, while slot 0 stands for the tournament data and gives the
// \"MatchMode\" dictionary inside that file. A negative slot and a slot without a folder both give
// null.
TEST_F(Resources, MachineDataComesFromItsFolderAndTheTournamentDataIsSlotZero) {
    engine::Dictionary* machine = resources()->getSlotMetaData(18);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->textForKey("FilePrefix"), "Fruit");

    engine::Dictionary* tournament = resources()->getSlotMetaData(0);
    ASSERT_NE(tournament, nullptr);
    EXPECT_EQ(tournament->intForKey("MatchModeTime"), 180)
        << "the \"MatchMode\" entry, not the root";

    EXPECT_EQ(resources()->getSlotMetaData(-1), nullptr);
    EXPECT_EQ(resources()->getSlotMetaData(3), nullptr) << "no such machine folder";
}

// The root starts empty, so both first reads fail. Had those failures been remembered, the reads
// after the files are copied in would still give null.
TEST_F(ResourcesOnWritableRoot, OnlySuccessfulLoadsAreCached) {
    EXPECT_EQ(resources()->getSlotMetaData(18), nullptr);
    EXPECT_EQ(resources()->getSlotMetaData(0), nullptr);

    copyFixture(kMachine + "Slot18Data.plist");
    copyFixture("MatchModeData.plist");
    // These pointers are kept for comparison: after the files are removed, only a cached
    // dictionary can come back at the same address.
    engine::Dictionary* machine = resources()->getSlotMetaData(18);
    engine::Dictionary* tournament = resources()->getSlotMetaData(0);
    ASSERT_NE(machine, nullptr) << "a failed load is tried again";
    ASSERT_NE(tournament, nullptr);

    removeFile(kMachine + "Slot18Data.plist");
    removeFile("MatchModeData.plist");
    stage_.advanceFrames(1);  // the pool drains: only the cache keeps the dictionaries
    EXPECT_EQ(resources()->getSlotMetaData(18), machine) << "served from the cache, not the file";
    EXPECT_EQ(resources()->getSlotMetaData(0), tournament);
}

// A well-formed file under the machine's name that lacks the \"LEVEL\" entry counts as a failed
// load: it gives null with a log line, and the right file is picked up on the next call.
TEST_F(ResourcesOnWritableRoot, DataFileWithoutItsEntryGivesNoneAndIsNotCached) {
    // copy_file does not create folders, so the machine's folder has to be there first.
    // copyFixture does not fit here, because the source and the target have different names.
    fs::create_directories(root_.file("Slot18_iPhoneRetina3.5"));
    fs::copy_file(kFixtures + "/GlobalGameData.plist", root_.file(kMachine + "Slot18Data.plist"));
    EXPECT_EQ(resources()->getSlotMetaData(18), nullptr);
    EXPECT_TRUE(stage_.logs().contains("has no dictionary \"LEVEL\""));

    copyFixture(kMachine + "Slot18Data.plist");
    EXPECT_NE(resources()->getSlotMetaData(18), nullptr);
}

// A missing file and a null name both give null, and the miss is not remembered. After one good
// read the same dictionary is returned even though the file has been deleted.
TEST_F(ResourcesOnWritableRoot, GlobalPlistIsReadOncePerPath) {
    EXPECT_EQ(resources()->readGlobalPlist("GlobalGameData.plist"), nullptr);
    EXPECT_EQ(resources()->readGlobalPlist(nullptr), nullptr);
    copyFixture("GlobalGameData.plist");
    engine::Dictionary* layout = resources()->readGlobalPlist("GlobalGameData.plist");
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(layout->get<engine::Dictionary>("LinesPositionData"), nullptr)
        << "the root dictionary";

    removeFile("GlobalGameData.plist");
    stage_.advanceFrames(1);
    EXPECT_EQ(resources()->readGlobalPlist("GlobalGameData.plist"), layout);
}

// The machine's frames have to be absent after the global load; otherwise finding them later would
// not show that the slot's own sheet was read.
TEST_F(Resources, SpriteSheetsLoadIntoTheFrameCache) {
    resources()->loadGlobalResources();
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::shared();
    EXPECT_TRUE(frames.hasSpriteFrame("BonusPick1.png"));
    EXPECT_TRUE(frames.hasSpriteFrame("DialogFrame.png"));

    EXPECT_FALSE(frames.hasSpriteFrame("FruitWild1.png"));
    resources()->loadSpriteFramesCacheWithSlotID(18);  // Slot18_iPhoneRetina3.5/Game17-hd.plist
    EXPECT_TRUE(frames.hasSpriteFrame("FruitWild1.png"));
    EXPECT_TRUE(frames.hasSpriteFrame("Fruitbottom.png"));
    EXPECT_TRUE(stage_.missingAssets().empty());
}

// Each name is the machine's prefix plus the role, such as \"Fruit\" + \"SpinEnd.wav\". The
// getters give the bare name, whereas the audio engine receives it with the machine's folder in
// front.
TEST_F(Resources, MachineSoundsAreNamedAfterItsPrefixAndPreloadedInOrder) {
    resources()->loadSoundResourcesWithSlotID(18);
    EXPECT_EQ(resources()->getSpinSound()->text(), "FruitSpin.wav");
    EXPECT_EQ(resources()->getSpinEndSound()->text(), "FruitSpinEnd.wav");
    EXPECT_EQ(resources()->getBonusSound()->text(), "FruitBonus.wav");
    EXPECT_EQ(resources()->getWildSound()->text(), "FruitWild.wav");
    EXPECT_EQ(resources()->getScatterSound()->text(), "FruitScatter.wav");

    const std::vector<AudioCall> preloads = {
        {"preloadEffect", kMachine + "FruitSpin.wav"},  // played over the machine's music
        {"preloadEffect", kMachine + "FruitSpinEnd.wav"},
        {"preloadEffect", kMachine + "FruitBonus.wav"},
        {"preloadEffect", kMachine + "FruitWild.wav"},
        {"preloadEffect", kMachine + "FruitScatter.wav"},
    };
    EXPECT_EQ(stage_.audio().calls(), preloads);
}

TEST_F(Resources, LeavingAMachineUnloadsFourEffectsAndEnteringAgainReloadsThem) {
    resources()->loadSoundResourcesWithSlotID(18);
    // Drops the five preloads recorded so far, so the comparison below sees the unloading alone.
    stage_.audio().clear();
    resources()->unloadSoundResourcesWithSlotID(18);
    const std::vector<AudioCall> unloads = {
        {"unloadEffect", kMachine + "FruitSpinEnd.wav"},
        {"unloadEffect", kMachine + "FruitBonus.wav"},
        {"unloadEffect", kMachine + "FruitWild.wav"},
        {"unloadEffect", kMachine + "FruitScatter.wav"},
    };
    EXPECT_EQ(stage_.audio().calls(), unloads) << "the spin sound stays loaded";
    EXPECT_EQ(resources()->getSpinSound()->text(), "FruitSpin.wav")
        << "names are kept, not cleared";

    stage_.audio().clear();
    // All five are preloaded again, including the spin sound that was never unloaded.
    resources()->loadSoundResourcesWithSlotID(18);
    EXPECT_EQ(stage_.audio().pathsOf("preloadEffect").size(), 5u);
}

// Once the pool has drained, the manager's reference is the only one left, so the count must be
// exactly 1. A setter that retained again for the same string would leave 2, and one that released
// it first could free the string it is about to keep.
TEST_F(Resources, SoundSettersKeepTheirStringAndIgnoreTheSameOneAgain) {
    engine::String* name = engine::String::create("Custom.wav");
    resources()->setWildSound(name);
    resources()->setWildSound(name);
    stage_.advanceFrames(1);
    ASSERT_EQ(resources()->getWildSound(), name);
    EXPECT_EQ(name->referenceCount(), 1u);
}

// With effects off, the call answers kNoSound and never reaches the audio engine. The literal is
// compared as well, so a change to the constant's value is noticed.
TEST_F(Resources, EffectsOffPlaysNothingAndAnswersNoSound) {
    VantorConfig::sharedConfig()->setEffectOff(true);
    EXPECT_EQ(resources()->playEffect("ButtonNormal.wav"), 0xFFFFFFFFu);
    EXPECT_EQ(ResourcesManager::kNoSound, 0xFFFFFFFFu);
    EXPECT_TRUE(stage_.audio().calls().empty());

    VantorConfig::sharedConfig()->setEffectOff(false);
    const unsigned id = resources()->playEffect("ButtonNormal.wav");
    EXPECT_NE(id, ResourcesManager::kNoSound);
    EXPECT_EQ(stage_.audio().calls(),
              (std::vector<AudioCall>{{"playEffect", "ButtonNormal.wav", false}}));
}

// Switching music off does not stop what is playing; it only makes later requests do nothing, so
// GameHallMusic.mp3 remains the current music.
TEST_F(Resources, MusicOffLeavesTheCurrentMusicAsItIs) {
    resources()->playBackgroundMusic("GameHallMusic.mp3", true);
    VantorConfig::sharedConfig()->setMusicOff(true);
    resources()->playBackgroundMusic("HomeBonusLoop.wav", true);
    EXPECT_EQ(stage_.audio().calls(),
              (std::vector<AudioCall>{{"playBackgroundMusic", "GameHallMusic.mp3", true}}));
    EXPECT_EQ(stage_.audio().currentMusic(), "GameHallMusic.mp3");

    VantorConfig::sharedConfig()->setMusicOff(false);
    // A null name has to be tolerated; the request after it shows that music still starts
    // normally.
    resources()->playBackgroundMusic(nullptr, false);
    resources()->playBackgroundMusic("FruitSpin.wav", false);
    EXPECT_EQ(stage_.audio().calls().back(),
              (AudioCall{"playBackgroundMusic", "FruitSpin.wav", false}));
}
