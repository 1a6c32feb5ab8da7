/*
 * Decides, from what stands at a path now, whether a new file may take its place.
 */
#include "hosts/desktop/OutputFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

bool mayReplaceFile(const std::string& path, const char* what) {
    struct stat info {};
    // lstat examines a symlink itself, so even one that leads to a regular file is refused.
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        engine::log("%s: cannot examine \"%s\": %s", what, path.c_str(), std::strerror(errno));
        return false;
    }
    if (S_ISREG(info.st_mode)) return true;
    engine::log("%s: \"%s\" is not a regular file; it is left as it is", what, path.c_str());
    return false;
}
