/*
 * Checks how loadGameSettings puts the settings together from built-in defaults, a settings.plist
 * in the data folder and environment variables, later sources winning over earlier ones. The data
 * folder is settled first, from the caller's argument or the environment, because it decides which
 * file is read. Faulty input must cost one log line and leave a usable value, without showing
 * secrets in the log. The environment belongs to the whole process, so the fixture clears it
 * before a test and restores it afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>

#include "game/app/GameSettingsLoader.h"
#include "game/context/GameSettings.h"
#include "tests/engine/io/IoTestSupport.h"
#include "tests/engine/io/PlistTestSupport.h"

using iotest::LogCapture;

namespace {

// A variable the loader reads but this list lacks would let the developer's own environment into
// the tests. The last two matter because the data folder can be derived from them.
const char* const kVariables[] = {
    "LUCKBURROW_SAVE_KEY", "LUCKBURROW_SCORE_URL",  "LUCKBURROW_SCORE_KEY", "LUCKBURROW_CA_FILE",
    "LUCKBURROW_DATA_DIR", "LUCKBURROW_ASSET_ROOT", "XDG_DATA_HOME",        "HOME"};

// Every variable the settings read starts unset and is restored afterwards.
class GameSettingsTest : public ::testing::Test {
  protected:
    // Clearing comes first, then the data folder is pointed at the test's own directory, so a
    // settings file of the real user is not picked up.
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = ::getenv(name);
            // The optional keeps "unset" apart from "set to empty". The text is copied, because
            // getenv's pointer need not survive the unsetenv that follows.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
        set("LUCKBURROW_DATA_DIR", data_.path());
    }
    // GoogleTest runs this after a failed ASSERT too, so the environment is restored on that path
    // as well.
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    static void set(const char* name, const std::string& value) {
        ::setenv(name, value.c_str(), 1);
    }

    // Replaces the file of an earlier call. The entries go in as raw XML, so a caller must escape
    // special characters itself.
    void writeSettings(const std::string& entries) {
        iotest::writeFile(data_.file("settings.plist"),
                          iotest::plistOf("<dict>" + entries + "</dict>"));
    }

    iotest::TempDir data_;
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(GameSettingsTest, BuildDefaultsApplyWithoutFileOrEnvironment) {
    LogCapture log;
    GameSettings s = loadGameSettings();
    EXPECT_EQ(s.saveKey, GameSettings::defaults().saveKey);
    EXPECT_EQ(s.saveKey.size(), 4u);
    EXPECT_EQ(s.scoreUrl, "https://127.0.0.1:8443");
    EXPECT_EQ(s.scoreKey, GameSettings::defaults().scoreKey);
    EXPECT_EQ(s.scoreKey.size(), 12u);
    EXPECT_EQ(s.caFile, "");
    EXPECT_EQ(s.assetRoot, LB_SOURCE_DIR "/assets");
    EXPECT_EQ(s.dataDir, data_.path());
    // A missing settings file is a normal state and is not logged.
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST_F(GameSettingsTest, TheFileOverridesDefaultsAndTheEnvironmentOverridesTheFile) {
    writeSettings(
        "<key>saveKey</key><string>fIle</string>"
        "<key>scoreUrl</key><string>https://scores.example:9000</string>"
        "<key>scoreKey</key><string>file-key-123</string>"
        "<key>caFile</key><string>/etc/file-ca.pem</string>"
        "<key>assetRoot</key><string>/opt/file-assets</string>");
    GameSettings fromFile = loadGameSettings();
    EXPECT_EQ(fromFile.saveKey, "fIle");
    EXPECT_EQ(fromFile.scoreUrl, "https://scores.example:9000");
    EXPECT_EQ(fromFile.scoreKey, "file-key-123");
    EXPECT_EQ(fromFile.caFile, "/etc/file-ca.pem");
    EXPECT_EQ(fromFile.assetRoot, "/opt/file-assets");

    set("LUCKBURROW_SAVE_KEY", "eNv!");
    set("LUCKBURROW_SCORE_URL", "https://env.example");
    set("LUCKBURROW_CA_FILE", "/etc/env-ca.pem");
    set("LUCKBURROW_ASSET_ROOT", "/opt/env-assets");
    set("LUCKBURROW_SCORE_KEY", "");  // empty counts as unset
    GameSettings fromEnv = loadGameSettings();
    EXPECT_EQ(fromEnv.saveKey, "eNv!");
    EXPECT_EQ(fromEnv.scoreUrl, "https://env.example");
    // The empty variable falls back to the file's value, the next source down, and not to the
    // built-in default.
    EXPECT_EQ(fromEnv.scoreKey, "file-key-123");
    EXPECT_EQ(fromEnv.caFile, "/etc/env-ca.pem");
    EXPECT_EQ(fromEnv.assetRoot, "/opt/env-assets");
}

TEST_F(GameSettingsTest, ASaveKeyThatIsNotFourCharactersIsLoggedAndIgnored) {
    struct Case {
        const char* name;
        std::optional<std::string> fileKey;
        std::optional<std::string> envKey;
        std::string expected;
    };
    const std::string fallback = GameSettings::defaults().saveKey;
    // The accented letter takes two bytes, so with "ab" the key has four bytes but three
    // characters. Its literal is split because the hex escape would otherwise swallow the "ab". In
    // the last case a bad environment value leaves the file's good key in force instead of going
    // back to the default.
    const Case cases[] = {
        {"long in the file", "toolong", std::nullopt, fallback},
        {"short in the environment", std::nullopt, "abc", fallback},
        {"four bytes, not four characters",
         "\xc3\xa9"
         "ab",
         std::nullopt, fallback},
        {"control character", std::string("ab\tc"), std::nullopt, fallback},
        {"bad environment over a good file", "GOOD", "x", "GOOD"},
    };
    for (const auto& c : cases) {
        ::unsetenv("LUCKBURROW_SAVE_KEY");
        // A case without a file key still writes an empty dictionary, which removes the key of the
        // case before it.
        writeSettings(c.fileKey ? "<key>saveKey</key><string>" + *c.fileKey + "</string>" : "");
        if (c.envKey) set("LUCKBURROW_SAVE_KEY", *c.envKey);
        // Started anew for each case, so the count of one below covers this load alone.
        LogCapture log;
        EXPECT_EQ(loadGameSettings().saveKey, c.expected) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("save key"), std::string::npos) << log.lines[0];
        if (c.fileKey) {
            // The message may name the setting but must not repeat the file's key, not even the
            // good one in the last case.
            EXPECT_EQ(log.lines[0].find(*c.fileKey), std::string::npos) << log.lines[0];
        }
    }
}

TEST_F(GameSettingsTest, AFaultySettingsFileCostsOneLineAndNeverShowsTheAccessKey) {
    const std::string secret = "SECRET-98765";
    struct Case {
        const char* name;
        std::string document;
        const char* reason;
    };
    // Each document carries the secret next to a different fault: an unfinished document, a wrong
    // root, a wrong value type and a misspelt key. A message that quoted the surrounding content
    // would give it away.
    const Case cases[] = {
        {"malformed", "<plist><dict><key>scoreKey</key><string>" + secret, "malformed"},
        {"not a dictionary", iotest::plistOf("<array><string>" + secret + "</string></array>"),
         "not a dictionary"},
        {"a value that is not text",
         iotest::plistOf("<dict><key>scoreKey</key><string>" + secret +
                         "</string><key>scoreUrl</key><dict/></dict>"),
         "\"scoreUrl\" is not a string"},
        {"unknown key",
         iotest::plistOf("<dict><key>scoreKey</key><string>" + secret +
                         "</string><key>saveKye</key><string>abcd</string></dict>"),
         "unknown key \"saveKye\""},
    };
    for (const auto& c : cases) {
        // Written directly, since writeSettings would wrap the content in a well-formed
        // dictionary.
        iotest::writeFile(data_.file("settings.plist"), c.document);
        LogCapture log;
        GameSettings s = loadGameSettings();
        // No case supplies a usable address, so the default must remain.
        EXPECT_EQ(s.scoreUrl, "https://127.0.0.1:8443") << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("settings.plist"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << c.name << ": " << log.lines[0];
        EXPECT_EQ(log.joined().find(secret), std::string::npos) << log.joined();
    }
}

// The steps build on each other: HOME gives .local/share, a relative XDG_DATA_HOME changes
// nothing, an absolute one wins over HOME, and LUCKBURROW_DATA_DIR wins over both. The first two
// sources get a "luckburrow" subfolder; the last is used exactly as given.
TEST_F(GameSettingsTest, TheDataFolderFollowsXdgThenHome) {
    ::unsetenv("LUCKBURROW_DATA_DIR");
    set("HOME", "/home/ann");
    EXPECT_EQ(loadGameSettings().dataDir, "/home/ann/.local/share/luckburrow");
    set("XDG_DATA_HOME", "relative/is/ignored");
    EXPECT_EQ(loadGameSettings().dataDir, "/home/ann/.local/share/luckburrow");
    set("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(loadGameSettings().dataDir, "/xdg/data/luckburrow");
    set("LUCKBURROW_DATA_DIR", data_.path());
    EXPECT_EQ(loadGameSettings().dataDir, data_.path());
}

TEST_F(GameSettingsTest, TheSettingsFileIsReadFromTheChosenDataFolder) {
    iotest::TempDir xdg;
    // The loader looks in the "luckburrow" subfolder of XDG_DATA_HOME, so the file has to lie
    // there and not in the temporary directory itself.
    std::filesystem::create_directories(xdg.file("luckburrow"));
    iotest::writeFile(
        xdg.file("luckburrow/settings.plist"),
        iotest::plistOf("<dict><key>scoreUrl</key><string>https://xdg</string></dict>"));
    ::unsetenv("LUCKBURROW_DATA_DIR");
    set("XDG_DATA_HOME", xdg.path());
    EXPECT_EQ(loadGameSettings().scoreUrl, "https://xdg");
}

TEST_F(GameSettingsTest, AHostsDataFolderTakesThePlaceOfTheEnvironmentsAndHoldsTheSettingsFile) {
    iotest::TempDir option;
    iotest::writeFile(
        option.file("settings.plist"),
        iotest::plistOf("<dict><key>scoreUrl</key><string>https://option</string></dict>"));
    // The two folders hold different addresses, so the result tells which file was read.
    writeSettings("<key>scoreUrl</key><string>https://environment</string>");
    GameSettings s = loadGameSettings(option.path());
    EXPECT_EQ(s.dataDir, option.path());
    EXPECT_EQ(s.scoreUrl, "https://option");
    // The argument holds for its own call: without it, the environment's folder applies again.
    EXPECT_EQ(loadGameSettings().scoreUrl, "https://environment");
}

}  // namespace
