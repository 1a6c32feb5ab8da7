// The score service's wire format without the network: form bodies, numbers, and the replies.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "game/tournament/ScoreService.h"
#include "tests/game/tournament/LeaderboardText.h"
#include "tests/support/stage/TestStage.h"

namespace {

// Checks the game's side of the score exchange as text in and values out, with no connection
// opened. On the way out, a field builder fills FormFields, formBody encodes them, and makeRequest
// turns them into a request for the address in the settings. On the way back, readRankReply and
// readPrizeReply take a whole reply body and fall back to zero or an unreadable reply when it
// makes no sense. The tests share just this player, whose name holds spaces, an ampersand and an
// equals sign, so a missing encoding would break the pairs apart.
const ScoreService::Identity kPlayer{"0123456789ab", "device-7", "Ann & Bob = 1"};

using leaderboardtest::plist;

TEST(ScoreServiceForm, TheUploadSendsItsSevenFieldsInOrderEncoded) {
    // Coins lose their fraction toward zero: 4200.9 goes out as 4200, and -15.5 as -15, not -16.
    const FormFields fields = ScoreService::reportScoreFields(kPlayer, 4200.9, -15.5);
    // The device goes out twice, as uniqid and as openid. A space is written as %20, not as a
    // plus.
    EXPECT_EQ(ScoreService::formBody(fields),
              "key=0123456789ab&uniqid=device-7&name=Ann%20%26%20Bob%20%3D%201&openid=device-7&"
              "appid=100001"
              "&curbet=4200&curwin=-15");
}

TEST(ScoreServiceForm, LeaderboardAndPrizeRequestsSendFourFields) {
    EXPECT_EQ(ScoreService::formBody(ScoreService::standingFields(kPlayer)),
              "key=0123456789ab&uniqid=device-7&openid=device-7&appid=100001");
}

TEST(ScoreServiceForm, NonAsciiNamesGoAsTheirUtf8Bytes) {
    // The letter ë is the two bytes C3 AB in UTF-8, and each is encoded by itself. The plus must
    // become %2B, because a form reader turns a bare plus into a space.
    const ScoreService::Identity who{"k", "d", "Zoë+1/2"};
    EXPECT_EQ(ScoreService::formBody({{"name", who.name}}), "name=Zo%C3%AB%2B1%2F2");
}

TEST(ScoreServiceForm, CoinTotalsAreTruncatedTowardZeroIntoThirtyTwoBits) {
    struct Case {
        double coins;
        int sent;
    };
    // Values outside the int range stop at its ends, so 1e12 becomes INT_MAX, and NAN becomes 0.
    // The range has to be checked before the conversion, since casting such a double straight to
    // int is undefined in C++.
    const Case cases[] = {
        {0, 0},          {12.9, 12},       {-12.9, -12}, {2147483647.0, INT_MAX},
        {1e12, INT_MAX}, {-1e12, INT_MIN}, {NAN, 0},     {INFINITY, INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(ScoreService::truncatedCoins(c.coins), c.sent) << c.coins;
}

TEST(ScoreServiceRequest, OnlyAnHttpsBaseAddressIsUsed) {
    const FormFields fields = ScoreService::standingFields(kPlayer);
    // Default settings with just the base address replaced, so the address alone decides the
    // outcome.
    const auto serviceAt = [](const std::string& base) {
        GameSettings settings = GameSettings::defaults();
        settings.scoreUrl = base;
        return ScoreService({}, settings);
    };
    // The base ends in a slash, yet the joined address has a single one before the path, and the
    // port is kept.
    engine::HttpRequest ok = serviceAt("https://scores.example:8443/")
                                 .makeRequest(ScoreService::kGetRankPath, fields, "test");
    EXPECT_EQ(ok.url, "https://scores.example:8443/androidslot/contest/getrank.php");
    EXPECT_EQ(ok.method, "POST");
    EXPECT_TRUE(ok.headers.empty());
    EXPECT_EQ(ok.maxResponseBytes, ScoreService::Limits{}.maxReplyBytes);
    // An empty url is how makeRequest reports an address it will not use: plain http, no setting,
    // another scheme, or https without a host.
    for (const char* base : {"http://scores.example", "", "ftp://x", "https://"}) {
        EXPECT_TRUE(
            serviceAt(base).makeRequest(ScoreService::kGetRankPath, fields, "test").url.empty())
            << base;
    }
}

TEST(ScoreServiceReply, ALeaderboardReadsNumbersSentAsTextIntegersOrReals) {
    // The same reader has to take all three number nodes: the score is a real, the bonus a string
    // and the rank an integer.
    RankReply reply = ScoreService::readRankReply(plist(R"(<dict><key>RankData</key><dict>
        <key>UserData</key><dict>
          <key>UserTodayBestScore</key><real>1234.5</real>
          <key>UserBonus</key><string>300</string>
          <key>UserRanking</key><integer>7</integer>
        </dict>
        <key>RemainTime</key><string>3600</string>
        <key>PrizePool</key><integer>99000</integer>
        <key>RankingList</key><array>
          <dict><key>name</key><string>Ann</string><key>score</key><real>10.4</real>
                <key>Bonus</key><integer>5</integer><key>Ranking</key><string>1</string></dict>
          <dict/>
        </array>
      </dict></dict>)"));
    ASSERT_TRUE(reply.readable());
    EXPECT_DOUBLE_EQ(reply.userTodayBestScore, 1234.5);
    EXPECT_DOUBLE_EQ(reply.userBonus, 300);
    EXPECT_EQ(reply.userRanking, 7);
    EXPECT_EQ(reply.remainTime, 3600);
    EXPECT_DOUBLE_EQ(reply.prizePool, 99000);
    // The empty dictionary in RankingList still counts as a row, so a row may come without a name
    // or score.
    EXPECT_EQ(reply.rankingList->count(), 2u);
}

TEST(ScoreServiceReply, AbsentOrEmptyPartsReadAsZeroAndAnEmptyList) {
    // Three shapes of "nothing there": no parts, an empty standing, and parts of the wrong type,
    // with text where a dictionary and an array belong.
    for (const char* rankData : {"<dict/>", "<dict><key>UserData</key><dict/></dict>",
                                 "<dict><key>UserData</key><string>x</string><key>RankingList</"
                                 "key><string>y</string></dict>"}) {
        RankReply reply = ScoreService::readRankReply(
            plist(std::string("<dict><key>RankData</key>") + rankData + "</dict>"));
        ASSERT_TRUE(reply.readable()) << rankData;
        EXPECT_EQ(reply.userTodayBestScore, 0);
        EXPECT_EQ(reply.userBonus, 0);
        EXPECT_EQ(reply.userRanking, 0);
        EXPECT_EQ(reply.remainTime, 0);
        EXPECT_EQ(reply.prizePool, 0);
        // A readable reply carries a list object even when the server sent none. ASSERT stops the
        // test here, before the next line would dereference a null list.
        ASSERT_NE(reply.rankingList, nullptr);
        EXPECT_TRUE(reply.rankingList->empty());
    }
}

TEST(ScoreServiceReply, HostileNumbersStayFiniteAndInRange) {
    // The usual C number parsers accept "inf" and "nan" as text, so these must be dropped after
    // parsing; both read as 0. A rank too big for an int is held at INT_MAX, while a hugely
    // negative remaining time becomes 0 rather than INT_MIN.
    RankReply reply = ScoreService::readRankReply(plist(R"(<dict><key>RankData</key><dict>
        <key>UserData</key><dict>
          <key>UserTodayBestScore</key><string>inf</string>
          <key>UserBonus</key><string>nan</string>
          <key>UserRanking</key><string>99999999999999</string>
        </dict>
        <key>RemainTime</key><string>-1e300</string>
      </dict></dict>)"));
    ASSERT_TRUE(reply.readable());
    EXPECT_EQ(reply.userTodayBestScore, 0);
    EXPECT_EQ(reply.userBonus, 0);
    EXPECT_EQ(reply.userRanking, INT_MAX);
    EXPECT_EQ(reply.remainTime, 0);
}

TEST(ScoreServiceReply, TheStandardDocumentTypeLineOfAPlistWriterIsAccepted) {
    // This document type points to an outside definition but declares nothing itself, unlike one
    // that carries entities in square brackets.
    const std::string doctype =
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype;
    RankReply reply = ScoreService::readRankReply(
        head +
        "<plist version=\"1.0\"><dict><key>RankData</key><dict><key>PrizePool</key>"
        "<integer>500</integer></dict></dict></plist>");
    ASSERT_TRUE(reply.readable());
    EXPECT_DOUBLE_EQ(reply.prizePool, 500);
    // The prize reader must accept the same heading, so both kinds of reply are tried.
    EXPECT_DOUBLE_EQ(
        ScoreService::readPrizeReply(head + "<plist version=\"1.0\"><dict><key>UserData</"
                                            "key><dict><key>UserBonus</key><string>75</"
                                            "string></dict></dict></plist>"),
        75);
}

TEST(ScoreServiceReply, ADocumentTypeWithItsOwnEntitiesIsStillRefused) {
    teststage::LogCapture logs;
    // If the entity were expanded, UserBonus would read as 300 and a prize would be paid, so 0
    // shows that nothing was taken from it.
    const std::string body =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY big \"300\"> ]>\n"
        "<plist version=\"1.0\"><dict><key>UserData</key><dict><key>UserBonus</key><string>"
        "&big;</string></dict></dict></plist>";
    EXPECT_DOUBLE_EQ(ScoreService::readPrizeReply(body), 0);
    EXPECT_FALSE(ScoreService::readRankReply(body).readable());
}

TEST(ScoreServiceReply, ALeaderboardWithoutRankDataIsNotReadableAndSaysSoOnce) {
    teststage::LogCapture logs;
    // From text that does not parse at all, through a root of the wrong type, to a RankData that
    // is missing or is text. The last is the kind of error page a proxy sends.
    for (const std::string& body :
         {std::string("not a plist"), std::string(""), plist("<array/>"), plist("<dict/>"),
          plist("<dict><key>RankData</key><string>x</string></dict>"),
          std::string("<html><body>502</body></html>")}) {
        // Without clearing, the lines of earlier bodies would add up and the count of one would
        // hold for the first body alone.
        logs.clear();
        EXPECT_FALSE(ScoreService::readRankReply(body).readable()) << body;
        EXPECT_EQ(logs.lines().size(), 1u) << body;
    }
}

TEST(ScoreServiceReply, APrizeIsPaidOnlyWhenAboveZero) {
    teststage::LogCapture logs;
    struct Case {
        std::string body;
        double prize;
    };
    // The prize is cut to whole coins: 12.5 pays 12, and 0.5 becomes 0 and pays nothing. An absurd
    // 1e30 also gives 0, where an oversized rank is held at INT_MAX instead, so a broken reply
    // cannot pay out a fortune.
    const Case cases[] = {
        {plist("<dict><key>UserData</key><dict><key>UserBonus</key><string>250</string></dict></"
               "dict>"),
         250},
        {plist(
             "<dict><key>UserData</key><dict><key>UserBonus</key><real>12.5</real></dict></dict>"),
         12},
        {plist("<dict><key>UserData</key><dict><key>UserBonus</key><real>0.5</real></dict></dict>"),
         0},
        {plist("<dict><key>UserData</key><dict><key>UserBonus</key><integer>0</integer></dict></"
               "dict>"),
         0},
        {plist("<dict><key>UserData</key><dict><key>UserBonus</key><string>-40</string></dict></"
               "dict>"),
         0},
        {plist("<dict><key>UserData</key><dict><key>UserBonus</key><string>1e30</string></dict></"
               "dict>"),
         0},
        {plist("<dict><key>UserData</key><dict/></dict>"), 0},
        {plist("<dict/>"), 0},
        {"garbage", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ScoreService::readPrizeReply(c.body), c.prize) << c.body;
}

TEST(ScoreServiceReply, APrizeIsASinglePrecisionNumber) {
    const double prize =
        ScoreService::readPrizeReply(plist("<dict><key>UserData</key><dict><key>UserBonus</"
                                           "key><string>16777217</string></dict></dict>"));
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. It lies halfway between
    // two floats and rounds to 16777216, so the value passed through a float before it was
    // returned as a double.
    EXPECT_DOUBLE_EQ(prize, 16777216.0);
}

}  // namespace
