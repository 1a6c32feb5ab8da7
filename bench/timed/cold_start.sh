#!/usr/bin/env bash
# Cold start to the first lobby frame, offscreen: the game starts with a new data folder, draws
# the lobby once, writes it as a PNG and quits. Prints the best of RUNS runs: the time from the
# start to the frame's file being written, and the whole run's wall and CPU time (shutdown
# included).
# Usage: bench/timed/cold_start.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build/release}
runs=${2:-5}
game="$build/hosts/desktop/luckburrow"
[ -x "$game" ] || { echo "no $game: build the release preset first" >&2; exit 1; }
game=$(realpath "$game")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'shot first.png\nquit\n' >"$work/first.txt"
for _ in $(seq "$runs"); do
    rm -rf "$work/data" "$work/first.png"
    start=$(date +%s.%N)
    (cd "$work" && /usr/bin/time -o "$work/time.txt" -f "%e %U %S" "$game" --offscreen \
        --script first.txt --data-dir "$work/data" --seed 1 >/dev/null 2>&1)
    frame=$(stat -c %.9Y "$work/first.png")
    echo "$(awk -v a="$start" -v b="$frame" 'BEGIN { printf "%.3f", b - a }') $(cat "$work/time.txt")" \
        >>"$work/times.txt"
done
sort -n "$work/times.txt" | awk -v runs="$runs" 'NR == 1 {
    printf "cold start: first lobby frame written after %.2f s; the run %.2f s wall, %.2f s CPU (best of %d)\n",
        $1, $2, $3 + $4, runs }'
