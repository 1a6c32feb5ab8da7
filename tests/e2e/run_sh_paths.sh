#!/usr/bin/env bash
# run.sh started from another folder with relative paths: the script is read from that folder
# and its shots and dumps land there, none in the repository.
#   tests/e2e/run_sh_paths.sh REPO
set -euo pipefail
repo=$1
work=$(mktemp -d /tmp/lb-run-sh-XXXXXX)
trap 'rm -rf "$work"' EXIT
cat >"$work/myscript.txt" <<'SCRIPT'
wait 0.5
shot myshot.png
dump mydump.json
SCRIPT
(cd "$work" && "$repo/run.sh" --offscreen --data-dir "$work/d" --start machine:2 --script myscript.txt)
for file in myshot.png mydump.json; do
  [[ -s "$work/$file" ]] || { echo "run_sh_paths: $file was not written in $work" >&2; exit 1; }
  [[ ! -e "$repo/$file" ]] || { echo "run_sh_paths: $file was written in the repository" >&2; exit 1; }
done
[[ -d "$work/d" ]] || { echo "run_sh_paths: the data folder was not made" >&2; exit 1; }
echo "run_sh_paths: the script was read from and wrote into $work"
