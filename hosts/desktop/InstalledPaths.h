#pragma once
// Where an installed game finds what it was installed with: the assets live in
// PREFIX/share/luckburrow beside PREFIX/bin/luckburrow, so the folder is found from the running
// binary's own path, wherever the prefix is.

#include <string>

/// The folder of the running program (from /proc/self/exe), or "" when it cannot be read.
std::string programFolder();

/// The installed asset folder for a program in programFolder: "PROGRAM/../share/luckburrow" when it
/// holds the asset manifest, else "" (a build tree, where the build's default applies).
std::string installedAssetRoot(const std::string& programFolder);
