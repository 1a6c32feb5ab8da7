// Reelvane: stopping the reels at once (a tap on the reels, turbo). The stops were drawn when the
// wager was taken, so an early stop shows and pays what the full spin would have.

#include "game/slot/Reel.h"
#include "game/slot/Reelvane.h"

bool Reelvane::anyReelSpinning() const {
    if (!reels_) return false;
    for (const auto& object : *reels_) {
        if (auto* reel = dynamic_cast<Reel*>(object.get()); reel && reel->isSpinning()) return true;
    }
    return false;
}

void Reelvane::stopReelsNow() {
    if (getState() != ReelvaneStateSpinning || !reels_) return;
    // The last reel's stop runs the evaluation, which may drop the last other reference.
    engine::RefPtr<Reelvane> self(this);
    engine::RefPtr<engine::Array> reels = reels_;
    // Stopped early, the reels anticipate nothing: they all stop now.
    anticipation_.end();
    for (const auto& object : *reels) {
        if (auto* reel = dynamic_cast<Reel*>(object.get())) reel->stopNow();
    }
}
