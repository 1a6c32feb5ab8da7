#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/io/FileRead.h"

namespace engine {

namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    /// Closes now; false when close reports an error (a delayed write error shows up here).
    bool reset() {
        if (fd_ < 0) return true;
        int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }

  private:
    int fd_;
};

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string parentOf(const std::string& path) {
    std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

// Makes a rename durable: the directory entry itself must reach the disk.
void syncDirectory(const std::string& dir) {
    FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

// True when path is a file that opens for reading (a folder does not count).
bool canOpenFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return false;
    struct stat info {};
    return ::fstat(fd.get(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

namespace io_detail {

FileReadResult readWholeFile(const std::string& path, size_t maxBytes) {
    FileReadResult result;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        result.missing = errno == ENOENT || errno == ENOTDIR;
        result.reason = std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.reason = "is a folder";
        return result;
    }
    if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result.reason = "larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    // Read until the end rather than trusting st_size: pipes and special files have none, and a
    // file may grow while it is read. One byte past the cap tells that it is too large.
    std::string data;
    data.reserve(S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) : 0);
    char buffer[64 * 1024];
    for (;;) {
        size_t want = sizeof buffer;
        if (maxBytes - data.size() + 1 < want) want = maxBytes - data.size() + 1;
        ssize_t n = ::read(fd.get(), buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.reason = std::strerror(errno);
            return result;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
        if (data.size() > maxBytes) {
            result.reason = "larger than " + std::to_string(maxBytes) + " bytes";
            return result;
        }
    }
    result.data = std::move(data);
    return result;
}

}  // namespace io_detail

FileUtils& FileUtils::shared() {
    static FileUtils files;
    return files;
}

void FileUtils::setAssetRoot(const std::string& root) {
    root_ = root.empty() ? std::string(".") : root;
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

void FileUtils::addSearchPath(const std::string& folder) {
    std::string clean = folder.empty() ? std::string(".") : folder;
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    searchPaths_.push_back(clean);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    if (name.empty()) return root_;
    std::string underRoot = root_ + "/" + name;
    if (searchPaths_.empty() || canOpenFile(underRoot)) return underRoot;
    for (const std::string& folder : searchPaths_) {
        std::string candidate = folder;
        candidate.append("/").append(name);
        if (canOpenFile(candidate)) return candidate;
    }
    return underRoot;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return canOpenFile(fullPathForFilename(name));
}

std::optional<std::string> FileUtils::readFile(const std::string& name, size_t maxBytes) const {
    return io_detail::readWholeFile(fullPathForFilename(name), maxBytes).data;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) {
    static std::atomic<unsigned> serial{0};
    // The temporary file sits next to the target so that the rename stays on one file system.
    // O_EXCL with a fresh name per attempt; mode 0666 lets the umask decide as for any new file.
    std::string temporary;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST) break;
    }
    FileDescriptor fd(raw);
    if (!fd.valid()) {
        log("file: cannot create a temporary file for %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool written = writeAll(fd.get(), data.data(), data.size()) && ::fsync(fd.get()) == 0;
    int writeErrno = errno;
    bool closed = fd.reset();
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        log("file: cannot write %s: %s", path.c_str(), std::strerror(written ? errno : writeErrno));
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int renameErrno = errno;
        ::unlink(temporary.c_str());
        log("file: cannot replace %s: %s", path.c_str(), std::strerror(renameErrno));
        return false;
    }
    syncDirectory(parentOf(path));
    return true;
}

bool FileUtils::makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

}  // namespace engine
