#!/usr/bin/env bash
# The window a player meets, under a virtual display: the same short script (a spin, a shot) run
# offscreen and in a window with each renderer choice. The software window draws into its
# window surface, loads no OpenGL driver and shows the offscreen frame's pixels; where OpenGL's
# renderer draws on the processor (Mesa's llvmpipe, softpipe, swrast), the default window draws
# in software, loads no OpenGL driver either, and its log line says why.
# Usage: tests/e2e/window_renderers.sh GAME
set -euo pipefail
game=$(realpath "$1")
source "$(dirname "$0")/../../scripts/virtual-display.sh"
work=$(mktemp -d)
start_virtual_display 1280x800 "$work"
printf 'wait 1\ntap 885 68\nwait 2\nshot shot.png\nquit\n' >"$work/script.txt"

failed=0
fail() { echo "FAIL: $*"; failed=1; }
# run NAME ARGS...: the script in $work/NAME, with the libraries the game's process loaded in
# NAME/ld.PID (PID in NAME/pid; a process it starts writes a file of its own)
run() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    (cd "$work/$name" && echo "$BASHPID" >pid && exec env DISPLAY="$VIRTUAL_DISPLAY" LD_DEBUG=files \
        LD_DEBUG_OUTPUT="$PWD/ld" "$game" --seed 1 --data-dir data --start machine:0 --script ../script.txt "$@" \
        >log.txt 2>&1) || fail "$name: the run failed: $(tail -n 3 "$work/$name/log.txt")"
}
line() { grep -h "window: drawing" "$work/$1/log.txt" || true; }
loadsOpenGlDriver() { grep -qE 'swrast|gallium|_dri\.so|libLLVM' "$work/$1/ld.$(cat "$work/$1/pid")"; }

run offscreen --offscreen
run software --renderer software
run gles2 --renderer gles2
run default

[[ $(line software) == *"software renderer into the window's surface (--renderer software)"* ]] ||
    fail "software: $(line software)"
loadsOpenGlDriver software && fail "software: an OpenGL driver was loaded"
cmp -s "$work/offscreen/shot.png" "$work/software/shot.png" ||
    fail "software: the window's frame differs from the offscreen one"

gl=$(line gles2)
echo "gles2: $gl"
echo "default: $(line default)"
if [[ $gl == *"OpenGL renderer: "* ]]; then
    loadsOpenGlDriver gles2 || fail "gles2: no OpenGL driver seen loaded (the check sees nothing)"
    renderer=${gl#*OpenGL renderer: }
    renderer=${renderer%)}
    if [[ ${renderer,,} =~ llvmpipe|softpipe|swrast ]]; then
        [[ $(line default) == *"software renderer into the window's surface: OpenGL's renderer here, $renderer, draws on the processor"* ]] ||
            fail "default on $renderer: $(line default)"
        cmp -s "$work/offscreen/shot.png" "$work/default/shot.png" ||
            fail "default: the window's frame differs from the offscreen one"
        # The renderer was asked in a process of its own.
        loadsOpenGlDriver default && fail "default: an OpenGL driver was loaded"
    else
        [[ $(line default) == *"drawing with gles2"* ]] || fail "default on $renderer: $(line default)"
    fi
fi
((failed)) && exit 1
echo "window renderers: as expected"
