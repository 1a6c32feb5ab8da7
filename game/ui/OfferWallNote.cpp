/*
 * Turns the host's answer about its offer wall into seconds, words those seconds as a line of text
 * and shows the line as a yellow label that removes itself. The functions keep no state between
 * calls: the caller carries the seconds from one to the next, and a later note finds an earlier
 * one by its node name alone.
 */
#include "game/ui/OfferWallNote.h"

#include <cstdio>
#include <cstdlib>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Label.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/ui/ScreenParts.h"

namespace OfferWallNote {

namespace {
// A week: longer than any offer wall waits, and small enough for the minutes' arithmetic.
constexpr long long kLongestWait = 7 * 24 * 60 * 60;
}  // namespace

long long secondsUntilItPays() {
    const std::string wait = HostStore::easyJavaStringCall(HostAction::kOfferWallWait);
    if (wait.empty()) return 0;
    char* end = nullptr;
    // Beyond the range strtoll gives LLONG_MAX, which the longest wait then cuts.
    const long long seconds = std::strtoll(wait.c_str(), &end, 10);
    // An answer such as "90s" leaves end on the s and counts as no wait, as zero and negative
    // numbers do.
    if (end == wait.c_str() || *end != '\0' || seconds <= 0) return 0;
    return seconds > kLongestWait ? kLongestWait : seconds;
}

std::string text(long long seconds) {
    // 61 seconds give 2 minutes; 3541 give 60, which is worded "1 h 00 min".
    const long long minutes = (seconds + 59) / 60;
    char line[96];
    if (minutes >= 60) {
        std::snprintf(line, sizeof line, "Free coins again in %lld h %02lld min", minutes / 60,
                      minutes % 60);
    } else {
        std::snprintf(line, sizeof line, "Free coins again in %lld min", minutes);
    }
    return line;
}

void show(engine::Node* parent, long long seconds, engine::Point position, int zOrder) {
    if (!parent) return;
    if (engine::Node* old = parent->getChildByName(kName)) old->removeFromParentAndCleanup(true);
    engine::Label* note = ScreenParts::label(text(seconds), 26, {420, 40});
    note->setName(kName);
    note->setColor(engine::colors::kYellow);
    note->setPosition(position);
    parent->addChild(note, zOrder);
    note->runAction(engine::Sequence::create(engine::DelayTime::create(kSeconds),
                                             engine::RemoveSelf::create()));
}

}  // namespace OfferWallNote
