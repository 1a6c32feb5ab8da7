#!/usr/bin/env bash
# Checks every tracked C++ file against the root .clang-format; prints each finding and fails on any.
# Fix findings with: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
if "$format" --dry-run -Werror "${files[@]}"; then
  echo "format: ${#files[@]} files clean"
else
  echo "format: findings above; run: clang-format-14 -i FILE..." >&2
  exit 1
fi
