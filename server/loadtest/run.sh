#!/usr/bin/env bash
# Bounded load test of luckburrow-scores, on loopback only; stops by itself (about 5 minutes).
#   server/loadtest/run.sh [SECONDS] [CLIENTS]      (defaults: 60 s, 200 clients)
# 1. SQLite: one instance; CLIENTS clients send uploads and leaderboard requests for SECONDS; the
#    instance is killed with SIGKILL halfway and started again on the same port.
# 2. Redis: two instances share one redis-server; one is killed with SIGKILL halfway, the
#    clients fail over to the other.
# 3. Redis Cluster: the same against a local cluster of three primaries with a replica each,
#    the instances answering a write once a replica has it (--redis-wait 1).
# Then, per backend: every upload answered 200 is in the store, and after the day rolls over
# (--clock-offset) each prize is paid exactly once though every winner asks four times at once.
# Prints requests per second and p50/p99 latency per backend.
set -euo pipefail
seconds=${1:-60}
clients=${2:-200}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/release/server
cmake --build "$root/build/release" --target luckburrow-scores luckburrow-scores-load >/dev/null
service=$build/luckburrow-scores
load=$build/luckburrow-scores-load
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export LUCKBURROW_SCORE_KEY=$(od -An -tx1 -N6 /dev/urandom | tr -d ' \n')

# start NAME STORE PORT [OFFSET [OPTION...]]: one instance; sets $port to the port it listens on.
# Every client here is 127.0.0.1, where players each have an address of their own: the cap per
# address is raised to the clients' number.
start() {
  local name=$1 store=$2 listen=$3 offset=${4:-0}
  shift $(($# < 4 ? $# : 4))
  "$service" --listen "127.0.0.1:$listen" --data-dir "$work/data" --store "$store" \
    --clock-offset "$offset" --max-connections-per-address "$((clients * 4 + 64))" \
    --device-reports 0 --address-reports 0 "$@" >"$work/$name.log" 2>&1 &
  pids+=($!)
  last=$!
  for _ in $(seq 100); do
    port=$(grep -m1 -o 'listening on https://127.0.0.1:[0-9]*' "$work/$name.log" | sed 's/.*://' || true)
    [[ -n "$port" ]] && return 0
    sleep 0.1
  done
  echo "loadtest: $name did not start" >&2 && cat "$work/$name.log" >&2 && exit 1
}
stopAll() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
# loadKilledHalfway TARGETS RUN PID: the load of RUN against TARGETS in the background ($loader),
# and instance PID killed with SIGKILL halfway through it.
loadKilledHalfway() {
  "$load" load "$1" "$ca" "$clients" "$seconds" "$2" "$work/$2.acked" &
  loader=$!
  sleep $((seconds / 2))
  kill -KILL "$3"
  wait "$3" 2>/dev/null || true
}
ca=$work/data/scores-cert.pem
failed=0

echo "== SQLite: one instance, killed and restarted halfway"
rm -rf "$work/data"
start sqlite-a sqlite 0
a=$port
loadKilledHalfway "$a" sqlite "$last"
start sqlite-a2 sqlite "$a"
wait "$loader"
"$load" check "$a" "$ca" "$work/sqlite.acked" "$work/sqlite.bonus" || failed=1
stopAll
start sqlite-next sqlite 0 86400
"$load" claim "$port" "$ca" "$work/sqlite.bonus" || failed=1
stopAll

echo "== Redis: two instances on one redis-server, one killed halfway"
redisPort=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
redis-server --port "$redisPort" --bind 127.0.0.1 --dir "$work" --save "" --appendonly yes \
  --appendfsync always >"$work/redis.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "Ready to accept" "$work/redis.log" && break; sleep 0.1; done
rm -rf "$work/data"
store=redis://127.0.0.1:$redisPort
start redis-a "$store" 0
a=$port
apid=$last
start redis-b "$store" 0
b=$port
loadKilledHalfway "$a,$b" redis "$apid"
wait "$loader"
"$load" check "$b" "$ca" "$work/redis.acked" "$work/redis.bonus" || failed=1
kill -TERM "$last"
start redis-next-a "$store" 0 86400
a=$port
start redis-next-b "$store" 0 86400
"$load" claim "$a,$port" "$ca" "$work/redis.bonus" || failed=1
stopAll

echo "== Redis Cluster: three primaries with a replica each, two instances, one killed halfway"
freePort() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
nodes=()
while [[ ${#nodes[@]} -lt 6 ]]; do
  p=$(freePort)
  [[ $p -le 55535 ]] || continue  # the cluster bus listens 10000 above
  mkdir -p "$work/node-$p"
  redis-server --port "$p" --bind 127.0.0.1 --dir "$work/node-$p" --save "" --appendonly yes \
    --appendfsync always --cluster-enabled yes --cluster-node-timeout 1000 \
    --repl-diskless-sync-delay 0 >"$work/node-$p.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q "Ready to accept" "$work/node-$p.log" && break; sleep 0.1; done
  nodes+=("127.0.0.1:$p")
done
redis-cli --cluster create "${nodes[@]}" --cluster-replicas 1 --cluster-yes >"$work/cluster.log"
for _ in $(seq 100); do
  redis-cli -p "${nodes[0]#*:}" cluster info | grep -q cluster_state:ok && break
  sleep 0.1
done
rm -rf "$work/data"
store="redis-cluster://${nodes[0]},${nodes[1]}"
start cluster-a "$store" 0 0 --redis-wait 1
a=$port
apid=$last
start cluster-b "$store" 0 0 --redis-wait 1
b=$port
loadKilledHalfway "$a,$b" cluster "$apid"
wait "$loader"
"$load" check "$b" "$ca" "$work/cluster.acked" "$work/cluster.bonus" || failed=1
kill -TERM "$last"
start cluster-next-a "$store" 0 86400
a=$port
start cluster-next-b "$store" 0 86400
"$load" claim "$a,$port" "$ca" "$work/cluster.bonus" || failed=1
stopAll

[[ $failed -eq 0 ]] && echo "loadtest: passed" || echo "loadtest: FAILED"
exit $failed
