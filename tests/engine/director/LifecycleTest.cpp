// The lifecycle rule in one table: actions and timers run only while their node is in the
// running scene; clean-up stops its actions, timers and touch handling for good; a node re-added
// after a removal without clean-up keeps them.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/stage/TestStage.h"

using namespace engine;

namespace {

// A touch-enabled layer with one repeating action and one timer, counting all three.
class Probe : public Layer {
  public:
    static Probe* create() { return createAutoreleased<Probe>(); }
    // The action, timer and touch handling are all set up before the node has a parent, so each
    // table row starts with them in place but idle. They are not set up again when the node is
    // re-added.
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        setTouchMode(TouchMode::OneByOne);
        // The delay comes first in the sequence, so the action counts once per 0.1 s, the same
        // pace as the timer, and both can be held to the same total.
        runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.1f), CallFunc::create([this] { ++actionTicks; }))));
        schedule([this](float) { ++timerTicks; }, 0.1f, "tick");
        return true;
    }
    // Claims the touch wherever it lands, so the count depends on whether the layer is being asked
    // at all.
    bool onTouchBegan(Touch*) override {
        ++touches;
        return true;
    }
    int actionTicks = 0, timerTicks = 0, touches = 0;
};

// These are borrowed pointers into the loop body below, valid for one table row.
struct World {
    Scene* scene;
    Probe* probe;
    Node* holder;  // a node outside the scene
    // Pushed, popped and replaced scenes take effect in the next frame, so the rows call this
    // after each such request.
    void step() { teststage_->advanceFrames(1); }
    teststage::Stage* teststage_;
};

TEST(Lifecycle, ActionsTimersAndTouchesFollowTheRunningScene) {
    struct Case {
        const char* name;
        std::function<void(World&)> arrange;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"in the running scene", [](World& w) { w.scene->addChild(w.probe); }, true},
        {"never added", [](World&) {}, false},
        {"under a parent outside the scene", [](World& w) { w.holder->addChild(w.probe); }, false},
        {"its parent joins the scene later",
         [](World& w) {
             w.holder->addChild(w.probe);
             // The probe itself is not touched here; it has to start running because its parent
             // entered.
             w.scene->addChild(w.holder);
         },
         true},
        {"removed without clean-up",
         [](World& w) {
             w.scene->addChild(w.probe);
             w.probe->removeFromParentAndCleanup(false);
         },
         false},
        {"re-added after a removal without clean-up",
         [](World& w) {
             w.scene->addChild(w.probe);
             // One frame inside the scene and one outside it make sure that the action and timer
             // have really started and stopped before the probe returns.
             w.step();
             w.probe->removeFromParentAndCleanup(false);
             w.step();
             w.scene->addChild(w.probe);
         },
         true},
        {"removed with clean-up",
         [](World& w) {
             w.scene->addChild(w.probe);
             w.probe->removeFromParentAndCleanup(true);
         },
         false},
        {"re-added after a clean-up",
         [](World& w) {
             w.scene->addChild(w.probe);
             w.probe->removeFromParentAndCleanup(true);
             // Being back in the running scene is not enough: the clean-up removed what init() had
             // set up, so the probe stays silent.
             w.scene->addChild(w.probe);
         },
         false},
        {"its scene covered by a pushed scene",
         [](World& w) {
             w.scene->addChild(w.probe);
             Director::shared().pushScene(Scene::create());
             w.step();
         },
         false},
        {"its scene uncovered again",
         [](World& w) {
             w.scene->addChild(w.probe);
             Director::shared().pushScene(Scene::create());
             w.step();
             Director::shared().popScene();
             // The frame is needed after both the push and the pop. Without it the two requests
             // would meet in one frame and the scene might never be covered.
             w.step();
         },
         true},
        {"its scene replaced",
         [](World& w) {
             w.scene->addChild(w.probe);
             Director::shared().replaceScene(Scene::create());
             w.step();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        teststage::Stage stage;
        Scene* scene = Scene::create();
        stage.run(scene);
        // Held here because some rows leave the probe without a parent, and its counters are read
        // at the end.
        RefPtr<Probe> probe(Probe::create());
        RefPtr<Node> holder(Node::create());
        World world{scene, probe.get(), holder.get(), &stage};
        c.arrange(world);
        // Arranging may already have run frames in the scene, so the tick counts start afresh. No
        // touch has been sent yet, so that counter needs no reset.
        probe->actionTicks = probe->timerTicks = 0;
        stage.advance(1);
        stage.tap({480, 320});
        EXPECT_EQ(probe->actionTicks > 0, c.runs);
        EXPECT_EQ(probe->timerTicks > 0, c.runs);
        EXPECT_EQ(probe->touches > 0, c.runs);
        if (c.runs) {
            // One second at 0.1 s gives 10. The re-added probe brings one earlier frame along, but
            // 61 frames at six per call still make 10.
            EXPECT_EQ(probe->actionTicks, 10);  // nothing lost or doubled across the moves
            EXPECT_EQ(probe->timerTicks, 10);
        }
    }
}

}  // namespace
