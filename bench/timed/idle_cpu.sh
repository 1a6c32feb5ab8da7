#!/usr/bin/env bash
# CPU the game uses while its screen stands still, in a window under a virtual display: the lobby
# and the slot screen, each measured over SECONDS after a second to settle. Prints one line per
# screen, "idle cpu <screen>: <percent> % of a core".
# Usage: bench/timed/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build/release}
seconds=${2:-10}
game="$build/hosts/desktop/luckburrow"
[ -x "$game" ] || { echo "no $game: build the release preset first" >&2; exit 1; }
source "$(dirname "$0")/../../scripts/virtual-display.sh"

data=$(mktemp -d)
start_virtual_display 1280x800 "$data"
display=$VIRTUAL_DISPLAY

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hertz=$(getconf CLK_TCK)

for start in lobby machine:2; do
    DISPLAY=$display "$game" --start "$start" --data-dir "$data" --seed 1 "${@:3}" \
        >"$data/log-${start%%:*}.txt" 2>&1 &
    pid=$!
    sleep 1
    before=$(ticks "$pid")
    sleep "$seconds"
    after=$(ticks "$pid")
    kill -TERM "$pid"
    wait "$pid" || true
    awk -v d=$((after - before)) -v hz="$hertz" -v s="$seconds" -v n="$start" \
        'BEGIN { printf "idle cpu %s: %.1f %% of a core\n", n, 100 * d / hz / s }'
done
grep -h "window: drawing" "$data"/log-*.txt | sort -u || true
