#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the release and asan presets and runs every test of both.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
status=0
for preset in release asan; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" || status=1
  # clang-tidy over the recently changed sources (needs the release compile database).
  if [[ $preset == release ]]; then scripts/tidy.sh || status=1; fi
done
exit $status
