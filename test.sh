#!/usr/bin/env bash
# Sets up a fresh Debian machine, checks the formatting, builds the release and asan presets and
# runs every test of both, checks the whole tree with clang-tidy, builds the tsan preset's threaded
# tests (the banded renderer, the HTTP worker, the HTTPS server and the score service) and runs
# them, then runs every libFuzzer target for a bounded time (LB_FUZZ_SECONDS, default 20 s each,
# two targets at a time).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
status=0
echo "=== format ==="
scripts/check-format.sh || status=1
# gcc 12's ThreadSanitizer cannot always place its shadow memory where the kernel randomises
# addresses with many bits (vm.mmap_rnd_bits 32); with randomisation off it always can.
tsan_runner=()
if setarch "$(uname -m)" -R true 2>/dev/null; then tsan_runner=(setarch "$(uname -m)" -R); fi
for preset in release asan tsan; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  runner=()
  [[ $preset == tsan ]] && runner=("${tsan_runner[@]}")
  "${runner[@]}" ctest --preset "$preset" -j "$jobs" || status=1
  # clang-tidy over every source of ours (needs the release compile database).
  if [[ $preset == release ]]; then scripts/tidy.sh --all || status=1; fi
done
echo "=== fuzz ==="
scripts/fuzz.sh "${LB_FUZZ_SECONDS:-20}" || status=1
exit $status
