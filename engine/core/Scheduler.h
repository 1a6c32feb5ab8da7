#pragma once
// The scheduler: per-target updates (every frame, in priority order) and interval timers
// (interval, repeat count, delay, paused start). Targets are held by weak references, so a timer
// of an object that is gone is dropped and never runs. Changes made while the scheduler is
// running are applied after its walk: a timer unscheduled mid-frame never fires again, a timer
// scheduled mid-frame starts counting in the next frame. Order is deterministic: updates by
// priority then scheduling order, then timers by target in scheduling order.

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

/// Time comparisons of actions and timers tolerate this much rounding (seconds).
inline constexpr float kTimeEpsilon = 1e-4f;

using TimerCallback = std::function<void(float dt)>;

/// A key naming a timer of a member function (the member pointer's bytes).
template <class Method>
std::string methodKey(Method method) {
    std::string key = "method:";
    key.append(reinterpret_cast<const char*>(&method), sizeof method);
    return key;
}

class Scheduler {
  public:
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Schedules callback for target (nullptr: a global timer) under key. With interval 0 it
    /// runs every frame with the frame's dt; otherwise it runs as many times as the interval fits
    /// into the elapsed time, with dt = interval. It runs repeat + 1 times (kRepeatForever: until
    /// unscheduled), the first time after delay when delay > 0. paused applies to the target (as
    /// pauseTarget) when the target has no timer yet. Scheduling an existing key again changes
    /// its interval only.
    void schedule(TimerCallback callback, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(TimerCallback callback, Ref* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
    }
    /// A member function of target as a timer (key: methodKey(method)).
    template <class T>
    void schedule(T* target, void (T::*method)(float), float interval, bool paused) {
        schedule([target, method](float dt) { (target->*method)(dt); }, target, interval, paused,
                 methodKey(method));
    }
    template <class T>
    void unschedule(T* target, void (T::*method)(float)) {
        unschedule(methodKey(method), target);
    }

    /// A per-frame update for target; lower priority values run first. One per target.
    void scheduleUpdate(TimerCallback callback, Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);

    void unschedule(const std::string& key, Ref* target);
    /// Every timer and the update of target.
    void unscheduleAllForTarget(Ref* target);
    /// Every timer and update of every target.
    void unscheduleAll();

    bool isScheduled(const std::string& key, Ref* target) const;
    bool hasUpdate(Ref* target) const;

    /// Paused targets keep their timers but do not run them (elapsed time does not accrue).
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    /// Advances every timer and update by dt seconds.
    void update(float dt);
    /// Callbacks (timers and updates) the last update ran.
    std::size_t callbacksRunInLastUpdate() const { return callbacksRun_; }
    /// Seconds of updates until a callback is due: 0 while a per-frame update or timer runs,
    /// infinity while none waits (paused ones do not).
    double secondsUntilNextCallback() const;

    /// Number of live timers (interval timers plus updates) of target, or of all targets.
    std::size_t timerCount(Ref* target) const;
    std::size_t timerCount() const;

  private:
    struct Timer;
    struct Entry;
    Entry* find(Ref* target) const;
    Entry* findOrCreate(Ref* target, bool paused);
    void advance(Entry& entry, Timer& timer, float dt);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;        // in order of first scheduling
    std::unordered_map<const void*, Entry*> byControl_;  // WeakControl* (or nullptr) → entry
    std::vector<Entry*> updates_;                        // sorted by priority, then order
    bool walking_ = false;
    bool dirty_ = false;
    std::size_t callbacksRun_ = 0;
    bool compacting_ = false;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
