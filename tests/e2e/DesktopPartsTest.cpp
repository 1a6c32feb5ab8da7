// The desktop host's parts without a window: its command line, its scripts and how they play,
// the loop's fixed steps, and the scene dump.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/FixedStepper.h"
#include "hosts/desktop/SceneDump.h"
#include "hosts/desktop/Script.h"
#include "hosts/desktop/ScriptRunner.h"
#include "hosts/desktop/SoundDevice.h"
#include "hosts/desktop/StartScenes.h"

using namespace engine;

namespace {

// --- command line --------------------------------------------------------------------------------

TEST(DesktopOptionsTest, ReadsEveryOption) {
    // Flags without a value stand between options that take one, so a parser that swallowed one
    // word too many or too few would spoil a neighbour. "machine:4:tournament" carries three
    // settings in one word: the start, bet index 4 and the tournament flag.
    const ParsedOptions parsed =
        parseDesktopOptions({"--start", "machine:4:tournament", "--data-dir", "/tmp/lb", "--seed",
                             "42", "--offscreen", "--script", "play.txt", "--fps", "--size",
                             "1280x720", "--renderer", "gles2", "--verbose", "--real-time"});
    // Has to be an ASSERT: the next line dereferences the result, which is empty when parsing
    // failed.
    ASSERT_TRUE(parsed.options) << parsed.error;
    const DesktopOptions& o = *parsed.options;
    EXPECT_EQ(o.start, DesktopOptions::Start::Machine);
    EXPECT_EQ(o.betIndex, 4);
    EXPECT_TRUE(o.tournament);
    EXPECT_EQ(o.dataDir, "/tmp/lb");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.offscreen);
    EXPECT_EQ(o.scriptPath, "play.txt");
    EXPECT_TRUE(o.showFps);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.renderer, DesktopOptions::Renderer::Gles2);
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.realTime);

    // An empty command line is valid and yields the defaults.
    const ParsedOptions plain = parseDesktopOptions({});
    ASSERT_TRUE(plain.options);
    EXPECT_EQ(plain.options->start, DesktopOptions::Start::Lobby);
    EXPECT_FALSE(plain.options->seed);
    EXPECT_EQ(plain.options->renderer, DesktopOptions::Renderer::Default) << "chosen at start";
    EXPECT_FALSE(plain.options->verbose);
    EXPECT_FALSE(plain.options->realTime);
    EXPECT_EQ(parseDesktopOptions({"--renderer", "software"}).options->renderer,
              DesktopOptions::Renderer::Software);
    // 0 and 6 are the ends of the accepted bet range; the next test refuses -1 and 7.
    EXPECT_EQ(parseDesktopOptions({"--start", "machine:0"}).options->betIndex, 0);
    EXPECT_FALSE(parseDesktopOptions({"--start", "machine:6"}).options->tournament);
}

TEST(DesktopOptionsTest, RefusesWrongCommandLines) {
    // Each row breaks one rule: a bet index just outside 0 to 6, a number with letters after it, a
    // missing or empty value, a zero or oversized dimension, an unknown word. "--offscreen" is
    // refused on its own, although the test above accepts it together with a script.
    const std::vector<std::vector<std::string>> wrong = {
        {"--start", "machine:7"},
        {"--start", "machine:-1"},
        {"--start", "machine:"},
        {"--start", "machine:x"},
        {"--start", "shop"},
        {"--start", "machine:1:match"},
        {"--seed", "-3"},
        {"--seed", "12abc"},
        {"--seed"},
        {"--size", "1280"},
        {"--size", "0x10"},
        {"--size", "99999x10"},
        {"--offscreen"},
        {"--what"},
        {"--data-dir", ""},
        {"--renderer", "vulkan"},
        {"--renderer"},
        {"play.txt"},
    };
    for (const auto& args : wrong) {
        const ParsedOptions parsed = parseDesktopOptions(args);
        // Some rows hold a single word, so the second is read only when it exists.
        EXPECT_FALSE(parsed.options) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(parsed.error.empty());
    }
}

// Uses made-up directories under the build tree in place of the machine's own, so the result
// doesn't depend on the hardware. The steps build on each other: each adds or removes one thing
// from the state the previous one left.
TEST(SoundDeviceTest, ASoundServerOrAPlaybackDeviceCounts) {
    namespace fs = std::filesystem;
    // The stream closes at the end of the lambda and leaves an empty file, which is enough here
    // because the names alone decide these cases.
    auto touch = [](const fs::path& path) { std::ofstream created(path); };
    const fs::path root = fs::path(LB_BINARY_DIR) / "tests" / "sound-places";
    // Files left by an interrupted run would make the first check, with nothing present, fail.
    fs::remove_all(root);
    fs::create_directories(root / "snd");
    fs::create_directories(root / "run");
    SoundPlaces places{(root / "snd").string(), (root / "run").string(), false};
    EXPECT_FALSE(soundDeviceLikely(places)) << "nothing at all";
    touch(root / "snd" / "pcmC0D0c");  // a capture device plays nothing
    touch(root / "snd" / "controlC0");
    EXPECT_FALSE(soundDeviceLikely(places));
    // ALSA ends the name of a playback device in p and that of a capture device in c, so this
    // differs from the file above in the last letter alone.
    touch(root / "snd" / "pcmC0D0p");
    EXPECT_TRUE(soundDeviceLikely(places)) << "a playback device";
    // Removed first, so that the next true answer can come from the socket alone.
    fs::remove(root / "snd" / "pcmC0D0p");
    fs::create_directories(root / "run" / "pulse");
    touch(root / "run" / "pulse" / "native");
    EXPECT_TRUE(soundDeviceLikely(places)) << "a PulseAudio socket";
    // The socket file is still there, but without a runtime directory there is nowhere to look for
    // it.
    places.runtimeDir.clear();
    EXPECT_FALSE(soundDeviceLikely(places));
    // Enough by itself: at this point there is neither a playback device nor a runtime directory.
    places.serverNamed = true;
    EXPECT_TRUE(soundDeviceLikely(places)) << "PULSE_SERVER names one elsewhere";
    // A directory that doesn't exist has to give a plain false, not an exception.
    places = SoundPlaces{(root / "none").string(), "", false};
    EXPECT_FALSE(soundDeviceLikely(places)) << "no /dev/snd";
    fs::remove_all(root);
}

// --- scripts
// ---------------------------------------------------------------------------------------

TEST(ScriptTest, ParsesEveryCommand) {
    // Thirteen lines make eleven commands, as the comment and the empty line yield none. The tap
    // line ends in CRLF, to show that the carriage return doesn't become part of the 68.
    const ParsedScript script = parseScript(
        "# a session\n"
        "\n"
        "wait 1.5\n"
        "tap 885 68\r\n"
        "drag 10 20 30.5 40 0.25\n"
        "type  Lucky Player 7 \n"
        "key Return\n"
        "shot out/spin 1.png\n"
        "dump scene.json\n"
        "stops 0 47 3 12 1000000\n"
        "background\n"
        "foreground\n"
        "quit\n");
    ASSERT_EQ(script.error, "");
    using Kind = ScriptCommand::Kind;
    ASSERT_EQ(script.commands.size(), 11u);
    const auto& c = script.commands;
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    // Comments and blank lines count too, so a reported number matches the line in the script
    // file.
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].from, Point(885, 68));
    EXPECT_EQ(c[2].kind, Kind::Drag);
    EXPECT_EQ(c[2].to, Point(30.5f, 40));
    EXPECT_DOUBLE_EQ(c[2].seconds, 0.25);
    // The blanks around the text are cut off and those inside it stay. A file name is likewise
    // taken to the end of the line, so "out/spin 1.png" needs no quotes.
    EXPECT_EQ(c[3].text, "Lucky Player 7");
    // Written with a capital here, while the message for an unknown key lists the name in lower
    // case.
    EXPECT_EQ(c[4].key, HostKey::Return);
    EXPECT_EQ(c[5].text, "out/spin 1.png");
    EXPECT_EQ(c[6].kind, Kind::Dump);
    EXPECT_EQ(c[7].kind, Kind::Stops);
    // 0 and 1000000 are both ends of the accepted range.
    EXPECT_EQ(c[7].stops, (std::array<int, 5>{0, 47, 3, 12, 1000000}));
    EXPECT_EQ(c[10].kind, Kind::Quit);
}

TEST(ScriptTest, NamesTheFirstWrongLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    // The first row has a correct line before the wrong one, to show that lines are counted. "nan"
    // is in the table because the standard number parsers accept it, and as a coordinate it would
    // compare false with everything.
    const Case cases[] = {
        {"wait 1\nwiat 2\n", "line 2: unknown command \"wiat\""},
        {"tap 10\n", "line 1: \"tap\" takes 2 arguments"},
        {"tap 10 abc\n", "line 1: \"abc\" is not a number"},
        {"tap nan 3\n", "line 1: \"nan\" is not a number"},
        {"wait -1\n", "line 1: a time is 0 to 3600 seconds"},
        {"wait 1e9\n", "line 1: a time is 0 to 3600 seconds"},
        {"drag 1 2 3 4\n", "line 1: \"drag\" takes 5 arguments"},
        {"settle\n", "line 1: \"settle\" takes 1 argument"},
        {"settle -2\n", "line 1: a time is 0 to 3600 seconds"},
        {"key q\n",
         "line 1: unknown key \"q\" (space, return, backspace, escape, f11, tab, "
         "backtab, left, right, up, down)"},
        {"type\n", "line 1: \"type\" needs text"},
        {"shot   \n", "line 1: \"shot\" needs a file name"},
        {"quit now\n", "line 1: \"quit\" takes 0 arguments"},
        {"stops 1 2 3 4\n", "line 1: \"stops\" takes 5 arguments"},
        {"stops 1 2 3 4 -5\n", "line 1: a stop is a whole number from 0 to 1000000"},
        {"stops 1 2 3.5 4 5\n", "line 1: a stop is a whole number from 0 to 1000000"},
        {"clock\n", "line 1: \"clock\" takes 1 argument"},
        {"clock soon\n", "line 1: \"soon\" is not a number"},
        {"clock +1e9\n", "line 1: the clock moves at most 31622400 seconds either way"},
    };
    for (const Case& c : cases) {
        const ParsedScript script = parseScript(c.script);
        EXPECT_EQ(script.error, c.error) << c.script;
        // One wrong line discards the whole script, including the valid "wait 1" of the first row,
        // so a script with a typo doesn't run halfway.
        EXPECT_TRUE(script.commands.empty());
    }
}

TEST(ScriptTest, LinesOfAnyWhitespaceAreBlank) {
    // Each blank line mixes the whitespace the word splitter knows: vertical tab, form feed, tab,
    // space, carriage return.
    const ParsedScript script = parseScript(
        "\v\n"
        "\f\n"
        " \v\t\f \r\n"
        "\f\f\v\v\n"
        "\vwait\f1\v\n"
        "\t\v# a comment after whitespace\n"
        "type \vBob\f\n"
        "\v");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].kind, ScriptCommand::Kind::Wait);
    // The four blank lines before it are counted. Form feed and vertical tab also separate words,
    // so "wait" and "1" are split although no space stands between them.
    EXPECT_EQ(script.commands[0].line, 5);
    EXPECT_DOUBLE_EQ(script.commands[0].seconds, 1);
    // The vertical tab before the name and the form feed after it are trimmed like spaces.
    EXPECT_EQ(script.commands[1].text, "Bob");
}

// A stand-in for the game: records what the script does to it.
struct RecordingHost : ScriptHost {
    std::vector<std::string> calls;
    int frames = 0;
    bool editing = false;
    bool ended = false;
    // A negative number means that the game doesn't end by itself.
    int endAfterFrames = -1;
    // When set, this name is noted as a missing asset while a screenshot is saved, as if drawing
    // the picture had needed it.
    std::string missingAfterShot;

    void stepFrames(int n) override {
        // The end is decided after the loop, so the call that reaches endAfterFrames still counts
        // all its frames; later calls count none. The recorded text holds the number asked for,
        // not the number run.
        for (int i = 0; i < n && !hasEnded(); ++i) ++frames;
        calls.push_back("step " + std::to_string(n));
        if (endAfterFrames >= 0 && frames >= endAfterFrames) ended = true;
    }
    double frameInterval() const override { return 1.0 / 60; }
    void touchBegan(int id, Point at) override { calls.push_back("began " + where(at)); }
    void touchMoved(int id, Point at) override { calls.push_back("moved " + where(at)); }
    void touchEnded(int id, Point at) override { calls.push_back("ended " + where(at)); }
    bool typeText(const std::string& text) override {
        calls.push_back("type " + text);
        // False tells the runner that no edit box took the text, which makes the "type" command
        // fail.
        return editing;
    }
    void pressKey(HostKey key) override {
        calls.push_back("key " + std::to_string(static_cast<int>(key)));
    }
    bool saveScreenshot(const std::string& path) override {
        calls.push_back("shot " + path);
        if (!missingAfterShot.empty()) noteMissingAsset(missingAfterShot);
        // One agreed path fails, so a test picks the outcome by the file name in its script.
        return path != "unwritable.png";
    }
    bool saveDump(const std::string& path) override {
        calls.push_back("dump " + path);
        return true;
    }
    void enterBackground() override { calls.emplace_back("background"); }
    void enterForeground() override { calls.emplace_back("foreground"); }
    bool hasEnded() const override { return ended; }
    size_t pendingRequests() const override { return pending; }
    void waitForReply(double maxSeconds) override {
        calls.emplace_back("wait for a reply");
        // The runner must not ask for a wait when its time is used up; "settle 0" below relies on
        // that.
        EXPECT_GT(maxSeconds, 0);
        // At most one reply arrives per wait, so the frames between replies can be counted.
        if (repliesCome && pending > 0) --pending;
    }

    size_t pending = 0;
    bool repliesCome = true;

    static std::string where(Point p) {
        // Cut to whole numbers, because std::to_string prints a float with six decimals and the
        // expected lists would be hard to read.
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
};

class ScriptRunnerTest : public testing::Test {
  protected:
    // The list of missing assets is shared by the whole process. A name left by another test would
    // end a script here before its first command.
    void SetUp() override { clearMissingAssets(); }
    void TearDown() override { clearMissingAssets(); }
    ScriptOutcome play(const std::string& text) {
        // Parse errors are test mistakes here. The host is kept between calls of play within one
        // test, so its calls and frames add up unless the test clears them.
        const ParsedScript script = parseScript(text);
        EXPECT_EQ(script.error, "");
        return runScript(script.commands, host);
    }
    RecordingHost host;
};

TEST_F(ScriptRunnerTest, TimeAdvancesInWholeFramesAndTouchesSpanThem) {
    // At 60 frames a second "wait 2" is 120 frames. The tap runs one frame while the finger is
    // down and one after it is lifted. The drag's 0.05 s are three moves, each a third of the way:
    // (10,20), (20,40), (30,60). The last move and the lift share a frame, and with the frame
    // after the touch began that makes four.
    const ScriptOutcome outcome =
        play("wait 2\ntap 885 68\ndrag 0 0 30 60 0.05\nkey space\nbackground\nforeground\n");
    EXPECT_EQ(outcome.status, ScriptOutcome::kFinished);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"step 120", "began 885,68", "step 1", "ended 885,68",
                                        "step 1", "began 0,0", "step 1", "moved 10,20", "step 1",
                                        "moved 20,40", "step 1", "moved 30,60", "ended 30,60",
                                        "step 1", "key 0", "background", "foreground"}));
    EXPECT_EQ(host.frames, 120 + 2 + 4);
}

TEST_F(ScriptRunnerTest, ClockMovesTheWallClockTheGameReadsEitherWay) {
    // A fixed base makes the sum exact: 1000 + 10800 - 60 = 11740. The second command moves the
    // clock the first one left, so the shifts add up.
    engine::setWallClock([] { return 1000.0; });
    EXPECT_EQ(play("clock +10800\nclock -60\n").status, ScriptOutcome::kFinished);
    EXPECT_DOUBLE_EQ(engine::wallClockSeconds(), 1000.0 + 10800 - 60);
    EXPECT_TRUE(host.calls.empty()) << "the game runs no frame for it";
    // The wall clock is shared by the process, so the fixed one is taken out before other tests
    // read it.
    engine::setWallClock(nullptr);
}

TEST_F(ScriptRunnerTest, QuitAndTheGamesEndStopTheScript) {
    // "quit" counts as a normal finish, and the screenshot after it isn't taken.
    EXPECT_EQ(play("wait 0.5\nquit\nshot never.png\n").status, ScriptOutcome::kFinished);
    EXPECT_EQ(host.calls, std::vector<std::string>{"step 30"});

    host.calls.clear();
    // The host still holds the 30 frames of the first script, so the limit is already passed when
    // the 60 of "wait 1" are counted. The game's own end is a normal finish as well.
    host.endAfterFrames = 10;
    EXPECT_EQ(play("wait 1\nshot never.png\n").status, ScriptOutcome::kFinished);
    EXPECT_EQ(host.calls, std::vector<std::string>{"step 60"});
}

TEST_F(ScriptRunnerTest, FailuresNameTheirLine) {
    ScriptOutcome outcome = play("wait 0\ntype Bob\n");
    EXPECT_EQ(outcome.status, ScriptOutcome::kFailed);
    EXPECT_EQ(outcome.message, "line 2: type: no edit box is being edited");

    host.editing = true;
    EXPECT_EQ(play("type Bob\n").status, ScriptOutcome::kFinished);
    outcome = play("shot unwritable.png\n");
    EXPECT_EQ(outcome.status, ScriptOutcome::kFailed);
    EXPECT_EQ(outcome.message, "line 1: shot: cannot write \"unwritable.png\"");
}

TEST_F(ScriptRunnerTest, SettleStepsAFrameForEachReplyUntilNoRequestIsPending) {
    // One frame runs before the pending requests are counted, so a request the game sends in that
    // frame is waited for too.
    EXPECT_EQ(play("settle 5\n").status, ScriptOutcome::kFinished);
    EXPECT_EQ(host.calls, std::vector<std::string>{"step 1"}) << "nothing pending: one frame";

    host.calls.clear();
    // Each reply is followed by a frame, in which the game can act on it, before the count is
    // looked at again: two replies make three frames and two waits.
    host.pending = 2;
    EXPECT_EQ(play("settle 5\nshot after.png\n").status, ScriptOutcome::kFinished);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"step 1", "wait for a reply", "step 1", "wait for a reply",
                                        "step 1", "shot after.png"}));

    host.calls.clear();
    host.pending = 1;
    // With no time allowed the first frame still runs, then the command fails without waiting,
    // which is why "step 1" is the only call. The screenshot after it isn't taken.
    host.repliesCome = false;
    const ScriptOutcome outcome = play("settle 0\nshot never.png\n");
    EXPECT_EQ(outcome.status, ScriptOutcome::kFailed);
    EXPECT_EQ(outcome.message,
              "line 1: settle: 1 HTTP request still pending after the 0 s allowed");
    EXPECT_EQ(host.calls, std::vector<std::string>{"step 1"});
}

TEST_F(ScriptRunnerTest, AMissingAssetEndsTheRunAtOnce) {
    // The screenshot itself succeeds, yet the run stops right after it with a status of its own:
    // the second "wait 1" leaves no call behind.
    host.missingAfterShot = "SpinButton@2x.png";
    const ScriptOutcome outcome = play("wait 1\nshot a.png\nwait 1\n");
    EXPECT_EQ(outcome.status, ScriptOutcome::kMissingAsset);
    EXPECT_EQ(outcome.message, "line 2: missing asset \"SpinButton@2x.png\"");
    EXPECT_EQ(host.calls.back(), "shot a.png");

    // The button's name is still listed from the script above. Noting the second name twice adds
    // it once, and with two names the message changes to the plural.
    noteMissingAsset("Other.png");
    noteMissingAsset("Other.png");
    EXPECT_EQ(missingAssetMessage(), "missing assets \"SpinButton@2x.png\", \"Other.png\"");
    EXPECT_EQ(runScript({}, host).status, ScriptOutcome::kMissingAsset);  // before anything runs
}

// --- the loop's clock
// --------------------------------------------------------------------------------

TEST(FixedStepperTest, FeedsFixedStepsAndCapsCatchUp) {
    // Steps of 0.25 s, at most three for one call.
    FixedStepper stepper(0.25, 3);
    EXPECT_EQ(stepper.advance(0.1), 0);
    EXPECT_EQ(stepper.advance(0.2), 1);  // 0.3 gathered
    EXPECT_NEAR(stepper.pending(), 0.05, 1e-9);
    // The 0.05 left over plus 0.5 is 0.55, which holds two steps and leaves 0.05 again.
    EXPECT_EQ(stepper.advance(0.5), 2);
    EXPECT_EQ(stepper.advance(10), 3);  // a stall: three steps, the rest dropped
    // 10.05 s would hold 40 steps. The rest is discarded and not kept, or the game would run fast
    // for several calls after a stall.
    EXPECT_EQ(stepper.pending(), 0);
    // Time running backwards takes nothing away and gives no step.
    EXPECT_EQ(stepper.advance(-1), 0);
    EXPECT_EQ(stepper.advance(0.2), 0);
    // The call above left 0.2 pending. Without the reset the next 0.2 would make 0.4 and yield a
    // step.
    stepper.reset();
    EXPECT_EQ(stepper.advance(0.2), 0);
}

// --- the scene and its parts
// --------------------------------------------------------------------------

class SceneDumpTest : public testing::Test {
  protected:
    // The director is shared by the process, so scenes a test leaves in it would show up in the
    // next dump.
    void TearDown() override { Director::shared().purge(); }
};

TEST_F(SceneDumpTest, ListsEveryNodeWithItsKindOfDetail) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    layer->setName("game");
    scene->addChild(layer, 1, 7);
    // Holds quotes, a newline and a byte that can't occur in UTF-8, so the dump must both escape
    // and repair the text to be valid JSON.
    Label* label = Label::create("Coins \"12\"\n\xFF", "Arial", 20, Size(100, 30));
    label->setPosition(100, 50);
    layer->addChild(label);
    Sprite* missing = Sprite::create("NoSuchImage@2x.png");
    missing->setVisible(false);
    layer->addChild(missing, -1);
    MenuItemSprite* item = MenuItemSprite::create(Sprite::create(), Sprite::create());
    item->setEnabled(false);
    Menu* menu = Menu::create(item);
    layer->addChild(menu, 2);
    // Hides the layer after its children were added. "visible" is a node's own flag, while
    // "visibleInTree" also depends on the nodes above it.
    layer->setVisible(false);

    const nlohmann::json root = nlohmann::json::parse(dumpNode(*scene));
    EXPECT_EQ(root["type"], "Scene");
    ASSERT_EQ(root["children"].size(), 1u);
    const nlohmann::json& game = root["children"][0];
    EXPECT_EQ(game["type"], "Layer");
    // addChild takes the z order before the tag, hence z 1 and tag 7.
    EXPECT_EQ(game["tag"], 7);
    EXPECT_EQ(game["name"], "game");
    EXPECT_EQ(game["z"], 1);
    EXPECT_EQ(game["visible"], false);
    EXPECT_EQ(game["visibleInTree"], false);
    // Children in drawing order: the sprite (z -1) before the label (z 0) before the menu (z 2).
    ASSERT_EQ(game["children"].size(), 3u);
    const nlohmann::json& sprite = game["children"][0];
    // The name asked for is kept even though no such image exists, and "empty" says that there is
    // nothing to draw.
    EXPECT_EQ(sprite["image"], "NoSuchImage@2x.png");
    EXPECT_EQ(sprite["empty"], true);
    const nlohmann::json& text = game["children"][1];
    EXPECT_EQ(text["type"], "Label");
    EXPECT_EQ(text["text"], "Coins \"12\"\n\xEF\xBF\xBD") << "a byte that is not UTF-8 is U+FFFD";
    // The box is left, bottom, width and height. The label is centred on its position: 100 - 100/2
    // = 50 and 50 - 30/2 = 35.
    EXPECT_EQ(text["box"], nlohmann::json::parse("[50,35,100,30]"));
    const nlohmann::json& menuJson = game["children"][2];
    EXPECT_EQ(menuJson["type"], "Menu");
    EXPECT_EQ(menuJson["children"][0]["type"], "MenuItemSprite");
    EXPECT_EQ(menuJson["children"][0]["enabled"], false);
    // Every node has the same fields, in this order, before its kind's own.
    const nlohmann::ordered_json itemJson = nlohmann::ordered_json::parse(dumpNode(*item));
    std::vector<std::string> keys;
    for (const auto& [key, value] : itemJson.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "tag", "name", "z", "position", "anchor",
                                              "size", "box", "visible", "visibleInTree", "opacity",
                                              "displayedOpacity", "enabled", "children"}));
    // This fixture's TearDown purges the director alone, so the missing names noted here are
    // cleared by hand.
    clearMissingAssets();
}

TEST_F(SceneDumpTest, TheRunningSceneIsTheRootAndPushedScenesFollow) {
    Director& director = Director::shared();
    // With no scene running the field is still there and holds null, so a reader of the dump can
    // rely on finding it.
    EXPECT_TRUE(nlohmann::json::parse(dumpSceneGraph(director))["scene"].is_null());
    Scene* lobby = Scene::create();
    lobby->setName("lobby");
    director.runWithScene(lobby);
    Scene* shop = Scene::create();
    shop->setName("shop");
    director.pushScene(shop);
    // Runs a single frame, which is the 1 expected in "frame". After it the pushed shop is the
    // running scene and the lobby lies below it.
    director.step(1.0f / 60);

    const nlohmann::ordered_json dump = nlohmann::ordered_json::parse(dumpSceneGraph(director));
    std::vector<std::string> keys;
    for (const auto& [key, value] : dump.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "time", "design", "scene", "below"}));
    EXPECT_EQ(dump["frame"], 1);
    EXPECT_EQ(dump["design"], nlohmann::ordered_json::parse("[960,640]"));
    EXPECT_EQ(dump["scene"]["name"], "shop");
    // The value for a node that was given no tag.
    EXPECT_EQ(dump["scene"]["tag"], -1);
    ASSERT_EQ(dump["below"].size(), 1u);
    EXPECT_EQ(dump["below"][0]["name"], "lobby");
}

TEST_F(SceneDumpTest, TheSpinButtonIsFoundByItsImage) {
    Scene* scene = Scene::create();
    // The two items have the same type and neither a name nor a tag, so the image is all that
    // tells them apart. The wrong one comes first in the tree, so a search that took the first
    // menu item would fail.
    MenuItemSprite* other = MenuItemSprite::create(Sprite::create("BetButton@2x.png"), nullptr);
    MenuItemSprite* spin = MenuItemSprite::create(Sprite::create("SpinButton@2x.png"), nullptr);
    Layer* layer = Layer::create();
    layer->addChild(Menu::create(other));
    layer->addChild(Menu::create(spin));
    scene->addChild(layer);
    EXPECT_EQ(findSpinButton(scene), spin);
    // No scene means no button, so a caller may pass on a null scene without testing it first.
    EXPECT_EQ(findSpinButton(nullptr), nullptr);
    clearMissingAssets();
}

}  // namespace
