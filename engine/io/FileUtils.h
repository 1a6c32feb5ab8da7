#pragma once
// File lookup and reading: relative names resolve against the asset root (and extra search paths).

#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& shared();

    /// The asset root that relative names resolve against (a folder path).
    void setAssetRoot(const std::string& root);
    const std::string& assetRoot() const { return root_; }
    /// Further folders looked in, in order, when a relative name is not under the asset root.
    void addSearchPath(const std::string& folder);
    void clearSearchPaths() { searchPaths_.clear(); }

    /// The full path of name (absolute names are returned as they are): under the asset root, else
    /// under the first search path that has it; the asset-root path when no folder has it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    /// The whole file, or nothing when it cannot be read or is larger than maxBytes. Logs nothing:
    /// the caller knows whether a missing file matters.
    std::optional<std::string> readFile(const std::string& name, size_t maxBytes = 64u << 20) const;
    /// Writes a file atomically (temporary file, fsync, rename); false on failure (one log line).
    static bool writeFileAtomically(const std::string& path, const std::string& data);
    /// Creates a folder and its parents; true when it exists afterwards.
    static bool makeDirectories(const std::string& path);

  private:
    std::string root_ = ".";
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
