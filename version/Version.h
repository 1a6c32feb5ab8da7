#pragma once
// The one version of every program of the project: the number from the build (CMake's project
// version) and the commit it was built from ("unknown" outside a git checkout).

#include <string>

namespace lb {

/// The release number, for example "1.0.0".
const char* versionNumber();
/// The commit the build was made from (12 hex digits), or "unknown".
const char* versionCommit();
/// "PROGRAM 1.0.0 (commit 0123456789ab)": what --version prints and first log lines carry.
std::string versionLine(const std::string& program);

}  // namespace lb
