#!/usr/bin/env bash
# Cold start to the first lobby frame, offscreen: the game starts, draws the lobby once, writes it
# and quits. Prints the best of RUNS runs, "cold start: <wall> s wall, <cpu> s CPU".
# Usage: bench/timed/cold_start.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build/release}
runs=${2:-5}
game="$build/hosts/desktop/luckburrow"
[ -x "$game" ] || { echo "no $game: build the release preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'shot first.png\nquit\n' >"$work/first.txt"
game=$(realpath "$game")
for _ in $(seq "$runs"); do
    rm -rf "$work/data"
    (cd "$work" && /usr/bin/time -o "$work/time.txt" -f "%e %U %S" "$game" --offscreen \
        --script first.txt --data-dir "$work/data" --seed 1 >/dev/null 2>&1)
    cat "$work/time.txt" >>"$work/times.txt"
done
sort -n "$work/times.txt" |
    awk 'NR == 1 { printf "cold start: %.2f s wall, %.2f s CPU (best of %d)\n", $1, $2 + $3, '"$runs"' }' 
