#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and starts it.
set -euo pipefail

# Paths on the command line (--script FILE, --data-dir DIR) and the shots and dumps a script
# writes are the caller's: the game runs in the folder run.sh was started from, while the build
# happens in the repository.
caller_dir=$(pwd)
repo_dir=$(cd "$(dirname "$0")" && pwd)

cd "$repo_dir"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target luckburrow luckburrow-scores
game=$repo_dir/build/release/hosts/desktop/luckburrow
# A window needs a display; offscreen runs (with a script) and --help do not.
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" || " $* " == *" --offscreen "* || " $* " == *" --help "* ]]; then
  cd "$caller_dir"
  # The game plays against a local score service unless LUCKBURROW_SCORE_URL names one.
  exec "$repo_dir/scripts/score-service.sh" "$game" "$@"
fi
cat >&2 <<EOF
run.sh: there is no display here (DISPLAY and WAYLAND_DISPLAY are unset), so no window can open.
Without a display the game plays a script offscreen, for example (from the repository's folder;
--start machine:0 opens the slot machine at bet index 0, 1 coin a line; the throw-away data folder
keeps your own save untouched):
  ./run.sh --offscreen --data-dir /tmp/luckburrow-try --start machine:0 --script tests/e2e/spin5.txt
A script has one command a line: wait SECONDS, settle SECONDS (until no HTTP request is pending),
tap X Y, drag X1 Y1 X2 Y2 SECONDS, type TEXT,
key NAME, shot FILE.png, dump FILE.json, background, foreground, quit (design points, 960 x 640).
Relative paths are read and written in the folder you run it from.
See $game --help for every option.
EOF
exit 1
