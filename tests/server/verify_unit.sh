#!/usr/bin/env bash
# Checks the service's systemd unit with systemd-analyze verify, pointed at the built binary.
#   verify_unit.sh UNIT BINARY
set -euo pipefail
unit=$1
binary=$2
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is not installed: the unit is not checked"
  exit 0
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed "s|/usr/bin/luckburrow-scores|$binary|" "$unit" >"$dir/luckburrow-scores.service"
out=$(systemd-analyze verify "$dir/luckburrow-scores.service" 2>&1 || true)
if [[ -n "$out" ]]; then
  echo "$out"
  exit 1
fi
echo "the unit verifies"
