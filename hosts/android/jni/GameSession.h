#pragma once
// Every call the Android host makes into the engine and the game, in one place: the natives
// (Natives.cpp) only translate Java's arguments and call these, on the game's thread.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/KeyNavigation.h"
#include "hosts/android/jni/StoreEventQueue.h"

class GameApp;
class HostBackend;
namespace engine {
class AudioEngine;
class HttpClient;
class RenderBackend;
struct HttpClientOptions;
}  // namespace engine

/// What the host gives the game besides drawing: the store, ad and analytics calls, the sound and
/// the HTTP stack.
struct HostServices {
    std::shared_ptr<HostBackend> host;
    /// The engine's audio; null plays nothing.
    std::shared_ptr<engine::AudioEngine> audio;
    /// Makes the game's HTTP client for the settings' CAs; empty or null: none.
    std::function<std::shared_ptr<engine::HttpClient>(const engine::HttpClientOptions&)>
        makeHttpClient;
};

/// One touch as the host reports it: an id and a surface position in pixels (origin top left).
struct PixelTouch {
    int id = 0;
    float x = 0, y = 0;
};

class GameSession {
  public:
    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// A new session (the library is loaded): the whole process state is reset in one call, as
    /// a library loaded again in the same process finds the last session's; then the game uses
    /// the host's services.
    void begin(HostServices services);
    /// Where the player's data is kept and where the assets are (empty: the settings' choice):
    /// the game's settings are loaded with that data folder and installed, the saved values
    /// opened and the HTTP client started. Before the first start; a start without it uses the
    /// settings' own folders.
    void setDirectories(const std::string& dataDir, const std::string& assetRoot);

    /// Whether the game has been started (the engine has a view).
    bool isStarted() const { return app_ != nullptr; }
    /// Whether the game is in the background (its view paused).
    bool isInBackground() const { return inBackground_; }
    /// First renderer initialisation: the surface's size, the GameApp and its launch. false: the
    /// launch failed.
    bool start(int width, int height);
    /// A later one: the surface was re-created in a new drawing context. The drawing state and
    /// every texture are loaded again; scenes, profile and machine state stay.
    void reloadSurface(int width, int height);

    /// The surface has a new size in the same drawing context.
    void resize(int width, int height);

    /// One frame: the store events that came since the last one, then a step of the director
    /// (after a wait the host was told it could take, the steps it skipped first, without
    /// drawing). Returns how long the host's view may wait before the next frame if nothing
    /// reaches the game (input, a store event, a new surface): 0 for the next frame at once,
    /// infinity until something does.
    double step(const std::vector<StoreEvent>& events);
    void touches(TouchPhase phase, const std::vector<PixelTouch>& touches);

    /// The platform's keyboard: typed text, a deletion before the cursor, the return key (editing
    /// ends), the keyboard closed by the player (editing ends without return).
    enum class Key { Delete, Return, Closed };
    void typed(const std::string& text);
    void key(Key key);
    /// Whether an edit box is being edited: the host shows its keyboard while it is.
    bool wantsKeyboard() const;
    /// The platform's Back: ends the editing of a text, else closes the top dialog or takes a
    /// pushed screen's way back, else leaves the machine for the lobby, else asks in the lobby
    /// whether to leave the game (goBack).
    void back();
    void enterBackground();
    void enterForeground();
    /// Ends the game and resets the whole process state in one call (the library is unloaded);
    /// the saved values are written out.
    void shutdown();

  private:
    void deliver(const StoreEvent& event);

    std::shared_ptr<engine::RenderBackend> renderer_;
    std::unique_ptr<GameApp> app_;
    HostServices services_;
    engine::KeyNavigation keys_;
    bool settingsInstalled_ = false;
    bool inBackground_ = false;
    // Something reached the game since the last step, so the next step is not a quiet one.
    bool stirred_ = true;
    // When the last step ran, and whether it told the host it could wait.
    std::optional<std::chrono::steady_clock::time_point> lastStep_;
    bool toldToWait_ = false;
};
