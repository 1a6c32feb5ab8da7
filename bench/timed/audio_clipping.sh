#!/usr/bin/env bash
# Clipping of the mixed sound in autoplay: the game plays the machine at 1 coin a line for
# SECONDS of wall-clock time (autoplay until stopped, not stopping on features; every 19 s three
# taps where the bonus game's treasures lie and one on its dialog's OK, which on the slot screen
# stop the reels or skip a win), its sound recorded by SDL's disk audio driver. sox reads the
# recording: its stats, and the seconds that hold a sample at full scale (16-bit ±32767 once
# converted), which should be none.
# Usage: bench/timed/audio_clipping.sh [BUILD_DIR] [SECONDS] [SEED]
# Needs sox and python3. Takes SECONDS of real time; the recording is removed afterwards.
set -euo pipefail
build=${1:-build/release}
seconds=${2:-600}
seed=${3:-3}
game="$build/hosts/desktop/luckburrow"
[ -x "$game" ] || { echo "no $game: build the release preset first" >&2; exit 1; }
command -v sox >/dev/null || { echo "sox is needed (scripts/packages.txt)" >&2; exit 1; }
game=$(realpath "$game")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
    echo "wait 2"
    echo "drag 885 68 885 68 0.8"  # a long press on spin opens autoplay
    echo "wait 0.5"
    echo "tap 703 394"  # until stopped
    echo "wait 0.2"
    echo "tap 649 301"  # do not stop on features
    echo "wait 0.2"
    echo "tap 480 152"  # start
    played=3  # seconds of script so far
    while [ $((played + 19)) -le "$seconds" ]; do
        printf 'wait 14\ntap 230 400\nwait 1\ntap 394 400\nwait 1\ntap 558 400\nwait 3\ntap 514 80\n'
        played=$((played + 19))
    done
    [ "$played" -lt "$seconds" ] && echo "wait $((seconds - played))"
    echo "quit"
} >"$work/autoplay.txt"

start=$(date +%s)
(cd "$work" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" "$game" --offscreen \
    --real-time --seed "$seed" --data-dir "$work/data" --start machine:0 \
    --script autoplay.txt >"$work/log.txt" 2>&1) || { cat "$work/log.txt" >&2; exit 1; }

# The mix is 44.1 kHz stereo, in float samples (4 bytes) or, in older builds, 16-bit ones: the
# recording's bytes a second of wall-clock time tell which.
rate=$(($(stat -c %s "$work/mix.raw") / ($(date +%s) - start)))
encoding=(-e signed-integer -b 16)
[ "$rate" -gt 264600 ] && encoding=(-e floating-point -b 32)
raw=(-t raw -r 44100 -c 2 "${encoding[@]}")
echo "recorded $(sox "${raw[@]}" "$work/mix.raw" -n stat 2>&1 | awk '/^Length/ { print $3 }') s"
sox "${raw[@]}" "$work/mix.raw" -n stats 2>&1 | grep -E "Pk lev dB|RMS lev dB|Pk count|Flat factor"
sox -V1 "${raw[@]}" "$work/mix.raw" -t raw -e signed-integer -b 16 "$work/mix16.raw"
python3 - "$work/mix16.raw" <<'EOF'
import array, sys
second = 44100 * 2
clipped_seconds = clipped_samples = total = 0
with open(sys.argv[1], "rb") as f:
    while True:
        chunk = array.array("h")
        chunk.frombytes(f.read(second * 2))
        if not chunk:
            break
        total += 1
        hits = chunk.count(32767) + chunk.count(-32768) + chunk.count(-32767)
        clipped_samples += hits
        clipped_seconds += hits > 0
print(f"clipped: {clipped_seconds} of {total} seconds hold a full-scale sample "
      f"({clipped_samples} samples)")
EOF
