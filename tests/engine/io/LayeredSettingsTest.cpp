// Layered settings with a made-up application's names: defaults, then the file, then the
// environment, and a value its check refuses is logged without being shown.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/io/Settings.h"
#include "tests/engine/io/IoTestSupport.h"
#include "tests/engine/io/PlistTestSupport.h"

namespace {

using engine::SettingDefinition;

// Each entry holds the plist key, the environment name without its prefix, the default, an
// optional check and the words that name the setting in a log line. A check returns empty text to
// accept a value, otherwise the phrase that ends the log line, as in "the code from ... is not 3
// characters".
const std::vector<SettingDefinition> kDefinitions = {
    {"colour", "COLOUR", "red", {}, "the colour"},
    {"code", "CODE", "abc",
     [](const std::string& value) { return value.size() == 3 ? "" : "is not 3 characters"; },
     "the code"},
};

TEST(LayeredSettings, DefaultsThenTheFileThenThePrefixedEnvironment) {
    iotest::TempDir folder;
    const std::string file = folder.file("settings.plist");
    ::unsetenv("LAYERTEST_COLOUR");
    ::unsetenv("LAYERTEST_CODE");
    // Lives across the three loads, so the single line counted after the second one also proves
    // that the first, with no file there yet, logged nothing.
    iotest::LogCapture log;

    engine::SettingValues values = engine::loadLayeredSettings(kDefinitions, file, "LAYERTEST_");
    EXPECT_EQ(values, (engine::SettingValues{{"colour", "red"}, {"code", "abc"}}));

    // The colour is acceptable, but the code has 14 characters where its check wants 3. Only the
    // code falls back to its default, and the rest of the file still counts.
    iotest::writeFile(file, iotest::plistOf("<dict><key>colour</key><string>green</string>"
                                            "<key>code</key><string>toolong-secret</string>"
                                            "</dict>"));
    values = engine::loadLayeredSettings(kDefinitions, file, "LAYERTEST_");
    EXPECT_EQ(values, (engine::SettingValues{{"colour", "green"}, {"code", "abc"}}));
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_NE(log.lines[0].find("the code from " + file + " is not 3 characters"),
              std::string::npos)
        << log.lines[0];
    // The line names the setting and the file but must not quote the refused value, which could be
    // a secret.
    EXPECT_EQ(log.lines[0].find("toolong-secret"), std::string::npos);

    ::setenv("LAYERTEST_COLOUR", "blue", 1);
    ::setenv("LAYERTEST_CODE", "", 1);  // empty counts as unset
    // Blue from the environment beats green from the file. The empty code variable is passed over,
    // the file's code is refused again, and so the default abc remains.
    values = engine::loadLayeredSettings(kDefinitions, file, "LAYERTEST_");
    EXPECT_EQ(values, (engine::SettingValues{{"colour", "blue"}, {"code", "abc"}}));
    ::unsetenv("LAYERTEST_COLOUR");
    ::unsetenv("LAYERTEST_CODE");
}

}  // namespace
