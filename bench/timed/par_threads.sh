#!/usr/bin/env bash
# The exact par report of 384-stop strips on one thread and on 8 while 8 busy-looping processes
# share the machine, each timed as a command, best of RUNS. Prints the times and 8 ÷ 1.
# Usage: bench/timed/par_threads.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build/release}
runs=${2:-3}
par="$build/tools/luckburrow-par"
[ -x "$par" ] || { echo "no $par: build the release preset first" >&2; exit 1; }

work=$(mktemp -d)
busy=()
cleanup() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The shipped strips eight times over, each reel shuffled by a fresh generator seeded 384.
python3 - "$here" "$work/Strips384.plist" <<'PY'
import plistlib, random, sys
sys.path.insert(0, sys.argv[1] + "/tools/par")
import tune_strips
with open(sys.argv[1] + "/assets/Slot18_iPhoneRetina3.5/Slot18Data.plist", "rb") as f:
    machine = plistlib.load(f)["LEVEL"]
for reel in range(1, 6):
    strip = machine["REELS"]["reel%d" % reel] * 8
    random.Random(384).shuffle(strip)
    machine["REELS"]["reel%d" % reel] = strip
tune_strips.write_plist(machine, "LEVEL", sys.argv[2])
PY

for _ in 1 2 3 4 5 6 7 8; do
    (while :; do :; done) &
    busy+=("$!")
done

best() {
    local threads=$1 times=() start end
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        "$par" "$work/Strips384.plist" --threads "$threads" >/dev/null
        end=$(date +%s%N)
        times+=("$((end - start))")
    done
    printf '%s\n' "${times[@]}" | sort -n | head -1 | awk '{printf "%.3f", $1 / 1e9}'
}

echo "load before: $(cut -d' ' -f1 /proc/loadavg), 8 busy loops running"
one=$(best 1)
eight=$(best 8)
awk -v one="$one" -v eight="$eight" 'BEGIN {
    printf "exact report, 384-stop strips: 1 thread %.2f s, 8 threads %.2f s, speed-up %.2f\n",
        one, eight, one / eight }'
