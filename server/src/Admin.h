#pragma once
// The operator's commands, against the store the service uses (while it runs):
//   luckburrow-scores admin [--data-dir DIR] [--store STORE] list DAY
//   luckburrow-scores admin [--data-dir DIR] [--store STORE] remove DAY PLAYER
//   luckburrow-scores admin [--data-dir DIR] [--store STORE] rename DAY PLAYER NAME
//   luckburrow-scores admin --data-dir DIR backup FILE
// DAY is YYYY-MM-DD (UTC) or "today". Each change is logged to standard error.

#include <string>
#include <vector>

namespace scores {

/// Runs one command; the process's exit status (0 done, 1 failed, 2 a bad command line).
int runAdmin(const std::vector<std::string>& arguments);

}  // namespace scores
