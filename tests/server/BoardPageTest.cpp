// The leaderboard on the web as a visitor meets it: the page loaded in headless Chromium from
// the real service, with results in it; and the JSON the page reads.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/src/Form.h"
#include "server/src/Rules.h"
#include "tests/server/ServiceProcess.h"

using scoretest::kKey;

namespace {

// The text between `open` and the next `close` after it, or "" when either is missing.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    size_t start = text.find(open);
    if (start == std::string::npos) return "";
    // The search for the end starts behind the opening text, so a closing text that stands earlier
    // is not taken.
    start += open.size();
    size_t end = text.find(close, start);
    return end == std::string::npos ? "" : text.substr(start, end - start);
}

// Rendered as markup, this would give a bold word and an image whose failed load runs a script,
// and both would show in the page's DOM.
constexpr char kHostileName[] = "<b>Bold</b><img src=x onerror=alert(1)>";

class BoardPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs at the same time out of each other's directory; what an
        // earlier process with the same id left behind is deleted before the service starts.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("scores-board-page-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        service_ = std::make_unique<scoretest::Service>(dataDir_, "sqlite");
        ASSERT_TRUE(service_->running());
        // Results are reported worst first, so a board in order of arrival would fail. Three bets
        // of 1000 make the 3000 from which the expected pool is computed.
        report("dev-1", "Ada", 1000, 3000);
        report("dev-2", kHostileName, 1000, 6000);
        report("dev-3", "Zoë & Co", 1000, 9000);
    }
    void TearDown() override {
        // The service has to stop before its data directory is deleted under it.
        service_.reset();
        std::filesystem::remove_all(dataDir_);
    }
    void report(const std::string& player, const std::string& name, int bet, int win) {
        // The name needs encoding because one of them holds an ampersand, which would otherwise
        // end the field after "Zoë ".
        std::string body = "key=" + std::string(kKey) + "&uniqid=" + player + "&openid=" + player +
                           "&appid=100001&name=" + scores::encodeFormValue(name) +
                           "&curbet=" + std::to_string(bet) + "&curwin=" + std::to_string(win);
        auto result = service_->client()->Post("/androidslot/contest/reportscore.php", body,
                                               "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    std::string dataDir_;
    std::unique_ptr<scoretest::Service> service_;
};

TEST_F(BoardPageTest, ApiBoardHasTodaysRowsBestFirst) {
    auto result = service_->client()->Get("/api/board");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    nlohmann::json board = nlohmann::json::parse(result->body);
    int64_t pool = scores::prizePool(3000);
    EXPECT_EQ(board["pool"], pool);
    EXPECT_GT(board["remainTime"].get<int>(), 0);
    ASSERT_EQ(board["rows"].size(), 3u);
    const std::vector<std::string> names = {"Zoë & Co", kHostileName, "Ada"};
    for (size_t i = 0; i < names.size(); ++i) {
        const nlohmann::json& row = board["rows"][i];
        EXPECT_EQ(row["rank"], i + 1);
        EXPECT_EQ(row["name"], names[i]);
        // The index runs from 0 and gives 9000, 6000 and 3000; ranks run from 1, hence the added
        // one in the prize below.
        EXPECT_EQ(row["score"], 9000 - 3000 * static_cast<int>(i));
        EXPECT_EQ(row["prize"], scores::rankPrize(pool, static_cast<int64_t>(i) + 1));
    }
}

// The page as Chromium renders it: every row, the pool and the time left, refreshed by the
// page's own script, and a name holding markup shown as the text it is.
TEST_F(BoardPageTest, ChromiumShowsTheRowsAndANameWithMarkupAsText) {
    std::string chromium = scoretest::findProgram("chromium");
    if (chromium.empty()) GTEST_SKIP() << "chromium is not installed: the page is not tested";
    // Lies inside the data directory, so TearDown removes it too and no earlier profile affects
    // the page.
    std::string profile = dataDir_ + "/chromium-profile";
    std::filesystem::create_directories(profile);
    // exec replaces the shell with the browser, so the wait and the exit code below are the
    // browser's own. Chromium refuses to run as root with its sandbox on, which is why the switch
    // is added for user id 0. The virtual time budget is in milliseconds: 25 s pass for the page's
    // timers without waiting that long.
    std::string command = "exec '" + chromium +
                          "' --headless --disable-gpu --disable-quic --no-first-run "
                          "--disable-background-networking --disable-component-update "
                          "--disable-sync --log-level=3 --user-data-dir='" +
                          profile + "'" + (::geteuid() == 0 ? " --no-sandbox" : "") +
                          // The service's own certificate is not in Chromium's store.
                          " --ignore-certificate-errors --virtual-time-budget=25000 --dump-dom "
                          "https://127.0.0.1:" +
                          std::to_string(service_->port()) + "/ 2>/dev/null";
    scoretest::Child browser({"/bin/sh", "-c", command}, {}, false);
    scoretest::Exit exit = browser.wait(60);
    ASSERT_TRUE(exit.exited);
    ASSERT_EQ(exit.code, 0);
    std::string dom;
    for (const std::string& line : browser.lines()) dom += line + "\n";

    const std::string body = between(dom, "<tbody id=\"rows\">", "</tbody>");
    ASSERT_NE(body, "") << dom;
    // The prizes are 25, 15 and 12 percent of the pool of 20,300 checked below: 5,075, 3,045 and
    // 2,436. The comparison is exact, so a change to the row's markup or number format has to be
    // made here as well.
    const std::string expected =
        "<tr><td>1</td><td>Zoë &amp; Co</td><td>9,000</td><td>5,075</td></tr>"
        "<tr><td>2</td><td>&lt;b&gt;Bold&lt;/b&gt;&lt;img src=x onerror=alert(1)&gt;</td>"
        "<td>6,000</td><td>3,045</td></tr>"
        "<tr><td>3</td><td>Ada</td><td>3,000</td><td>2,436</td></tr>";
    EXPECT_EQ(body, expected);
    EXPECT_EQ(body.find("<b>"), std::string::npos) << "a name became markup";
    EXPECT_EQ(body.find("<img"), std::string::npos) << "a name became markup";
    EXPECT_NE(dom.find("<strong id=\"pool\">20,300</strong>"), std::string::npos) << dom;
    const std::string timeLeft = between(dom, "<strong id=\"time-left\">", "<");
    // Eight characters, all digits or colons, fit a time such as 07:15:30 without tying the test
    // to the hour at which it runs.
    EXPECT_EQ(timeLeft.size(), 8u) << dom;
    EXPECT_EQ(timeLeft.find_first_not_of("0123456789:"), std::string::npos) << timeLeft;
    // 25 s of the page's time: it fetched the board again twice, without a reload.
    const std::string refreshes = between(dom, "data-refreshes=\"", "\"");
    ASSERT_NE(refreshes, "") << dom;
    // The count includes the first load, so two more fetches bring it to 3.
    EXPECT_GE(std::stoi(refreshes), 3);
}

}  // namespace
