#include "hosts/desktop/InstalledPaths.h"

#include <filesystem>
#include <system_error>

namespace {

/// The file every asset folder holds; its presence tells an asset folder from an empty one.
constexpr char kManifestFile[] = "manifest.json";
/// The asset folder below the installation prefix.
constexpr char kSharedFolder[] = "share/luckburrow";

}  // namespace

std::string programFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return self.parent_path().string();
}

std::string installedAssetRoot(const std::string& programFolder) {
    if (programFolder.empty()) return {};
    const std::filesystem::path root =
        std::filesystem::path(programFolder).parent_path() / kSharedFolder;
    std::error_code error;
    if (!std::filesystem::is_regular_file(root / kManifestFile, error)) return {};
    return root.lexically_normal().string();
}
