#!/usr/bin/env bash
# Runs clang-tidy (the root .clang-tidy) over our C++ sources; fails on any finding.
#   scripts/tidy.sh          the sources changed in the last LB_TIDY_COMMITS commits (default 3),
#                            plus the .cpp files that include a changed header (a quick check)
#   scripts/tidy.sh --all    every C++ source of ours (the whole-tree check test.sh runs)
#   scripts/tidy.sh --list   prints the units the first form would check, checks nothing
# Needs build/release/compile_commands.json (cmake --preset release). Jobs: LB_TIDY_JOBS or nproc.
set -euo pipefail
cd "$(dirname "$0")/.."
db=build/release
[[ -f $db/compile_commands.json ]] || { echo "tidy: no $db/compile_commands.json (run cmake --preset release)" >&2; exit 2; }
tidy=$(command -v clang-tidy || true)
[[ -n $tidy ]] || { echo "tidy: clang-tidy is not installed" >&2; exit 2; }
jobs=${LB_TIDY_JOBS:-$(nproc)}

# Every translation unit of ours in the compile database. clang-tidy reads a copy of the database
# in which a source built into several programs (the fuzz targets' replay main) keeps its first
# command only: clang-tidy checks a file once for every command it finds.
tidy_db=$db/tidy
mkdir -p "$tidy_db"
mapfile -t all < <(python3 - "$db/compile_commands.json" "$PWD" "$tidy_db/compile_commands.json" <<'PY'
import json, os, sys
root = sys.argv[2] + "/"
entries, seen = [], set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path in seen:
        continue
    seen.add(path)
    entries.append(entry)
    if path.startswith(root) and not path.startswith(root + "build/"):
        print(path[len(root):])
with open(sys.argv[3], "w") as out:
    json.dump(entries, out)
PY
)

if [[ ${1:-} == --all ]]; then
  files=("${all[@]}")
elif [[ -z ${1:-} || ${1:-} == --list ]]; then
  commits=${LB_TIDY_COMMITS:-3}
  base=$(git rev-list --max-count=1 --skip="$commits" HEAD 2>/dev/null || true)
  [[ -n $base ]] || base=$(git rev-list --max-parents=0 HEAD | tail -1)
  mapfile -t changed < <({ git diff --name-only "$base" -- '*.cpp' '*.h'; git diff --name-only -- '*.cpp' '*.h'; } | sort -u)
  # Headers changed: the units that include one by its file name.
  headers=()
  for f in "${changed[@]}"; do [[ $f == *.h && -f $f ]] && headers+=("$(basename "$f")"); done
  want=$(printf '%s\n' "${changed[@]}")
  if ((${#headers[@]})); then
    pattern=$(printf '#include [<"]([^">]*/)?%s[">]|' "${headers[@]//./\\.}")
    want+=$'\n'$(printf '%s\n' "${all[@]}" | xargs grep -lE "${pattern%|}" || true)
  fi
  mapfile -t files < <(comm -12 <(printf '%s\n' "${all[@]}" | sort -u) <(printf '%s\n' "$want" | sort -u))
  [[ ${1:-} == --list ]] && { printf '%s\n' "${files[@]}"; exit 0; }
  echo "tidy: ${#files[@]} units changed since $(git rev-parse --short "$base") or including a changed header"
else
  echo "usage: scripts/tidy.sh [--all | --list]" >&2
  exit 2
fi
((${#files[@]})) || { echo "tidy: nothing to check"; exit 0; }

# -Wno-unknown-warning-option: GCC-only warning flags in the database are not clang's concern.
# -Wno-overloaded-virtual: a node's two-phase init(arguments) hides Node::init() on purpose.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -n 4 "$tidy" -p "$tidy_db" --quiet --extra-arg=-Wno-unknown-warning-option \
    --extra-arg=-Wno-overloaded-virtual >"$log" 2>&1 || status=1
# clang-tidy prints "N warnings generated." for warnings it suppressed; the findings are the rest.
grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Use -system-headers' "$log" || true
if ((status)); then
  echo "tidy: findings in ${#files[@]} units checked (see above)" >&2
  exit 1
fi
echo "tidy: clean (${#files[@]} units)"
