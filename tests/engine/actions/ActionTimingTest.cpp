// Actions on a running node, stepped at 1/60 s: durations are exact to the frame, composites
// add up, and stopping or removing a node cancels what it still had to do.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/stage/TestStage.h"

using namespace engine;

namespace {

// Steps a stage frame by frame and checks when actions on a node take effect, by the callbacks
// they run and by the node's properties. Each test starts with a running scene that holds one
// node. Callbacks made by mark() append a name and a frame number to marks_, and the tests compare
// that list with the expected one. Frame numbers count from the last begin(), so a test that
// checks them calls it before runAction; tests that look only at properties or at whether marks_
// is empty can do without.
class ActionTiming : public ::testing::Test {
  protected:
    // The scene is already running when the node is added, so the actions given to the node
    // advance with the stage's frames.
    void SetUp() override {
        scene_ = Scene::create();
        stage_.run(scene_);
        node_ = Node::create();
        scene_->addChild(node_);
    }

    // The frame (counted from 1 after the action starts) on which each callback ran.
    CallFunc* mark(const std::string& name) {
        // frame() is read when the callback runs, not when the action is built, so the mark holds
        // the time of the call.
        return CallFunc::create([this, name] { marks_.push_back({name, frame()}); });
    }
    unsigned long long frame() const { return stage_.frame() - start_; }
    void begin() { start_ = stage_.frame(); }

    // The defaulted comparison lets a whole list of marks be checked at once: names, frames and
    // order.
    struct Mark {
        std::string name;
        unsigned long long frame;
        bool operator==(const Mark&) const = default;
    };

    teststage::Stage stage_;
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
    std::vector<Mark> marks_;
    unsigned long long start_ = 0;
};

TEST_F(ActionTiming, DelayMoveCallbackOf0_8SecondsCallsBackOnFrame48) {
    node_->setPosition(10, 20);
    begin();
    // 0.3 + 0.5 = 0.8 s, and 0.8 x 60 = 48 frames. The position after 47 frames is checked too, so
    // a move that arrives one frame early fails as well as a late one.
    node_->runAction(
        Sequence::create(DelayTime::create(0.3f), MoveBy::create(0.5f, {100, -20}), mark("done")));
    stage_.advanceFrames(47);
    EXPECT_TRUE(marks_.empty());
    EXPECT_LT(node_->getPositionX(), 110);
    stage_.advanceFrames(1);
    ASSERT_EQ(marks_.size(), 1u);
    EXPECT_EQ(marks_[0].frame, 48u);
    EXPECT_EQ(node_->getPosition(), Point(110, 0));
    // The finished sequence has to be gone in the same frame in which it called back.
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, CompositesLastExactlyTheSumOrMaximumOfTheirParts) {
    struct Case {
        const char* name;
        // A function instead of a finished action, so that an action is created in the loop just
        // before it runs.
        std::function<FiniteTimeAction*()> make;
        float duration;
        unsigned long long endFrame;
    };
    const std::vector<Case> cases = {
        {"sequence",
         [] {
             // One after the other: 0.25 + 0.5 = 0.75 s, which is 45 frames.
             return Sequence::create(DelayTime::create(0.25f), MoveBy::create(0.5f, {1, 1}));
         },
         0.75f, 45},
        {"spawn", [] { return Spawn::create(DelayTime::create(0.5f), ScaleTo::create(1.0f, 2)); },
         1.0f, 60},
        {"repeat",
         [] {
             // Three rounds of 0.1 + 0.2 s make 0.9 s, or 54 frames.
             return Repeat::create(
                 Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.2f)), 3);
         },
         0.9f, 54},
        {"nested",
         [] {
             // The spawn lasts as long as its longer part, the larger of 0.2 and 2 x 0.15 = 0.3 s.
             // The repeat adds 4 x 0.05 = 0.2 s, because callbacks take no time: 0.5 s in all, or
             // 30 frames.
             return Sequence::create(
                 Spawn::create(DelayTime::create(0.2f),
                               Repeat::create(DelayTime::create(0.15f), 2)),
                 Repeat::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([] {})),
                                4));
         },
         0.5f, 30},
        {"instants only", [] { return Sequence::create(CallFunc::create([] {}), Show::create()); },
         0.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the mark of the case before must go or the count below
        // would be 2.
        marks_.clear();
        FiniteTimeAction* action = c.make();
        EXPECT_NEAR(action->getDuration(), c.duration, 1e-6);
        begin();
        // The mark follows the action under test in an outer sequence, so it runs on the frame
        // where that action ends. An action without duration still needs one step, hence frame 1
        // for the instants.
        node_->runAction(Sequence::create(action, mark(c.name)));
        // Five frames more than needed, so a late mark shows up with its wrong frame and a second
        // one breaks the count.
        stage_.advanceFrames(static_cast<int>(c.endFrame) + 5);
        ASSERT_EQ(marks_.size(), 1u);
        EXPECT_EQ(marks_[0].frame, c.endFrame);
    }
}

TEST_F(ActionTiming, CallbacksInsideCompositesRunOnTheirOwnFrames) {
    begin();
    node_->runAction(
        Sequence::create(DelayTime::create(0.5f), mark("a"), DelayTime::create(0.5f), mark("b")));
    node_->runAction(Repeat::create(Sequence::create(DelayTime::create(0.25f), mark("tick")), 4));
    node_->runAction(
        Spawn::create(mark("now"), Sequence::create(DelayTime::create(0.1f), mark("later"))));
    // Twice the longest action's length, so a fifth tick would be caught.
    stage_.advance(2);
    // Times 60, the delays give the frames: 0.1 s is 6, 0.25 s is 15, 0.5 s is 30. On frames 30
    // and 60 two callbacks fall together, and they run in the order in which their actions were
    // added, so "a" and "b" come before "tick".
    const std::vector<Mark> expected = {{"now", 1},   {"later", 6}, {"tick", 15}, {"a", 30},
                                        {"tick", 30}, {"tick", 45}, {"b", 60},    {"tick", 60}};
    EXPECT_EQ(marks_, expected);
}

TEST_F(ActionTiming, RepeatForeverKeepsItsRhythmWithoutDrift) {
    node_->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.1f, {10, 0}), ScaleTo::create(0.2f, 2))));
    stage_.advance(3);  // ten rounds of 0.3 s
    // A round moves the node by 10 in 0.1 s and spends another 0.2 s on the scale, so ten rounds
    // end at 100.
    EXPECT_NEAR(node_->getPositionX(), 100, 1e-3);
    EXPECT_EQ(node_->numberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, PropertyActionsReachTheirTargetsAndPassThroughTheRightMiddle) {
    node_->setPosition(0, 0);
    node_->setOpacity(255);
    // The two control points come first and the end point last; the curve starts at the node's own
    // position, (0, 0).
    BezierConfig curve{{0, 100}, {100, 100}, {100, 0}};
    node_->runAction(BezierTo::create(1, curve));
    node_->runAction(RotateBy::create(1, 90));
    node_->runAction(TintTo::create(1, 0, 100, 200));
    node_->runAction(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f)));
    stage_.advance(0.5);
    // A cubic Bézier at t = 0.5 is (a + 3b + 3c + d) / 8.
    EXPECT_NEAR(node_->getPositionX(), (0 + 0 + 300 + 100) / 8.0, 1e-3);
    // y is (300 + 300) / 8 = 75, above both ends of the curve, which a straight move would not
    // reach.
    EXPECT_NEAR(node_->getPositionY(), (0 + 300 + 300 + 0) / 8.0, 1e-3);
    EXPECT_NEAR(node_->getRotation(), 45, 1e-3);
    // The tint starts from white, so halfway red is 255 / 2 = 127.5, green (255 + 100) / 2 = 177.5
    // and blue (255 + 200) / 2 = 227.5. The tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(node_->getColor().r, 128, 1);
    EXPECT_NEAR(node_->getColor().g, 178, 1);
    EXPECT_NEAR(node_->getColor().b, 228, 1);
    // Half a second is just where the fade-out ends and the fade-in takes over, so the opacity is
    // exactly 0.
    EXPECT_EQ(node_->getOpacity(), 0);
    stage_.advance(0.5);
    EXPECT_EQ(node_->getPosition(), Point(100, 0));
    EXPECT_NEAR(node_->getRotation(), 90, 1e-4);
    EXPECT_EQ(node_->getColor(), (Color3B{0, 100, 200}));
    EXPECT_EQ(node_->getOpacity(), 255);
}

TEST_F(ActionTiming, StoppingANodesActionsCancelsAPendingCallback) {
    struct Case {
        const char* name;
        std::function<void(Node*, Action*)> stop;
    };
    const std::vector<Case> cases = {
        {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
        {"stopAction", [](Node* n, Action* a) { n->stopAction(a); }},
        {"stopActionByTag", [](Node* n, Action*) { n->stopActionByTag(7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        marks_.clear();
        Action* action = node_->runAction(Sequence::create(DelayTime::create(1), mark("late")));
        // The tag matters to stopActionByTag, which looks for 7; the other two ways of stopping
        // ignore it.
        action->setTag(7);
        // Halfway through the one-second delay, so the action is running and its callback still
        // pending when it is stopped.
        stage_.advance(0.5);
        c.stop(node_, action);
        stage_.advance(2);
        EXPECT_TRUE(marks_.empty());
        EXPECT_EQ(node_->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTiming, ACallbackThatStopsItsNodesActionsEndsTheRestOfTheSequenceAtOnce) {
    // Both actions are added before a frame is stepped, and their marks are instants due on the
    // first one. They stay out only if the stop takes effect while the actions are being stepped.
    node_->runAction(
        Sequence::create(CallFunc::create([this] { node_->stopAllActions(); }), mark("after")));
    node_->runAction(
        Spawn::create(CallFunc::create([this] { node_->stopAllActions(); }), mark("beside")));
    stage_.advance(1);
    EXPECT_TRUE(marks_.empty());
}

TEST_F(ActionTiming, ANodeRemovedWithCleanupNeverRunsItsPendingCallbackOrTimer) {
    int calls = 0;
    Node* doomed = Node::create();
    scene_->addChild(doomed);
    // The callbacks touch the node: after a clean-up they must never run (ASan would see a
    // use after free once the node is gone).
    doomed->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&calls, doomed] {
                                           ++calls;
                                           doomed->setTag(1);
                                       })));
    doomed->schedule(
        [&calls, doomed](float) {
            ++calls;
            doomed->setTag(2);
        },
        0.25f, "tick");
    // Earlier than the timer's 0.25 s and the action's 0.5 s, so neither has fired when the node
    // is removed.
    stage_.advance(0.1);
    doomed->removeFromParentAndCleanup(true);
    stage_.advance(2);  // the pool has dropped the last reference by now
    EXPECT_EQ(calls, 0);
    // These counts belong to the shared director, not to the node, so they can still be read after
    // it is gone; node_ runs nothing in this test.
    EXPECT_EQ(Director::shared().getScheduler().timerCount(), 0u);
    EXPECT_EQ(Director::shared().getActionManager().numberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, ANodeThatRemovesItselfInItsCallbackStaysAliveUntilTheFrameEnds) {
    Node* self = Node::create();
    scene_->addChild(self);
    // A local of the test, so the result can be read after the node has been released.
    int after = 0;
    self->runAction(Sequence::create(CallFunc::create([self, &after] {
        self->removeFromParentAndCleanup(true);
        self->setTag(42);  // still alive: released only when the frame's pool drains
        after = self->getTag();
    })));
    stage_.advanceFrames(2);
    EXPECT_EQ(after, 42);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);  // node_ alone
}

TEST_F(ActionTiming, CallbacksRetainTheirArgumentObjectAndAKeptAliveMemberTarget) {
    struct Probe : Ref {
        bool* alive;
        // The flag lives outside the object, so the test can ask whether the object still exists
        // without touching it.
        explicit Probe(bool* flag) : alive(flag) { *alive = true; }
        ~Probe() override { *alive = false; }
        void hit(Ref* argument) { seen = argument; }
        Ref* seen = nullptr;
    };
    bool argumentAlive = false, targetAlive = false;
    auto* argument = new Probe(&argumentAlive);
    auto* target = new Probe(&targetAlive);
    node_->runAction(
        Sequence::create(DelayTime::create(0.2f),
                         CallFuncO::create(target, &Probe::hit, argument, TargetHold::KeepAlive)));
    // new gave the test one reference to each object. Once it gives them up, the action's own
    // references are what keep both alive through the delay.
    argument->release();
    target->release();
    stage_.advance(0.1);
    EXPECT_TRUE(argumentAlive);
    EXPECT_TRUE(targetAlive);
    // 0.3 s in total, past the 0.2 s delay, so the call has been made and the action has ended.
    stage_.advance(0.2);
    EXPECT_FALSE(argumentAlive);  // both released with the finished action
    EXPECT_FALSE(targetAlive);
}

TEST_F(ActionTiming, ActionsAddedDuringAFrameStartInTheNextOne) {
    begin();
    node_->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                                          node_->runAction(Sequence::create(DelayTime::create(0.5f),
                                                                            mark("chained")));
                                      })));
    stage_.advance(1.5);
    ASSERT_EQ(marks_.size(), 1u);
    // The first callback runs on frame 30. The new action takes its first step on frame 31 and its
    // thirtieth on frame 60; had it already been stepped on frame 30, the mark would say 59.
    EXPECT_EQ(marks_[0].frame, 60u);
}

}  // namespace
