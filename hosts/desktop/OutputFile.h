#pragma once
// The files a script writes (shots and dumps) replace only what is safe to replace.

#include <string>

/// True when path is absent or a regular file; otherwise (a symlink, a fifo, a device, a folder,
/// or a path that cannot be examined) false with one log line naming what and the path.
bool mayReplaceFile(const std::string& path, const char* what);
