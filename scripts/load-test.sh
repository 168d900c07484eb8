#!/usr/bin/env bash
# The leaderboard server under load on loopback, bounded in count and time:
#   1. 2,000 submissions of real records from 50 concurrent clients (each followed by a read of
#      the top 50): verified per second, p50/p99 of a submission and of top;
#   2. the same load with the server killed (SIGKILL) partway; the server is started again on the
#      same store and every score it had answered "verified" is looked up.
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
game="$build/app/zimbal"
server="$build/server/zimbal-server"
load="$build/bench/leaderboard_load"
for f in "$game" "$server" "$load"; do
  [ -x "$f" ] || { echo "load-test: $f is not built (cmake --build $build)" >&2; exit 2; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/zimbal-load-XXXXXX")"
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT

# Processor seconds used so far by the server and its verifier processes.
server_cpu() {
  local total=0 ticks
  ticks=$(getconf CLK_TCK)
  for pid in "$server_pid" $(pgrep -P "$server_pid"); do
    # utime and stime, fields 14 and 15 (the name in field 2 has no spaces here)
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat")))
  done
  echo "scale=2; $total / $ticks" | bc
}

start_server() {
  "$server" --port "$port" --db "$work/scores.sqlite" --workers "$workers" \
    --player-rate 1000000 --address-rate 10000000 >"$work/server.log" 2>&1 &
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

echo "== $submissions submissions from $clients clients, SQLite, $workers verifier processes"
start_server
cpu_before=$(server_cpu)
timeout 600 "$load" --port "$port" --records "$records" --submissions "$submissions" --clients "$clients" |
  tee "$work/load.txt"
cpu_after=$(server_cpu)
verified=$(sed -n 's/.* verified=\([0-9]*\) .*/\1/p' "$work/load.txt")
cpu=$(echo "$cpu_after - $cpu_before" | bc)
echo "server processor time: ${cpu}s (server and verifiers); verified per processor-second: $(echo "scale=1; $verified / $cpu" | bc)"
stop_server

echo "== the same load, the server killed with SIGKILL after ${kill_after}s"
rm -f "$work"/scores.sqlite*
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
