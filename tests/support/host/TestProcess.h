#pragma once
// Runs a test as a series of "processes" of the game on one data directory: startProcess forgets
// every process-wide singleton of the game and reopens the player's saved values from the same
// SQLite file, as a new process of the same installation would. The installed host is kept: its
// balances live outside the game, in the host's store.

#include <string>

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

/// Ends the current "process" and starts the next on dataDir: the game object (with the profile),
/// the configuration, the resources manager, the host's event handler and the application's
/// hooks are forgotten, the director is purged (timers, actions, scenes, cached frames), and the
/// user defaults are reopened on dataDir's SQLite file.
void startProcess(const std::string& dataDir);

/// Forgets the singletons and puts an in-memory user defaults store back (end of a test).
void endProcess();

/// For fixtures that run one "process" per test, before and after it: forgets the game's
/// process-wide objects (the game object, the slot screen factory, the resources manager, the
/// configuration, the application's hooks, the host's event handler, the match hooks, the shop's
/// open flag) and puts an empty in-memory user defaults store in place. The director is left as
/// it is.
void forgetGame();

}  // namespace testhost
