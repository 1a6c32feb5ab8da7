#!/usr/bin/env bash
# Runs the game against a score service of its own: score-service.sh GAME [GAME ARGUMENTS...]
# Starts luckburrow-scores on loopback with SQLite in the game's data folder (DATA/scores), makes
# a random access key there on first run (readable by the user only), waits until the service
# answers, runs the game pointed at it with the service's certificate as its CA, and stops the
# service when the game exits. Where LUCKBURROW_SCORE_URL is set, the game runs as it is.
set -euo pipefail
game=$1
shift
if [[ -n "${LUCKBURROW_SCORE_URL:-}" || " $* " == *" --help "* ]]; then
  exec "$game" "$@"
fi
root=$(cd "$(dirname "$0")/.." && pwd)
service=${LUCKBURROW_SCORES_BINARY:-$root/build/release/server/luckburrow-scores}

# The game's data folder: its --data-dir, LUCKBURROW_DATA_DIR, or the default under XDG_DATA_HOME.
data=${LUCKBURROW_DATA_DIR:-}
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --data-dir) data=${args[i + 1]:-} ;;
    --data-dir=*) data=${args[i]#--data-dir=} ;;
  esac
done
if [[ -z "$data" ]]; then
  if [[ "${XDG_DATA_HOME:-}" == /* ]]; then data=$XDG_DATA_HOME/luckburrow; else data=$HOME/.local/share/luckburrow; fi
fi
[[ "$data" == /* ]] || data=$PWD/$data
folder=$data/scores
mkdir -p "$folder"
chmod 700 "$folder"

keyfile=$folder/access-key
if [[ ! -s "$keyfile" ]]; then
  (umask 077 && od -An -tx1 -N6 /dev/urandom | tr -d ' \n' >"$keyfile.tmp" && mv "$keyfile.tmp" "$keyfile")
fi
chmod 600 "$keyfile"
key=$(<"$keyfile")

log=$folder/service.log
LUCKBURROW_SCORE_KEY=$key "$service" --listen 127.0.0.1:0 --data-dir "$folder" >"$log" 2>&1 &
pid=$!
stop() {
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
trap stop EXIT

url=""
for _ in $(seq 100); do
  line=$(grep -m1 -o 'listening on https://127.0.0.1:[0-9]*' "$log" || true)
  if [[ -n "$line" ]]; then url=${line#listening on } && break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
ca=$folder/scores-cert.pem
if [[ -n "$url" ]]; then
  for _ in $(seq 50); do
    curl -fsS --max-time 5 --cacert "$ca" "$url/healthz" >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
if [[ -z "$url" ]] || ! curl -fsS --max-time 5 --cacert "$ca" "$url/healthz" >/dev/null 2>&1; then
  echo "score-service.sh: the score service did not start; see $log" >&2
  exit 1
fi
echo "score-service.sh: score service at $url (log $log)" >&2

status=0
LUCKBURROW_SCORE_URL=$url LUCKBURROW_SCORE_KEY=$key LUCKBURROW_CA_FILE=$ca "$game" "$@" || status=$?
exit "$status"
