// The checks a machine's data passes before it is played: each fault is named by file and key in
// one log line, and the shipped data passes.

#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Values.h"
#include "engine/io/Plist.h"
#include "game/slot/SlotData.h"
#include "game/spin/PayTable.h"
#include "tests/support/stage/TestStage.h"

namespace {

// The root comes from the source directory, so the tests do not depend on where they are run. It
// ends in a slash because file names are appended directly.
const std::string kFixture = std::string(LB_SOURCE_DIR) + "/tests/game/slot/fixtures/model/";
// This relative path serves twice: appended to the fixture or assets root it locates the file, and
// passed to the check it is the name expected in the log line.
const std::string kMachineFile = "Slot18_iPhoneRetina3.5/Slot18Data.plist";

// The plist is read again on each call. The tests change the tree they get, so every case relies
// on starting from an undamaged one. The result is null when the file cannot be read, and callers
// that edit the tree assert on it first.
engine::Dictionary* fixtureMachine() {
    engine::Dictionary* root = engine::readPlistDictionary(kFixture + kMachineFile);
    return root ? root->get<engine::Dictionary>("LEVEL") : nullptr;
}

engine::Dictionary* fixtureMatch() {
    engine::Dictionary* root = engine::readPlistDictionary(kFixture + "MatchModeData.plist");
    return root ? root->get<engine::Dictionary>("MatchMode") : nullptr;
}

// Entries are stored as text even when they stand for numbers, which lets a case supply something
// like "x1". An empty list gives an empty array, not null.
engine::Array* strings(std::initializer_list<const char*> items) {
    engine::Array* array = engine::Array::create();
    for (const char* item : items) array->addObject(engine::String::create(item));
    return array;
}

void set(engine::Dictionary* data, const char* key, const char* value) {
    data->setObject(engine::String::create(value), key);
}

// Returns the nested dictionary itself, so a change made through it alters the machine under test.
// Calls can be chained, as in `dict(dict(d, "PAYTABLE"), "3")`, provided each outer key exists in
// the fixture.
engine::Dictionary* dict(engine::Dictionary* data, const char* key) {
    return data->get<engine::Dictionary>(key);
}

struct Fault {
    const char* what;
    std::function<void(engine::Dictionary*)> damage;
    // The tests search for this text after an opening quote but without a closing one, so it
    // matches as a prefix: "bet" would also be found in "bet/1". An entry can be stricter by
    // carrying on past the closing quote into the message, as the quarter-bet case does.
    const char* key;  // as named in the log line
};

TEST(SlotDataCheck, TheFixtureAndTheShippedDataPass) {
    teststage::LogCapture logs;
    // The fault tests depend on this result: they expect exactly one log line per damaged copy, so
    // a fault already in the fixture would upset their counts.
    EXPECT_TRUE(SlotData::checkMachine(fixtureMachine(), kMachineFile, true));
    EXPECT_TRUE(SlotData::checkMatch(fixtureMatch(), "MatchModeData.plist"));
    const std::string assets = std::string(LB_SOURCE_DIR) + "/assets/";
    engine::Dictionary* shipped = engine::readPlistDictionary(assets + kMachineFile);
    engine::Dictionary* shippedMatch = engine::readPlistDictionary(assets + "MatchModeData.plist");
    // These must stop the test on null, because the next calls reach into both dictionaries for
    // their "LEVEL" and "MatchMode" entries.
    ASSERT_NE(shipped, nullptr);
    ASSERT_NE(shippedMatch, nullptr);
    EXPECT_TRUE(
        SlotData::checkMachine(shipped->get<engine::Dictionary>("LEVEL"), kMachineFile, true));
    EXPECT_TRUE(SlotData::checkMatch(shippedMatch->get<engine::Dictionary>("MatchMode"),
                                     "MatchModeData.plist"));
    // The streamed `front()` is evaluated only when the expectation fails, that is when there is
    // at least one line, so it never touches an empty list.
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
}

TEST(SlotDataCheck, AStripSymbolWithoutAPayTableEntryIsValidAndPaysNothing) {
    engine::Dictionary* machine = fixtureMachine();
    ASSERT_NE(machine, nullptr);
    // Symbol 42 is missing from the fixture's pay table. No art lookup is passed to the check
    // below, and then a missing pay entry alone is no reason to refuse the strip.
    dict(machine, "REELS")->setObject(strings({"1", "42", "5", "42"}), "reel5");
    teststage::LogCapture logs;
    EXPECT_TRUE(SlotData::checkMachine(machine, kMachineFile, true));
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    const PayTable table = PayTable::fromDictionary(dict(machine, "PAYTABLE"));
    // An unknown symbol has to give 0 for every run length the table supports, so a spin can look
    // up any strip symbol without first testing whether it has an entry.
    for (int run = PayTable::kMinRun; run <= PayTable::kMaxRun; ++run)
        EXPECT_EQ(table.pay(42, run), 0.0) << run;
}

TEST(SlotDataCheck, AStripSymbolWithNeitherAPayEntryNorArtIsRefused) {
    struct Case {
        const char* what;
        bool art;
        bool passes;
    };
    // Symbol 42 has no pay-table entry; with art it shows and pays nothing, without it would show
    // a missing frame.
    for (const Case& c : {Case{"with art", true, true}, Case{"without art", false, false}}) {
        SCOPED_TRACE(c.what);
        engine::Dictionary* machine = fixtureMachine();
        ASSERT_NE(machine, nullptr);
        dict(machine, "REELS")->setObject(strings({"1", "42", "5", "42"}), "reel5");
        teststage::LogCapture logs;
        // Every symbol except 42 is reported as having art, so 42 is the only one whose result
        // changes between the two cases.
        const spin::SymbolArt art = [&](int symbol) { return symbol != 42 || c.art; };
        EXPECT_EQ(SlotData::checkMachine(machine, kMachineFile, true, nullptr, art), c.passes);
        // Symbol 42 stands at entries 1 and 3 of the strip, yet one line is expected, naming entry
        // 1: the first offending entry is reported and the second adds nothing. The assert also
        // guards the `lines()[0]` below.
        ASSERT_EQ(logs.lines().size(), c.passes ? 0u : 1u);
        if (!c.passes) {
            EXPECT_NE(logs.lines()[0].find("\"REELS/reel5/1\" is symbol 42, which has neither a "
                                           "pay-table entry nor art"),
                      std::string::npos)
                << logs.lines()[0];
        }
    }
}

TEST(SlotDataCheck, AMachineWithAFaultIsNamedByFileAndKey) {
    // Each entry spoils one thing in an otherwise valid machine. Several sit just past a limit: a
    // column length of 7 is refused while the fixture's 8 passes, and line counts of 0 and 21 are
    // refused while its 3 passes. Keys follow the path through the data, with strip entries
    // counted from 0. A missing bonus score is the exception to the full path, since it is
    // reported under "BonusGame" without the score's own key.
    const Fault faults[] = {
        {"no theme", [](auto* d) { d->removeObjectForKey("FilePrefix"); }, "FilePrefix"},
        {"short column", [](auto* d) { set(d, "ReelLength", "7"); }, "ReelLength"},
        {"huge column", [](auto* d) { set(d, "ReelLength", "5000000"); }, "ReelLength"},
        {"column not a number", [](auto* d) { set(d, "ReelLength", "long"); }, "ReelLength"},
        {"no lines", [](auto* d) { set(d, "line", "0"); }, "line"},
        {"too many lines", [](auto* d) { set(d, "line", "21"); }, "line"},
        {"no reels", [](auto* d) { d->removeObjectForKey("REELS"); }, "REELS"},
        {"a reel missing", [](auto* d) { dict(d, "REELS")->removeObjectForKey("reel3"); },
         "REELS/reel3"},
        {"a strip of one", [](auto* d) { dict(d, "REELS")->setObject(strings({"1"}), "reel2"); },
         "REELS/reel2"},
        {"a negative symbol id",
         [](auto* d) {
             // The first entry stays valid, so the expected "reel5/1" shows that the check names
             // the position of the bad symbol and not just its reel.
             dict(d, "REELS")->setObject(strings({"1", "-42"}), "reel5");
         },
         "REELS/reel5/1"},
        {"a symbol that is no number",
         [](auto* d) {
             // Here the bad entry comes first, giving index 0. The text contains a digit, but that
             // does not make it a number.
             dict(d, "REELS")->setObject(strings({"x1", "1"}), "reel1");
         },
         "REELS/reel1/0"},
        {"a pay missing",
         [](auto* d) { dict(dict(d, "PAYTABLE"), "2")->removeObjectForKey("4inaR"); },
         "PAYTABLE/2/4inaR"},
        {"a negative pay", [](auto* d) { set(dict(dict(d, "PAYTABLE"), "3"), "5inaR", "-1"); },
         "PAYTABLE/3/5inaR"},
        // Payouts past the bound would overflow a spin's booking and the match totals.
        {"a pay of 3e9", [](auto* d) { set(dict(dict(d, "PAYTABLE"), "3"), "5inaR", "3e9"); },
         "PAYTABLE/3/5inaR"},
        {"a pay of 1e12", [](auto* d) { set(dict(dict(d, "PAYTABLE"), "2"), "2inaR", "1e12"); },
         "PAYTABLE/2/2inaR"},
        {"a pay of 1e300", [](auto* d) { set(dict(dict(d, "PAYTABLE"), "0"), "3inaR", "1e300"); },
         "PAYTABLE/0/3inaR"},
        // The game books whole coins: a quarter of a line bet would pay at some bets only.
        {"a pay of a quarter line bet",
         [](auto* d) { set(dict(dict(d, "PAYTABLE"), "1"), "3inaR", "4.25"); },
         "PAYTABLE/1/3inaR\" must be a whole number of line bets"},
        {"a frame time missing", [](auto* d) { d->removeObjectForKey("wildFrameTime"); },
         "wildFrameTime"},
        {"negative free spins", [](auto* d) { set(d, "FreeSpin3", "-2"); }, "FreeSpin3"},
        {"a bonus score missing", [](auto* d) { dict(d, "BonusGame")->removeObjectForKey("9"); },
         "BonusGame"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // A new copy for each fault keeps the damage from adding up; with a shared one, the second
        // case would still carry the first case's missing "FilePrefix".
        engine::Dictionary* machine = fixtureMachine();
        ASSERT_NE(machine, nullptr);
        fault.damage(machine);
        teststage::LogCapture logs;
        EXPECT_FALSE(SlotData::checkMachine(machine, kMachineFile, true));
        // One fault must give one line, without follow-on complaints. This is an assert because
        // the lines below index the first entry, which does not exist if nothing was logged.
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_NE(logs.lines()[0].find(kMachineFile), std::string::npos) << logs.lines()[0];
        EXPECT_NE(logs.lines()[0].find(std::string("\"") + fault.key), std::string::npos)
            << logs.lines()[0];
    }
}

TEST(SlotDataCheck, TournamentPlayDoesNotNeedTheMachinesOwnRules) {
    engine::Dictionary* machine = fixtureMachine();
    machine->removeObjectForKey("REELS");
    machine->removeObjectForKey("PAYTABLE");
    // The last argument says whether the machine's own reels and pay table are to be checked. With
    // false their absence is accepted, because a tournament brings its own. The other keys are
    // left in place here, so this test does not show that they may be missing too.
    EXPECT_TRUE(SlotData::checkMachine(machine, kMachineFile, false));
}

TEST(SlotDataCheck, ATournamentWithAFaultIsNamedByFileAndKey) {
    const Fault faults[] = {
        {"two bets",
         [](auto* d) {
             // Two valid bets are still refused, and the fault is put on the list as a whole, not
             // on an entry.
             d->setObject(strings({"10", "50"}), "bet");
         },
         "bet"},
        {"no bets", [](auto* d) { d->removeObjectForKey("bet"); }, "bet"},
        {"a bet of nothing",
         [](auto* d) {
             // With three entries the complaint is about the zero itself, so the key carries its
             // position: "bet/1" is the second bet.
             d->setObject(strings({"10", "0", "50"}), "bet");
         },
         "bet/1"},
        {"no match length", [](auto* d) { d->removeObjectForKey("MatchModeTime"); },
         "MatchModeTime"},
        {"its own reels broken", [](auto* d) { dict(d, "REELS")->setObject(strings({}), "reel4"); },
         "REELS/reel4"},
        {"lines out of range", [](auto* d) { set(d, "line", "25"); }, "line"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        engine::Dictionary* match = fixtureMatch();
        // Stops before the damage is applied, since the lambdas use the dictionary without testing
        // it.
        ASSERT_NE(match, nullptr);
        fault.damage(match);
        teststage::LogCapture logs;
        EXPECT_FALSE(SlotData::checkMatch(match, "MatchModeData.plist"));
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_NE(logs.lines()[0].find("MatchModeData.plist"), std::string::npos)
            << logs.lines()[0];
        // As for machines, the key is matched from its opening quote on, so "REELS/reel4" is found
        // whether or not an entry index follows it.
        EXPECT_NE(logs.lines()[0].find(std::string("\"") + fault.key), std::string::npos)
            << logs.lines()[0];
    }
}

TEST(SlotDataCheck, AMissingFileIsNamed) {
    teststage::LogCapture logs;
    // Null stands for a file that could not be read. The check returns false and logs the name it
    // was given, so the name has to be passed even when there is no data. For machine 7 the number
    // appears in both the folder and the file name.
    EXPECT_FALSE(SlotData::checkMachine(nullptr, SlotData::machineFileName(7), true));
    EXPECT_FALSE(SlotData::checkMatch(nullptr, SlotData::kMatchFileName));
    // Each failed check adds one line, in call order, so index 0 belongs to the machine and index
    // 1 to the tournament.
    ASSERT_EQ(logs.lines().size(), 2u);
    EXPECT_NE(logs.lines()[0].find("Slot7_iPhoneRetina3.5/Slot7Data.plist"), std::string::npos);
    EXPECT_NE(logs.lines()[1].find("MatchModeData.plist"), std::string::npos);
}

}  // namespace
