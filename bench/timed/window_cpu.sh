#!/usr/bin/env bash
# CPU, frame rate and peak memory of the game in a window under a virtual display while the slot
# screen spins and shows a big win (bench/timed/spin_bigwin.txt, at the wall clock's pace), for
# each renderer choice, beside the same script offscreen (its frames not drawn: the memory
# reference) and a bare SDL window that only clears and presents 60 times a second with SDL's
# defaults (the limit), all in one run. CORES (e.g. CORES=0,1) pins every process to those cores.
# Prints one line per run: "<run>: <cpu> % of a core, <fps> frames per second, <peak> MB peak",
# then each window's CPU ÷ the bare loop's and the machine's load.
# Usage: bench/timed/window_cpu.sh [BUILD_DIR] [WIDTHxHEIGHT] [RENDERERS...]
#   RENDERERS: default, software, gles2 (default: default software gles2)
set -euo pipefail
build=${1:-build/release}
size=${2:-960x640}
shift $(($# > 2 ? 2 : $#))
renderers=("$@")
((${#renderers[@]})) || renderers=(default software gles2)
game="$build/hosts/desktop/luckburrow"
bare="$build/bench/bare_present"
[ -x "$game" ] && [ -x "$bare" ] || { echo "no $game or $bare: build the release preset first" >&2; exit 1; }
game=$(realpath "$game")
bare=$(realpath "$bare")
script=$(realpath "$(dirname "$0")/spin_bigwin.txt")
source "$(dirname "$0")/../../scripts/virtual-display.sh"
pin=()
[[ -n ${CORES:-} ]] && pin=(taskset -c "$CORES")

work=$(mktemp -d)
start_virtual_display 1920x1080 "$work"
export DISPLAY=$VIRTUAL_DISPLAY

# timed NAME COMMAND...: the command's wall, CPU and peak memory in $work/NAME.time
timed() {
    local name=$1
    shift
    /usr/bin/time -o "$work/$name.time" -f "%e %U %S %M" "${pin[@]}" "$@" >"$work/$name.log" 2>&1
}
share() {  # NAME: the run's CPU as a share of one core, in %
    read -r wall user system _ <"$work/$1.time"
    awk -v w="$wall" -v c="$(echo "$user + $system" | bc)" 'BEGIN { printf "%.2f", 100 * c / w }'
}
report() {  # NAME LABEL FPS
    read -r _ _ _ peak <"$work/$1.time"
    awk -v n="$2" -v c="$(share "$1")" -v f="$3" -v m="$peak" \
        'BEGIN { printf "%s: %.1f %% of a core, %s frames per second, %.0f MB peak\n", n, c, f, m / 1024 }'
}
fps() { sed -n 's/.*fps: \([0-9.]*\) frames per second.*/\1/p' "$work/$1.log" | tail -n 1; }

timed offscreen "$game" --offscreen --real-time --seed 2 --data-dir "$work/offscreen" \
    --start machine:0 --size "$size" --script "$script"
report offscreen offscreen "-"
seconds=$(awk '{ print $1 }' "$work/offscreen.time")
for renderer in "${renderers[@]}"; do
    args=(--real-time --fps --seed 2 --data-dir "$work/$renderer" --start machine:0 --size "$size")
    [[ $renderer != default ]] && args+=(--renderer "$renderer")
    timed "$renderer" "$game" "${args[@]}" --script "$script"
    report "$renderer" "window $renderer" "$(fps "$renderer")"
    grep -h "window: drawing" "$work/$renderer.log" | sed 's/^/  /'
done
timed bare "$bare" "$seconds" "${size%x*}" "${size#*x}"
report bare "bare present" "$(sed -n 's/.*: \([0-9.]*\) frames per second/\1/p' "$work/bare.log")"
for renderer in "${renderers[@]}"; do
    awk -v n="$renderer" -v a="$(share "$renderer")" -v b="$(share bare)" \
        'BEGIN { printf "window %s ÷ bare present: %.2f\n", n, a / b }'
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
