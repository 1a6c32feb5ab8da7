#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang with ASan and UBSan) and runs each for
# SECONDS (default 20) over its committed seed corpus, LB_FUZZ_JOBS targets at a time (default 2,
# what CI's two cores hold); fails when any target finds a fault.
#   scripts/fuzz.sh            the bounded run test.sh does
#   scripts/fuzz.sh 3600       a longer run, one hour a target
#   scripts/fuzz.sh 600 fuzz_script   one target only
# New inputs that reach further are kept in build/fuzz/corpus/NAME (not committed); a finding is
# written to build/fuzz/findings/ and replayed with: build/fuzz/tests/fuzz/NAME FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
only=${2:-}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
mkdir -p build/fuzz/findings
# fuzz NAME PROGRAM SEEDS: one target's bounded run; its output in build/fuzz/NAME.log.
fuzz() {
  local name=$1 program=$2 seeds=$3
  mkdir -p "build/fuzz/corpus/$name"
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="build/fuzz/findings/$name-" "build/fuzz/corpus/$name" "$seeds" \
    >"build/fuzz/$name.log" 2>&1
}
parallel=${LB_FUZZ_JOBS:-2}
names=()
while read -r name program seeds; do
  [[ -z "$name" || ( -n "$only" && "$name" != "$only" ) ]] && continue
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
  echo "=== $name (${seconds} s) ==="
  rm -f "build/fuzz/$name.status"
  { code=0; fuzz "$name" "$program" "$seeds" </dev/null || code=$?; echo "$code" >"build/fuzz/$name.status"; } &
  names+=("$name")
done <build/fuzz/fuzz-targets.txt
wait
# Each target's outcome, in the list's order.
status=0
for name in "${names[@]}"; do
  if [[ $(cat "build/fuzz/$name.status" 2>/dev/null) != 0 ]]; then
    echo "=== $name ==="
    tail -n 40 "build/fuzz/$name.log"
    echo "fuzz: $name found a fault; the input is in build/fuzz/findings/" >&2
    status=1
  else
    echo "$name: $(grep -E "^#[0-9]+.*DONE|Done [0-9]+ runs" "build/fuzz/$name.log" | tail -n 1 || true)"
  fi
done
exit $status
