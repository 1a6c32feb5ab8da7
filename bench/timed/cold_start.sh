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
best=""
for _ in $(seq "$runs"); do
    rm -rf "$work/data"
    line=$(cd "$work" && /usr/bin/time -f "%e %U %S" "$OLDPWD/$game" --offscreen \
        --script first.txt --data-dir "$work/data" --seed 1 2>&1 >/dev/null | tail -1)
    best=$(printf '%s\n%s\n' "$best" "$line" | awk 'NF == 3' | sort -n | head -1)
done
awk '{ printf "cold start: %.2f s wall, %.2f s CPU\n", $1, $2 + $3 }' <<<"$best"
