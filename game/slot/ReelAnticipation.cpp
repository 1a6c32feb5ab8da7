/*
 * Lights a pulsing glow over one turning reel after another and plays a sound meanwhile. prepare
 * sets the first such reel, reelStopped moves the glow on with each stop, and end clears
 * everything. Entry i of glows_ belongs to reel from_ + i, and from_ equal to kReelCount means
 * that nothing is anticipated.
 */
#include "game/slot/ReelAnticipation.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "game/resources/ResourcesManager.h"

namespace {

constexpr int kGlowZOrder = 1;  // over the symbols, with the machine's foreground
constexpr float kPulseHalf = 0.3f;
constexpr unsigned char kPulseLow = 150;

}  // namespace

// With from = 3, reel 3 gets 12 and reel 4 gets 24; reels before 3 get 0.
int ReelAnticipation::extraSymbols(int reel, int from) {
    return reel >= from && from < kReelCount ? (reel - from + 1) * kExtraSymbols : 0;
}

void ReelAnticipation::prepare(int from) {
    end();
    // Set after end(), which resets from_ to kReelCount; values outside the reels also come to
    // mean none.
    from_ = from < 0 || from > kReelCount ? kReelCount : from;
}

void ReelAnticipation::reelStopped(int reel, engine::Node* layer) {
    if (from_ >= kReelCount) return;
    if (reel == from_ - 1) {
        begin(layer);
        return;
    }
    if (reel >= kReelCount - 1) {
        end();
        return;
    }
    const int index = reel - from_;
    if (index < 0 || index >= static_cast<int>(glows_.size())) return;
    if (engine::Sprite* glow = glows_[static_cast<size_t>(index)].get())
        glow->removeFromParentAndCleanup(true);
    // The entry is emptied, not erased, so later reels keep their index.
    glows_[static_cast<size_t>(index)] = nullptr;
    lightNext(index + 1);
}

void ReelAnticipation::lightNext(int index) {
    if (index < 0 || index >= static_cast<int>(glows_.size())) return;
    if (engine::Sprite* glow = glows_[static_cast<size_t>(index)].get()) glow->setVisible(true);
}

void ReelAnticipation::begin(engine::Node* layer) {
    if (showing_ || !layer) return;
    showing_ = true;
    for (int reel = from_; reel < kReelCount; ++reel) {
        engine::Sprite* glow = engine::Sprite::create(kGlowImage);
        // A missing image still takes an entry, so reel - from_ stays the right index.
        if (!glow) {
            glows_.emplace_back(nullptr);
            continue;
        }
        glow->setName(kGlowName);
        glow->setPosition(kFirstReelCentreX + kReelCentrePitch * static_cast<float>(reel),
                          static_cast<float>(kRowCentreY[1]));
        glow->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(kPulseHalf, kPulseLow),
                                     engine::FadeTo::create(kPulseHalf, 255))));
        // Only the reel about to stop glows; the next lights up as each one stops.
        glow->setVisible(false);
        layer->addChild(glow, kGlowZOrder);
        glows_.emplace_back(glow);
    }
    lightNext(0);
    soundId_ = ResourcesManager::sharedResourcesManager()->playEffect(kSound);
}

void ReelAnticipation::end() {
    for (const engine::RefPtr<engine::Sprite>& glow : glows_)
        if (glow) glow->removeFromParentAndCleanup(true);
    glows_.clear();
    // soundId_ belongs to a sound begun here only while showing_ is set.
    if (showing_) engine::audioEngine().stopEffect(soundId_);
    showing_ = false;
    from_ = kReelCount;
}
