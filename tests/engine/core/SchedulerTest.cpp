// The scheduler on its own and under the director: interval timers fire as often as their
// interval fits into the elapsed time, and changes made while it runs never let a removed timer
// fire again.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/stage/TestStage.h"

using namespace engine;

namespace {

// The tests need something to own a timer and nothing more: timers are looked up and dropped by
// the target's pointer, and Ref supplies the counted lifetime.
struct Target : Ref {};

// Each step is a 60th of a second, so 60 frames make one second and 600 frames the ten seconds the
// first test counts over.
void stepFrames(Scheduler& scheduler, int frames) {
    for (int i = 0; i < frames; ++i) scheduler.update(1.0f / 60);
}

TEST(Scheduler, IntervalTimersFireAsOftenAsTheirIntervalFitsInTenSeconds) {
    struct Case {
        float interval;
        int expected;
    };
    // 0.03 s fits 333 times into ten seconds (9.99 s) and 0.016 s exactly 625 times. As there are
    // just 600 frames, the 0.016 s timer has to fire twice in some of them, so a scheduler limited
    // to one call per frame would fail here. An interval of 0 means one call per frame, the same
    // 600 as 1/60.
    const Case cases[] = {{0.03f, 333}, {0.016f, 625},    {1.0f, 10},
                          {0.0f, 600},  {1.0f / 60, 600}, {0.5f, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        Scheduler scheduler;
        RefPtr<Target> target = makeRef<Target>();
        int fired = 0;
        scheduler.schedule([&](float) { ++fired; }, target.get(), c.interval, false, "tick");
        stepFrames(scheduler, 600);
        EXPECT_EQ(fired, c.expected);
    }
}

TEST(Scheduler, DelayAndRepeatCountShapeWhenATimerFires) {
    Scheduler scheduler;
    RefPtr<Target> target = makeRef<Target>();
    std::vector<int> frames;
    int frame = 0;
    // The delay sets the first call and the repeat count adds calls after it: one second puts the
    // first at frame 60, and two repeats of 30 frames each follow at 90 and 120.
    scheduler.schedule([&](float) { frames.push_back(frame); }, target.get(), 0.5f, 2, 1.0f, false,
                       "burst");
    // A repeat count of 0 still gives one call, after 0.25 s or 15 frames. The minus sign tells
    // its entry apart from those of the burst.
    scheduler.schedule([&](float) { frames.push_back(-frame); }, target.get(), 0, 0, 0.25f, false,
                       "once");
    // The loop runs on the outer variable that the callbacks capture, and starts at 1 so that a
    // recorded number equals the count of updates so far.
    for (frame = 1; frame <= 600; ++frame) scheduler.update(1.0f / 60);
    EXPECT_EQ(frames, (std::vector<int>{-15, 60, 90, 120}));
    // A timer that has used up its repeats takes itself out, so none is left although nothing was
    // unscheduled.
    EXPECT_EQ(scheduler.timerCount(target.get()), 0u);
}

TEST(Scheduler, APausedTargetNeitherFiresNorAccruesTime) {
    Scheduler scheduler;
    RefPtr<Target> target = makeRef<Target>();
    int fired = 0;
    scheduler.schedule([&](float) { ++fired; }, target.get(), 1.0f, /*paused=*/true, "clock");
    stepFrames(scheduler, 300);
    EXPECT_EQ(fired, 0);
    scheduler.resumeTarget(target.get());
    // The five paused seconds must not count towards the interval. One frame short of a full
    // second is still too early; the 60th frame after the resume brings the call.
    stepFrames(scheduler, 59);
    EXPECT_EQ(fired, 0);
    stepFrames(scheduler, 1);
    EXPECT_EQ(fired, 1);
    scheduler.pauseTarget(target.get());
    stepFrames(scheduler, 600);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(scheduler.isTargetPaused(target.get()));
}

TEST(Scheduler, TheTimeToTheNextCallbackSaysInWhichFrameOneRuns) {
    Scheduler scheduler;
    RefPtr<Target> target = makeRef<Target>(), paused = makeRef<Target>();
    // Infinity stands for "nothing is due", both with no timers and, below, with one whose target
    // is paused.
    EXPECT_EQ(scheduler.secondsUntilNextCallback(), std::numeric_limits<double>::infinity());
    scheduler.schedule([](float) {}, paused.get(), 0.1f, /*paused=*/true, "held");
    EXPECT_EQ(scheduler.secondsUntilNextCallback(), std::numeric_limits<double>::infinity());
    scheduler.schedule([](float) {}, target.get(), 0.5f, 2, 1.0f, false, "burst");
    scheduler.schedule([](float) {}, target.get(), 0, 0, 0.25f, false, "once");
    const float dt = 1.0f / 60;
    int framesWithCallbacks = 0;
    for (int frame = 1; frame <= 180; ++frame) {
        SCOPED_TRACE(frame);
        // Asked before the update, so that it is a forecast which the update then confirms or
        // refutes.
        const double ahead = scheduler.secondsUntilNextCallback();
        scheduler.update(dt);
        const bool ran = scheduler.callbacksRunInLastUpdate() > 0;
        framesWithCallbacks += ran;
        // A forecast within a millisecond of the frame length may fall on either side through
        // float rounding, so neither branch judges it. The total after the loop still catches a
        // lost or extra call.
        if (ahead > dt + 1e-3) {
            EXPECT_FALSE(ran) << "due in " << ahead;
        } else if (ahead < dt - 1e-3) {
            EXPECT_TRUE(ran) << "due in " << ahead;
        }
    }
    // The callbacks fall in frames 15 (once), 60, 90 and 120 (burst), each in a frame of its own.
    EXPECT_EQ(framesWithCallbacks, 4);
    // A per-frame update is due in whatever frame comes next, so there is no time to wait.
    scheduler.scheduleUpdate([](float) {}, target.get(), 0, false);
    EXPECT_EQ(scheduler.secondsUntilNextCallback(), 0);
}

TEST(Scheduler, ATimerUnscheduledDuringTheWalkNeverFiresAgain) {
    Scheduler scheduler;
    RefPtr<Target> a = makeRef<Target>(), b = makeRef<Target>();
    int selfFired = 0, laterFired = 0;
    // Fits many times into one frame, yet stops after its first call.
    scheduler.schedule(
        [&](float) {
            // A frame of about 0.0167 s holds 16 intervals of 0.001 s. Unscheduling from inside
            // the call must also cancel the calls still owed for this frame, which is why the
            // count stays at 1.
            ++selfFired;
            scheduler.unschedule("self", a.get());
        },
        a.get(), 0.001f, false, "self");
    // Runs first in the frame and removes a timer that comes after it.
    scheduler.schedule([&](float) { scheduler.unscheduleAllForTarget(b.get()); }, a.get(), 0, false,
                       "killer");
    // With interval 0 this one would be due in the very first frame, so a count of 0 shows that
    // the removal took effect within the walk already under way.
    scheduler.schedule([&](float) { ++laterFired; }, b.get(), 0, false, "victim");
    stepFrames(scheduler, 10);
    EXPECT_EQ(selfFired, 1);
    EXPECT_EQ(laterFired, 0);
    EXPECT_FALSE(scheduler.isScheduled("self", a.get()));
}

TEST(Scheduler, TimersScheduledDuringTheWalkStartCountingNextFrame) {
    Scheduler scheduler;
    RefPtr<Target> target = makeRef<Target>();
    std::vector<int> order;
    int frame = 0;
    scheduler.schedule(
        [&](float) {
            // Limited to the first frame, as the spawner itself runs in each one and would
            // otherwise schedule again.
            if (frame == 1)
                scheduler.schedule([&](float) { order.push_back(frame); }, target.get(), 0, false,
                                   "late");
        },
        target.get(), 0, false, "spawner");
    for (frame = 1; frame <= 3; ++frame) scheduler.update(1.0f / 60);
    // Frame 1 is missing: although its interval is 0, the new timer is not run in the walk that
    // created it.
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
}

TEST(Scheduler, UpdatesRunByPriorityThenTimersInSchedulingOrder) {
    Scheduler scheduler;
    RefPtr<Target> first = makeRef<Target>(), second = makeRef<Target>(), third = makeRef<Target>();
    std::string order;
    // The timers are scheduled before the updates, and the updates as 5, -1, 0, so the expected
    // string cannot come from scheduling order alone. Lower priorities go first, and timers follow
    // after the last update.
    scheduler.schedule([&](float) { order += "T1 "; }, first.get(), 0, false, "t");
    scheduler.schedule([&](float) { order += "T2 "; }, second.get(), 0, false, "t");
    scheduler.scheduleUpdate([&](float) { order += "U+5 "; }, first.get(), 5, false);
    scheduler.scheduleUpdate([&](float) { order += "U-1 "; }, second.get(), -1, false);
    scheduler.scheduleUpdate([&](float) { order += "U0 "; }, third.get(), 0, false);
    scheduler.update(0.01f);
    EXPECT_EQ(order, "U-1 U0 U+5 T1 T2 ");
}

TEST(Scheduler, ATimerOfAnObjectThatIsGoneIsDroppedUnrun) {
    Scheduler scheduler;
    bool ran = false;
    {
        // This is the sole strong reference. If scheduling kept the target alive, both callbacks
        // would run in the frames below and set the flag.
        RefPtr<Target> shortLived = makeRef<Target>();
        scheduler.schedule([&](float) { ran = true; }, shortLived.get(), 0, false, "tick");
        scheduler.scheduleUpdate([&](float) { ran = true; }, shortLived.get(), 0, false);
    }
    // A new object may now sit at the same address; it must not inherit anything.
    RefPtr<Target> newcomer = makeRef<Target>();
    stepFrames(scheduler, 3);
    EXPECT_FALSE(ran);
    EXPECT_EQ(scheduler.timerCount(), 0u);
    EXPECT_FALSE(scheduler.isScheduled("tick", newcomer.get()));
}

TEST(Scheduler, NodeTimersTickOnlyWhileTheNodeRuns) {
    teststage::Stage stage;
    Scene* scene = Scene::create();
    stage.run(scene);
    RefPtr<Node> node(Node::create());
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.1f, "tick");
    // The node has no parent yet, so this second must be lost. Were it saved up, the count after
    // the next second would exceed the 10 calls that 0.1 s allows.
    stage.advance(1);
    EXPECT_EQ(fired, 0);
    scene->addChild(node.get());
    stage.advance(1);
    EXPECT_EQ(fired, 10);
}

TEST(Scheduler, MemberFunctionsScheduleAndUnscheduleByTheirOwnKey) {
    // Clock is a plain Ref and has to be paused and resumed through the scheduler, while Ticker is
    // a node whose timer follows the running scene. Two methods on Clock show that the key is the
    // method and not just the target.
    struct Clock : Ref {
        void tick(float) { ++ticks; }
        void other(float) { ++others; }
        int ticks = 0, others = 0;
    };
    struct Ticker : Node {
        void tick(float) { ++ticks; }
        int ticks = 0;
    };
    teststage::Stage stage;
    Scene* scene = Scene::create();
    stage.run(scene);
    Scheduler& scheduler = Director::shared().getScheduler();
    RefPtr<Clock> clock = makeRef<Clock>();
    scheduler.schedule(clock.get(), &Clock::tick, 1.0f, /*paused=*/true);
    scheduler.schedule(clock.get(), &Clock::other, 0.5f, false);
    auto* ticker = createAutoreleased<Ticker>();
    scene->addChild(ticker);
    ticker->schedule(&Ticker::tick, 0.25f);
    stage.advance(2);
    scheduler.resumeTarget(clock.get());
    stage.advance(2);
    // This removes one key and leaves the other. By now two unpaused seconds gave tick 2 calls and
    // other 4; the last two seconds bring tick to 4 and leave other where it is.
    scheduler.unschedule(clock.get(), &Clock::other);
    ticker->unschedule(&Ticker::tick);
    stage.advance(2);
    EXPECT_EQ(clock->ticks, 4);   // paused for the first two seconds
    EXPECT_EQ(clock->others, 4);  // pausing is per target: it waited with the first timer
    // Four seconds in the running scene at 0.25 s each, then nothing more after the unschedule.
    EXPECT_EQ(ticker->ticks, 16);
    // The scheduler belongs to the shared director, so the timer still active on clock is taken
    // out before the local reference ends.
    scheduler.unscheduleAllForTarget(clock.get());
}

}  // namespace
