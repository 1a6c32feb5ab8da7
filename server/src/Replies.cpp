/*
 * Builds the bodies of the leaderboard and prize answers from values the caller has already
 * fetched. The two XML replies grow a pugixml document through small helpers that append to a
 * dict, then serialize it; the JSON reply fills a nlohmann value instead. Both leaderboard forms
 * take the pool and the prizes from the same functions of Rules.h, so they agree for the same
 * Board.
 */
#include "server/src/Replies.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "server/src/Form.h"
#include "server/src/Rules.h"

namespace scores {

namespace {

pugi::xml_node plistRoot(pugi::xml_document& document) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    return plist.append_child("dict");
}

// In a plist dict a value belongs to the key just before it, so exactly one value must be appended
// right after this call. The node is a handle into the document, so passing it by value still
// changes the tree.
void addKey(pugi::xml_node dict, const char* key) { dict.append_child("key").text().set(key); }

void addInteger(pugi::xml_node dict, const char* key, int64_t value) {
    addKey(dict, key);
    dict.append_child("integer").text().set(static_cast<long long>(value));
}

void addString(pugi::xml_node dict, const char* key, const std::string& value) {
    addKey(dict, key);
    dict.append_child("string").text().set(value.c_str());
}

pugi::xml_node addDict(pugi::xml_node parent, const char* key) {
    addKey(parent, key);
    return parent.append_child("dict");
}

std::string text(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace

std::string rankReply(const Board& board, int64_t remainTime) {
    pugi::xml_document document;
    pugi::xml_node rankData = addDict(plistRoot(document), "RankData");
    int64_t pool = prizePool(board.totalBets);
    pugi::xml_node user = addDict(rankData, "UserData");
    // A player without a rank gets an empty UserData dict, not zeros.
    if (board.ranked) {
        addInteger(user, "UserTodayBestScore", board.best);
        // With total bets of 50000 the pool is 20000 + 5000 = 25000, and rank 2 wins 15 percent of
        // it, 3750; past rank 10 the bonus is 0.
        addInteger(user, "UserBonus", rankPrize(pool, board.rank));
        addInteger(user, "UserRanking", board.rank);
    }
    addInteger(rankData, "RemainTime", remainTime);
    addInteger(rankData, "PrizePool", pool);
    addKey(rankData, "RankingList");
    pugi::xml_node list = rankData.append_child("array");
    for (const Row& row : board.top) {
        pugi::xml_node entry = list.append_child("dict");
        addString(entry, "name", xmlText(row.name));  // a name stored before it was checked
        addInteger(entry, "score", row.score);
        addInteger(entry, "Bonus", rankPrize(pool, row.rank));
        addInteger(entry, "Ranking", row.rank);
    }
    return text(document);
}

std::string boardJson(const Board& board, int64_t remainTime) {
    int64_t pool = prizePool(board.totalBets);
    // Created as an array so that an empty board gives [] and not null.
    nlohmann::json rows = nlohmann::json::array();
    for (const Row& row : board.top)
        rows.push_back({{"rank", row.rank},
                        {"name", row.name},
                        {"score", row.score},
                        {"prize", rankPrize(pool, row.rank)}});
    nlohmann::json reply = {{"remainTime", remainTime}, {"pool", pool}, {"rows", std::move(rows)}};
    // With replace, bytes of a name that are not valid UTF-8 become U+FFFD, where dump would
    // otherwise throw.
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string prizeReply(int64_t prize) {
    pugi::xml_document document;
    pugi::xml_node user = addDict(plistRoot(document), "UserData");
    if (prize > 0) addInteger(user, "UserBonus", prize);
    return text(document);
}

}  // namespace scores
