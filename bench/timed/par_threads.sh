#!/usr/bin/env bash
# The exact par report of 384-stop strips on one thread and on 8 while 8 busy-looping processes
# share the machine, each timed as a command, best of RUNS. Prints the times, the cores each run
# had on average (its CPU time ÷ its wall time: what the scheduler gave it) and 8 ÷ 1. The busy
# loops run in this script's session, so where the kernel groups a session's threads
# (autogroup) and the machine is full, the report's threads share one group's CPU with them.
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

# best THREADS: the best wall time of RUNS runs and the cores that run used (CPU ÷ wall).
best() {
    local threads=$1 runs_out=()
    for _ in $(seq "$runs"); do
        /usr/bin/time -o "$work/time" -f "%e %U %S" "$par" "$work/Strips384.plist" \
            --threads "$threads" >/dev/null
        runs_out+=("$(awk '{ printf "%.3f %.2f", $1, ($2 + $3) / $1 }' "$work/time")")
    done
    printf '%s\n' "${runs_out[@]}" | sort -n | head -1
}

echo "load before: $(cut -d' ' -f1 /proc/loadavg), 8 busy loops running"
read -r one one_cores <<<"$(best 1)"
read -r eight eight_cores <<<"$(best 8)"
echo "load after: $(cut -d' ' -f1 /proc/loadavg)"
awk -v one="$one" -v eight="$eight" -v c1="$one_cores" -v c8="$eight_cores" 'BEGIN {
    printf "exact report, 384-stop strips: 1 thread %.2f s (%.2f cores), 8 threads %.2f s (%.2f cores), speed-up %.2f\n",
        one, c1, eight, c8, one / eight }'
