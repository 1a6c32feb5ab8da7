/*
 * Runs the frame loop, the scene stack and the mapping between design points and surface pixels.
 * Scene requests edit stack_ at once but only park their target in next_; applyPendingScene,
 * reached from step or runWithScene, later moves it into running_ and fires the hooks. step runs
 * the callbacks, applies that change, then has drawFrame record running_ and compare the recording
 * with the one last presented. Between a request and its application, stack_ and running_ can
 * therefore disagree.
 */
#include "engine/director/Director.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/FrameRecording.h"
#include "engine/director/Transition.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

Director& Director::shared() {
    static Director director;
    return director;
}

SceneHost& sceneHost() { return Director::shared(); }

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()) {
    updateViewport();
}

// --- surface and design space ------------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        log("Director: ignoring a frame size of %.0f x %.0f", width, height);
        return;
    }
    frameSize_ = {width, height};
    updateViewport();
}

void Director::setDesignResolution(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        log("Director: ignoring a design resolution of %.0f x %.0f", width, height);
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
    updateViewport();
}

void Director::updateViewport() {
    // The setters reject sizes of zero or less, so neither division meets a zero. A 960 x 640
    // design on a 1920 x 1080 surface gives sx = 2 and sy = 1.6875: ShowAll takes 1.6875 and
    // yields a 1620 x 1080 viewport at x = 150, while NoBorder takes 2 and yields 1920 x 1280 at y
    // = -100, cropped above and below.
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ExactFit:
            break;
    }
    scaleX_ = sx;
    scaleY_ = sy;
    const float w = designSize_.width * sx, h = designSize_.height * sy;
    viewport_ = Rect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
}

Size Director::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return designSize_;
    // Continuing the 1920 x 1080 NoBorder case: min(960, 1920 / 2) = 960 and min(640, 1080 / 2) =
    // 540, so getVisibleOrigin returns (0, 50).
    return {std::min(designSize_.width, frameSize_.width / scaleX_),
            std::min(designSize_.height, frameSize_.height / scaleY_)};
}

Point Director::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return {(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2};
}

Point Director::convertToDesign(Point pixel) const {
    // The y axis flips here. In that NoBorder case pixel y = 0 becomes 640 - (0 + 100) / 2 = 590,
    // the top of the visible area (50 + 540).
    return {(pixel.x - viewport_.origin.x) / scaleX_,
            designSize_.height - (pixel.y - viewport_.origin.y) / scaleY_};
}

Point Director::convertToPixels(Point design) const {
    return {viewport_.origin.x + design.x * scaleX_,
            viewport_.origin.y + (designSize_.height - design.y) * scaleY_};
}

// --- scenes ------------------------------------------------------------------------------------

Scene* Director::getTopScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

bool Director::isTransitionRunning() const {
    return dynamic_cast<TransitionScene*>(running_.get()) != nullptr;
}

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr) return;
    // stack_ is tested too because running_ is still null while the first scene is being applied.
    if (running_ || !stack_.empty()) {
        programmingError(
            "Director: runWithScene(%s) while %s runs; call replaceScene instead (replacing it)",
            scene->describe().c_str(), running_ ? running_->describe().c_str() : "a scene change");
        replaceScene(scene);
        return;
    }
    ended_ = false;
    // The stack is filled before any hook runs, so a replaceScene or pushScene made from the first
    // scene's onEnter is queued in next_ rather than starting over.
    stack_.emplace_back(scene);
    next_ = scene;
    applyPendingScene();
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // running_ still holds the scene on screen until the change is applied. next_ has room for one
    // target, so of two replacements made before a step only the second is entered.
    stack_.back() = scene;
    next_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (scene == nullptr) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    next_ = scene;
}

void Director::popScene() {
    if (stack_.empty()) return;
    // The popped scene stays alive through running_ if it is on screen; applyPendingScene then
    // finds it off the stack and cleans it up. Popping the last scene calls end() immediately
    // instead of waiting for a step.
    stack_.pop_back();
    if (stack_.empty()) {
        end();
        return;
    }
    next_ = stack_.back();
}

void Director::finishTransition(TransitionScene* transition) {
    if (transition == nullptr || running_.get() != transition) return;
    Scene* in = transition->getInScene();
    for (auto& scene : stack_) {
        if (scene.get() == transition) scene = in;
    }
    // A different scene already waiting in next_ is kept. Otherwise the incoming scene is queued,
    // which makes applyPendingScene run and complete the transition.
    if (next_.get() == nullptr || next_.get() == transition) next_ = in;
}

bool Director::isInStack(const Scene* scene) const {
    return std::any_of(stack_.begin(), stack_.end(),
                       [scene](const RefPtr<Scene>& entry) { return entry.get() == scene; });
}

void Director::completeTransition(TransitionScene* transition) {
    // The stack may already have dropped the transition, and the next line drops running_'s
    // reference; this one keeps it alive through its last two hooks.
    RefPtr<Scene> keep(transition);
    running_ = transition->getInScene();
    transition->onExit();   // the outgoing scene exits, the incoming one becomes visible
    transition->cleanup();  // the outgoing scene's clean-up, when it was replaced
}

void Director::applyPendingScene() {
    if (!next_) return;
    if (auto* playing = dynamic_cast<TransitionScene*>(running_.get())) {
        // A change asked for while a transition plays waits for its end: the incoming scene is
        // shown first, then the change applies to it like to any running scene.
        if (!playing->isFinished()) return;
        // running_ is now the incoming scene. If next_ is that same scene, the equality test below
        // ends the work; otherwise the waiting change is applied to it.
        completeTransition(playing);
    }
    // next_ is emptied before any hook runs, so a change requested from onExit or onEnter is kept
    // for the next step.
    RefPtr<Scene> next = std::move(next_);
    next_ = nullptr;
    RefPtr<Scene> old = running_;
    // A push followed by a pop within one frame leads back to the running scene, so no hook fires.
    if (old == next) return;
    // A scene still on the stack (pushed over) is only covered; one that left it is cleaned up.
    const bool cleanupOld = old && !isInStack(old.get());
    if (auto* nextTransition = dynamic_cast<TransitionScene*>(next.get())) {
        // The outgoing scene stays on (running) until the transition has played.
        nextTransition->setOutScene(old.get(), cleanupOld);
        running_ = next;
        next->onEnter();
        return;
    }
    if (old) {
        old->onExit();
        if (cleanupOld) old->cleanup();
    }
    running_ = next;
    next->onEnter();
    // onEnter may have ended the director, for instance by popping the only scene; running_ then
    // differs and the scene is not reported visible.
    if (running_ == next) next->onBecameVisible();
}

// --- time --------------------------------------------------------------------------------------

void Director::step(float dt, bool hostQuiet) {
    // stepping_ makes a step called from inside a callback return at once.
    if (!animating_ || ended_ || stepping_) return;
    stepping_ = true;
    ++totalFrames_;
    totalTime_ += dt;
    HttpClient* http = httpClient();
    // Sampled before the updates, so an action or request that finishes during this step still
    // counts as activity.
    bool quiet = hostQuiet && presentedValid_ && !next_ &&
                 actionManager_->numberOfRunningActions() == 0 &&
                 (http == nullptr || http->pendingCount() == 0);
    actionManager_->beginStep();
    scheduler_->update(dt);
    quiet = quiet && scheduler_->callbacksRunInLastUpdate() == 0;
    actionManager_->update(dt);
    if (http != nullptr) http->deliverCompletions();
    // Placed after timers, actions and HTTP handlers, so a change they request is applied and
    // drawn in this same step.
    applyPendingScene();
    actionManager_->endStep();
    // Nothing ran that could have changed a node, so the frame would be the one last recorded.
    quiet = quiet && backend_ && backend_->contentGeneration() == recordedGeneration_;
    lastStepQuiet_ = quiet;
    if (!quiet) drawFrame(true);
    AutoreleasePool::current().drain();
    stepping_ = false;
}

double Director::quietSecondsAhead() const {
    return lastStepQuiet_ && !ended_ && animating_ ? scheduler_->secondsUntilNextCallback() : 0;
}

// --- drawing -----------------------------------------------------------------------------------

void Director::setRenderBackend(std::shared_ptr<RenderBackend> backend) {
    // The context was built on the old backend, so it goes before backend_ lets go of that
    // backend.
    frameContext_.reset();
    backend_ = std::move(backend);
    // The recorded frames name the old backend's textures: none is a reference for the new one.
    presentedValid_ = false;
    if (!backend_) {
        frame_.reset();
        presented_.reset();
        return;
    }
    if (!frame_) frame_ = std::make_unique<FrameRecording>();
    if (!presented_) presented_ = std::make_unique<FrameRecording>();
    frameContext_ = std::make_unique<RenderContext>(*backend_, *frame_);
}

void Director::drawScene() { drawFrame(false); }

void Director::drawFrame(bool onlyWhenChanged) {
    if (!backend_ || !running_) return;
    frame_->clear(FrameSetup{designSize_, viewport_, frameSize_, clearColor_});
    frameContext_->reset();
    running_->visit(*frameContext_, VisitState{});
    frameContext_->flush();
    ++framesRecorded_;
    lastVertices_ = frameContext_->vertexCount();
    // Textures made during the visit (a label's new text) count as a change too.
    recordedGeneration_ = backend_->contentGeneration();
    frame_->setContentGeneration(recordedGeneration_);
    Rect damage;
    bool partial = false;
    if (onlyWhenChanged && presentedValid_) {
        // A backend that does not keep its frame gets all or nothing: skip if identical, else
        // replay whole. One that keeps it can be given just the damaged area.
        if (!backend_->keepsFrame()) {
            if (frame_->sameAs(*presented_)) return;
        } else {
            const FrameRecording::Change change =
                frame_->changeSince(*presented_, *backend_, &damage);
            if (change == FrameRecording::Change::None) return;
            partial = change == FrameRecording::Change::Part;
        }
    }
    frame_->replay(*backend_, partial ? &damage : nullptr);
    if (!backend_->drawsFrames()) {
        // With nothing presented there is no reference to compare with, so later steps are neither
        // quiet nor skipped as unchanged.
        presentedValid_ = false;
        return;
    }
    ++framesPresented_;
    // Swaps the contents, not the pointers, because frameContext_ was built on the object frame_
    // points to. The new recording becomes the reference and the older one is cleared for the next
    // frame.
    std::swap(*frame_, *presented_);
    presentedValid_ = true;
}

// --- ending ------------------------------------------------------------------------------------

void Director::end() {
    // The members are emptied before the hooks run, so a nested end() or popScene() finds no scene
    // left to handle.
    RefPtr<Scene> running = std::move(running_);
    running_ = nullptr;
    next_ = nullptr;
    std::vector<RefPtr<Scene>> stack;
    stack.swap(stack_);
    if (auto* transition = dynamic_cast<TransitionScene*>(running.get())) {
        transition->abandon(true);
    } else if (running) {
        running->onExit();
        running->cleanup();
    }
    for (auto& scene : stack) {
        // Covered scenes are not on screen and get cleanup without onExit; the running one was
        // dealt with above.
        if (scene != running) scene->cleanup();
    }
    ended_ = true;
}

void Director::purge() {
    // Scenes leave first, while the scheduler, actions and touch dispatcher still hold their
    // entries.
    end();
    touchDispatcher_->reset();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    // Drained before the caches are emptied, to let go of objects that may still use frames or
    // textures, and again afterwards for whatever the emptying put in the pool.
    AutoreleasePool::current().drain();
    SpriteFrameCache::shared().removeSpriteFrames();
    TextureCache::shared().removeAllTextures();
    AutoreleasePool::current().drain();

    frameSize_ = kDefaultSize;
    designSize_ = kDefaultSize;
    policy_ = ResolutionPolicy::ShowAll;
    updateViewport();
    animationInterval_ = 1.0 / 60;
    displayStats_ = false;
    clearColor_ = {0, 0, 0, 255};
    animating_ = true;
    // Undoes the flag end() set above, so step works again.
    ended_ = false;
    totalFrames_ = 0;
    totalTime_ = 0;
    lastVertices_ = 0;
    presentedValid_ = false;
    framesPresented_ = 0;
    framesRecorded_ = 0;
    lastStepQuiet_ = false;
}

}  // namespace engine
