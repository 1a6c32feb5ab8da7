/*
 * Opens the lock file and takes a flock on its descriptor, which the returned object owns until
 * its destructor closes it.
 */
#include "hosts/desktop/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::string& folder,
                                                     std::string* error) {
    const std::string path = folder + "/" + kFileName;
    // Without O_CLOEXEC a program started by exec would inherit the descriptor and could keep the
    // lock after this object is gone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open the lock file \"" + path + "\": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int reason = errno;
        ::close(fd);
        if (error) {
            *error =
                reason == EWOULDBLOCK
                    ? "the data folder \"" + folder +
                          "\" is in use by another game; close that one first"
                    : "cannot lock the data folder \"" + folder + "\": " + std::strerror(reason);
        }
        return nullptr;
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

// Closing releases the lock; the file itself stays.
DataFolderLock::~DataFolderLock() { ::close(fd_); }
