#pragma once
// MatchModeHelpLayer: the tournament's rules, pushed in a scene of its own from the leaderboard.

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class MatchModeHelpLayer : public engine::LayerColor {
  public:
    /// A new scene holding the rules (autoreleased).
    static engine::Scene* scene();
    static MatchModeHelpLayer* create();
    bool init() override;
    const char* typeName() const override { return "MatchModeHelpLayer"; }

    /// Pops the rules scene, back to the leaderboard (no sound).
    void closeView(engine::Ref* sender = nullptr);

  private:
    bool closing_ = false;
};
