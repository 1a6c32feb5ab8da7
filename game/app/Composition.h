#pragma once
// The composition root: the one place that builds the process's objects and wires the game's
// hooks, handlers and services, read top to bottom. GameApp's launch calls buildProcess once; a new
// process (or a test's next "process") starts from resetProcess. No accessor wires anything
// itself; the named accessors (`sharedGame`, `sharedConfig`, ...) hand out what buildProcess made.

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

/// Builds the process's objects in their start-up order and hands them to their slots: the host
/// store, the configuration, the resources, the networking, the score client, the pending
/// results; then wires the handlers and the navigation (as wireGame). The game object with the
/// player's profile is made by the first scene that uses it.
void buildProcess();

/// Wires what the game's parts need from each other: the store's purchase and refund events
/// redraw the balances, the tournament's result dialog and upload overlay go into the slot model
/// (whatever screen comes first), the screens reach each other through the game's navigation,
/// and a machine opens the product's slot screen; the score client gets the installed HTTP client
/// and the game's settings.
void wireGame();

/// The score client the game uses: client (held weakly) and the settings' address and key.
/// wireGame calls it with the host's client; a test that installs its own client calls it again.
void wireScoreService(const std::shared_ptr<engine::HttpClient>& client,
                      const GameSettings& settings);

/// Forgets the whole process state in one call: the engine context (director, clock, random
/// source, audio, HTTP client, saved values, files, caches, text input), then the game context
/// (game object, resources, configuration, score client, host bridge, hooks and handlers).
void resetProcess();

}  // namespace composition
