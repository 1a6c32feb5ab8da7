#pragma once
// MatchStartCard: what a match shows while it waits for its first spin: the player's best score
// today and rank, fetched from the score service as the match opens (MatchStanding). It sits over
// the reels, takes no touch, and fades out when the first spin starts the clock.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
}
class GameLayer;
struct Standing;

class MatchStartCard : public engine::Node {
  public:
    static constexpr char kName[] = "matchStartCard";
    /// Over the reels' middle row.
    static constexpr engine::Point kCentre{480, 350};
    /// On the slot layer: over the reels, under the frame and the controls.
    static constexpr int kZOrder = 1;

    /// A card for the slot layer's match (autoreleased), or nullptr.
    static MatchStartCard* create(GameLayer* layer);
    bool init(GameLayer* layer);
    const char* typeName() const override { return "MatchStartCard"; }

    void onEnter() override;
    void update(float dt) override;

    /// How the card writes a standing: best today, and rank ("-" where unknown).
    static std::string bestText(const Standing& standing);
    static std::string rankText(const Standing& standing);

  private:
    void show(const Standing& standing);

    engine::WeakPtr<GameLayer> layer_;
    engine::Label* best_ = nullptr;
    engine::Label* rank_ = nullptr;
    bool asked_ = false;
    bool leaving_ = false;
};
