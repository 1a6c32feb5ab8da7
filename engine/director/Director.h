#pragma once
// The director: owns the scene stack, the scheduler, the action manager and the touch dispatcher,
// maps the design resolution onto the surface, and advances the world one frame at a time.
//
// One frame, step(dt): scheduler timers, then actions, then finished HTTP requests' handlers
// (when an HTTP client is installed), then a pending scene change, then drawing (when a render
// backend is installed, and only when the frame differs from the last one presented), then the
// autorelease pool is drained. While the animation is stopped
// (the application is in the background) step does nothing.
//
// Scene changes requested with replaceScene, pushScene and popScene take effect in the next
// step; runWithScene shows the first scene at once. The hooks run in this order:
//   replace: old onExit, old cleanup, new onEnter, new onBecameVisible
//   push:    old onExit, new onEnter, new onBecameVisible
//   pop:     top onExit, top cleanup, uncovered onEnter, uncovered onBecameVisible
//   through a transition: new onEnter when it starts; when it ends old onExit, new
//   onBecameVisible, then old cleanup (for a replace).
// A replace, push or pop asked for while a transition plays waits until it has played: the
// incoming scene is shown, then the change applies to it.

#include <memory>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Render.h"
#include "engine/core/Scheduler.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/SceneHost.h"

namespace engine {

class FrameRecording;
class Scene;
class TransitionScene;

enum class ResolutionPolicy {
    ShowAll,   ///< the whole design area, uniformly scaled, letterboxed
    NoBorder,  ///< fills the surface, uniformly scaled, cropping the overflow
    ExactFit,  ///< fills the surface, stretched
};

class Director final : public SceneHost {
  public:
    /// The surface and the design space until a host and a game set theirs.
    static constexpr Size kDefaultSize{960, 640};

    static Director& shared();

    // --- surface and design space ----------------------------------------------------------
    /// The drawing surface in pixels (hosts call this; also when the window resizes).
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    /// The design size.
    Size getWinSize() const override { return designSize_; }
    /// The part of the design space that is on screen.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    /// Where the design area lands on the surface, in pixels (origin top left).
    Rect getViewport() const { return viewport_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// A surface pixel (origin top left, y down) to design points (origin bottom left, y up).
    Point convertToDesign(Point pixel) const;
    Point convertToPixels(Point design) const;

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayingStats() const { return displayStats_; }
    void setClearColor(Color4B color) { clearColor_ = color; }

    // --- scenes ----------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    /// Pops the top scene; popping the last one ends the director.
    void popScene();
    /// The scene on screen (a transition while one runs), or nullptr.
    Scene* getRunningScene() const override { return running_.get(); }
    /// The scene at the top of the stack (the destination of a pending change).
    Scene* getTopScene() const;
    std::size_t sceneCount() const { return stack_.size(); }
    /// The scene stack, bottom first (a transition stands in for its scene while it plays).
    const std::vector<RefPtr<Scene>>& sceneStack() const { return stack_; }
    bool isTransitionRunning() const;

    // --- time ------------------------------------------------------------------------------
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    /// One frame of dt seconds (see the file comment).
    void step(float dt) { step(dt, false); }
    /// A host that knows nothing reached the game since the last step (no input, no window or
    /// application event) says so with hostQuiet: when, besides, no timer or update runs in the
    /// step, no action, no request is under way, no scene change comes and no texture changed,
    /// the screen stays as the last step left it, and the scene is not visited.
    void step(float dt, bool hostQuiet);
    /// After such a quiet step: the seconds of steps that will stay as quiet, unless something
    /// reaches the game from outside (until the next timer is due; infinity when none waits);
    /// 0 after any other step. A host may sleep that long and run the steps afterwards.
    double quietSecondsAhead() const;
    /// One frame of the animation interval.
    void step() { step(static_cast<float>(animationInterval_)); }
    /// Frames stepped so far; during a step, the number of the frame being stepped.
    unsigned long long getTotalFrames() const { return totalFrames_; }
    /// Seconds advanced by step since the start (or the last purge).
    double getTotalTime() const { return totalTime_; }

    Scheduler& getScheduler() override { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    NodeActions& getNodeActions() override { return *actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return *touchDispatcher_; }

    // --- drawing ---------------------------------------------------------------------------
    void setRenderBackend(std::shared_ptr<RenderBackend> backend);
    RenderBackend* getRenderBackend() const override { return backend_.get(); }
    std::shared_ptr<RenderBackend> renderBackendShared() const override { return backend_; }
    /// Draws the running scene once now (between steps: e.g. before a screenshot).
    void drawScene();
    /// Steps draw and present a frame only when it differs from the last one presented (or a
    /// texture changed), and with a backend that keeps its frame only where it differs; this
    /// makes the next step draw whole anyway (the window was exposed).
    void redrawNextFrame() { presentedValid_ = false; }
    /// Frames drawn and presented so far.
    unsigned long long getFramesPresented() const { return framesPresented_; }
    /// Steps that visited the scene to record its frame so far.
    unsigned long long getFramesRecorded() const { return framesRecorded_; }
    /// Vertices drawn in the last frame.
    std::size_t lastFrameVertexCount() const { return lastVertices_; }

    // --- ending ----------------------------------------------------------------------------
    /// Ends the show: every scene exits and is cleaned up; the director stops. Hosts quit when
    /// isEnded() is true.
    void end();
    bool isEnded() const { return ended_; }
    /// end(), then forgets every timer, action, touch, cached texture and frame, drains the pool,
    /// and restores the defaults (tests call this between cases). The backend is kept.
    void purge();

    /// Called by a transition when it has played (internal).
    void finishTransition(TransitionScene* transition);

  private:
    Director();
    void updateViewport();
    void applyPendingScene();
    // Hands a finished transition's place over to its incoming scene.
    void completeTransition(TransitionScene* transition);
    bool isInStack(const Scene* scene) const;
    void enterScene(Scene* scene);
    // Records the running scene's frame; draws and presents it when forced or when it differs
    // from the last one presented.
    void drawFrame(bool onlyWhenChanged);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::shared_ptr<RenderBackend> backend_;
    std::unique_ptr<RenderContext> frameContext_;  // reused by every frame
    std::unique_ptr<FrameRecording> frame_, presented_;
    bool presentedValid_ = false;
    unsigned long long framesPresented_ = 0, framesRecorded_ = 0;
    std::uint64_t recordedGeneration_ = 0;  // the backend's content generation at the last record
    bool lastStepQuiet_ = false;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;

    Size frameSize_ = kDefaultSize;
    Size designSize_ = kDefaultSize;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    Rect viewport_{0, 0, kDefaultSize.width, kDefaultSize.height};
    float scaleX_ = 1, scaleY_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    Color4B clearColor_{0, 0, 0, 255};

    bool animating_ = true;
    bool ended_ = false;
    bool stepping_ = false;
    unsigned long long totalFrames_ = 0;
    double totalTime_ = 0;
    std::size_t lastVertices_ = 0;
};

}  // namespace engine
