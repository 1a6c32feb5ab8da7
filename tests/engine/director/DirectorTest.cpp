// The director: the order of the scene hooks for replace, push and pop (also through the tile
// transitions), the order of one frame's work, the autorelease pool, the show-all mapping and
// stopping the animation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/stage/TestStage.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// A scene that writes its hooks into a journal as "name.hook".
class JournalScene : public Scene {
  public:
    // The scene is handed over autoreleased, so something must retain it before the pool is
    // emptied. The journal is borrowed: the hooks write through the pointer without a null check,
    // and it has to outlive the scene.
    static JournalScene* create(std::string name, Journal* journal) {
        auto* scene = new JournalScene();
        scene->init();
        scene->name_ = std::move(name);
        scene->journal_ = journal;
        scene->autorelease();
        return scene;
    }
    // Like the other hooks, this calls the base first, so an entry means that the base's part of
    // the step is already done.
    void onEnter() override {
        Scene::onEnter();
        journal_->push_back(name_ + ".enter");
    }
    void onExit() override {
        Scene::onExit();
        journal_->push_back(name_ + ".exit");
    }
    void onBecameVisible() override {
        Scene::onBecameVisible();
        journal_->push_back(name_ + ".visible");
    }
    void cleanup() override {
        Scene::cleanup();
        journal_->push_back(name_ + ".cleanup");
    }

  private:
    std::string name_;
    Journal* journal_ = nullptr;
};

// scene() ties a new scene to the fixture's journal. A test asks the director for a change, steps
// the stage and compares what take() returns.
class DirectorScenes : public ::testing::Test {
  protected:
    JournalScene* scene(const char* name) { return JournalScene::create(name, &journal_); }
    // Handing out the entries also empties the journal, so each check sees just the hooks since
    // the previous one. Several tests call it for that effect alone.
    Journal take() { return std::exchange(journal_, {}); }
    Director& director() { return Director::shared(); }

    Journal journal_;  // declared first: the stage's reset still writes into it
    teststage::Stage stage_;
};

TEST_F(DirectorScenes, ReplacePushAndPopRunTheHooksInOrder) {
    stage_.run(scene("A"));
    EXPECT_EQ(take(), (Journal{"A.enter", "A.visible"}));

    director().replaceScene(scene("B"));
    EXPECT_EQ(take(), Journal{});  // takes effect in the next frame
    stage_.advanceFrames(1);
    // The old scene is exited and cleaned up before the new one enters, so without a transition
    // the two are never active together.
    EXPECT_EQ(take(), (Journal{"A.exit", "A.cleanup", "B.enter", "B.visible"}));

    director().pushScene(scene("C"));
    stage_.advanceFrames(1);
    // There is no B.cleanup here: a pushed-over scene exits but stays on the stack, which is why
    // the count is 2 and B can enter again after the pop.
    EXPECT_EQ(take(), (Journal{"B.exit", "C.enter", "C.visible"}));
    EXPECT_EQ(director().sceneCount(), 2u);

    director().popScene();
    stage_.advanceFrames(1);
    // The popped scene is not coming back, so it gets its cleanup, and before B enters.
    EXPECT_EQ(take(), (Journal{"C.exit", "C.cleanup", "B.enter", "B.visible"}));
    EXPECT_EQ(director().sceneCount(), 1u);
}

TEST_F(DirectorScenes, TileTransitionsRunTheHooksAroundTheirDuration) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        TransitionScene* (*make)(float, Scene*);
    };
    const Case cases[] = {
        {"top-right",
         [](float d, Scene* s) -> TransitionScene* { return TransitionFadeTR::create(d, s); }},
        {"bottom-left",
         [](float d, Scene* s) -> TransitionScene* { return TransitionFadeBL::create(d, s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage_.run(scene("A"));
        take();
        director().replaceScene(c.make(0.6f, scene("B")));
        stage_.advanceFrames(1);
        // B enters as the transition begins while A has not exited yet, so both are live for its
        // duration. B.visible is held back until the end.
        EXPECT_EQ(take(), Journal{"B.enter"});
        EXPECT_TRUE(director().isTransitionRunning());
        // 0.6 s is 36 frames. The frame above started the transition, these 35 stop one short of
        // its end, and the single frame after them completes it.
        stage_.advanceFrames(35);
        EXPECT_EQ(take(), Journal{});
        stage_.advanceFrames(1);  // 0.6 s after the transition began
        // A's cleanup comes last, after B has become visible, unlike in a plain replace, where it
        // precedes B.enter.
        EXPECT_EQ(take(), (Journal{"A.exit", "B.visible", "A.cleanup"}));
        EXPECT_FALSE(director().isTransitionRunning());
        EXPECT_EQ(director().sceneCount(), 1u);
        // The transition is a scene too and was the running one. The name shows that it has handed
        // over to the scene it was carrying.
        EXPECT_EQ(director().getRunningScene()->typeName(), std::string("Scene"));
    }
}

TEST_F(DirectorScenes, APushThroughATransitionKeepsTheSceneBelow) {
    stage_.run(scene("A"));
    take();
    director().pushScene(TransitionFadeBL::create(0.5f, scene("B")));
    // One second comfortably covers the half-second transition, including the frame that starts
    // it.
    stage_.advance(1);
    // As with a plain push, A exits without a cleanup, so the pop below can bring it back.
    EXPECT_EQ(take(), (Journal{"B.enter", "A.exit", "B.visible"}));
    director().popScene();
    stage_.advanceFrames(1);
    EXPECT_EQ(take(), (Journal{"B.exit", "B.cleanup", "A.enter", "A.visible"}));
}

TEST_F(DirectorScenes, APushOrReplaceAskedForDuringATransitionWaitsForItsEnd) {
    struct Case {
        const char* name;
        bool push;
        // The hooks of the transition's end followed by those of the request that waited, in one
        // journal.
        Journal atTheEnd;
    };
    const Case cases[] = {
        {"push", true, {"A.exit", "B.visible", "A.cleanup", "B.exit", "C.enter", "C.visible"}},
        {"replace",
         false,
         {"A.exit", "B.visible", "A.cleanup", "B.exit", "B.cleanup", "C.enter", "C.visible"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage_.run(scene("A"));
        director().replaceScene(TransitionFadeBL::create(0.5f, scene("B")));
        stage_.advanceFrames(1);
        // Drops the entries of A's start and B's entry, so that what follows belongs to the
        // waiting request.
        take();
        if (c.push)
            director().pushScene(scene("C"));
        else
            director().replaceScene(scene("C"));
        // Without a transition one frame is enough for a push or replace to happen, so an empty
        // journal here shows that the request is being held.
        stage_.advanceFrames(1);
        EXPECT_EQ(take(), Journal{});
        EXPECT_TRUE(director().isTransitionRunning());
        // Of the transition's 30 frames one has passed. These 30 finish it with the 29th and leave
        // one for the request that was waiting.
        stage_.advance(0.5);
        EXPECT_EQ(take(), c.atTheEnd);
        EXPECT_FALSE(director().isTransitionRunning());
        EXPECT_EQ(director().sceneCount(), c.push ? 2u : 1u);
        // The push case ends with two scenes. Popping one lets the next case begin from a single
        // scene again, and the hooks this causes are thrown away.
        if (c.push) director().popScene();
        stage_.advanceFrames(1);
        take();
    }
}

TEST_F(DirectorScenes, ASceneCoveredDuringItsTransitionTakesTouchesAgainWhenUncovered) {
    stage_.run(scene("A"));
    JournalScene* b = scene("B");
    auto* layer = Layer::create();
    layer->setTouchEnabled(true);
    b->addChild(layer);
    director().replaceScene(TransitionFadeTR::create(0.8f, b));
    // The push is asked for 0.3 s into a transition of 0.8 s, so it has to wait. The second that
    // follows covers the remaining half and the change to C.
    stage_.advance(0.3);
    director().pushScene(scene("C"));
    stage_.advance(1);
    EXPECT_NE(director().getRunningScene(), b);
    director().popScene();
    stage_.advanceFrames(1);
    EXPECT_EQ(take().back(), "B.visible");
    ASSERT_EQ(director().getRunningScene(), b);
    const auto handlers = director().getTouchDispatcher().handlersFrontToBack();
    // Exactly one: the layer is neither lost nor registered twice after entering, being covered
    // and entering again. A fatal check, because the next line reads the first element.
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0].get(), layer);
}

TEST_F(DirectorScenes, TouchesAreIgnoredWhileATransitionPlays) {
    stage_.run(scene("A"));
    director().replaceScene(TransitionFadeTR::create(0.5f, scene("B")));
    stage_.advanceFrames(1);
    EXPECT_TRUE(director().getTouchDispatcher().handlersFrontToBack().empty());
}

TEST_F(DirectorScenes, EndingExitsAndCleansEveryScene) {
    stage_.run(scene("A"));
    director().pushScene(scene("B"));
    stage_.advanceFrames(1);
    take();
    director().end();
    // This happens at once, without a frame step. The scenes are taken from the top down, and A
    // gets no second exit because the push already made it leave.
    EXPECT_EQ(take(), (Journal{"B.exit", "B.cleanup", "A.cleanup"}));
    EXPECT_TRUE(director().isEnded());
}

// --- one frame ---------------------------------------------------------------------------------

class RecordingHttp : public HttpClient {
  public:
    explicit RecordingHttp(Journal* journal) : journal_(journal) {}
    void cancel(uint64_t) override {}
    bool isPending(uint64_t) const override { return false; }
    void deliverCompletions() override { journal_->push_back("http"); }
    size_t pendingCount() const override { return 0; }
    void shutdown() override {}

  protected:
    // Nothing is sent and the handler is dropped. The test needs just the moment at which the
    // director asks for replies, so a fixed id will do.
    uint64_t enqueue(HttpRequest, HttpHandler, Ref*, TargetHold) override { return 1; }

  private:
    Journal* journal_;
};

// Built on the headless backend, so frames run without a window. The entry is written when a frame
// begins, which marks the start of drawing.
class RecordingRenderer : public HeadlessRenderBackend {
  public:
    explicit RecordingRenderer(Journal* journal) : journal_(journal) {}
    void beginFrame(const FrameSetup& setup) override {
        HeadlessRenderBackend::beginFrame(setup);
        journal_->push_back("draw");
    }

  private:
    Journal* journal_;
};

TEST_F(DirectorScenes, AFrameRunsTimersThenActionsThenRepliesThenDrawingThenThePool) {
    // Its destructor is the probe for the pool: the marker has no owner but the pool, so it dies
    // when the pool lets go. The journal must be set before that, as the destructor writes through
    // it unchecked.
    struct Marker : Ref {
        Journal* journal{};
        ~Marker() override { journal->push_back("pool"); }
    };
    Scene* root = Scene::create();
    stage_.run(root);
    // Both recorders go in after run(), so nothing that happens during run() is entered as "draw"
    // or "http".
    director().setRenderBackend(std::make_shared<RecordingRenderer>(&journal_));
    setHttpClient(std::make_shared<RecordingHttp>(&journal_));
    root->schedule(
        [this](float) {
            journal_.push_back("timer");
            auto* marker = new Marker();
            marker->journal = &journal_;
            marker->autorelease();
        },
        0, "t");
    root->runAction(CallFunc::create([this] { journal_.push_back("action"); }));
    stage_.advanceFrames(1);
    // The client is global and points into this fixture's journal, so it is taken out before the
    // test ends.
    setHttpClient(nullptr);
    EXPECT_EQ(take(), (Journal{"timer", "action", "http", "draw", "pool"}));
}

TEST_F(DirectorScenes, ThePoolFreesUnretainedObjectsAtTheEndOfTheFrameAndARetainedMemberSurvives) {
    // The flag lies outside the object so that it can be read after the object's death; it must
    // therefore outlive the probe.
    struct Probe : Ref {
        bool* alive;
        explicit Probe(bool* flag) : alive(flag) { *alive = true; }
        ~Probe() override { *alive = false; }
    };
    struct Owner : Node {
        RefPtr<Probe> member;
    };
    bool looseAlive = false, memberAlive = false;
    Scene* root = Scene::create();
    stage_.run(root);
    auto* owner = createAutoreleased<Owner>();
    root->addChild(owner);
    root->runAction(CallFunc::create([&] {
        (new Probe(&looseAlive))->autorelease();
        // Assigning to the RefPtr takes a reference of its own, so the pool's later release is not
        // the last one. The loose probe above has no such holder.
        owner->member = static_cast<Probe*>((new Probe(&memberAlive))->autorelease());
        // Autorelease puts the release off, so the object stays usable for the rest of the
        // callback.
        EXPECT_TRUE(looseAlive);
    }));
    stage_.advanceFrames(1);
    EXPECT_FALSE(looseAlive);
    EXPECT_TRUE(memberAlive);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
    // The member held the last reference, so clearing it destroys the probe at once, with no frame
    // needed.
    owner->member = nullptr;
    EXPECT_FALSE(memberAlive);
}

TEST_F(DirectorScenes, StoppedAnimationFreezesTheWorldUntilItStartsAgain) {
    Scene* root = Scene::create();
    stage_.run(root);
    Node* node = Node::create();
    root->addChild(node);
    node->runAction(MoveBy::create(1, {60, 0}));
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0, "t");
    director().stopAnimation();
    // The stopped second is not caught up later. After the restart, half a second gives 30 of the
    // 60 units and 30 ticks; with the lost second added, the move would be finished and the ticks
    // would be 90.
    stage_.advance(1);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(ticks, 0);
    director().startAnimation();
    stage_.advance(0.5);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 30);
}

// --- design space ------------------------------------------------------------------------------

TEST(DesignResolution, ShowAllScalesUniformlyAndLetterboxes) {
    teststage::Stage stage;
    Director& director = Director::shared();
    struct Case {
        Size frame;
        float scale{};
        Rect viewport;
    };
    // The smaller of the two ratios wins. For 1920 × 1080 they are 2 and 1.6875, so the picture is
    // 960 × 1.6875 = 1620 wide and the other 300 pixels become two bars of 150. For 480 × 480 they
    // are 0.5 and 0.75, which gives a height of 320 and bars of 80 above and below.
    const Case cases[] = {
        {{960, 640}, 1, {0, 0, 960, 640}},
        {{1920, 1080}, 1.6875f, {150, 0, 1620, 1080}},
        {{480, 480}, 0.5f, {0, 80, 480, 320}},
    };
    for (const auto& c : cases) {
        director.setFrameSize(c.frame.width, c.frame.height);
        director.setDesignResolution(960, 640, ResolutionPolicy::ShowAll);
        EXPECT_FLOAT_EQ(director.getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(director.getScaleY(), c.scale);
        EXPECT_EQ(director.getViewport(), c.viewport);
        // Show-all cuts nothing off, so the whole design area stays visible whatever the frame's
        // shape.
        EXPECT_EQ(director.getVisibleSize(), Size(960, 640));
        // The viewport's top-left pixel is the design space's top-left corner, and back.
        const Point topLeft = director.convertToDesign(c.viewport.origin);
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        // Pixel rows count downwards and design coordinates upwards, so the top edge is 640 and
        // not 0.
        EXPECT_NEAR(topLeft.y, 640, 1e-3);
        // Equal bars keep the centres together: in the wide case 150 + 480 × 1.6875 = 960, half of
        // 1920.
        const Point centre = director.convertToPixels({480, 320});
        EXPECT_NEAR(centre.x, c.frame.width / 2, 1e-3);
        EXPECT_NEAR(centre.y, c.frame.height / 2, 1e-3);
    }
}

}  // namespace
