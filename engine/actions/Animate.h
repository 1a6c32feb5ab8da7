#pragma once
// Frame animation: an Animation is a list of sprite frames with a delay per frame; Animate plays
// it on a Sprite, optionally restoring the sprite's original frame at the end.

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Array;
class SpriteFrame;

class Animation : public Ref {
  public:
    static Animation* create();
    /// frames: SpriteFrame objects (others are skipped).
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit);
    static Animation* createWithSpriteFrames(const Array* frames, float delayPerUnit);
    bool init() { return true; }

    void addSpriteFrame(SpriteFrame* frame);
    /// A frame from the sprite-frame cache; a missing name is logged and skipped.
    void addSpriteFrameWithName(const std::string& name);
    /// A frame showing a whole image file; a missing file is logged and skipped.
    void addSpriteFrameWithFileName(const std::string& file);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float delay) { delayPerUnit_ = delay; }
    /// Times the frames play in one run of the animation.
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    /// frames × delay × loops.
    float getDuration() const;

  private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

/// Shows the animation's frames on its target Sprite: frame k from k × delay to (k + 1) × delay.
class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_.get(); }

  private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    int shown_ = -1;
};

}  // namespace engine
