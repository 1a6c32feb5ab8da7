#pragma once
// Runs a test as a series of "processes" of the game on one data directory: startProcess resets
// the game context, wires the game as a launch does and reopens the player's saved values from
// the same SQLite file, as a new process of the same installation would. The installed host is
// kept: its balances live outside the game, in the host's store. The engine's services (the test
// stage's) are kept; resetProcess forgets everything.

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

/// Ends the current "process" and starts the next on dataDir: the game context is reset (the game
/// object with the profile, the configuration, the resources manager, the hooks and handlers) and
/// wired again as a launch wires it, the director is purged (timers, actions, scenes, cached
/// frames), and the user defaults are reopened on dataDir's SQLite file.
void startProcess(const std::string& dataDir);

/// Resets the game context (the host kept), purges the director and puts an in-memory user
/// defaults store back (end of a test).
void endProcess();

/// For fixtures that run one "process" per test, before and after it: resets the game context
/// (the host kept), wires it as a launch does and puts an empty in-memory user defaults store in
/// place. The director is left as it is.
void forgetGame();

/// The whole process state, game and engine, back to what a new process finds, in one call.
void resetProcess();

}  // namespace testhost
