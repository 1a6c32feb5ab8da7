// `luckburrow` run offscreen as a program: scripts that play, take screenshots and dump the
// scene; and the ways a run fails (a wrong command line or script, a missing asset).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/io/FileUtils.h"
#include "hosts/desktop/DataFolderLock.h"

namespace {

// Starts the built program through the shell and judges it from outside: by its exit status, its
// stderr text, and the pictures and JSON its scripts leave behind. A test writes a script into the
// work folder, passes it to luckburrow() and checks the RunResult, then reads the files back. The
// work folder outlives a test, so files of earlier runs stay there until a test deletes or
// overwrites them. Unless a test names a data folder of its own, the default one is deleted before
// the program starts, so a run inherits no saved state.
struct RunResult {
    int status = -1;
    std::string errors;
};

// The folder is made on the first call; later calls return the same string, because the lambda
// initialises a function-local static.
std::string workDir() {
    static const std::string dir = [] {
        std::string path = std::string(LB_BINARY_DIR) + "/tests/e2e-output";
        engine::FileUtils::makeDirectories(path);
        return path;
    }();
    return dir;
}

// A file that cannot be opened reads as an empty string, not as an error, so the checks on the
// returned text are what notice a missing file.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Between single quotes the shell takes spaces and dollar signs literally. The text must not
// contain a single quote itself, which would end the quoting early.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs the program in the work folder with a fresh data folder (or the given one, as it is);
// environment assignments go first.
RunResult luckburrow(const std::string& arguments, const std::string& environment = "",
                     const std::string& keptData = "") {
    const std::string data = keptData.empty() ? workDir() + "/data" : keptData;
    const std::string errors = workDir() + "/stderr.txt";
    const std::string fresh = keptData.empty() ? "rm -rf " + quoted(data) + " && " : "";
    // The cd makes relative names in a script, such as "shot lobby.png", land in the work folder.
    // The environment text stands directly before the program, so it can be an assignment for that
    // one command or whole shell statements ending in a semicolon. The redirections belong to the
    // program alone.
    const std::string command = "cd " + quoted(workDir()) + " && " + fresh + environment + " " +
                                quoted(LB_LUCKBURROW) + " --data-dir " + quoted(data) + " " +
                                arguments + " 2> " + quoted(errors) + " > /dev/null";
    const int raw = std::system(command.c_str());
    RunResult run;
    // A program killed by a signal gives 128 plus the signal number, whether the shell reports it
    // as its own exit status or was itself the process killed: signal 11 becomes 139 either way. A
    // crash therefore cannot pass for the small statuses the tests expect.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.errors = readAll(errors);
    return run;
}

std::string writeScript(const std::string& name, const std::string& text) {
    std::string path = workDir() + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the program starts. A script of the same name is overwritten.
    std::ofstream(path) << text;
    return path;
}

TEST(LuckburrowRunTest, AScriptPlaysOffscreenAndLeavesItsFiles) {
    // Without this, a picture left by an earlier run could satisfy the checks below although this
    // run wrote none.
    std::remove((workDir() + "/lobby.png").c_str());
    const std::string script = writeScript("lobby.txt",
                                           "# the game's own start\n"
                                           "wait 1\n"
                                           "tap 480 320\n"
                                           "background\nwait 0.5\nforeground\n"
                                           "shot lobby.png\n"
                                           "dump lobby.json\n");
    const RunResult run = luckburrow("--offscreen --seed 7 --fps --script " + quoted(script));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::optional<engine::Image> shot = engine::loadImageFile(workDir() + "/lobby.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 960);
    EXPECT_EQ(shot->height, 640);
    const nlohmann::json dump = nlohmann::json::parse(readAll(workDir() + "/lobby.json"));
    // The first wait alone is 60 frames at 60 a second, and the dump comes after it.
    EXPECT_GT(dump["frame"], 60);
    EXPECT_EQ(dump["design"], nlohmann::json::parse("[960,640]"));
    EXPECT_TRUE(dump["scene"]["type"].is_string());
    // The --fps report has to be on stderr to be found here, since stdout is thrown away.
    EXPECT_NE(run.errors.find("frames per second"), std::string::npos) << run.errors;
}

TEST(LuckburrowRunTest, HostCallTracesShowOnlyWithVerbose) {
    const std::string script = writeScript("quiet.txt", "wait 1\n");
    // Both runs use the same script and differ only in --verbose, so a difference in their traces
    // comes from that flag.
    const RunResult quiet = luckburrow("--offscreen --script " + quoted(script));
    ASSERT_EQ(quiet.status, 0) << quiet.errors;
    EXPECT_EQ(quiet.errors.find("host: "), std::string::npos) << quiet.errors;
    // A check of its own, because "host store: ready" does not contain the "host: " searched for
    // above.
    EXPECT_EQ(quiet.errors.find("host store: ready"), std::string::npos) << quiet.errors;
    const RunResult verbose = luckburrow("--offscreen --verbose --script " + quoted(script));
    ASSERT_EQ(verbose.status, 0) << verbose.errors;
    // Finding a trace here shows that this script does cause host calls, so the quiet run's
    // silence means they were held back.
    EXPECT_NE(verbose.errors.find("host: showbannerads"), std::string::npos) << verbose.errors;
}

TEST(LuckburrowRunTest, TheSurfaceSizeLetterboxesTheDesign) {
    const std::string script = writeScript("wide.txt", "shot wide.png\n");
    const RunResult run = luckburrow("--offscreen --size 1280x720 --script " + quoted(script));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::optional<engine::Image> shot = engine::loadImageFile(workDir() + "/wide.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
    // The design fits by the smaller of 1280/960 = 1.33 and 720/640 = 1.125. It is then 960 x
    // 1.125 = 1080 pixels wide, which leaves (1280 - 1080) / 2 = 100 pixels on each side, so x =
    // 20 is well inside the border.
    EXPECT_EQ(shot->pixel(20, 360), (engine::Color4B{0, 0, 0, 255}));  // the left border
}

TEST(LuckburrowRunTest, WrongCommandLinesAndScriptsFailWithAMessage) {
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    const std::string bad = writeScript("bad.txt", "wait 1\njump 3\n");
    // Here the command is known but has nothing to act on, a different failure from the unknown
    // one above.
    const std::string typing = writeScript("typing.txt", "type nobody is editing\n");
    const Case cases[] = {
        {"--start machine:9", 2, "bet index"},
        {"--offscreen", 2, "--offscreen needs --script"},
        {"--offscreen --script " + quoted(bad), 2, "line 2: unknown command \"jump\""},
        {"--offscreen --script " + quoted(typing), 2, "line 1: type: no edit box is being edited"},
        {"--offscreen --script " + quoted(workDir() + "/none.txt"), 2, "cannot read the script"},
    };
    for (const Case& c : cases) {
        const RunResult run = luckburrow(c.arguments);
        // EXPECT rather than ASSERT, so one failing case does not hide the cases after it; the
        // arguments in the message tell which one it was.
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.errors;
    }
}

TEST(LuckburrowRunTest, ShotsAndDumpsThatCannotBeWrittenFailTheRunAndReplaceNothingOdd) {
    // A fifo, a symlink and a folder are left as they are; a missing folder cannot be written.
    const std::string dir = workDir() + "/odd";
    // The leftovers of an earlier run must go first: mkfifo and symlink both fail when the name
    // already exists.
    std::system(("rm -rf " + quoted(dir)).c_str());
    engine::FileUtils::makeDirectories(dir + "/folder");
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
    std::ofstream(dir + "/target.txt") << "kept";
    // The link's target is relative, so it resolves from the link's own folder to the target.txt
    // written above.
    ASSERT_EQ(::symlink("target.txt", (dir + "/link").c_str()), 0);
    // Gives the file type bits, or 0 when nothing is there. lstat looks at a link itself; stat
    // would follow it and report the regular file behind it, hiding whether the link had been
    // replaced.
    const auto type = [](const std::string& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    };
    for (const char* command : {"shot", "dump"}) {
        for (const char* name : {"fifo", "link", "folder", "none/out"}) {
            const std::string target = dir + "/" + name;
            // The fifo has no reader, so a plain blocking open for writing would hang the run; the
            // program has to turn it down before that. In "none/out" the parent folder does not
            // exist.
            const std::string script =
                writeScript("odd.txt", std::string(command) + " " + target + "\nwait 0.1\n");
            const RunResult run = luckburrow("--offscreen --script " + quoted(script));
            EXPECT_EQ(run.status, 2) << command << " " << name << "\n" << run.errors;
            EXPECT_NE(run.errors.find(std::string(command) + ": cannot write"), std::string::npos)
                << run.errors;
        }
    }
    EXPECT_EQ(type(dir + "/fifo"), static_cast<unsigned>(S_IFIFO));
    EXPECT_EQ(type(dir + "/link"), static_cast<unsigned>(S_IFLNK));
    EXPECT_EQ(type(dir + "/folder"), static_cast<unsigned>(S_IFDIR));
    // A write that went through the link would have left the link in place but changed this text.
    EXPECT_EQ(readAll(dir + "/target.txt"), "kept");
}

TEST(LuckburrowRunTest, AShotOrDumpOnAFullDiskFailsTheRun) {
    // A file size limit makes every write past 16 KiB fail as a full disk does (SIGXFSZ ignored,
    // so the write reports the error); a screenshot and a scene dump are both larger.
    for (const char* command : {"shot full.png", "dump full.json"}) {
        const std::string script = writeScript("full.txt", std::string(command) + "\n");
        // The second argument holds shell statements instead of an assignment. They run in the
        // shell that then starts the program, which inherits both the ignored signal and the size
        // limit.
        const RunResult run =
            luckburrow("--offscreen --script " + quoted(script), "trap '' XFSZ; ulimit -f 16;");
        EXPECT_EQ(run.status, 2) << command << "\n" << run.errors;
        EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
    }
}

// Whether the menu item whose normal image is the slot screen's spin button is enabled in a dump.
std::optional<bool> spinButtonEnabled(const std::string& dumpText) {
    // With exceptions turned off, broken or empty text gives a value that is not an object, so the
    // function returns no value instead of throwing.
    const nlohmann::json dump = nlohmann::json::parse(dumpText, nullptr, false);
    std::optional<bool> found;
    // A lambda cannot name itself, so it receives itself as the first argument to recurse. The
    // return type is written out because it could not be deduced from a body that calls itself.
    const auto visit = [&](const auto& self, const nlohmann::json& node) -> void {
        if (!node.is_object() || found) return;
        // The picture's name is on a child of the menu item while the enabled flag is on the item,
        // so the match looks one level down and then reads the flag from the parent. An item
        // without the flag counts as disabled.
        if (node.value("type", "") == "MenuItemSprite") {
            for (const nlohmann::json& child : node.value("children", nlohmann::json::array()))
                if (child.value("image", "") == "SpinButton@2x.png")
                    found = node.value("enabled", false);
        }
        for (const nlohmann::json& child : node.value("children", nlohmann::json::array()))
            self(self, child);
    };
    if (dump.is_object()) visit(visit, dump["scene"]);
    // Empty when no such button is in the scene. An empty optional equals neither true nor false,
    // so a missing button fails both of the checks that use this.
    return found;
}

TEST(LuckburrowRunTest, SpacePressesTheSpinButton) {
    const std::string pressed =
        writeScript("space.txt", "wait 1\nkey space\nwait 0.5\ndump space.json\n");
    // Waits 1.5 s, as long as the other script's 1 + 0.5, and runs with the same seed and start,
    // so the key press is the one difference between the two dumps.
    const std::string idle = writeScript("idle.txt", "wait 1.5\ndump idle.json\n");
    const RunResult run =
        luckburrow("--offscreen --seed 3 --start machine:0 --script " + quoted(pressed));
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(luckburrow("--offscreen --seed 3 --start machine:0 --script " + quoted(idle)).status,
              0);

    // A spin under way disables the button; without the key it stays enabled.
    EXPECT_EQ(spinButtonEnabled(readAll(workDir() + "/space.json")), false);
    EXPECT_EQ(spinButtonEnabled(readAll(workDir() + "/idle.json")), true);
}

TEST(LuckburrowRunTest, EscapeLeavesTheMachineAndTheLobbyAsksBeforeTheGameEnds) {
    // The test ends by checking that this file is absent, so one from an earlier run would fail it
    // wrongly.
    std::remove((workDir() + "/never.png").c_str());
    // From the machine to the lobby, where the first launch's welcome is answered first; then
    // the question, and Return leaves: the run ends before its last line.
    const std::string script = writeScript("escape.txt",
                                           "wait 1\nkey escape\nwait 2\nkey escape\nwait 0.5\n"
                                           "key escape\nwait 0.5\ndump asked.json\n"
                                           "key return\nwait 0.5\nshot never.png\n");
    const RunResult run =
        luckburrow("--offscreen --verbose --start machine:0 --script " + quoted(script));
    ASSERT_EQ(run.status, 0) << run.errors;
    // The order of the two calls is compared by their positions in the log, which needs --verbose
    // to show them.
    const std::size_t home = run.errors.find("host: on_single_slot_backhome");
    const std::size_t quit = run.errors.find("host: quitgame");
    ASSERT_NE(home, std::string::npos) << run.errors;
    ASSERT_NE(quit, std::string::npos) << run.errors;
    EXPECT_LT(home, quit);
    EXPECT_NE(readAll(workDir() + "/asked.json").find("\"leaveGameDialog\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(workDir() + "/never.png")) << "the game ended first";
}

TEST(LuckburrowRunTest, AMissingAssetEndsAScriptedRun) {
    // Nothing is ever put into this folder, so whichever asset the program looks for first under
    // it is missing.
    const std::string empty = workDir() + "/no-assets";
    engine::FileUtils::makeDirectories(empty);
    const std::string script = writeScript("short.txt", "wait 0.1\n");
    const RunResult run = luckburrow("--offscreen --script " + quoted(script),
                                     "LUCKBURROW_ASSET_ROOT=" + quoted(empty));
    // A status of its own: a wrong command line or script gives 2, and a data folder in use gives
    // 1.
    EXPECT_EQ(run.status, 3) << run.errors;
    EXPECT_NE(run.errors.find("missing asset"), std::string::npos) << run.errors;
}

TEST(LuckburrowRunTest, ASecondGameOnTheSameDataFolderIsRefusedWithOneLine) {
    const std::string data = workDir() + "/shared-data";
    // luckburrow() leaves a folder passed to it as it is, so the test empties it here; the later
    // check that no database was created depends on that.
    std::filesystem::remove_all(data);
    engine::FileUtils::makeDirectories(data);
    const std::string script = writeScript("short.txt", "wait 0.1\n");
    {
        std::string error;
        // What a game running on the folder holds.
        std::unique_ptr<DataFolderLock> first = DataFolderLock::take(data, &error);
        // The lock is held by this test's process until the block ends, while the run below is
        // another process, so the refusal has to work between processes.
        ASSERT_NE(first, nullptr) << error;
        const RunResult second = luckburrow("--offscreen --script " + quoted(script), "", data);
        EXPECT_EQ(second.status, 1);
        // The run's last words, after the version and the assets it would have played.
        const std::string refusal = "luckburrow: the data folder \"" + data +
                                    "\" is in use by another game; close that one first\n";
        // The sizes are unsigned: with a shorter text the subtraction below would wrap round and
        // substr would throw.
        ASSERT_GE(second.errors.size(), refusal.size());
        EXPECT_EQ(second.errors.substr(second.errors.size() - refusal.size()), refusal);
        // The first and the last match are the same one, so the words occur once.
        EXPECT_EQ(second.errors.find("in use"), second.errors.rfind("in use")) << "one line";
        EXPECT_NE(access((data + "/user_defaults.sqlite").c_str(), F_OK), 0)
            << "the refused game opened nothing there";
    }
    // Once the first has gone, the folder is free again, and a game that ran lets it go.
    for (int run = 0; run < 2; ++run) {
        const RunResult next = luckburrow("--offscreen --script " + quoted(script), "", data);
        EXPECT_EQ(next.status, 0) << next.errors;
    }
    // The file does appear once a run is allowed, which gives its absence after the refusal a
    // meaning.
    EXPECT_EQ(access((data + "/user_defaults.sqlite").c_str(), F_OK), 0);
}

}  // namespace
