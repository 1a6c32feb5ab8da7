/*
 * Runs callbacks for targets as time passes: a per-frame update, and timers with an interval, a
 * delay and a repeat count. entries_ owns one Entry per target, byControl_ finds it, and updates_
 * lists the entries with an update in running order. update() walks updates_ first, then hands the
 * timers of each entry to advance(). Callbacks may schedule and unschedule during that walk,
 * because removal only sets flags and new updates are queued; compact() erases and inserts once
 * the walk is over.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <limits>

namespace engine {

struct Scheduler::Timer {
    std::string key;
    TimerCallback callback;
    float interval = 0;
    unsigned repeat = kRepeatForever;
    float delay = 0;
    bool useDelay = false;
    unsigned executed = 0;
    double elapsed = 0;
    bool removed = false;
};

struct Scheduler::Entry {
    WeakPtr<Ref> target;
    const void* control = nullptr;  // nullptr: the global entry
    bool paused = false;
    bool removed = false;
    std::vector<std::unique_ptr<Timer>> timers;
    // The per-frame update, if any.
    bool hasUpdate = false;
    bool updateQueued = false;  // scheduled during a walk: joins the order after it
    int priority = 0;
    std::uint64_t updateOrder = 0;
    std::shared_ptr<TimerCallback> update;  // shared so a running update survives its replacement

    // The global entry has no target, so it cannot die; another entry lives as long as its target.
    bool alive() const { return control == nullptr || target.get() != nullptr; }
    bool empty() const {
        if (hasUpdate) return false;
        return std::none_of(timers.begin(), timers.end(),
                            [](const auto& t) { return !t->removed; });
    }
};

namespace {
const void* controlOf(Ref* target) {
    // target must be null or a live object, since weakControl() is called on it; null leads to the
    // global entry.
    return target ? static_cast<const void*>(target->weakControl()) : nullptr;
}
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Entry* Scheduler::find(Ref* target) const {
    auto it = byControl_.find(controlOf(target));
    if (it == byControl_.end() || it->second->removed) return nullptr;
    return it->second;
}

Scheduler::Entry* Scheduler::findOrCreate(Ref* target, bool paused) {
    // An entry in use keeps its own pause state; paused matters only for a new or revived one.
    if (Entry* entry = find(target)) return entry;
    const void* control = controlOf(target);
    auto old = byControl_.find(control);
    if (old != byControl_.end()) {
        // A removed entry still waiting for compaction: revive it in place.
        Entry* entry = old->second;
        // unscheduleAllForTarget and unscheduleAll marked its old timers as removed, so those do
        // not come back with it.
        entry->removed = false;
        entry->paused = paused;
        return entry;
    }
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->control = control;
    entry->paused = paused;
    Entry* raw = entry.get();
    entries_.push_back(std::move(entry));
    byControl_[control] = raw;
    return raw;
}

void Scheduler::schedule(TimerCallback callback, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    Entry* entry = findOrCreate(target, paused);
    for (auto& timer : entry->timers) {
        if (!timer->removed && timer->key == key) {
            // For a key already in use only the interval changes: the new callback, repeat and
            // delay are dropped, and the time already elapsed still counts.
            timer->interval = std::max(0.0f, interval);
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::scheduleUpdate(TimerCallback callback, Ref* target, int priority, bool paused) {
    Entry* entry = findOrCreate(target, paused);
    // A second call changes neither callback nor priority until the first update is unscheduled.
    if (entry->hasUpdate) return;
    entry->hasUpdate = true;
    entry->priority = priority;
    entry->updateOrder = nextOrder_++;
    entry->update = std::make_shared<TimerCallback>(std::move(callback));
    // Inserting into updates_ now would shift the entries under the index in update().
    if (walking_) {
        entry->updateQueued = true;
        dirty_ = true;
        return;
    }
    auto before = [](const Entry* a, const Entry* b) {
        return a->priority != b->priority ? a->priority < b->priority
                                          : a->updateOrder < b->updateOrder;
    };
    updates_.erase(std::remove(updates_.begin(), updates_.end(), entry), updates_.end());
    // Lower priorities run first and equal ones in order of scheduling: A at 0, B at 0, then C at
    // -1 run as C, A, B.
    updates_.insert(std::upper_bound(updates_.begin(), updates_.end(), entry, before), entry);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    Entry* entry = find(target);
    if (entry == nullptr || !entry->hasUpdate) return;
    entry->hasUpdate = false;
    dirty_ = true;
    if (!walking_) compact();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    Entry* entry = find(target);
    if (entry == nullptr) return;
    for (auto& timer : entry->timers) {
        if (!timer->removed && timer->key == key) {
            // The timer may be the one whose callback is running, so it is only marked here and
            // destroyed by compact().
            timer->removed = true;
            dirty_ = true;
        }
    }
    if (!walking_) compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    Entry* entry = find(target);
    if (entry == nullptr) return;
    for (auto& timer : entry->timers) timer->removed = true;
    entry->hasUpdate = false;
    entry->removed = true;
    dirty_ = true;
    if (!walking_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& entry : entries_) {
        for (auto& timer : entry->timers) timer->removed = true;
        entry->hasUpdate = false;
        entry->removed = true;
    }
    dirty_ = true;
    if (!walking_) compact();
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    Entry* entry = find(target);
    // A dead target's entry can linger until the next compact(), so it is ruled out here.
    if (entry == nullptr || !entry->alive()) return false;
    return std::any_of(entry->timers.begin(), entry->timers.end(),
                       [&](const auto& t) { return !t->removed && t->key == key; });
}

bool Scheduler::hasUpdate(Ref* target) const {
    Entry* entry = find(target);
    return entry != nullptr && entry->alive() && entry->hasUpdate;
}

void Scheduler::pauseTarget(Ref* target) {
    // Pausing holds the target's update and its timers, whose elapsed time stands still; a target
    // without an entry has nothing to pause.
    if (Entry* entry = find(target)) entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    Entry* entry = find(target);
    return entry != nullptr && entry->paused;
}

std::size_t Scheduler::timerCount(Ref* target) const {
    Entry* entry = find(target);
    if (entry == nullptr || !entry->alive()) return 0;
    std::size_t n = entry->hasUpdate ? 1 : 0;
    for (const auto& timer : entry->timers) n += timer->removed ? 0 : 1;
    return n;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto& entry : entries_) {
        if (entry->removed || !entry->alive()) continue;
        n += entry->hasUpdate ? 1 : 0;
        for (const auto& timer : entry->timers) n += timer->removed ? 0 : 1;
    }
    return n;
}

double Scheduler::secondsUntilNextCallback() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& entry : entries_) {
        if (entry->removed || entry->paused || !entry->alive()) continue;
        if (entry->hasUpdate) return 0;
        for (const auto& timer : entry->timers) {
            if (timer->removed) continue;
            // While the delay is pending it decides the wait. With interval 2 and 0.5 elapsed the
            // result is 1.5 less kTimeEpsilon, matching the test in advance().
            const double wait = timer->useDelay ? timer->delay : timer->interval;
            if (!timer->useDelay && timer->interval <= 0) return 0;
            soonest = std::min(soonest, std::max(0.0, wait - kTimeEpsilon - timer->elapsed));
        }
    }
    return soonest;
}

void Scheduler::update(float dt) {
    walking_ = true;
    callbacksRun_ = 0;
    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        Entry* entry = updates_[i];
        if (entry->removed || !entry->hasUpdate || entry->updateQueued || entry->paused) continue;
        if (!entry->alive()) {
            entry->removed = true;
            dirty_ = true;
            continue;
        }
        std::shared_ptr<TimerCallback> callback = entry->update;
        ++callbacksRun_;
        (*callback)(dt);
    }
    // Taken after the updates have run, so a timer they add on a new target already advances by
    // this dt.
    const std::size_t entryCount = entries_.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry& entry = *entries_[i];
        if (entry.removed || entry.paused) continue;
        if (!entry.alive()) {
            entry.removed = true;
            dirty_ = true;
            continue;
        }
        // A timer that a callback adds to its own entry lies beyond this count and first advances
        // in the next update().
        const std::size_t timerCount = entry.timers.size();
        for (std::size_t j = 0; j < timerCount && !entry.removed && !entry.paused; ++j) {
            Timer& timer = *entry.timers[j];
            if (!timer.removed) advance(entry, timer, dt);
        }
    }
    // Cleared before compact(), because callbacks destroyed there may release objects that
    // unschedule more, which then takes effect at once.
    walking_ = false;
    compact();
}

void Scheduler::advance(Entry& entry, Timer& timer, float dt) {
    timer.elapsed += dt;
    // Fires once; false when the timer, its target or the entry must not run again this frame.
    auto fire = [&](float argument) {
        ++callbacksRun_;
        timer.callback(argument);
        ++timer.executed;
        // repeat counts the runs after the first: with repeat 2 the third run makes executed 3,
        // which ends the timer.
        if (timer.repeat != kRepeatForever && timer.executed > timer.repeat) {
            timer.removed = true;
            dirty_ = true;
        }
        return !timer.removed && !entry.removed && !entry.paused && entry.alive();
    };
    if (timer.useDelay) {
        // kTimeEpsilon lets a timer fire when rounding leaves elapsed just short.
        if (timer.elapsed + kTimeEpsilon < timer.delay) return;
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
        if (!fire(timer.delay)) return;
        if (timer.interval <= 0) {
            timer.elapsed = 0;
            return;
        }
    } else if (timer.interval <= 0) {
        // No interval means one run per update with the frame's dt; the loop below would have
        // nothing to subtract.
        timer.elapsed = 0;
        fire(dt);
        return;
    }
    // Catches up on the intervals passed: delay 1, interval 0.5 and a first dt of 1.6 fire once
    // for the delay, leaving 0.6, then once here, leaving 0.1. Subtracting instead of zeroing
    // carries the remainder over, so the rate does not drift.
    while (timer.elapsed + kTimeEpsilon >= timer.interval) {
        timer.elapsed -= timer.interval;
        if (!fire(timer.interval)) return;
    }
}

void Scheduler::compact() {
    if (!dirty_ || compacting_) return;
    dirty_ = false;
    compacting_ = true;
    // What is dropped dies at the end, after the lists are consistent again: destroying a
    // callback may release objects whose destructors call back into the scheduler.
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<Entry>> deadEntries;
    for (auto& entry : entries_) {
        auto& timers = entry->timers;
        for (auto& timer : timers) {
            if (timer->removed) deadTimers.push_back(std::move(timer));
        }
        timers.erase(std::remove(timers.begin(), timers.end(), nullptr), timers.end());
        // An entry without work goes too, and its pause state with it; a later schedule call sets
        // that afresh.
        if (!entry->alive() || entry->empty()) entry->removed = true;
        if (entry->removed) entry->hasUpdate = false;
    }
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const Entry* e) {
                                      // Queued entries leave their old place here, so the
                                      // insertion below cannot list them twice.
                                      return e->removed || !e->hasUpdate || e->updateQueued;
                                  }),
                   updates_.end());
    auto before = [](const Entry* a, const Entry* b) {
        return a->priority != b->priority ? a->priority < b->priority
                                          : a->updateOrder < b->updateOrder;
    };
    for (auto& entry : entries_) {
        if (!entry->updateQueued) continue;
        entry->updateQueued = false;
        if (entry->removed || !entry->hasUpdate) continue;
        updates_.insert(std::upper_bound(updates_.begin(), updates_.end(), entry.get(), before),
                        entry.get());
    }
    for (auto& entry : entries_) {
        if (!entry->removed) continue;
        // byControl_ and updates_ hold raw pointers, so both let go of an entry before it is
        // destroyed.
        byControl_.erase(entry->control);
        deadEntries.push_back(std::move(entry));
    }
    entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
    // Cleared before the dead lists are destroyed at the end of this function, so that
    // unscheduling from a destructor can compact again.
    compacting_ = false;
}

}  // namespace engine
