/*
 * Checks how names turn into paths, and how files are read, written and created, against real
 * folders on disk. The fixture points the one shared FileUtils at a scratch folder before a test
 * and puts the old root back afterwards. Lookups and reads go through that instance and its root,
 * while atomic writes and folder creation are static and are given full paths here. A captured log
 * tells the two kinds of failure apart: a failed read is silent, a failed write reports itself
 * once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/io/FileUtils.h"
#include "tests/engine/io/IoTestSupport.h"

using namespace engine;
using iotest::LogCapture;
using iotest::TempDir;

namespace {

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot_ = files_.assetRoot();
        // The root goes in with a slash at its end and is expected back without one.
        files_.setAssetRoot(root_.path() + "/");
    }
    void TearDown() override {
        // Search paths live in the shared instance, so one left behind would make later tests find
        // files in a folder that is gone.
        files_.clearSearchPaths();
        files_.setAssetRoot(previousRoot_);
    }

    FileUtils& files_ = FileUtils::shared();
    TempDir root_;
    std::string previousRoot_;
};

TEST_F(FileUtilsTest, RelativeNamesResolveAgainstTheAssetRoot) {
    EXPECT_EQ(files_.assetRoot(), root_.path());
    EXPECT_EQ(files_.fullPathForFilename("Slot18_iPhoneRetina3.5/Game17-hd.plist"),
              root_.path() + "/Slot18_iPhoneRetina3.5/Game17-hd.plist");
    // An absolute path passes through unchanged, without the root in front.
    EXPECT_EQ(files_.fullPathForFilename("/etc/hostname"), "/etc/hostname");
    // Names are not cleaned up or refused: they come from the game's own data.
    EXPECT_EQ(files_.fullPathForFilename("../x.png"), root_.path() + "/../x.png");
}

TEST_F(FileUtilsTest, SearchPathsServeWhatTheRootLacks) {
    TempDir extra;
    iotest::writeFile(root_.file("both.txt"), "root");
    iotest::writeFile(extra.file("both.txt"), "extra");
    iotest::writeFile(extra.file("only-extra.txt"), "extra");
    files_.addSearchPath(extra.path());
    // The root wins when both folders have the file; search paths are only a fallback.
    EXPECT_EQ(files_.readFile("both.txt"), "root");
    EXPECT_EQ(files_.readFile("only-extra.txt"), "extra");
    // A name found nowhere still resolves, to where it would be under the root, so a returned path
    // doesn't prove that the file exists.
    EXPECT_EQ(files_.fullPathForFilename("nowhere.txt"), root_.path() + "/nowhere.txt");
}

TEST_F(FileUtilsTest, ExistenceMeansAFileThatOpens) {
    iotest::writeFile(root_.file("ButtonNormal.wav"), "RIFF");
    std::filesystem::create_directory(root_.file("folder"));
    EXPECT_TRUE(files_.isFileExist("ButtonNormal.wav"));
    EXPECT_TRUE(files_.isFileExist(root_.file("ButtonNormal.wav")));
    EXPECT_FALSE(files_.isFileExist("Missing.wav"));
    // A folder exists on disk but has no content to read, so it doesn't count as a file.
    EXPECT_FALSE(files_.isFileExist("folder"));
    EXPECT_FALSE(files_.isFileExist(""));
}

TEST_F(FileUtilsTest, ReadFileHonoursTheCapAndLogsNothing) {
    iotest::writeFile(root_.file("ten.bin"), std::string("0123456789", 10));
    iotest::writeFile(root_.file("zeros.bin"), std::string(5, '\0'));
    LogCapture log;
    EXPECT_EQ(files_.readFile("ten.bin", 10), "0123456789");
    // The cap is inclusive: ten bytes pass with a cap of 10. Over the cap the result is nothing at
    // all, never the first nine bytes.
    EXPECT_EQ(files_.readFile("ten.bin", 9), std::nullopt);
    // Zero bytes are ordinary content and don't end the data.
    EXPECT_EQ(files_.readFile("zeros.bin"), std::string(5, '\0'));
    EXPECT_EQ(files_.readFile("missing.bin"), std::nullopt);
    EXPECT_EQ(files_.readFile(root_.path()), std::nullopt);
    // A file without a size of its own is cut off by the cap as well.
    EXPECT_EQ(files_.readFile("/dev/zero", 4096), std::nullopt);
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaries) {
    std::string path = root_.file("settings.plist");
    // Longer than its replacement, so an overwrite in place without truncation would leave a tail
    // of old text.
    iotest::writeFile(path, "old content that is longer than the new one");
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "new"));
    EXPECT_EQ(iotest::readFile(path), "new");
    // The explicit length matters: built from the literal alone, the string would end at its first
    // zero byte and be empty.
    ASSERT_TRUE(FileUtils::writeFileAtomically(root_.file("fresh.bin"), std::string("\0\1", 2)));
    EXPECT_EQ(iotest::readFile(root_.file("fresh.bin")), std::string("\0\1", 2));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root_.path()))
        ++entries;
    // Just settings.plist and fresh.bin; a leftover temporary would be a third entry.
    EXPECT_EQ(entries, 2u);
}

TEST_F(FileUtilsTest, AtomicWriteThatCannotHappenLogsOnceAndKeepsTheOldFile) {
    iotest::writeFile(root_.file("plain-file"), "x");
    std::filesystem::create_directory(root_.file("a-folder"));
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing folder", root_.file("no/such/folder/file")},
        {"a file as folder", root_.file("plain-file/file")},
        {"a folder as target", root_.file("a-folder")},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(FileUtils::writeFileAtomically(c.path, "data")) << c.name;
        // Asserted, not expected, because the next line reads the first entry.
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find(c.path), std::string::npos) << log.lines[0];
    }
    EXPECT_TRUE(std::filesystem::is_directory(root_.file("a-folder")));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root_.path()))
        ++entries;
    EXPECT_EQ(entries, 2u);  // no temporary file stays behind
}

TEST_F(FileUtilsTest, MakeDirectoriesCreatesParentsAndAcceptsExistingOnes) {
    EXPECT_TRUE(FileUtils::makeDirectories(root_.file("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(root_.file("a/b/c")));
    // Already made as a parent of a/b/c, and still a success.
    EXPECT_TRUE(FileUtils::makeDirectories(root_.file("a/b")));
    iotest::writeFile(root_.file("file"), "x");
    // A plain file in the way is a failure, whether it stands at the end of the path or in the
    // middle.
    EXPECT_FALSE(FileUtils::makeDirectories(root_.file("file")));
    EXPECT_FALSE(FileUtils::makeDirectories(root_.file("file/sub")));
    EXPECT_FALSE(FileUtils::makeDirectories(""));
}

}  // namespace
