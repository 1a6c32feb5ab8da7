#pragma once
// The application object: receives launch, background and foreground from the host, sets up the
// engine at launch (host store first, then the 960 × 640 show-all design space at 60 frames per
// second, the global sprite sheets and the first scene), pauses and resumes the engine and audio
// around the background, and hands over to the game object and the score service.

#include <functional>

#include "engine/core/Application.h"
#include "game/ui/DesignSize.h"

namespace engine {
class Scene;
}

class GameApp : public engine::Application {
  public:
    static constexpr float kDesignWidth = design::kWidth;
    static constexpr float kDesignHeight = design::kHeight;
    static constexpr double kAnimationInterval = 1.0 / 60;

    /// What the life-cycle steps hand over to the rest of the game. Each has a default
    /// (composition::defaultHooks); hosts and tests may replace them.
    struct Hooks {
        /// Settles what a stopped process left half paid (the 3-hour bonus), before the first
        /// scene is built.
        std::function<void()> settleInterrupted;
        /// The first scene (autoreleased); default: the lobby, or an empty scene without one.
        std::function<engine::Scene*()> firstScene;
        /// Saves the player profile when the application goes to the background.
        std::function<void()> saveProfile;
        /// Stops every running autoplay when the application goes to the background.
        std::function<void()> stopAutoplay;
        /// Asks the score service for a waiting tournament prize on return to the foreground.
        std::function<void()> askForMatchPrize;
        /// Brings the shown lobby's 3-hour countdown up to the wall clock on return to the
        /// foreground: its clock does not tick while the application is in the background.
        std::function<void()> catchUpLobbyClock;
    };
    static Hooks& hooks();
    /// The default hooks again.
    static void resetHooks();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
