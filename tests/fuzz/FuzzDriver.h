#pragma once
// A small fuzzing driver for GCC builds: replays a seed corpus, then runs a bounded number of
// random mutations (bit flips, byte changes, insertions, deletions, truncations, splices) of it
// against a target, with a fixed seed so that a run can be repeated. A target reports a finding by
// crashing or aborting (the sanitizers do this for memory faults); the input that did it is then
// written to "fuzz-crash-<name>" in the working folder.
//
// A target program is one function:
//     int main(int argc, char** argv) { return fuzzMain(argc, argv, "plist", target); }
// Options: --corpus DIR (seeds), --iterations N, --max-seconds S, --seed N, --max-size BYTES;
// any other argument is a file to replay alone (to reproduce a finding).

#include <cstddef>
#include <cstdint>
#include <functional>

using FuzzTarget = std::function<void(const uint8_t* data, size_t size)>;

int fuzzMain(int argc, char** argv, const char* name, const FuzzTarget& target);

/// Ends the run as a finding when condition is false (for targets' own checks).
void fuzzCheck(bool condition, const char* what);
