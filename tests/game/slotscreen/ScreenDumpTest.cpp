// The slot screen and the lobby keep every node, position and text they had before the play aids
// and the number format came: the dumps taken then (fixtures/dumps/) appear, in order, in the
// dumps of today. Numbers now carry thousands separators, which the comparison leaves out; the
// nodes added since are allowed only under the play aids' own layer.
//
// LB_WRITE_DUMPS=1 writes today's dumps over the fixtures (for a deliberate change of layout).

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/lobby/HomeLayer.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

std::string dumpPath(const std::string& name) { return fixtureRoot() + "/dumps/" + name + ".txt"; }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// 1,000,000 -> 1000000 inside a label's text.
std::string withoutSeparators(const std::string& line) {
    const std::size_t text = line.find(" text=\"");
    if (text == std::string::npos) return line;
    std::string out = line.substr(0, text);
    auto digit = [&line](std::size_t i) {
        return i < line.size() && line[i] >= '0' && line[i] <= '9';
    };
    for (std::size_t i = text; i < line.size(); ++i) {
        if (line[i] == ',' && i > 0 && digit(i - 1) && digit(i + 1) && digit(i + 2) && digit(i + 3))
            continue;
        out += line[i];
    }
    return out;
}

std::size_t indentOf(const std::string& line) { return line.find_first_not_of(' '); }

/// The lines of `before` missing from `after` (taken in order), and the lines of `after` that
/// are extra and not under a node named `allowedParent`.
void compare(const std::string& name, const std::string& after, const std::string& allowedParent) {
    if (std::getenv("LB_WRITE_DUMPS")) {
        // Stored as compared: numbers without their thousands separators, and without the node
        // whose children may change.
        std::ofstream out(dumpPath(name));
        std::size_t skipIndent = std::string::npos;
        for (const std::string& line : linesOf(after)) {
            const std::size_t indent = indentOf(line);
            if (skipIndent != std::string::npos && indent > skipIndent) continue;
            skipIndent = std::string::npos;
            if (line.find("name=" + allowedParent + " ") != std::string::npos) {
                skipIndent = indent;
                continue;
            }
            out << withoutSeparators(line) << "\n";
        }
        return;
    }
    std::ifstream file(dumpPath(name));
    ASSERT_TRUE(file) << dumpPath(name);
    std::stringstream stored;
    stored << file.rdbuf();
    const std::vector<std::string> was = linesOf(stored.str());
    const std::vector<std::string> now = linesOf(after);
    std::vector<std::string> missing, unexpected;
    std::size_t at = 0;
    std::size_t allowedIndent = std::string::npos;
    for (const std::string& line : now) {
        const std::size_t indent = indentOf(line);
        if (allowedIndent != std::string::npos && indent > allowedIndent) continue;
        allowedIndent = std::string::npos;
        if (at < was.size() && withoutSeparators(line) == was[at]) {
            ++at;
            continue;
        }
        if (line.find("name=" + allowedParent + " ") != std::string::npos) {
            allowedIndent = indent;
            continue;
        }
        unexpected.push_back(line);
    }
    for (; at < was.size(); ++at) missing.push_back(was[at]);
    EXPECT_EQ(missing, std::vector<std::string>{}) << "today:\n" << after;
    EXPECT_EQ(unexpected, std::vector<std::string>{}) << "today:\n" << after;
}

class ScreenDump : public SlotScreenTest {};

TEST_F(ScreenDump, TheSlotScreenKeepsItsNodesPositionsAndTexts) {
    host->setBalance(HostItem::kCoins, 2589000);
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    stage.advanceFrames(1);
    compare("slot-screen", stage.dump(), "playAids");
}

TEST_F(ScreenDump, TheLobbyKeepsItsNodesPositionsAndTexts) {
    host->setBalance(HostItem::kCoins, 2589000);
    engine::userDefaults().setBool("welcomeShown", true);  // the lobby itself, not its welcome
    stage.run(HomeLayer::scene());
    stage.advanceFrames(1);
    compare("lobby", stage.dump(), "playAids");
}

}  // namespace
}  // namespace slotscreen
