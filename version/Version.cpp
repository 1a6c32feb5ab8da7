/*
 * Serves the version constants singly and joined into one line, so all three functions report the
 * same values.
 */
#include "version/Version.h"

#include "version/VersionInfo.h"

namespace lb {

const char* versionNumber() { return kVersionNumber; }

const char* versionCommit() { return kVersionCommit; }

std::string versionLine(const std::string& program) {
    return program + " " + kVersionNumber + " (commit " + kVersionCommit + ")";
}

}  // namespace lb
