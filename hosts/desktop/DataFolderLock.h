#pragma once
// An exclusive lock on a data folder, held while the object lives: two games on one folder would
// each commit over the other's coins and progress, so the second one is refused. The lock is the
// system's (flock on "luckburrow.lock" in the folder): a process that dies, even killed, lets it
// go.

#include <memory>
#include <string>

class DataFolderLock {
  public:
    static constexpr char kFileName[] = "luckburrow.lock";

    /// Takes the folder's lock, or gives nullptr and says why in error (another process holds
    /// it, or the lock file cannot be opened).
    static std::unique_ptr<DataFolderLock> take(const std::string& folder, std::string* error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};
