#!/usr/bin/env bash
# The leaderboard server under load on loopback, bounded in count and time:
#   1. 2,000 submissions of real records from 50 concurrent clients (each followed by a read of
#      the top 50): verified per second, p50/p99 of a submission and of top;
#   2. the same load with the server killed (SIGKILL) partway; the server is started again on the
#      same store and every score it had answered "verified" is looked up;
#   3. and 4. the same two on a three-node Redis Cluster (append-only, fsync at every write) with
#      two --verify-only processes verifying through the submission stream.
# Usage: scripts/load-test.sh [BUILD_DIR]   (default build/release; ZIMBAL_LOAD_PORT, ZIMBAL_LOAD_WORKERS,
#        ZIMBAL_LOAD_SUBMISSIONS, ZIMBAL_LOAD_CLIENTS, ZIMBAL_LOAD_KILL_AFTER change the defaults)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
port="${ZIMBAL_LOAD_PORT:-8790}"
workers="${ZIMBAL_LOAD_WORKERS:-4}"
submissions="${ZIMBAL_LOAD_SUBMISSIONS:-2000}"
clients="${ZIMBAL_LOAD_CLIENTS:-50}"
kill_after="${ZIMBAL_LOAD_KILL_AFTER:-4}"
redis_ports=($((port + 1)) $((port + 2)) $((port + 3)))
game="$build/app/zimbal"
server="$build/server/zimbal-server"
load="$build/bench/leaderboard_load"
for f in "$game" "$server" "$load"; do
  [ -x "$f" ] || { echo "load-test: $f is not built (cmake --build $build)" >&2; exit 2; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/zimbal-load-XXXXXX")"
server_pid=""
verifier_pids=()
redis_pids=()
stop_redis() {
  for pid in "${verifier_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  verifier_pids=()
  for pid in "${redis_pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  redis_pids=()
}
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap 'stop_server; stop_redis; rm -rf "$work"' EXIT

# Processor seconds used so far by the server and its verifier processes.
server_cpu() {
  local total=0 ticks
  ticks=$(getconf CLK_TCK)
  for pid in "$server_pid" $(pgrep -P "$server_pid") "${verifier_pids[@]}"; do
    # utime and stime, fields 14 and 15 (the name in field 2 has no spaces here)
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat")))
  done
  echo "scale=2; $total / $ticks" | bc
}

store=(--db "$work/scores.sqlite" --workers "$workers")
start_server() {
  "$server" --port "$port" "${store[@]}" --player-rate 1000000 --address-rate 10000000 >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    grep -q listening "$work/server.log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "load-test: the server did not start" >&2
  cat "$work/server.log" >&2
  exit 1
}

# Real records: 200 whole games of the player program, one per seed.
records="$work/records"
mkdir -p "$records"
echo "load-test: playing 200 games for their records"
seq 1 200 | xargs -P "$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))" -I{} sh -c \
  "'$game' --headless --autoplay --seed {} --data-dir '$work/game{}' >/dev/null && cp '$work/game{}/replays/recent-1.zrp' '$records/{}.zrp' && rm -rf '$work/game{}'"

run_loads() {
  start_server
  cpu_before=$(server_cpu)
  timeout 600 "$load" --port "$port" --records "$records" --submissions "$submissions" --clients "$clients" |
    tee "$work/load.txt"
  cpu_after=$(server_cpu)
  verified=$(sed -n 's/.* verified=\([0-9]*\) .*/\1/p' "$work/load.txt")
  cpu=$(echo "$cpu_after - $cpu_before" | bc)
  echo "server processor time: ${cpu}s (server and verifiers); verified per processor-second (all of them): $(echo "scale=1; $verified / $cpu" | bc)"
  stop_server

  echo "== the same load, the server killed with SIGKILL after ${kill_after}s"
  eval "$fresh_store"
  start_server
  timeout 600 "$load" --port "$port" --records "$records" --submissions "$submissions" --clients "$clients" \
    --acknowledged "$work/acknowledged.txt" &
  load_pid=$!
  sleep "$kill_after"
  kill -9 "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
  wait "$load_pid" || true
  start_server
  timeout 120 "$load" --port "$port" --check "$work/acknowledged.txt"
  stop_server
}

echo "== $submissions submissions from $clients clients, SQLite, $workers verifier processes"
fresh_store='rm -f "$work"/scores.sqlite*'
run_loads

echo "== $submissions submissions from $clients clients, a three-node Redis Cluster, two --verify-only processes"
for p in "${redis_ports[@]}"; do
  mkdir -p "$work/redis-$p"
  redis-server --port "$p" --bind 127.0.0.1 --dir "$work/redis-$p" --cluster-enabled yes --cluster-config-file nodes.conf \
    --appendonly yes --appendfsync always --save "" --logfile "$work/redis-$p/log" &
  redis_pids+=($!)
done
for p in "${redis_ports[@]}"; do
  for _ in $(seq 50); do redis-cli -p "$p" ping >/dev/null 2>&1 && break; sleep 0.1; done
done
redis-cli --cluster create "${redis_ports[@]/#/127.0.0.1:}" --cluster-replicas 0 --cluster-yes >/dev/null
for _ in $(seq 100); do
  ok=0
  for p in "${redis_ports[@]}"; do redis-cli -p "$p" cluster info | grep -q cluster_state:ok && ok=$((ok + 1)); done
  [ "$ok" = 3 ] && break
  sleep 0.1
done
for p in "${redis_ports[@]:1}"; do
  "$server" --verify-only --redis "127.0.0.1:$p" >>"$work/verifiers.log" 2>&1 &
  verifier_pids+=($!)
done
store=(--redis "127.0.0.1:${redis_ports[0]}")
fresh_store='for p in "${redis_ports[@]}"; do redis-cli -p "$p" flushall >/dev/null; done'
run_loads
stop_redis
