#pragma once
// The composition root: the one place that builds the process's objects and wires the game's
// hooks, handlers and services, read top to bottom. GameApp's launch calls buildProcess once; a new
// process (or a test's next "process") starts from resetProcess. No accessor builds or wires
// anything itself: the named accessors (`sharedGame`, `sharedConfig`, ...) hand out what
// buildProcess made, and each object is given the ones it uses when it is made.

#include <memory>

#include "game/app/GameApp.h"

namespace engine {
class HttpClient;
}
struct GameSettings;

namespace composition {

/// The application's life-cycle hooks as a launch finds them: the lobby first, the profile saved
/// on background, the tournament prize asked for and the lobby's clock caught up on foreground.
GameApp::Hooks defaultHooks();

/// Starts the host store, then builds the process's objects (buildProcessObjects). Nothing in
/// it calls the host after the store's start: the profile's load, the first host read, comes
/// with the first scene.
void buildProcess();

/// Builds the process's objects in their start-up order, each given what it uses, and installs
/// them behind the named accessors: the game object holding the player's profile (not yet
/// loaded), the configuration (loaded), the resources, the score client (over the installed HTTP
/// client), the prize check, the kept match results; then wires the handlers and the navigation.
/// Reads the saved values (the configuration) and calls no host. A test's "process" starts here.
void buildProcessObjects();

/// The score client the game uses: client (held weakly) and the settings' address and key.
/// buildProcessObjects calls it with the host's client; a test that installs its own client calls
/// it again (the prize check and the kept results send through the new one).
void wireScoreService(const std::shared_ptr<engine::HttpClient>& client,
                      const GameSettings& settings);

/// Forgets the whole process state in one call: the engine context (director, clock, random
/// source, audio, HTTP client, saved values, files, caches, text input), then the game context
/// (game object, resources, configuration, score client, host bridge, hooks and handlers).
void resetProcess();

}  // namespace composition
