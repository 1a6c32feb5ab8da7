// The callback rule in one table: a callback holds its target weakly and never runs once the
// target was cleaned up or freed; one bound after a clean-up runs; a kept-alive one always runs.
// Each row goes through the three ways the engine binds a callback: a member-function action, a
// menu item's target and weakCallback itself.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/WeakCallback.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "tests/support/stage/TestStage.h"

using namespace engine;

namespace {

class Target : public Node {
  public:
    void hit() { ++hits; }
    void press(Ref*) { ++hits; }
    int hits = 0;
};

// A binding of one callback to a target, and how to fire it.
struct Binding {
    const char* name;
    std::function<std::function<void()>(Target*, TargetHold)> bind;
};

const std::vector<Binding>& bindings() {
    static const std::vector<Binding> all = {
        {"CallFunc",
         [](Target* target, TargetHold hold) {
             RefPtr<CallFunc> action(CallFunc::create(target, &Target::hit, hold));
             return std::function<void()>([action] { action->execute(); });
         }},
        {"menu item",
         [](Target* target, TargetHold hold) {
             RefPtr<MenuItemSprite> item(MenuItemSprite::create(Node::create(), nullptr));
             item->setTarget(target, &Target::press, hold);
             return std::function<void()>([item] { item->activate(); });
         }},
        {"weakCallback",
         [](Target* target, TargetHold hold) {
             return std::function<void()>(weakCallback(target, &Target::hit, hold));
         }},
    };
    return all;
}

TEST(Callback, RunsOnlyWhileItsTargetIsAliveAndNotCleanedUp) {
    struct Case {
        const char* name;
        TargetHold hold;
        bool cleanUpBeforeBinding;
        bool cleanUpAfterBinding;
        bool releaseAfterBinding;
        int hits;  // on the target, or -1 when it is gone
    };
    const std::vector<Case> cases = {
        {"live target", TargetHold::Weak, false, false, false, 1},
        {"cleaned up", TargetHold::Weak, false, true, false, 0},
        {"bound after a clean-up", TargetHold::Weak, true, false, false, 1},
        {"freed", TargetHold::Weak, false, false, true, -1},
        {"kept alive and cleaned up", TargetHold::KeepAlive, false, true, false, 1},
        {"kept alive and released by its owner", TargetHold::KeepAlive, false, false, true, 1},
    };
    for (const Binding& binding : bindings()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(binding.name) + ", " + c.name);
            teststage::Stage stage;
            Scene* scene = Scene::create();
            stage.run(scene);
            RefPtr<Target> owner = makeRef<Target>();
            WeakPtr<Target> target(owner.get());
            if (c.cleanUpBeforeBinding) owner->cleanup();
            std::function<void()> fire = binding.bind(owner.get(), c.hold);
            if (c.cleanUpAfterBinding) owner->cleanup();
            if (c.releaseAfterBinding) owner = nullptr;
            stage.advanceFrames(1);  // drains the pool: a freed target is gone here
            fire();
            EXPECT_EQ(target ? target->hits : -1, c.hits);
        }
    }
}

// Two objects at one address, one after the other.
alignas(Target) unsigned char slot[sizeof(Target)];
class SlotTarget : public Target {
  public:
    static void* operator new(std::size_t) { return slot; }
    static void operator delete(void*) {}
};

TEST(Callback, AnObjectAtTheAddressOfAFreedOneNeverInheritsItsCallbacks) {
    for (const Binding& binding : bindings()) {
        SCOPED_TRACE(binding.name);
        teststage::Stage stage;
        auto* first = new SlotTarget();
        std::function<void()> fire = binding.bind(first, TargetHold::Weak);
        first->release();
        RefPtr<SlotTarget> second = makeRef<SlotTarget>();
        ASSERT_EQ(static_cast<void*>(second.get()), static_cast<void*>(slot));
        fire();
        EXPECT_EQ(second->hits, 0);
        std::function<void()> own = binding.bind(second.get(), TargetHold::Weak);
        own();
        EXPECT_EQ(second->hits, 1);
    }
}

// A member action run by another node: its target's clean-up drops it, the running node's does not
// matter.
TEST(Callback, AnActionOnAnotherNodeDropsTheCallOfACleanedUpTarget) {
    teststage::Stage stage;
    Scene* scene = Scene::create();
    stage.run(scene);
    RefPtr<Target> target = makeRef<Target>();
    scene->addChild(target.get());
    Node* runner = Node::create();
    scene->addChild(runner);
    runner->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create(target.get(), &Target::hit)));
    target->removeFromParentAndCleanup(true);
    stage.advance(1);
    EXPECT_EQ(target->hits, 0);
    EXPECT_EQ(runner->numberOfRunningActions(), 0u);
}

}  // namespace
