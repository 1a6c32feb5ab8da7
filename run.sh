#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target luckburrow luckburrow-scores
game=build/release/hosts/desktop/luckburrow
# A window needs a display; offscreen runs (with a script) and --help do not.
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" || " $* " == *" --offscreen "* || " $* " == *" --help "* ]]; then
  # The game plays against a local score service unless LUCKBURROW_SCORE_URL names one.
  exec scripts/score-service.sh "$game" "$@"
fi
cat >&2 <<EOF
run.sh: there is no display here (DISPLAY and WAYLAND_DISPLAY are unset), so no window can open.
Without a display the game plays a script offscreen, for example:
  ./run.sh --offscreen --start machine:0 --script tests/e2e/spin5.txt
A script has one command a line: wait SECONDS, tap X Y, drag X1 Y1 X2 Y2 SECONDS, type TEXT,
key NAME, shot FILE.png, dump FILE.json, background, foreground, quit (design points, 960 x 640).
See $game --help for every option.
EOF
exit 1
