// `luckburrow-par` run as a program: its JSON report, and the ways a command line fails.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/tools/par/ParRun.h"

namespace {

// Holds no quotes of its own; the tests add single quotes so that a source path with spaces stays
// one argument.
const std::string kTiny = LB_SOURCE_DIR "/tests/game/spin/fixtures/TinyMachine.plist";

using partest::par;
using partest::ParRun;

// Takes an ordered_json because that type keeps keys as they were written; plain json sorts them,
// and a check of their order would mean nothing.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(ParCommandLine, TheJsonReportHasItsKeysInOrder) {
    const ParRun run = par("'" + kTiny + "' --simulate 20000 --seed 3 --json");
    ASSERT_EQ(run.status, 0) << run.errors;
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(run.out);
    // Comparing whole lists catches a missing, extra or moved key, so a new report field has to be
    // added here too.
    EXPECT_EQ(
        keysOf(report),
        (std::vector<std::string>{
            "rtp", "rtp_lines", "rtp_free_spins", "rtp_bonus", "hit_frequency", "sd",
            "free_spins_rate", "bonus_rate", "top_award_odds", "top_award", "both_features_rate",
            "free_spins_per_trigger", "combinations", "seconds", "simulation"}));
    EXPECT_EQ(
        keysOf(report["simulation"]),
        (std::vector<std::string>{"spins", "rtp", "ci99_low", "ci99_high", "sd", "hit_frequency",
                                  "free_spins_rate", "bonus_rate", "seconds", "spins_per_second"}));
    EXPECT_GT(report["rtp"].get<double>(), 0);
    // The count must be written as an integer, not as a floating-point number.
    EXPECT_TRUE(report["combinations"].is_number_integer());
    EXPECT_EQ(report["simulation"]["spins"], 20000);
    EXPECT_GT(report["simulation"]["spins_per_second"].get<double>(), 0);
    // Without a simulation there is no "simulation" object.
    const ParRun exact = par("'" + kTiny + "' --json");
    ASSERT_EQ(exact.status, 0) << exact.errors;
    EXPECT_FALSE(nlohmann::json::parse(exact.out).contains("simulation"));
}

TEST(ParCommandLine, EverySpinWithThreeScattersCountsAsFreeSpinsAlsoWithTheBonusGame) {
    // The tiny machine lands the scatters and the bonus symbols together on 507 of its 16464
    // windows; the scatters win free spins on all 3240 windows with three or more of them.
    const ParRun run = par("'" + kTiny + "' --json");
    ASSERT_EQ(run.status, 0) << run.errors;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    const double windows = report["combinations"].get<double>();
    // The counts below belong to exactly this number of windows, so the test stops here if the
    // machine file has changed.
    ASSERT_EQ(windows, 16464);
    // Multiplying the rate by the windows gives back a count: 3240 / 16464 is about 0.1968. If the
    // windows that also land the bonus were left out, this would be 3240 - 507 = 2733. The
    // tolerance covers rounding and is far below one window.
    EXPECT_NEAR(report["free_spins_rate"].get<double>() * windows, 3240, 1e-6);
    EXPECT_NEAR(report["both_features_rate"].get<double>() * windows, 507, 1e-6);
}

// Each case pairs arguments with a piece of the message expected on the error output. Status 2
// keeps a bad command line apart from status 1, which a failed fairness test gives.
TEST(ParCommandLine, WrongCommandLinesFailWithStatusTwoAndAMessage) {
    struct Case {
        std::string arguments;
        const char* message;
    };
    const std::string tiny = "'" + kTiny + "'";
    // The long run of nines is made of digits alone but does not fit in 64 bits, so overflow must
    // be refused like any other bad number. The last case is a well-formed command whose file does
    // not exist, and the message must name that file.
    const Case cases[] = {
        {"", "FILE is required"},
        {tiny + " --what", "--what"},
        {tiny + " extra", "extra"},
        {tiny + " --simulate", "--simulate"},
        {tiny + " --simulate -5", "whole number"},
        {tiny + " --simulate 99999999999999999999999", "whole number"},
        {tiny + " --seed x", "whole number"},
        {tiny + " --threads 0", "--threads"},
        {tiny + " --threads many", "--threads"},
        // A few times the cores at most (CI has 2, a developer's machine a few dozen).
        {tiny + " --threads 1024", "cores"},
        {tiny + " --free-spins 5,10", "three counts"},
        {tiny + " --html page.html", "--fairness"},
        {tiny + " --fairness lots", "whole number"},
        {tiny + " --fairness 0", "1 paid spin or more"},
        {"'" LB_SOURCE_DIR "/no-such-machine.plist'", "no-such-machine.plist"},
    };
    // Uses EXPECT, not ASSERT, so one wrong case does not hide the ones after it.
    for (const Case& c : cases) {
        const ParRun run = par(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.errors;
    }
    // Help succeeds without a FILE, although an empty command line fails for lacking one.
    EXPECT_EQ(par("--help").status, 0);
}

TEST(ParCommandLine, ThreadsChangeNoFigure) {
    const ParRun one = par("'" + kTiny + "' --simulate 200000 --seed 5 --json --threads 1");
    const ParRun three = par("'" + kTiny + "' --simulate 200000 --seed 5 --json --threads 3");
    ASSERT_EQ(one.status, 0) << one.errors;
    ASSERT_EQ(three.status, 0) << three.errors;
    nlohmann::json a = nlohmann::json::parse(one.out), b = nlohmann::json::parse(three.out);
    for (nlohmann::json* report : {&a, &b}) {  // times differ, figures must not
        report->erase("seconds");
        (*report)["simulation"].erase("seconds");
        (*report)["simulation"].erase("spins_per_second");
    }
    // Compares exactly, with no tolerance. Adding floating-point partial results in the order
    // threads finish could change the last digits and fail here.
    EXPECT_EQ(a, b);
}

// The seed is fixed so the run repeats exactly; with a fresh seed, a sound machine would now and
// then fail a statistical test by chance.
TEST(ParCommandLine, TheShippedMachinePassesItsFairnessRunAndAgreesWithTheExactReport) {
    const ParRun run = par("'" LB_SOURCE_DIR
                           "/assets/Slot18_iPhoneRetina3.5/Slot18Data.plist' --fairness 1000000 "
                           "--seed 1 --json");
    ASSERT_EQ(run.status, 0) << run.errors << run.out;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    const nlohmann::json& fairness = report["fairness"];
    EXPECT_EQ(fairness["spins"], 1000000);
    EXPECT_EQ(fairness["seed"], 1);
    // Five reels with 3 tests each make 15, and 5 × 4 / 2 = 10 pairs of reels bring it to 25.
    EXPECT_EQ(fairness["tests"]["count"], 25);  // 3 a reel, 10 pairs of reels
    EXPECT_EQ(fairness["tests"]["failed"], 0);
    for (const nlohmann::json& reel : fairness["reels"]) {
        // One count for each stop on the reel's strip, so a change of strip length changes this
        // number.
        EXPECT_EQ(reel["counts"].size(), 48u);
        for (const char* test : {"chi_square", "serial_correlation", "runs"})
            EXPECT_TRUE(reel[test]["pass"].get<bool>()) << reel["reel"] << " " << test;
    }
    for (const char* figure : {"return", "hit_frequency", "free_spins_rate", "bonus_rate"}) {
        EXPECT_TRUE(fairness[figure]["exact_inside"].get<bool>()) << figure;
        // The exact report calls the return "rtp", while the other figures share their names in
        // both places. The std::string makes this a comparison of text, not of pointers.
        EXPECT_LE(fairness[figure]["ci99_low"].get<double>(),
                  report[figure == std::string("return") ? "rtp" : figure].get<double>())
            << figure;
    }
    double shares = 0;
    for (const nlohmann::json& size : fairness["win_sizes"]) shares += size["share"].get<double>();
    // The size classes include spins that win nothing, so the shares of a full run add up to 1
    // apart from rounding.
    EXPECT_NEAR(shares, 1, 1e-12);
    EXPECT_NEAR(fairness["mean_spins_between_bonus_games"]["simulated"].get<double>(),
                fairness["mean_spins_between_bonus_games"]["exact"].get<double>(), 10);
    // The top size class starts at 40 total bets, so the run must have reached it at least once.
    EXPECT_GT(fairness["largest_win"]["total_bets"].get<double>(), 40);
    // The last convergence point must cover the whole run, not stop at an earlier checkpoint.
    EXPECT_EQ(fairness["convergence"].back()["spins"], 1000000);
}

}  // namespace
