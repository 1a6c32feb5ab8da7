#pragma once
// What the tournament tests read and write around the leaderboard: a plist document around a
// reply's body, and the texts the board shows ("<none>" where a label is missing).

#include <string>

#include "engine/scene/Label.h"
#include "game/tournament/RankingLayer.h"

namespace leaderboardtest {

inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}

/// The text of the board's label with that name.
inline std::string labelText(RankingLayer* board, const char* name) {
    auto* label = dynamic_cast<engine::Label*>(board->getChildByName(name));
    return label ? label->getString() : "<none>";
}

/// The text of the label with that tag in a row of the board's list.
inline std::string rowText(RankingLayer* board, unsigned row, int tag) {
    engine::TableViewCell* cell = board->tableCellAtIndex(board->getTableView(), row);
    auto* label = cell ? dynamic_cast<engine::Label*>(cell->getChildByTag(tag)) : nullptr;
    return label ? label->getString() : "<none>";
}

}  // namespace leaderboardtest
