/*
 * Carries the host's life-cycle calls into the engine and reaches the rest of the game through
 * replaceable hooks. Launch builds the process's objects first, because the later steps use them,
 * then sets up the director, loads the shared resources and runs the first scene. Entering the
 * foreground undoes the pauses made on entering the background.
 */
#include "game/app/GameApp.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/Composition.h"
#include "game/context/GameContext.h"
#include "game/resources/ResourcesManager.h"

namespace {

// Kept in the game context, so resetting that context also forgets replaced hooks.
struct HooksSlot {
    GameApp::Hooks hooks = composition::defaultHooks();
};

}  // namespace

GameApp::Hooks& GameApp::hooks() { return gameContext().get<HooksSlot>().hooks; }

void GameApp::resetHooks() { hooks() = composition::defaultHooks(); }

bool GameApp::applicationDidFinishLaunching() {
    // The process's objects, in their start-up order, wired to each other once.
    composition::buildProcess();

    // The host has given the director its surface (setFrameSize) before the launch.
    engine::Director& director = engine::Director::shared();
    director.setDesignResolution(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ShowAll);
    director.setDisplayStats(false);
    director.setAnimationInterval(kAnimationInterval);

    ResourcesManager::sharedResourcesManager()->loadGlobalResources();
    ResourcesManager::sharedResourcesManager()->applySoundVolumes();

    // Calling an empty std::function throws, so hooks are tested before use; without firstScene
    // the launch ends in false.
    if (hooks().settleInterrupted) hooks().settleInterrupted();
    engine::Scene* first = hooks().firstScene ? hooks().firstScene() : nullptr;
    if (!first) {
        engine::log("launch: the first scene could not be built");
        return false;
    }
    director.runWithScene(first);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::shared().stopAnimation();
    engine::audioEngine().pauseBackgroundMusic();
    engine::audioEngine().pauseAllEffects();
    // The save comes after autoplay has stopped, so anything that stopping changes in the profile
    // is still written.
    if (hooks().stopAutoplay) hooks().stopAutoplay();
    if (hooks().saveProfile) hooks().saveProfile();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::shared().startAnimation();
    engine::audioEngine().resumeBackgroundMusic();
    engine::audioEngine().resumeAllEffects();
    if (hooks().askForMatchPrize) hooks().askForMatchPrize();
    if (hooks().catchUpLobbyClock) hooks().catchUpLobbyClock();
}
