// The game context: one slot per type, kept at its address, and one reset that puts every slot
// back to its default, the latest made first, as a new process finds them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/context/GameContext.h"
#include "game/context/GameSettings.h"

namespace {

struct Counter {
    int value = 0;
};

// Notes its name when it goes, and runs a last step then (a destructor reaching an accessor).
struct Probe {
    std::string name;
    std::vector<std::string>* gone = nullptr;
    std::function<void()> last;
    ~Probe() {
        if (gone) gone->push_back(name);
        if (last) last();
    }
};
std::shared_ptr<Probe> probe(std::string name, std::vector<std::string>& gone,
                             std::function<void()> last = {}) {
    auto made = std::make_shared<Probe>();
    made->name = std::move(name);
    made->gone = &gone;
    made->last = std::move(last);
    return made;
}

struct First {
    std::shared_ptr<Probe> probe;
};
struct Second {
    std::shared_ptr<Probe> probe;
};
struct MadeDuringReset {
    int value = 0;
};

TEST(GameContext, ASlotIsOnePerTypeAndKeepsItsAddressAcrossAReset) {
    GameContext context;
    Counter& counter = context.get<Counter>();
    counter.value = 5;
    EXPECT_EQ(&context.get<Counter>(), &counter);
    EXPECT_EQ(context.get<Counter>().value, 5);
    context.reset();
    EXPECT_EQ(&context.get<Counter>(), &counter) << "a reference kept by its owner stays good";
    EXPECT_EQ(counter.value, 0);
}

TEST(GameContext, AResetClearsTheLatestMadeFirstAndSurvivesASlotMadeWhileItRuns) {
    GameContext context;
    std::vector<std::string> gone;
    // The second one reaches the first as it goes, the way a later object tells an earlier one.
    context.get<First>().probe = probe("first", gone);
    context.get<Second>().probe = probe("second", gone, [&] {
        EXPECT_NE(context.get<First>().probe, nullptr) << "the first is still there";
        context.get<MadeDuringReset>().value = 7;  // a new slot: the slot list grows
    });
    context.reset();
    EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(context.get<First>().probe, nullptr);
    EXPECT_EQ(context.get<Second>().probe, nullptr);
    EXPECT_EQ(context.get<MadeDuringReset>().value, 7) << "made after its turn, kept as made";
    context.reset();
    EXPECT_EQ(context.get<MadeDuringReset>().value, 0);
}

TEST(GameContext, InstalledSettingsAreTheCurrentOnesUntilTheGameIsReset) {
    GameSettings installed = GameSettings::defaults();
    installed.scoreUrl = "https://installed";
    GameSettings::install(installed);
    EXPECT_EQ(GameSettings::current().scoreUrl, "https://installed");
    gameContext().reset();
    EXPECT_EQ(GameSettings::current().scoreUrl, "https://127.0.0.1:8443");
}

TEST(GameContext, TheCurrentSettingsCanBeReplaced) {
    GameSettings saved = GameSettings::current();
    GameSettings::current().scoreUrl = "https://replaced";
    EXPECT_EQ(GameSettings::current().scoreUrl, "https://replaced");
    GameSettings::current() = saved;
}

}  // namespace
