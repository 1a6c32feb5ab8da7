/*
 * Builds lists of sprite frames and plays them on a Sprite by turning normalized time into a frame
 * index. The Animation holds frames, delay and loop count and can be shared, while Animate keeps
 * the state of one run: the frame last shown and the one to restore. Starting captures the
 * original frame, each update swaps the frame only when the index changes, and stop puts the
 * original back if that was asked for.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Array* frames, float delayPerUnit) {
    Animation* animation = create();
    if (frames != nullptr) {
        for (const auto& item : *frames)
            animation->addSpriteFrame(dynamic_cast<SpriteFrame*>(item.get()));
    }
    animation->setDelayPerUnit(delayPerUnit);
    return animation;
}

// Null is dropped here, so the other ways of adding can pass on a failed lookup or cast unchecked.
void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame != nullptr) frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithName(const std::string& name) {
    addSpriteFrame(SpriteFrameCache::shared().spriteFrameByName(name));
}

// The rectangle starts at the origin and spans the texture's pixel size.
void Animation::addSpriteFrameWithFileName(const std::string& file) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    if (texture == nullptr) return;
    Size size = texture->getPixelSize();
    addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, size.width, size.height)));
}

// For example, 4 frames at 0.1 with 2 loops give 0.8. With no frames or zero loops the result is
// 0.
float Animation::getDuration() const {
    return static_cast<float>(frames_.size()) * delayPerUnit_ * static_cast<float>(loops_);
}

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (animation == nullptr) return false;
    animation_ = animation;
    // The duration is read once, here. Changing the animation's delay, loops or frames later
    // doesn't alter it, though update reads frames and loops afresh.
    return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No real index equals -1, so the first update sets a frame whatever the sprite shows.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ =
        animation_->getRestoreOriginalFrame() && sprite ? sprite->displayFrame() : nullptr;
}

// The sprite is restored before the base stop, while target_ is still at hand. Dropping the
// reference afterwards keeps a second stop from restoring again.
void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target_); sprite && originalFrame_)
        sprite->setDisplayFrame(originalFrame_.get());
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (sprite == nullptr || frames.empty()) return;
    const int count = static_cast<int>(frames.size());
    const int loops = static_cast<int>(std::max(1u, animation_->getLoops()));
    // Frame k of the loop shows from k × delay; the small bias keeps a frame boundary that the
    // accumulated time reaches "exactly" on the later frame.
    float units = t * static_cast<float>(count * loops) + 1e-4f;
    int index = static_cast<int>(std::floor(units)) % count;
    // At t = 1 the same example gives 8 % 4 = 0, which would flash the first frame at the end; the
    // last frame is forced instead.
    if (t >= 1) index = count - 1;
    if (index != shown_) {
        sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)].get());
        shown_ = index;
    }
}

}  // namespace engine
