#pragma once
// Scene transitions. A transition is a scene that shows the outgoing scene giving way to the
// incoming one over a duration, then hands over to the incoming scene. Made with create and
// given to Director::replaceScene (or pushScene).
//   TransitionFadeTR: the outgoing scene's tiles shrink away starting at the top-right corner.
//   TransitionFadeBL: likewise, starting at the bottom-left corner.

#include <memory>

#include "engine/core/Render.h"
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
  public:
    bool initWithDuration(float duration, Scene* scene);
    ~TransitionScene() override;
    const char* typeName() const override { return "TransitionScene"; }

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    /// Progress 0 … 1.
    float getProgress() const;
    /// Whether it has played to its end (the director then hands over to the incoming scene).
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(RenderContext& context, const VisitState& parent) override;

    // Director's use: the scene being left and whether it is cleaned up at the end.
    void setOutScene(Scene* out, bool cleanupOut);
    bool cleansUpOutScene() const { return cleanupOut_; }
    /// Stops half-way (the director ends, or the stack changed under it): both scenes exit;
    /// the incoming one is cleaned up when cleanupIn, the outgoing one as set.
    void abandon(bool cleanupIn);

  protected:
    /// The scale (0 … 1) of the outgoing scene's tile (column, row) of (columns × rows) at
    /// progress t; 1 keeps the tile whole, 0 removes it.
    virtual float tileScale(int column, int row, int columns, int rows, float t) const {
        return 1 - t;
    }
    virtual bool usesTiles() const { return false; }

  private:
    void tick(float dt);
    void drawTiles(RenderContext& context, const VisitState& parent, float t);
    RefPtr<Scene> in_, out_;
    TextureHandle target_ = kNoTexture;  // the outgoing scene, drawn off-screen for the tiles
    std::weak_ptr<RenderBackend> targetBackend_;
    float duration_ = 0;
    float elapsed_ = 0;
    bool finished_ = false;
    bool cleanupOut_ = true;
};

class TransitionFadeTR : public TransitionScene {
  public:
    static TransitionFadeTR* create(float duration, Scene* scene);
    const char* typeName() const override { return "TransitionFadeTR"; }

  protected:
    float tileScale(int column, int row, int columns, int rows, float t) const override;
    bool usesTiles() const override { return true; }
};

class TransitionFadeBL : public TransitionScene {
  public:
    static TransitionFadeBL* create(float duration, Scene* scene);
    const char* typeName() const override { return "TransitionFadeBL"; }

  protected:
    float tileScale(int column, int row, int columns, int rows, float t) const override;
    bool usesTiles() const override { return true; }
};

}  // namespace engine
