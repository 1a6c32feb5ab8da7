#pragma once
// ReelAnticipation: what the player sees and hears while the reels still turning may bring a
// feature (the spin engine's anticipationStart says from which reel): those reels turn longer, one
// after another, each in a pulsing frame of light, over a rising sound. It starts when the reel
// before them stops and ends with the last stop, or at once when the reels are stopped early (a
// tap, turbo) or the machine is left. Presentation only: the stops were drawn at the wager.

#include <vector>

#include "engine/base/RefPtr.h"
#include "game/slot/SlotGeometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class ReelAnticipation {
  public:
    /// How many symbols longer each anticipating reel turns than the one before it (about a
    /// second at the reels' speed).
    static constexpr int kExtraSymbols = 12;
    static constexpr const char* kGlowImage = "ReelGlow@2x.png";
    static constexpr const char* kSound = "ReelAnticipation.wav";
    static constexpr const char* kGlowName = "reelGlow";

    /// The symbols reel (0 ... 4) turns longer in a spin whose anticipation starts at `from`.
    static int extraSymbols(int reel, int from);

    /// A spin starts whose reels from `from` on anticipate (kReelCount: none).
    void prepare(int from);
    /// A reel stopped: the one before the anticipating reels starts the sound and lights the
    /// first of them on the layer; an anticipating one loses its glow and lights the next (only
    /// the reel about to stop glows); the last ends it all.
    void reelStopped(int reel, engine::Node* layer);
    /// Ends at once: no glow, no sound, nothing more anticipated in this spin.
    void end();

    /// The first anticipating reel of the spin under way; kReelCount when none (or it ended).
    int from() const { return from_; }
    /// The glow and the sound are on.
    bool isShowing() const { return showing_; }

  private:
    void begin(engine::Node* layer);
    /// Shows the glow of the index-th anticipating reel, if it has one.
    void lightNext(int index);

    int from_ = kReelCount;
    bool showing_ = false;
    unsigned soundId_ = 0;
    std::vector<engine::RefPtr<engine::Sprite>> glows_;  ///< reels from_ ... 4
};
