#!/usr/bin/env bash
# The player program's games on the desktop build and as WebAssembly under node: for every seed
# the same result line and byte for byte the same data folder, and each build's record of the
# game plays back on the other build to the recorded end (exit 0).
#   autoplay-matches-desktop.sh NATIVE_GAME NODE_GAME_JS WORK_DIR [SEEDS [JOBS]]
# SEEDS is a count (seeds 1 to SEEDS, 200 by default) or FIRST-LAST; JOBS games run at once
# (ZIMBAL_TEST_JOBS, else half the cores). It prints how many seeds agree and fails when one
# does not, so a larger count measures the agreement: ... build/web/wasm/autoplay 1000
set -uo pipefail
native="$(realpath "$1")" web="$(realpath "$2")" work="$3"
seeds="${4:-200}"
jobs="${5:-${ZIMBAL_TEST_JOBS:-$((($(nproc) + 1) / 2))}}"
case "$seeds" in
  *-*) first="${seeds%-*}" last="${seeds#*-}" ;;
  *) first=1 last="$seeds" ;;
esac
rm -rf "$work" && mkdir -p "$work"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy native web work

# One game: KIND (native or web) and SEED; its line, errors and exit status beside its folder.
play() {
  local kind=$1 seed=$2 dir="$work/$1-$2"
  mkdir -p "$dir/data"
  local run=("$native")
  [ "$kind" = web ] && run=(node "$web")
  "${run[@]}" --headless --autoplay --seed "$seed" --data-dir "$dir/data" >"$dir/out.txt" 2>"$dir/err.txt"
  echo $? >"$dir/rc.txt"
}
# The other build plays KIND's record of SEED again. Each replay makes its temporary data folder
# in a folder of its own: the node programs started side by side draw the same "random" names.
replay() {
  local kind=$1 seed=$2 dir="$work/$1-$2"
  local run=(node "$web")
  [ "$kind" = web ] && run=("$native")
  mkdir -p "$dir/tmp"
  TMPDIR="$dir/tmp" "${run[@]}" replay "$dir/data/replays/recent-1.zrp" --headless >"$dir/replayed.txt" \
    2>"$dir/replay-err.txt"
  echo $? >"$dir/replay-rc.txt"
}
export -f play replay

# The node games take ten times the desktop's; all of them run side by side.
for kind in native web; do
  for seed in $(seq "$first" "$last"); do echo "$kind $seed"; done
done | xargs -P "$jobs" -n 2 bash -c 'play "$0" "$1"'
for kind in native web; do
  for seed in $(seq "$first" "$last"); do echo "$kind $seed"; done
done | xargs -P "$jobs" -n 2 bash -c '[ -f "$work/$0-$1/data/replays/recent-1.zrp" ] && replay "$0" "$1"'

agree=0 total=0
for seed in $(seq "$first" "$last"); do
  total=$((total + 1))
  a="$work/native-$seed" b="$work/web-$seed"
  faults=()
  if [ ! -s "$a/out.txt" ] || ! cmp -s "$a/out.txt" "$b/out.txt" || ! cmp -s "$a/rc.txt" "$b/rc.txt"; then
    faults+=("the result lines differ: desktop '$(cat "$a/out.txt")' (exit $(cat "$a/rc.txt")), web '$(cat "$b/out.txt")' (exit $(cat "$b/rc.txt"))")
  fi
  (cd "$a/data" && find . -type f | sort) >"$a/files.txt"
  (cd "$b/data" && find . -type f | sort) >"$b/files.txt"
  if ! cmp -s "$a/files.txt" "$b/files.txt"; then
    faults+=("the data folders hold different files: $(diff "$a/files.txt" "$b/files.txt" | grep '^[<>]' | tr '\n' ' ')")
  fi
  while read -r f; do
    [ -f "$b/data/$f" ] && ! cmp -s "$a/data/$f" "$b/data/$f" && faults+=("$f differs")
  done <"$a/files.txt"
  for kind in native web; do
    d="$work/$kind-$seed"
    if [ "$(cat "$d/replay-rc.txt" 2>/dev/null)" != 0 ] || ! cmp -s "$d/replayed.txt" "$d/out.txt"; then
      faults+=("the $kind record does not play back on the other build: $(cat "$d/replayed.txt" "$d/replay-err.txt" 2>/dev/null | tr '\n' ' ')")
    fi
  done
  if [ ${#faults[@]} -eq 0 ]; then
    agree=$((agree + 1))
    # The first few in full, as a record of what was compared.
    if [ "$seed" -lt "$((first + 3))" ]; then
      printf 'seed %s: %s; %s files identical; both records play back on the other build\n' "$seed" \
        "$(cat "$a/out.txt")" "$(wc -l <"$a/files.txt")"
    fi
  else
    echo "seed $seed:"
    printf '  %s\n' "${faults[@]}"
  fi
done
echo "$agree of $total seeds agree between the desktop and the web build (seeds $first to $last)"
[ "$agree" -eq "$total" ]
