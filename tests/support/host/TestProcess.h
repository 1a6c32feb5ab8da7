#pragma once
// Runs a test as a series of "processes" of the game on one data directory: startProcess resets
// the game context, reopens the player's saved values from the same SQLite file and builds the
// game's objects as a launch does (composition::buildProcessObjects: everything but the host
// store's start), as a new process of the same installation would. The installed host is kept:
// its balances live outside the game, in the host's store. The engine's services (the test
// stage's) are kept; resetProcess forgets everything. startProcess, forgetGame and reloadGame leave
// the game's objects built, so a part under test finds what a launch would have made;
// beforeLaunch and endProcess leave them to the launch (a second build would be a second process).

#include <memory>
#include <string>

#include "engine/io/KeyValueStore.h"

namespace testhost {

/// The file of the player's saved values inside a data directory (the desktop host's name).
inline constexpr char kUserDefaultsFileName[] = "user_defaults.sqlite";

/// A new empty folder under the system's temporary folder, removed with everything in it when
/// the object goes.
class TempDataDir {
  public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::string& path() const { return path_; }
    /// The path of a file in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

/// Ends the current "process" and starts the next on dataDir: the game context is reset (the game
/// object with the profile, the configuration, the resources manager, the hooks and handlers),
/// the director is purged (timers, actions, scenes, cached frames), the user defaults are
/// reopened on dataDir's SQLite file and the game's objects are built on it.
void startProcess(const std::string& dataDir);
/// The same on a store of the test's own (one that counts or fails its commits).
void startProcess(std::unique_ptr<engine::KeyValueStore> userDefaults);

/// What a host does before it launches the game (GameApp, which builds the game's objects): the
/// game context reset (the host kept), the director purged and the user defaults reopened on
/// dataDir's SQLite file.
void beforeLaunch(const std::string& dataDir);

/// Resets the game context (the host kept), purges the director and puts an in-memory user
/// defaults store back (end of a test, or before a launch on an empty store).
void endProcess();

/// For fixtures that run one "process" per test, before and after it: resets the game context
/// (the host kept), puts an empty in-memory user defaults store in place and builds the game's
/// objects on it. The director is left as it is.
void forgetGame();

/// A new "process" on the same saved values and host: the game context reset and the game's
/// objects built again, so the configuration and the profile are read afresh from what a test
/// has stored. The director and the stores are kept.
void reloadGame();

/// The whole process state, game and engine, back to what a new process finds, in one call.
void resetProcess();

}  // namespace testhost
