#!/usr/bin/env bash
# The physics bench side by side: native builds, the WebAssembly build under node and in headless
# Chromium, in turn for a number of rounds, each pinned to cores of its own; then the median
# ns per ball-step of each side and field, and its ratio to the first native build's. Every side
# must give the same hashes.
#   bench/web/physics_sides.sh WEB_BENCH_DIR NATIVE_PHYSICS_BENCH...
#   e.g. bench/web/physics_sides.sh build/web/wasm/bench build/release/bench/physics_bench
# WEB_BENCH_DIR holds physics_bench.js and physics_bench.html (a web build with -DZIMBAL_BENCH=ON).
# ROUNDS (5), BALLS (1000), BATCH (10 steps timed at once on every side: a page's clock is 5 us
# coarse), CPU (the core for native and node runs, 5) and BROWSER_CPUS (Chromium's, 6,7); NODE_PATH
# must name a puppeteer-core (the web cache's node/node_modules). node runs with --no-liftoff, as
# Chromium does (browser_physics.cjs says why).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
if [ $# -lt 2 ] || [ ! -f "$1/physics_bench.js" ] || [ ! -f "$1/physics_bench.html" ]; then
  echo "usage: bench/web/physics_sides.sh WEB_BENCH_DIR NATIVE_PHYSICS_BENCH... (WEB_BENCH_DIR needs physics_bench.js and .html)" >&2
  exit 2
fi
web="$1"
shift
rounds="${ROUNDS:-5}" balls="${BALLS:-1000}" batch="${BATCH:-10}"
cpu="${CPU:-5}" browserCpus="${BROWSER_CPUS:-6,7}"
args=(--ours-only --balls "$balls" --batch "$batch")
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

sides=()
for native in "$@"; do sides+=("native:$native"); done
sides+=(node chromium)
run() {
  case "$1" in
    native:*) taskset -c "$cpu" "${1#native:}" "${args[@]}" ;;
    node) taskset -c "$cpu" node --no-liftoff "$web/physics_bench.js" "${args[@]}" ;;
    chromium) taskset -c "$browserCpus" node "$here/browser_physics.cjs" "$web" "$root/scripts/web/serve.mjs" "${args[@]}" 2>/dev/null ;;
  esac
}
for ((r = 1; r <= rounds; ++r)); do
  for i in "${!sides[@]}"; do
    if ! run "${sides[$i]}" >"$out/$i.$r"; then
      echo "physics_sides: ${sides[$i]} failed in round $r:" >&2
      cat "$out/$i.$r" >&2
      exit 1
    fi
    sed "s|^|round=$r side=${sides[$i]} |" "$out/$i.$r"
  done
done

# Medians per side and field; the hashes of every run of every side must agree.
status=0
for i in "${!sides[@]}"; do
  cat "$out/$i".* | awk -v side="${sides[$i]}" -v index_="$i" '{print index_, side, $0}'
done | awk '
  {
    idx = $1; side = $2; field = ""; ns = ""; hash = ""
    for (f = 3; f <= NF; ++f) {
      split($f, kv, "=")
      if (kv[1] == "field") field = kv[2]
      else if (kv[1] == "ours_ns") ns = kv[2]
      else if (kv[1] == "ours_hash") hash = kv[2]
    }
    if (field == "") next
    key = idx SUBSEP field
    n[key]++; v[key, n[key]] = ns; name[idx] = side; fields[field] = 1
    if (!(field in want)) want[field] = hash
    else if (want[field] != hash) { bad = 1; print "physics_sides: " side " field=" field " gives hash " hash ", not " want[field] > "/dev/stderr" }
    if (idx > last) last = idx
  }
  function median(key,   i, j, t, m, a) {
    m = n[key]
    for (i = 1; i <= m; ++i) a[i] = v[key, i] + 0
    for (i = 2; i <= m; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  END {
    for (field in fields) {
      ref = median(0 SUBSEP field)
      for (i = 0; i <= last; ++i) {
        key = i SUBSEP field
        if (!(key in n)) continue
        printf "median side=%s field=%s ours_ns=%.1f ratio_native=%.2f runs=%d ours_hash=%s\n", name[i], field, median(key), median(key) / ref, n[key], want[field]
      }
    }
    exit bad
  }' || status=1
exit "$status"
