#pragma once
// OneCoinWinAnimation: one coin of the coin shower. Its path is computed once: the coin rises from
// the shower's start point, falls back to the floor line and makes four smaller hops, drifting
// sideways all the time. The shower steps it one path point per update; at the end of the path the
// coin waits, flies to the rally point, fades and clinks.

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class WinCoinsAnimation;

class OneCoinWinAnimation : public engine::Ref {
  public:
    static constexpr int kBounces = 4;
    /// Time units per update: the path advances vx · kStepTime sideways per point.
    static constexpr float kStepTime = 0.28f;
    /// Loss of vertical speed per point.
    static constexpr float kGravity = 9.5312f;
    /// Each hop starts at this fraction of the previous hop's vertical speed.
    static constexpr float kBounceFactor = 0.6f;
    /// A coin that hits the floor line bounces off this far above it.
    static constexpr float kBounceLift = 5;
    static constexpr float kFlightWait = 0.8f;
    static constexpr float kFlightTime = 0.4f;
    static constexpr float kFadeTime = 0.2f;

    /// A coin after initWithImageView (autoreleased).
    static OneCoinWinAnimation* create(engine::Sprite* sprite, float vx, float vy,
                                       WinCoinsAnimation* delegate);

    OneCoinWinAnimation() = default;
    /// Stores the velocities, the sprite and the delegate, and computes the path.
    bool initWithImageView(engine::Sprite* sprite, float vx, float vy, WinCoinsAnimation* delegate);

    /// The path from the delegate's start point down to the last point above its floor line.
    void initPath();
    /// One step: the sprite goes to the next path point; at the end of the path the flight starts.
    virtual void update(float dt);
    /// The final flight to the delegate's rally point.
    void flyto();
    /// End of the flight: the sprite goes, the delegate hears of it, the coin clinks.
    void flytoEndCallback(engine::Node* sender);
    /// Does nothing: the shower drives the coin.
    void startAnimation() {}

    virtual engine::Array* getPath() const { return path_.get(); }
    virtual void setPath(engine::Array* path) { path_ = path; }
    virtual engine::Sprite* getTargetSprite() const;
    virtual void setTargetSprite(engine::Sprite* sprite);
    virtual WinCoinsAnimation* getDelegate() const;
    virtual void setDelegate(WinCoinsAnimation* delegate);

    bool isActive() const { return active_; }
    int getIndex() const { return index_; }
    float getVx() const { return vx_; }
    float getVy() const { return vy_; }

  private:
    int index_ = 0;
    float vx_ = 0;
    float vy_ = 0;
    bool active_ = false;
    engine::RefPtr<engine::Array> path_;
    engine::RefPtr<engine::Sprite> targetSprite_;
    // Not retained: the shower owns its coins.
    engine::WeakPtr<WinCoinsAnimation> delegate_;
};
