// The node-by-node comparison of two dumps: what it lets through and what it reports, and where.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/dumps/DumpComparison.h"

namespace {

using nlohmann::json;

// The reference for the first test: two numbers in a list, a flag, a text with a comma in it and
// one nested child. Each case below repeats this dump in full and changes only the places it is
// about, so the expected lines stay short.
const json kGolden = json::parse(R"({"type": "Scene", "position": [10, 20.5], "visible": true,
    "children": [{"type": "Label", "text": "1,000", "children": []}]})");

// Paths are written as keys and indexes joined by slashes, as in /children/0/text. These calls
// leave the tolerance at its default: 10.009 for 10 and 20.491 for 20.5 are both 0.009 off and
// pass, while 10.02 is 0.02 off and is reported. A list of another length gives one line with both
// counts and no line for the extra entry.
TEST(DumpComparison, ReportsEachDifferenceAtItsPlace) {
    struct Case {
        const char* what;
        const char* actual;
        std::vector<std::string> differences;
    };
    const Case cases[] = {
        {"the same dump",
         R"({"type": "Scene", "position": [10, 20.5], "visible": true,
            "children": [{"type": "Label", "text": "1,000", "children": []}]})",
         {}},
        {"numbers within the tolerance",
         R"({"type": "Scene", "position": [10.009, 20.491],
            "visible": true, "children": [{"type": "Label", "text": "1,000", "children": []}]})",
         {}},
        {"a number beyond it",
         R"({"type": "Scene", "position": [10.02, 20.5], "visible": true,
            "children": [{"type": "Label", "text": "1,000", "children": []}]})",
         {"/position/0: 10 became 10.02"}},
        {"a text, a flag and a type",
         R"({"type": "Scene", "position": [10, 20.5],
            "visible": false, "children": [{"type": "Label", "text": "1000", "children": []}]})",
         {"/children/0/text: \"1,000\" became \"1000\"", "/visible: true became false"}},
        {"a missing and an extra key",
         R"({"type": "Scene", "position": [10, 20.5],
            "children": [{"type": "Label", "text": "1,000", "children": []}], "tag": 3})",
         {"/visible: missing", "/tag: not in the golden dump"}},
        {"a child more",
         R"({"type": "Scene", "position": [10, 20.5], "visible": true,
            "children": [{"type": "Label", "text": "1,000", "children": []}, {}]})",
         {"/children: 1 entries became 2"}},
        {"a number where a list was",
         R"({"type": "Scene", "position": 10, "visible": true,
            "children": [{"type": "Label", "text": "1,000", "children": []}]})",
         {"/position: [10,20.5] became 10"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found = dumps::compareDumps(kGolden, json::parse(c.actual));
        std::vector<std::string> expected = c.differences;
        // Both lists are sorted, so the cases fix which differences are found and not the order
        // they come in.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.what;
    }
}

TEST(DumpComparison, StopsListingAtTheLimit) {
    json golden = json::array(), actual = json::array();
    // Thirty pairs, each exactly 1 apart, so the tolerance decides between all of them differing
    // and none.
    for (int i = 0; i < 30; ++i) {
        golden.push_back(i);
        actual.push_back(i + 1);
    }
    // 30 differences are cut to the limit of 20.
    EXPECT_EQ(dumps::compareDumps(golden, actual, 0.01, 20).size(), 20u);
    EXPECT_EQ(dumps::compareDumps(golden, actual, 0.5, 20).size(), 20u);
    // A difference equal to the tolerance passes: 1 is not more than 1.0.
    EXPECT_TRUE(dumps::compareDumps(golden, actual, 1.0, 20).empty());
}

}  // namespace
