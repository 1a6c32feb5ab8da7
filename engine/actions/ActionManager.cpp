/*
 * Keeps one record per target, each with its list of actions, and drives them from update. The
 * vector owns the records and fixes the stepping order, while the map gives quick lookup by node;
 * the two must change together. Removal has two stages: the remove methods mark slots and set
 * dirty_, then compact erases what is marked, or leaves it for the end of update if a walk is in
 * progress. A frame counter, raised by beginStep or by an unbracketed update, decides when a new
 * action gets its first step.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// One target with its actions. A slot marked removed stays in place until compact runs, so indexes
// held by update stay valid, and every reader has to skip marked slots.
struct ActionManager::Entry {
    RefPtr<Node> target;
    struct Slot {
        RefPtr<Action> action;
        bool removed = false;
    };
    std::vector<Slot> actions;
    bool paused = false;
    bool removed = false;

    // A list that holds nothing but marked slots counts as empty too.
    bool empty() const {
        return std::none_of(actions.begin(), actions.end(),
                            [](const Slot& s) { return !s.removed; });
    }
    /// Halts every action still on the target and marks the entry for removal.
    void removeAll() {
        for (auto& slot : actions) {
            if (!slot.removed) slot.action->halt();
            slot.removed = true;
        }
        removed = true;
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

// An entry marked removed is reported as absent, though it remains in byTarget_ until compaction.
// Callers that need it even then, as addAction does, must look in the map themselves.
ActionManager::Entry* ActionManager::find(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() || it->second->removed ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) return;
    // managed_ is a cheap filter: the scan over all entries runs only for an action that carries
    // the flag. Marked slots don't count as running.
    if (action->managed_) {
        for (const auto& entry : entries_) {
            for (const auto& slot : entry->actions) {
                if (slot.action == action && !slot.removed) {
                    log("ActionManager: an action already running was run again; ignored");
                    return;
                }
            }
        }
    }
    Entry* entry = find(target);
    if (entry == nullptr) {
        // The map may still hold this target's marked entry. Reusing it keeps one entry per
        // target; a second one would share the key, and compacting the old entry would erase the
        // new one's mapping.
        auto old = byTarget_.find(target);
        if (old != byTarget_.end()) {
            entry = old->second;  // removed this frame, not yet compacted
            entry->removed = false;
        } else {
            auto created = std::make_unique<Entry>();
            created->target = target;
            entry = created.get();
            entries_.push_back(std::move(created));
            byTarget_[target] = entry;
        }
        // Reached only for a new or revived entry. A target that already has live actions keeps
        // its own pause state, and the argument is ignored.
        entry->paused = paused;
    }
    // Starting the action can run code that removes it again, so this reference keeps it alive
    // until the call returns.
    RefPtr<Action> held(action);
    // If beginStep has raised serial_ to 8, an action added in that frame gets 9 and is passed
    // over until the next beginStep. After endStep serial_ is still 8, so an action added then
    // also gets 9 and is stepped in the very next frame.
    action->firstStep_ = serial_ + 1;
    action->managed_ = true;
    entry->actions.push_back({held, false});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) return;
    Entry* entry = find(action->getOriginalTarget());
    if (entry == nullptr) return;
    for (auto& slot : entry->actions) {
        if (slot.action == action && !slot.removed) {
            // Marked before halt, so code reached from halt already sees the action as gone.
            slot.removed = true;
            slot.action->halt();
            dirty_ = true;
        }
    }
    compact();
}

// Removes just the first live match in the order of adding; others with the same tag go on
// running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (entry == nullptr) return;
    for (auto& slot : entry->actions) {
        if (!slot.removed && slot.action->getTag() == tag) {
            slot.removed = true;
            slot.action->halt();
            dirty_ = true;
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (entry == nullptr) return;
    entry->removeAll();
    dirty_ = true;
    compact();
}

void ActionManager::removeAllActions() {
    for (auto& entry : entries_) entry->removeAll();
    dirty_ = true;
    compact();
}

// The result is a plain pointer that the caller doesn't own; it must be retained to be kept past
// the action's removal.
Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Entry* entry = find(target);
    if (entry == nullptr) return nullptr;
    for (const auto& slot : entry->actions) {
        if (!slot.removed && slot.action->getTag() == tag) return slot.action.get();
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Entry* entry = find(target);
    if (entry == nullptr) return 0;
    return static_cast<std::size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                                  [](const Entry::Slot& s) { return !s.removed; }));
}

std::size_t ActionManager::numberOfRunningActions() const {
    std::size_t n = 0;
    for (const auto& entry : entries_) {
        if (!entry->removed) n += numberOfRunningActionsInTarget(entry->target.get());
    }
    return n;
}

// Has no effect on a target without live actions, as the flag lives in the entry. Called from an
// action's callback, it also holds back the target's remaining actions in the current walk, since
// update tests the flag before each one.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Entry* entry = find(target);
    return entry != nullptr && entry->paused;
}

void ActionManager::beginStep() {
    ++serial_;
    inStep_ = true;
}

void ActionManager::endStep() { inStep_ = false; }

void ActionManager::update(float dt) {
    // Without beginStep the counter has to advance here, or actions added since the last update
    // would never become due.
    if (!inStep_) ++serial_;
    walking_ = true;
    // Both counts are taken before stepping, so what callbacks append is left for a later update.
    // Slots are reached by index because an append can reallocate the vector; the Entry reference
    // holds, as entries are separate heap objects.
    const std::size_t entryCount = entries_.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry& entry = *entries_[i];
        const std::size_t actionCount = entry.actions.size();
        for (std::size_t j = 0; j < actionCount && !entry.removed && !entry.paused; ++j) {
            if (entry.actions[j].removed) continue;
            // Slots are only marked during the walk, so the action outlives this step.
            Action* action = entry.actions[j].action.get();
            // The counts alone don't cover an action that a callback adds to an entry further down
            // the list, whose size is read later.
            if (action->firstStep_ > serial_) continue;
            action->step(dt);
            // The step may have removed its own action, which was then halted; calling stop as
            // well would end it twice.
            if (!entry.actions[j].removed && action->isDone()) {
                action->stop();
                entry.actions[j].removed = true;
                dirty_ = true;
            }
        }
    }
    walking_ = false;
    compact();
}

void ActionManager::compact() {
    // During a walk dirty_ stays set, so the call at the end of update does the work.
    if (walking_ || compacting_ || !dirty_) return;
    dirty_ = false;
    compacting_ = true;
    // Released after the lists are consistent: a target's destructor may call back in.
    std::vector<RefPtr<Action>> deadActions;
    std::vector<std::unique_ptr<Entry>> deadEntries;
    for (auto& entry : entries_) {
        auto& actions = entry->actions;
        for (auto& slot : actions) {
            if (!slot.removed) continue;
            // Clearing the flag lets addAction take the action again without a scan.
            slot.action->managed_ = false;
            deadActions.push_back(std::move(slot.action));
        }
        actions.erase(std::remove_if(actions.begin(), actions.end(),
                                     [](const Entry::Slot& s) { return s.removed; }),
                      actions.end());
        if (entry->empty()) entry->removed = true;
        if (entry->removed) {
            // The key is read from the entry, so this has to come before the entry is moved away.
            byTarget_.erase(entry->target.get());
            deadEntries.push_back(std::move(entry));
        }
    }
    // Moving out left null pointers behind; dropping them keeps the remaining entries in order.
    entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
    // Cleared before the two local lists are destroyed on return, so a destructor that calls back
    // in can compact again.
    compacting_ = false;
}

}  // namespace engine
