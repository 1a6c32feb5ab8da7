#pragma once
// What a fuzz target shares: a finding is a crash, a sanitizer report or a failed check.

#include <cstdio>
#include <cstdlib>

/// Ends the run as a finding when condition is false (for targets' own checks).
inline void fuzzCheck(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz: check failed: %s\n", what);
    std::abort();
}
