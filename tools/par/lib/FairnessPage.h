#pragma once
// The fairness run as one self-contained HTML page: tools/par/fairness_page.py (matplotlib)
// draws it from the JSON report.

#include <string>

namespace par {

/// The page script: installed beside the program's share folder, or the source tree's.
std::string fairnessPageScript();

/// Runs the page script on the JSON report (written to a temporary file) to write htmlPath.
/// False, with *error, when the script is missing or fails.
bool writeFairnessPage(const std::string& json, const std::string& htmlPath, std::string* error);

}  // namespace par
