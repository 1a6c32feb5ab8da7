#!/usr/bin/env bash
# Runs the game's outcome stream (the system's arc4random, or with --seed the seeded generator of
# a seeded game) through every dieharder test that dieharder rates usable, each test in its own
# dieharder process fed by its own stream, a few at a time. Not part of the tests: it takes hours
# (see tools/par/README.md). Writes one log per test and a summary to the output folder.
#   scripts/dieharder.sh [--seed S] [--jobs J] [--out DIR] [--build DIR]
#   scripts/dieharder.sh --summary [--out DIR]   only the summary of the logs there (a run stopped
#                                                 early: the runs without a verdict are listed)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seed=""
jobs=4
out=/tmp/luckburrow-dieharder
build="$here/build/release"
summary_only=""
while (($#)); do
  case "$1" in
    --summary) summary_only=1; shift ;;
    --seed) seed="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    *) echo "usage: $0 [--seed S] [--jobs J] [--out DIR] [--build DIR] [--summary]" >&2; exit 2 ;;
  esac
done
summarize() {
  local unfinished=()
  for log in "$out"/*.log; do
    grep -qE "\| *(PASSED|WEAK|FAILED)" "$log" || unfinished+=("$(basename "$log" .log)")
  done
  {
    [[ -n "${1:-}" ]] && echo "$1"
    for verdict in PASSED WEAK FAILED; do
      echo "$verdict: $(cat "$out"/*.log | grep -c "|  *$verdict" || true)"
    done
    ((${#unfinished[@]})) && echo "without a verdict: ${unfinished[*]}"
    echo
    cat "$out"/*.log | grep -E "\| *(WEAK|FAILED)" || true
  } | tee "$out/summary.txt"
}
if [[ -n "$summary_only" ]]; then
  summarize
  exit 0
fi

stream="$build/tools/luckburrow-random-stream"
command -v dieharder >/dev/null || { echo "dieharder is not installed (scripts/setup.sh)" >&2; exit 2; }
[[ -x "$stream" ]] || { echo "no $stream: build the release preset first" >&2; exit 2; }
mkdir -p "$out"
stream_args=()
[[ -n "$seed" ]] && stream_args=(--seed "$seed")

# One line a run: the dieharder options of one test, as "dieharder -a" runs them (the tests that
# take a tuple size run once per size). Test 14 (Diehard Sums) is rated "Do Not Use".
runs=()
for test in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 15 16 17 100 101 102 204 205 206 207 208 209; do
  runs+=("-d $test")
done
for n in $(seq 1 12); do runs+=("-d 200 -n $n"); done
for n in 2 3 4 5; do runs+=("-d 201 -n $n" "-d 202 -n $n"); done
for n in $(seq 0 32); do runs+=("-d 203 -n $n"); done

run_one() {
  local options="$1" name
  name=$(echo "$options" | tr -d ' -')
  # Each dieharder gets a stream of its own; when dieharder has read enough it exits and the
  # stream stops at its next write.
  "$stream" "${stream_args[@]}" | dieharder -g 200 $options > "$out/$name.log" 2>&1 || true
}

started=$(date +%s)
running=0
for options in "${runs[@]}"; do
  run_one "$options" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
seconds=$(($(date +%s) - started))
if [[ -n "$seed" ]]; then source_name="the seeded generator, seed $seed"
else source_name="the system's arc4random"; fi
summarize "source: $source_name
runs: ${#runs[@]}, $jobs at a time, $seconds s"
